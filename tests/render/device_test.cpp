/*
 * Tests the device layer: finding and beginning the built test driver along the search path,
 * device arguments, the driver list and the default device taken from environment variables, image
 * reference counts and export tables, the device table's growth and pattern lookups, and the order
 * in which renderer facilities are searched. Mock objects and devices answer identifier, type and
 * query calls through small dispatch tables, so a facility search can be checked by comparing
 * pointers. The fixture clears the variables and sets the path before the framework begins.
 * restart() ends and begins the framework so changed variables take effect in a fresh lifetime.
 */
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "listed_device.h"
#include "render/config/config.h"
#include "render/dev/device.h"
#include "render/fw/fwstate.h"
#include "render/std/stdlib.h"
#include "render_driver/testdev.h"
#include "vt_fixture.h"

using namespace vttest;

namespace {

// Tests run in the build folder; the test driver image is built into
// testdrv/ below it.
const std::string kDriverDir = [] {
    // If getcwd fails, for instance on a path longer than the 4096-byte buffer, the fallback "."
    // leaves the driver folder relative.
    char cwd[4096];
    return std::string(getcwd(cwd, sizeof cwd) ? cwd : ".") + "/testdrv";
}();

// ---- Mock devices holding named objects ------------------------------------

struct mock_object {
    // The library reaches this pointer through the vt_object pointer the struct is cast to, so it
    // stays the first field.
    const vt_object_dispatch *dispatch;
    vt_token type;
    std::string name;
    vt_object *offers[2];  // answers to RENDERER_FACILITY_O and OUTPUT_FACILITY_O
};

const char *mockIdentifier(vt_object *o) { return reinterpret_cast<mock_object *>(o)->name.c_str(); }
vt_token mockType(vt_object *o) { return reinterpret_cast<mock_object *>(o)->type; }
// Answers offers[0] for a renderer-facility query and offers[1] for an output-facility query; any
// other token gives VT_E_UNKNOWN and leaves v untouched.
vt_error mockQuery(vt_object *o, vt_value *v, vt_token t) {
    auto *m = reinterpret_cast<mock_object *>(o);
    vt_object *answer = t == VTT_RENDERER_FACILITY_O ? m->offers[0]
                        : t == VTT_OUTPUT_FACILITY_O ? m->offers[1]
                                                     : nullptr;
    // A null entry counts as no answer, which is how a destination with offers[0] null sends the
    // renderer search on to its output facility.
    if (answer == nullptr) return VT_E_UNKNOWN;
    v->o = answer;
    return VT_E_OK;
}
// Value-initialised, so every operation not set here stays null; only identifier, type and query
// are given.
vt_object_dispatch makeMockDispatch() {
    vt_object_dispatch d{};
    d.identifier = mockIdentifier;
    d.type = mockType;
    d.query = mockQuery;
    return d;
}
const vt_object_dispatch mockDispatch = makeMockDispatch();

// The objects vector is what a facility search finds in the device, as the list check at the end
// of the facility test shows by pushing onto it.
struct mock_device {
    const vt_object_container_dispatch *dispatch;
    std::string name;
    std::vector<mock_object *> objects;
    // Counter bumped by devFree; null for the global drivers, whose frees go uncounted.
    int *freed;
};

const char *devIdentifier(vt_object *o) { return reinterpret_cast<mock_device *>(o)->name.c_str(); }
// Only counts the call: the memory belongs to the test, either a global or an element of a vector.
void devFree(vt_object *o) {
    auto *d = reinterpret_cast<mock_device *>(o);
    if (d->freed) ++*d->freed;
}
const vt_object_container_dispatch devDispatch = listed_device<mock_device>::dispatch(devFree, devIdentifier);

// Renderers with empty offers, so a query on them for either facility answers unknown.
mock_object rendererFloat{&mockDispatch, VTT_RENDERER_FACILITY, "Default-Renderer-Float", {}};
mock_object rendererPlain{&mockDispatch, VTT_RENDERER_FACILITY, "Default-Renderer", {}};
mock_object rendererOther{&mockDispatch, VTT_RENDERER_FACILITY, "Other-Renderer", {}};
// Each driver holds one renderer; the facility test registers their begin functions under these
// names.
mock_device floatDriver{&devDispatch, "mockrndf", {&rendererFloat}, nullptr};
mock_device plainDriver{&devDispatch, "mockrend", {&rendererPlain}, nullptr};
// The device string is ignored and the same global device comes back on every call.
vt_device *beginFloat(const char *) { return reinterpret_cast<vt_device *>(&floatDriver); }
vt_device *beginPlain(const char *) { return reinterpret_cast<vt_device *>(&plainDriver); }

// Set before each VtDevAddStatic so beginStatic hands back the device meant for that call.
mock_device *nextStatic;
vt_device *beginStatic(const char *) { return reinterpret_cast<vt_device *>(nextStatic); }

class VtDevices : public VtTest {
protected:
    ruvotest::TempDir dir;
    void SetUp() override {
        // Every variable the library reads is cleared so the caller's environment cannot change
        // the results.
        for (const char *v : {"VANTOR_PATH", "VANTOR_DRIVERS", "VANTOR_DEVICES", "VANTOR_DEFAULT_DEVICE"}) unsetenv(v);
        // The path starts with a folder that does not exist; the driver is still found, so a
        // missing entry is passed over.
        setenv("VANTOR_PATH", ("nowhere;" + kDriverDir).c_str(), 1);
        // The base SetUp leaves the framework begun (restart can end it at once), so the variables
        // must be in place before it runs.
        VtTest::SetUp();
    }
    void TearDown() override {
        VtTest::TearDown();
        // VANTOR_DEFAULT_DEVICE is not cleared here; the test that sets it unsets it right after
        // the restart that reads it.
        for (const char *v : {"VANTOR_PATH", "VANTOR_DRIVERS", "VANTOR_DEVICES"}) unsetenv(v);
    }
    void restart() {
        // Ending first checks that the lifetime left no counted block live.
        ASSERT_EQ(VtEnd(), VT_E_OK);
        EXPECT_EQ(Counting::live, 0);
        // The plugs go in again before VtBegin so the new lifetime's allocations are counted and
        // its diagnostics recorded.
        VtAllocatorSet(&countingAllocator);
        VtDiagHandlerSet(&recordingDiag);
        ASSERT_EQ(VtBegin(), VT_E_OK);
    }
};

testdev_screen *screenOf(vt_pixelmap *pm) { return reinterpret_cast<testdev_screen *>(pm); }
// Released through the object's own dispatch free.
void freeScreen(vt_pixelmap *pm) {
    auto *o = reinterpret_cast<vt_object *>(pm);
    o->dispatch->free(o);
}

}  // namespace

