// A driver image for the device tests. It stands alone: everything it
// offers is answered by its own operations, so it needs nothing from the
// program that loads it.
#include <strings.h>

#include <cstring>
#include <new>

#include "render/dev/device.h"
#include "tests/render_driver/testdev.h"

namespace {

// An output facility as handed to the loader, cast to and from vt_output_facility and vt_object,
// with dispatch as its first member. bits is the one pixel depth the facility answers for and
// copies into each screen it makes.
struct facility {
    const vt_output_facility_dispatch *dispatch;
    const char *identifier;
    vt_int_32 bits;
};

// The single device this image hands out. args holds at most 127 bytes of the text VtDrv1Begin
// received, so it is always NUL-terminated.
struct device {
    const vt_object_container_dispatch *dispatch;
    char args[128];
};

device theDevice;
// Set by VtDrv1Begin and cleared by deviceFree, so a second begin fails until the first device has
// been freed.
bool begun;

bool nameMatches(const char *pattern, const char *name) {
    // A null pattern or "*" matches every name; otherwise the comparison ignores case, so
    // "testdev-16" finds "TESTDEV-16".
    return pattern == nullptr || strcmp(pattern, "*") == 0 || strcasecmp(pattern, name) == 0;
}

// A facility matches the pairs it can answer (its pixel depth); the rest
// are passed over.
bool pairsMatch(const facility *f, const vt_token_value *tv) {
    // Only VTT_PIXEL_BITS_I32 is tested. A null list, or one without that token, matches every
    // facility, and {PIXEL_BITS 16, END} rejects TESTDEV-8 but keeps TESTDEV-16.
    for (; tv && tv->t != VTT_END; tv++)
        if (tv->t == VTT_PIXEL_BITS_I32 && tv->v.i32 != f->bits) return false;
    return true;
}

const char *screenIdentifier(vt_object *) { return "testdev screen"; }
vt_token screenType(vt_object *) { return VTT_DEVICE_PIXELMAP; }
// Deletes the testdev_screen that pixelmapNew allocated with new.
void screenFree(vt_object *o) { delete reinterpret_cast<testdev_screen *>(o); }
vt_object_dispatch makeScreenDispatch() {
    vt_object_dispatch d{};
    d.free = screenFree;
    d.identifier = screenIdentifier;
    d.type = screenType;
    return d;
}
const vt_object_dispatch screenDispatch = makeScreenDispatch();

vt_error pixelmapNew(vt_output_facility *self, vt_pixelmap **ppm, vt_token_value *tv) {
    auto *f = reinterpret_cast<facility *>(self);
    // Value-initialised, so width and height stay 0 when the pairs do not give them, and facility
    // is zero-filled before the strncpy below.
    auto *s = new (std::nothrow) testdev_screen{};
    if (s == nullptr) return VT_E_NO_MEMORY;
    s->dispatch = &screenDispatch;
    static_assert(sizeof s->driver_args == sizeof theDevice.args);
    memcpy(s->driver_args, theDevice.args, sizeof s->driver_args);
    // Copying one byte less than the field into zeroed storage keeps the name terminated even when
    // it would not fit.
    strncpy(s->facility, f->identifier, sizeof s->facility - 1);
    s->bits = f->bits;
    for (; tv && tv->t != VTT_END; tv++) {
        if (tv->t == VTT_WIDTH_I32) s->width = tv->v.i32;
        if (tv->t == VTT_HEIGHT_I32) s->height = tv->v.i32;
    }
    *ppm = reinterpret_cast<vt_pixelmap *>(s);
    return VT_E_OK;
}

const char *facilityIdentifier(vt_object *o) { return reinterpret_cast<facility *>(o)->identifier; }
vt_token facilityType(vt_object *) { return VTT_OUTPUT_FACILITY; }
vt_output_facility_dispatch makeFacilityDispatch() {
    vt_output_facility_dispatch d{};
    d.container.object.identifier = facilityIdentifier;
    d.container.object.type = facilityType;
    d.pixelmapNew = pixelmapNew;
    return d;
}
const vt_output_facility_dispatch facilityDispatch = makeFacilityDispatch();

facility facilities[] = {
    {&facilityDispatch, "TESTDEV-8", 8},
    {&facilityDispatch, "TESTDEV-16", 16},
};

const char *deviceIdentifier(vt_object *) { return "TESTDEV"; }
vt_token deviceType(vt_object *) { return VTT_DEVICE; }
// The device's storage is static, so freeing it only lets VtDrv1Begin run again.
void deviceFree(vt_object *) { begun = false; }

vt_error deviceFindMany(vt_object_container *, vt_object **objects, vt_int_32 max, vt_int_32 *pn, vt_token type,
                        const char *pattern, vt_token_value *tv) {
    vt_int_32 n = 0;
    // Facilities are tried in table order, and type 0 matches any type. Once n reaches max, later
    // matches are neither stored nor counted, so *pn never exceeds max.
    for (facility &f : facilities)
        if ((type == 0 || type == VTT_OUTPUT_FACILITY) && nameMatches(pattern, f.identifier) && pairsMatch(&f, tv) &&
            n < max)
            objects[n++] = reinterpret_cast<vt_object *>(&f);
    *pn = n;
    return VT_E_OK;
}

vt_error deviceFind(vt_object_container *self, vt_object **ph, vt_token type, const char *pattern, vt_token_value *tv) {
    vt_int_32 n = 0;
    // Asks for at most one match; the return code is discarded because deviceFindMany always
    // returns VT_E_OK, and VT_E_FAIL means nothing matched.
    deviceFindMany(self, ph, 1, &n, type, pattern, tv);
    return n ? VT_E_OK : VT_E_FAIL;
}

vt_error deviceCount(vt_object_container *self, vt_int_32 *pcount, vt_token type, const char *pattern,
                     vt_token_value *tv) {
    // The scratch array of four is larger than the facility table, so the count is never cut short
    // by max.
    vt_object *all[4];
    return deviceFindMany(self, all, 4, pcount, type, pattern, tv);
}

vt_object_container_dispatch makeDeviceDispatch() {
    vt_object_container_dispatch d{};
    d.object.free = deviceFree;
    d.object.identifier = deviceIdentifier;
    d.object.type = deviceType;
    d.find = deviceFind;
    d.findMany = deviceFindMany;
    d.count = deviceCount;
    return d;
}
const vt_object_container_dispatch deviceDispatch = makeDeviceDispatch();

}  // namespace

extern "C" __attribute__((visibility("default"))) vt_device *VtDrv1Begin(const char *arguments) {
    if (begun) return nullptr;  // one device per image
    // A refused begin returns before begun is set, so a later begin with other arguments can still
    // succeed.
    if (arguments && strstr(arguments, "refuse")) return nullptr;
    begun = true;
    theDevice.dispatch = &deviceDispatch;
    // Clearing first leaves args empty and terminated when arguments is null or shorter than the
    // buffer.
    memset(theDevice.args, 0, sizeof theDevice.args);
    if (arguments) strncpy(theDevice.args, arguments, sizeof theDevice.args - 1);
    return reinterpret_cast<vt_device *>(&theDevice);
}