TEST_F(VtDevices, TheTestDriverIsFoundAlongThePathAndBegun) {
    vt_pixelmap *pm = nullptr;
    // The string gives w=320 and h=200 and the caller adds 16 pixel bits and height 240; the
    // caller's height wins, giving a 320 by 240 screen on the 16-bit facility.
    ASSERT_EQ(VtDevBeginVar(&pm, "TESTDEV,w=320,h=200", VTT_PIXEL_BITS_I32, 16, VTT_HEIGHT_I32, 240, VTT_END), VT_E_OK);
    ASSERT_NE(pm, nullptr);
    EXPECT_STREQ(screenOf(pm)->facility, "TESTDEV-16") << "the facility matching the caller's pairs";
    EXPECT_EQ(screenOf(pm)->width, 320);
    EXPECT_EQ(screenOf(pm)->height, 240) << "a caller pair replaces the parsed one";
    EXPECT_STREQ(screenOf(pm)->driver_args, "");
    EXPECT_EQ(VtDevLastBeginQuery(), pm);
    freeScreen(pm);

    // "*" asks every device; the first facility matching the pairs wins.
    ASSERT_EQ(VtDevBeginVar(&pm, "*", VTT_PIXEL_BITS_I32, 8, VTT_END), VT_E_OK);
    EXPECT_STREQ(screenOf(pm)->facility, "TESTDEV-8");
    freeScreen(pm);
    // No facility of any device matches 24 bits, so the search fails.
    EXPECT_EQ(VtDevBeginVar(&pm, "*", VTT_PIXEL_BITS_I32, 24, VTT_END), VT_E_FAIL);

    // Driver arguments from VANTOR_DEVICES, names compared without case.
    vt_device *dev;
    // The device the begins added is found by name and removed before the environment changes.
    ASSERT_EQ(VtDevFind(&dev, "testdev"), VT_E_OK);
    EXPECT_EQ(VtDevRemove(dev), VT_E_OK);
    // Entries are split by ';' and a name from its arguments by ','; only the entry named testdev
    // supplies arguments here.
    setenv("VANTOR_DEVICES", "OTHER,x=1;testdev,mode=3", 1);
    restart();
    // Spaces around the name are ignored and case does not matter; w=64 still comes from the
    // string.
    ASSERT_EQ(VtDevBegin(&pm, " TESTDEV , w=64"), VT_E_OK);
    EXPECT_STREQ(screenOf(pm)->driver_args, "mode=3");
    EXPECT_EQ(screenOf(pm)->width, 64);
    freeScreen(pm);

    // The default device string when none is given.
    setenv("VANTOR_DEFAULT_DEVICE", "TESTDEV,h=9", 1);
    restart();
    // Unsetting the variable before the begin and still getting h=9 shows the default string is
    // taken when the framework begins.
    unsetenv("VANTOR_DEFAULT_DEVICE");
    ASSERT_EQ(VtDevBegin(&pm, nullptr), VT_E_OK);
    EXPECT_EQ(screenOf(pm)->height, 9);
    freeScreen(pm);

    // An unknown device fails with no failure report, unlike the old-style call below.
    EXPECT_EQ(VtDevBegin(&pm, "NOSUCHDEV"), VT_E_FAIL);
    EXPECT_TRUE(Diag::failures.empty());
}

TEST_F(VtDevices, DriverListIsReadOncePerFrameworkLifetime) {
    // Blank entries and the missing driver are passed over; arguments after the comma keep their
    // spaces, as " listed " shows.
    setenv("VANTOR_DRIVERS", " nosuch ; testdev , listed ;;", 1);
    restart();
    vt_int_32 n = -1;
    EXPECT_EQ(VtDevCount(&n, nullptr), VT_E_OK);
    // Counting sees no device because the list has not been read; the find below is what reads it.
    EXPECT_EQ(n, 0) << "counting does not read the list";
    vt_device *dev;
    ASSERT_EQ(VtDevFind(&dev, "TESTDEV"), VT_E_OK);
    vt_pixelmap *pm;
    ASSERT_EQ(VtDevBegin(&pm, "TESTDEV"), VT_E_OK);
    EXPECT_STREQ(screenOf(pm)->driver_args, " listed ");
    freeScreen(pm);
    EXPECT_EQ(VtDevRemove(dev), VT_E_OK);
    // Once removed the device does not return: the list is read only once per framework lifetime.
    EXPECT_EQ(VtDevFind(&dev, "TESTDEV"), VT_E_FAIL) << "not read again";
    // The test driver turns down the argument string "refuse", so the add fails.
    EXPECT_EQ(VtDevAdd(&dev, "testdev.so", "refuse"), VT_E_FAIL) << "a driver that refuses";
    EXPECT_EQ(VtDevAdd(&dev, "BRCORE1", nullptr), VT_E_FAIL) << "an image without the entry point";
}

TEST_F(VtDevices, ImagesAndExports) {
    // A writable array, so any in-place cut of the extension would show in the check below.
    char name[] = "brcore1.DLL";
    vt_image *core = VtImageReference(name);
    ASSERT_NE(core, nullptr);
    EXPECT_STREQ(name, "brcore1.DLL") << "the caller's name is not cut";
    // The identifier is upper case with the extension dropped.
    EXPECT_STREQ(core->identifier, "BRCORE1");
    int count = core->ref_count;
    EXPECT_EQ(VtImageReference("BRCORE1"), core);
    EXPECT_EQ(core->ref_count, count + 1);
    // More dereferences than references taken here; the built-in image is still found afterwards.
    for (int i = 0; i < 5; i++) VtImageDereference(core);
    EXPECT_EQ(VtImageFind("BRCORE1"), core) << "a built-in image stays";

    // Ordinals run from 1 to n_names: 1 gives VtAbort, while 0 and 187, one past the 186 names,
    // give null.
    EXPECT_EQ(core->n_names, 186u);
    EXPECT_EQ(VtImageLookupName(core, "VtMemAllocate", 0), reinterpret_cast<void *>(&VtMemAllocate));
    // The asked name may carry one extra leading underscore: "_VtMemAllocate" finds VtMemAllocate
    // and "__BrAssert" finds _BrAssert.
    EXPECT_EQ(VtImageLookupName(core, "_VtMemAllocate", 3), reinterpret_cast<void *>(&VtMemAllocate));
    EXPECT_EQ(VtImageLookupName(core, "__BrAssert", 0), reinterpret_cast<void *>(&_BrAssert));
    EXPECT_EQ(VtImageLookupName(core, "VtNothing", 0), nullptr);
    EXPECT_EQ(VtImageLookupOrdinal(core, 1), reinterpret_cast<void *>(&VtAbort));
    EXPECT_EQ(VtImageLookupOrdinal(core, 0), nullptr);
    EXPECT_EQ(VtImageLookupOrdinal(core, 187), nullptr);
    // Found although the asked name carries a different extension.
    vt_image *host = VtImageFind("BRHOST1.bed");
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->n_names, 50u);
    // Each export table must be in strictly ascending strcmp order, which also rules out duplicate
    // names.
    for (vt_image *img : {core, host})
        for (vt_uint_32 i = 1; i < img->n_names; i++)
            EXPECT_LT(strcmp(img->names[i - 1], img->names[i]), 0) << img->names[i];

    // A loaded image goes when its last reference does.
    vt_image *drv = VtImageReference("TestDev");
    ASSERT_NE(drv, nullptr);
    EXPECT_EQ(drv->type, VT_IMAGE_HOST);
    EXPECT_NE(VtImageLookupName(drv, "VtDrv1Begin", 0), nullptr);
    EXPECT_EQ(VtImageReference("testdev"), drv);
    VtImageDereference(drv);
    EXPECT_EQ(VtImageFind("testdev"), drv);
    VtImageDereference(drv);
    EXPECT_EQ(VtImageFind("testdev"), nullptr);
    EXPECT_EQ(VtImageReference("nosuchimage"), nullptr);
}

TEST_F(VtDevices, DeviceTableGrowsAndFindsInSlotOrder) {
    int freed = 0;
    // Seventeen devices push the table past sixteen slots; it ends with 32.
    std::vector<mock_device> devs(17);
    for (int i = 0; i < 17; i++) {
        devs[i] = {&devDispatch, "DEV" + std::to_string(i), {}, &freed};
        // beginStatic returns this element, so each add must yield its own address.
        nextStatic = &devs[i];
        vt_device *dev;
        ASSERT_EQ(VtDevAddStatic(&dev, beginStatic, nullptr), VT_E_OK);
        EXPECT_EQ(dev, reinterpret_cast<vt_device *>(&devs[i]));
    }
    EXPECT_EQ(vtFw.ndev_slots, 32);
    vt_device *found[4];
    vt_int_32 n = 0;
    // "DEV1*" matches DEV1 and DEV10 to DEV16, eight devices against four entries; four are
    // filled, DEV1 first in slot order, and overflow is reported.
    EXPECT_EQ(VtDevFindMany(found, &n, 4, "DEV1*"), VT_E_OVERFLOW);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(found[0], reinterpret_cast<vt_device *>(&devs[1]));
    // Without a wildcard only the exact name matches.
    EXPECT_EQ(VtDevFindMany(found, &n, 4, "DEV2"), VT_E_OK);
    EXPECT_EQ(n, 1);
    // Patterns compare without case, so "dev*" counts all 17.
    EXPECT_EQ(VtDevCount(&n, "dev*"), VT_E_OK);
    EXPECT_EQ(n, 17);
    EXPECT_EQ(VtDevRemove(reinterpret_cast<vt_device *>(&devs[3])), VT_E_OK);
    EXPECT_EQ(freed, 1);
    // The device has left the table, so a second removal fails and frees nothing.
    EXPECT_EQ(VtDevRemove(reinterpret_cast<vt_device *>(&devs[3])), VT_E_FAIL);
    // Ending the framework frees the 16 devices still in the table, bringing the count to 17.
    restart();
    EXPECT_EQ(freed, 17) << "library end removes every device";
}

TEST_F(VtDevices, FacilitySearchOrder) {
    vt_object *rf = nullptr;
    vt_int_32 n = 0;
    // With no device, the search adds the library's own images: the typed
    // one for a float renderer, the untyped one for any other.
    ASSERT_EQ(VtRendererFacilityFind(&rf, nullptr, VTT_FLOAT), VT_E_OK);
    EXPECT_STREQ(ObjectIdentifier(rf), "Default-Renderer-Float");
    // The search added the library's float renderer as device softrndf.
    EXPECT_EQ(VtDevCount(&n, "softrndf"), VT_E_OK);
    EXPECT_EQ(n, 1);
    ASSERT_EQ(VtRendererFacilityFind(&rf, nullptr, VTT_FIXED), VT_E_OK);
    EXPECT_STREQ(ObjectIdentifier(rf), "Default-Renderer") << "no fixed renderer: the untyped image";
    ASSERT_EQ(VtPrimitiveLibraryFind(&rf, nullptr, VTT_FLOAT), VT_E_OK);
    EXPECT_STREQ(ObjectIdentifier(rf), "Default-Primitives-Float");

    // A facility named in any device comes before the images are added,
    // the untyped name too.
    restart();
    // Adding a device of a registered name calls this begin function instead of loading a file
    // from the path.
    VtDriverImageRegister("mockrend", beginPlain);
    VtDriverImageRegister("mockrndf", beginFloat);
    vt_device *dev;
    ASSERT_EQ(VtDevAdd(&dev, "mockrend", nullptr), VT_E_OK);
    // Only mockrend exists, holding the untyped Default-Renderer; the float search takes it before
    // adding the library's images, so no soft device appears.
    ASSERT_EQ(VtRendererFacilityFind(&rf, nullptr, VTT_FLOAT), VT_E_OK);
    EXPECT_EQ(rf, reinterpret_cast<vt_object *>(&rendererPlain)) << "the untyped name in a device comes first";
    EXPECT_EQ(VtDevCount(&n, "soft*"), VT_E_OK);
    EXPECT_EQ(n, 0);
    restart();
    // The names registered before the last restart still resolve.
    ASSERT_EQ(VtDevAdd(&dev, "mockrndf", nullptr), VT_E_OK);
    ASSERT_EQ(VtDevAdd(&dev, "mockrend", nullptr), VT_E_OK);
    ASSERT_EQ(VtRendererFacilityFind(&rf, nullptr, VTT_FLOAT), VT_E_OK);
    EXPECT_EQ(rf, reinterpret_cast<vt_object *>(&rendererFloat)) << "the typed name in any device first";
    ASSERT_EQ(VtRendererFacilityFind(&rf, nullptr, VTT_FIXED), VT_E_OK);
    EXPECT_EQ(rf, reinterpret_cast<vt_object *>(&rendererPlain)) << "no fixed renderer: the untyped one";

    // What the destination offers comes before everything.
    mock_object outputFacility{
        &mockDispatch, VTT_OUTPUT_FACILITY, "out", {reinterpret_cast<vt_object *>(&rendererOther), nullptr}};
    // The destination answers no renderer itself, only an output facility, which in turn offers
    // rendererOther.
    mock_object destination{
        &mockDispatch, VTT_DEVICE_PIXELMAP, "screen", {nullptr, reinterpret_cast<vt_object *>(&outputFacility)}};
    auto *destPm = reinterpret_cast<vt_pixelmap *>(&destination);
    ASSERT_EQ(VtRendererFacilityFind(&rf, destPm, VTT_FLOAT), VT_E_OK);
    EXPECT_EQ(rf, reinterpret_cast<vt_object *>(&rendererOther)) << "through its output facility";
    // Once the destination answers a renderer itself, that wins over the one reached through its
    // output facility.
    destination.offers[0] = reinterpret_cast<vt_object *>(&rendererPlain);
    ASSERT_EQ(VtRendererFacilityFind(&rf, destPm, VTT_FLOAT), VT_E_OK);
    EXPECT_EQ(rf, reinterpret_cast<vt_object *>(&rendererPlain));

    // The list: the default first, each once.
    floatDriver.objects.push_back(&rendererOther);
    vt_object *list[8];
    // rendererFloat, the typed default, comes first; rendererOther follows from the same device
    // and rendererPlain from the next slot, with rendererFloat listed only once.
    ASSERT_EQ(VtRendererFacilityListFind(list, &n, 8, nullptr, VTT_FLOAT), VT_E_OK);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(list[0], reinterpret_cast<vt_object *>(&rendererFloat));
    EXPECT_EQ(list[1], reinterpret_cast<vt_object *>(&rendererOther)) << "devices in slot order";
    EXPECT_EQ(list[2], reinterpret_cast<vt_object *>(&rendererPlain));
    // floatDriver is a global, so the renderer pushed for this list comes out again.
    floatDriver.objects.pop_back();
}

TEST_F(VtDevices, OldDeviceCallsAndPairLimits) {
    // The old-style call returns the pixelmap or null and reports failures through the diagnostic
    // handler.
    vt_pixelmap *pm = VtDevBeginOld("TESTDEV,w=5");
    ASSERT_NE(pm, nullptr);
    // Only one old-style device may be active at a time.
    EXPECT_EQ(VtDevBeginOld("TESTDEV"), nullptr);
    ASSERT_EQ(Diag::failures.size(), 1u);
    EXPECT_NE(Diag::failures[0].find("Device already active"), std::string::npos);
    VtDevEndOld();
    // Ending the old-style device also clears what the last-begin query returns.
    EXPECT_EQ(VtDevLastBeginQuery(), nullptr);
    EXPECT_EQ(VtDevBeginOld("NOSUCHDEV"), nullptr);
    EXPECT_NE(Diag::failures.back().find("Could not start driver"), std::string::npos);

    // The argument text's pairs and the caller's together stay below 64.
    Diag::clear();
    std::vector<vt_token_value> extra;
    // Collects 63 consecutive tokens from VTT_WIDTH_I32 on, each with value 1, passing over
    // VTT_PIXEL_BITS_I32.
    for (vt_token t = VTT_WIDTH_I32; extra.size() < 63; t++)
        if (t != VTT_PIXEL_BITS_I32) extra.push_back({t, VtValueU32(1)});
    extra.push_back({VTT_END, VtValueU32(0)});
    // Four parsed pairs plus 63 given make 67, too many.
    EXPECT_EQ(VtDevBeginTV(&pm, "TESTDEV,w=1,h=2,b=16,mode=1", extra.data()), VT_E_FAIL);
    ASSERT_EQ(Diag::failures.size(), 1u);
    EXPECT_NE(Diag::failures[0].find("Too many token value pairs"), std::string::npos);
    // Dropping ten leaves 53 pairs; with the two parsed ones that is 55, below the limit.
    extra.erase(extra.begin(), extra.begin() + 10);
    ASSERT_EQ(VtDevBeginTV(&pm, "TESTDEV,w=1,h=2", extra.data()), VT_E_OK);
    freeScreen(pm);
}
