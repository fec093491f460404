/*
 * Provides a fake renderer that writes each call it gets as a text line to a log and keeps the
 * values set on it, so tests can compare the log and the state. Every object it hands out
 * (renderer, stored state, stored buffer, facility, geometry formats, device) is a plain struct
 * whose dispatch table is a set of free functions; each function finds its RecordingRenderer
 * through an owner pointer, or through the file-wide current for stored objects. State is a map
 * from (part, index, token) to a captured value, with the model-to-view matrix kept next to it;
 * push, pop, save, restore and default copy slices of that map chosen by a part mask. The
 * constructor sets current and registers a device whose objects are the facility and the formats,
 * and the facility's rendererNew gives back the renderer embedded in the recorder. Tests read the
 * log with take() and name pointers with name() so that log lines show labels.
 */
#include "recording_renderer.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "listed_device.h"
#include "render/dev/device.h"
#include "render/pmap/pixelmap.h"

namespace vttest {

namespace {

// The last constructed recorder, reset to null by its destructor. Stored objects have no owner
// pointer and update counts through it only while it is set.
RecordingRenderer *current;

// Token 0 prints as "0"; tokens with no identifier print as their number.
std::string tokenName(vt_token t) {
    if (t == 0) return "0";
    const char *n = VtTokenIdentifier(t);
    return n ? n : std::to_string(t);
}

// Parts outside this list give 0, so no mask ever includes them: within never copies them and
// replaceWithin never erases them.
vt_uint_32 partMask(vt_token part) {
    switch (part) {
    case VTT_SURFACE: return VT_STATE_SURFACE;
    case VTT_MATRIX: return VT_STATE_MATRIX;
    case VTT_ENABLE: return VT_STATE_ENABLE;
    case VTT_CLIP: return VT_STATE_CLIP;
    case VTT_LIGHT: return VT_STATE_LIGHT;
    case VTT_BOUNDS: return VT_STATE_BOUNDS;
    case VTT_CULL: return VT_STATE_CULL;
    case VTT_HIDDEN_SURFACE: return VT_STATE_HIDDEN_SURFACE;
    case VTT_OUTPUT: return VT_STATE_OUTPUT;
    case VTT_PRIMITIVE: return VT_STATE_PRIMITIVE;
    default: return 0;
    }
}

// Copies the entries whose part bit is in mask; the first element of the key is the part.
rec_state within(const rec_state &s, vt_uint_32 mask) {
    rec_state r;
    for (const auto &[k, v] : s)
        if (partMask(std::get<0>(k)) & mask) r.emplace(k, v);
    return r;
}

// Erases every entry inside mask, then copies in those of with that lie inside mask. Entries
// outside mask survive, and an empty with simply clears the masked parts.
void replaceWithin(rec_state &s, vt_uint_32 mask, const rec_state &with) {
    for (auto it = s.begin(); it != s.end();)
        it = (partMask(std::get<0>(it->first)) & mask) ? s.erase(it) : std::next(it);
    for (const auto &[k, v] : with)
        if (partMask(std::get<0>(k)) & mask) s[k] = v;
}

// Builds space-separated "token=value" pairs up to VTT_END; a null list gives an empty string.
std::string pairsText(const RecordingRenderer *rr, const vt_token_value *tv) {
    std::string s;
    for (; tv && tv->t != VTT_END; tv++) {
        if (!s.empty()) s += ' ';
        s += tokenName(tv->t) + "=" + rr->describe(tv->t, rr->capture(tv->t, tv->v));
    }
    return s;
}

// Relies on every vt_renderer given out here being the recorder's renderer_obj.
RecordingRenderer *owner(vt_renderer *r) { return reinterpret_cast<RecordingRenderer::renderer_obj *>(r)->owner; }

// ---- Stored states and buffers ---------------------------------------------

void storedFree(vt_object *o) {
    // The count goes down only while a recorder exists; the object is deleted either way.
    if (current) current->liveStates--;
    delete reinterpret_cast<rec_stored *>(o);
}
vt_token storedType(vt_object *) { return VTT_RENDERER_STATE_STORED; }
const char *storedIdentifier(vt_object *) { return "stored state"; }
// An immediately invoked lambda builds the const table, and slots it does not set stay zero.
const vt_object_dispatch storedDispatch = [] {
    vt_object_dispatch d{};
    d.free = storedFree;
    d.type = storedType;
    d.identifier = storedIdentifier;
    return d;
}();

void bufferFree(vt_object *o) {
    if (current) current->liveBuffers--;
    delete reinterpret_cast<rec_buffer *>(o);
}
// Logs the update and points the buffer at the new pixelmap.
vt_error bufferUpdate(vt_buffer_stored *self, vt_pixelmap *pm, vt_token_value *tv) {
    if (current) current->logCall("bufferUpdate " + current->label(pm) + " " + pairsText(current, tv));
    reinterpret_cast<rec_buffer *>(self)->pm = pm;
    return VT_E_OK;
}
const vt_buffer_stored_dispatch bufferDispatch = [] {
    vt_buffer_stored_dispatch d{};
    d.object.free = bufferFree;
    d.update = bufferUpdate;
    return d;
}();

// ---- The renderer ------------------------------------------------------------

void rendererFree(vt_object *o) {
    // Nothing is deleted, because the renderer object is a member of the recorder. The free is
    // only flagged and logged.
    RecordingRenderer *rr = reinterpret_cast<RecordingRenderer::renderer_obj *>(o)->owner;
    rr->rendererFreed = true;
    rr->logCall("free renderer");
}

// The new stored state holds a copy of the current entries inside mask, together with the mask.
vt_error stateStoredNew(vt_renderer *r, vt_renderer_state_stored **pss, vt_uint_32 mask, vt_token_value *) {
    RecordingRenderer *rr = owner(r);
    auto *s = new rec_stored{&storedDispatch, within(rr->state, mask), mask};
    rr->liveStates++;
    rr->logCall("stateStoredNew " + std::to_string(mask));
    *pss = reinterpret_cast<vt_renderer_state_stored *>(s);
    return VT_E_OK;
}

vt_error bufferStoredNew(vt_renderer *r, vt_buffer_stored **psm, vt_token use, vt_pixelmap *pm, vt_token_value *tv) {
    RecordingRenderer *rr = owner(r);
    rr->logCall("bufferStoredNew " + tokenName(use) + " " + rr->label(pm) + " " + pairsText(rr, tv));
    auto *b = new rec_buffer{&bufferDispatch, pm, use};
    rr->liveBuffers++;
    *psm = reinterpret_cast<vt_buffer_stored *>(b);
    return VT_E_OK;
}

// Logs the captured form, with vectors and matrices copied out of their pointers, before storing
// it.
vt_error partSet(vt_renderer *r, vt_token part, vt_int_32 index, vt_token t, vt_value v) {
    RecordingRenderer *rr = owner(r);
    rec_value rv = rr->capture(t, v);
    rr->logCall("set " + tokenName(part) + " " + std::to_string(index) + " " + tokenName(t) + "=" +
                rr->describe(t, rv));
    rr->set(part, index, t, v);
    return VT_E_OK;
}

// Applies each entry in order and reports how many there were through pcount when it is given.
vt_error partSetMany(vt_renderer *r, vt_token part, vt_int_32 index, vt_token_value *tv, vt_int_32 *pcount) {
    RecordingRenderer *rr = owner(r);
    rr->logCall("setMany " + tokenName(part) + " " + std::to_string(index) + " " + pairsText(rr, tv));
    vt_int_32 n = 0;
    for (; tv && tv->t != VTT_END; tv++, n++) rr->set(part, index, tv->t, tv->v);
    if (pcount) *pcount = n;
    return VT_E_OK;
}

// The model-to-view matrix and the bounds come from their own fields, not from the map. Vector and
// matrix values are copied into the caller's buffer, whose size is checked in bytes: a 3-vector
// needs 3*sizeof(float). Other values are returned directly.
vt_error partQuery(vt_renderer *r, vt_token part, vt_int_32 index, vt_value *pvalue, void *buffer, vt_size buffer_size,
                   vt_token t) {
    RecordingRenderer *rr = owner(r);
    rr->logCall("query " + tokenName(part) + " " + std::to_string(index) + " " + tokenName(t));
    if (part == VTT_MATRIX && t == VTT_MODEL_TO_VIEW_M34_F) {
        if (buffer_size < sizeof(vt_matrix34)) return VT_E_OVERFLOW;
        memcpy(buffer, &rr->modelToView, sizeof(vt_matrix34));
        pvalue->p = buffer;
        return VT_E_OK;
    }
    if (part == VTT_BOUNDS && (t == VTT_MIN_V2_F || t == VTT_MAX_V2_F)) {
        if (buffer_size < 2 * sizeof(vt_scalar)) return VT_E_OVERFLOW;
        memcpy(buffer, t == VTT_MIN_V2_F ? rr->boundsMin : rr->boundsMax, 2 * sizeof(vt_scalar));
        pvalue->p = buffer;
        return VT_E_OK;
    }
    const rec_value *v = rr->value(part, index, t);
    if (v == nullptr) return VT_E_UNKNOWN;
    if (!v->data.empty()) {
        if (buffer_size < v->data.size() * sizeof(float)) return VT_E_OVERFLOW;
        memcpy(buffer, v->data.data(), v->data.size() * sizeof(float));
        pvalue->p = buffer;
    } else {
        *pvalue = v->v;
    }
    return VT_E_OK;
}

// Every entry is answered into the same buffer, so a later vector answer overwrites an earlier
// one's data. Only successes are counted, and the call itself always succeeds.
vt_error partQueryMany(vt_renderer *r, vt_token part, vt_int_32 index, void *buffer, vt_token_value *tv,
                       vt_size buffer_size, vt_int_32 *pcount) {
    vt_int_32 n = 0;
    for (; tv && tv->t != VTT_END; tv++)
        if (partQuery(r, part, index, &tv->v, buffer, buffer_size, tv->t) == VT_E_OK) n++;
    if (pcount) *pcount = n;
    return VT_E_OK;
}

// Prints 12 numbers, row by row. Adding 0.0 turns -0 into +0, so the log never shows "-0".
std::string matrixText(const vt_matrix34 &m) {
    std::string s = "[";
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 3; j++) {
            char b[32];
            snprintf(b, sizeof b, "%s%g", (i || j) ? " " : "", double(m.m[i][j]) + 0.0);
            s += b;
        }
    return s + "]";
}

vt_error modelMul(vt_renderer *r, const vt_matrix34 *m) {
    RecordingRenderer *rr = owner(r);
    rr->logCall("modelMul " + matrixText(*m));
    // The incoming matrix is combined into modelToView with VtMatrix34Pre after logging.
    VtMatrix34Pre(&rr->modelToView, m);
    return VT_E_OK;
}

vt_error modelInvert(vt_renderer *r) {
    RecordingRenderer *rr = owner(r);
    rr->logCall("modelInvert");
    vt_matrix34 inv;
    // Only a nonzero result from VtMatrix34Inverse replaces the matrix; on zero the matrix is kept
    // and the call still succeeds.
    if (VtMatrix34Inverse(&inv, &rr->modelToView) != 0) rr->modelToView = inv;
    return VT_E_OK;
}

vt_error statePush(vt_renderer *r, vt_uint_32 mask) {
    RecordingRenderer *rr = owner(r);
    rr->logCall("push " + std::to_string(mask));
    // The stack pairs the mask with a slice of the state. The matrix goes on its own stack only
    // when the mask has the matrix bit, so pop must use the same mask.
    rr->stack.emplace_back(mask, within(rr->state, mask));
    if (mask & VT_STATE_MATRIX) rr->matrixStack.push_back(rr->modelToView);
    return VT_E_OK;
}

vt_error statePop(vt_renderer *r, vt_uint_32 mask) {
    RecordingRenderer *rr = owner(r);
    rr->logCall("pop " + std::to_string(mask));
    // A pop whose mask differs from the last push, or with nothing pushed, logs an extra line and
    // fails without touching the state.
    if (rr->stack.empty() || rr->stack.back().first != mask) {
        rr->logCall("POP WITHOUT MATCHING PUSH");
        return VT_E_FAIL;
    }
    // Only parts inside mask go back; parts outside it keep any value set since the push.
    replaceWithin(rr->state, mask, rr->stack.back().second);
    rr->stack.pop_back();
    if (mask & VT_STATE_MATRIX) {
        rr->modelToView = rr->matrixStack.back();
        rr->matrixStack.pop_back();
    }
    return VT_E_OK;
}

// Writes into an existing stored object, replacing both its slice and its mask.
vt_error stateSave(vt_renderer *r, vt_renderer_state_stored *ss, vt_uint_32 mask) {
    RecordingRenderer *rr = owner(r);
    rr->logCall("save " + std::to_string(mask));
    auto *s = reinterpret_cast<rec_stored *>(ss);
    s->state = within(rr->state, mask);
    s->mask = mask;
    return VT_E_OK;
}

// The mask given here decides what is replaced, not the one stored with the object, and
// modelToView is left alone.
vt_error stateRestore(vt_renderer *r, vt_renderer_state_stored *ss, vt_uint_32 mask) {
    RecordingRenderer *rr = owner(r);
    rr->logCall("restore " + std::to_string(mask));
    replaceWithin(rr->state, mask, reinterpret_cast<rec_stored *>(ss)->state);
    return VT_E_OK;
}

// Clears the masked entries, and resets the matrix to identity when the mask has the matrix bit.
vt_error stateDefault(vt_renderer *r, vt_uint_32 mask) {
    RecordingRenderer *rr = owner(r);
    rr->logCall("default " + std::to_string(mask));
    replaceWithin(rr->state, mask, rec_state());
    if (mask & VT_STATE_MATRIX) VtMatrix34Identity(&rr->modelToView);
    return VT_E_OK;
}

// Logs the six box coordinates and answers whatever boundsAnswer holds.
vt_error boundsTest(vt_renderer *r, vt_token *presult, const vt_bounds3 *b) {
    RecordingRenderer *rr = owner(r);
    char text[160];
    snprintf(text, sizeof text, "boundsTest (%g %g %g)-(%g %g %g)", double(b->min.v[0]), double(b->min.v[1]),
             double(b->min.v[2]), double(b->max.v[0]), double(b->max.v[1]), double(b->max.v[2]));
    rr->logCall(text);
    *presult = rr->boundsAnswer;
    return VT_E_OK;
}

vt_error frameEnd(vt_renderer *r, vt_int_32) {
    owner(r)->logCall("frameEnd");
    return VT_E_OK;
}

const vt_renderer_dispatch rendererDispatch = [] {
    vt_renderer_dispatch d{};
    d.object.free = rendererFree;
    d.stateStoredNew = stateStoredNew;
    d.bufferStoredNew = bufferStoredNew;
    d.partSet = partSet;
    d.partSetMany = partSetMany;
    d.partQuery = partQuery;
    d.partQueryMany = partQueryMany;
    d.modelMul = modelMul;
    d.modelInvert = modelInvert;
    d.statePush = statePush;
    d.statePop = statePop;
    d.stateSave = stateSave;
    d.stateRestore = stateRestore;
    d.stateDefault = stateDefault;
    d.boundsTest = boundsTest;
    d.frameEnd = frameEnd;
    return d;
}();

// ---- The facility, the geometry formats and the device -----------------------

struct named_object {
    // The table this object is used through, first as in the other objects built here.
    const void *dispatch;
    // The type namedType reports; formats share one name and differ only by this.
    vt_token type;
    const char *name;
    // The recorder that the facility and format callbacks log to.
    RecordingRenderer *owner;
};

const char *namedIdentifier(vt_object *o) { return reinterpret_cast<named_object *>(o)->name; }
vt_token namedType(vt_object *o) { return reinterpret_cast<named_object *>(o)->type; }
// The identifier and type slots shared by the facility and all formats.
vt_object_dispatch namedBase() {
    vt_object_dispatch d{};
    d.identifier = namedIdentifier;
    d.type = namedType;
    return d;
}

// Always gives back the same embedded renderer and clears the freed flag, so a renderer freed
// earlier counts as live again.
vt_error rendererNew(vt_renderer_facility *self, vt_renderer **pr, vt_token_value *tv) {
    RecordingRenderer *rr = reinterpret_cast<named_object *>(self)->owner;
    rr->logCall("rendererNew " + pairsText(rr, tv));
    rr->rendererFreed = false;
    *pr = rr->renderer();
    return VT_E_OK;
}
const vt_renderer_facility_dispatch facilityDispatch = [] {
    vt_renderer_facility_dispatch d{};
    d.object = namedBase();
    d.rendererNew = rendererNew;
    return d;
}();

// A named model prints its label. Otherwise it prints its group count and the faces summed over
// all groups, depending on label returning "?".
std::string modelText(RecordingRenderer *rr, vt_prepared_model *pm) {
    std::string l = rr->label(pm);
    if (l != "?") return l;
    int nf = 0;
    for (int g = 0; g < pm->ngroups; g++) nf += pm->groups[g].nfaces;
    return "groups=" + std::to_string(pm->ngroups) + " faces=" + std::to_string(nf);
}

vt_error modelRender(vt_geometry *self, vt_renderer *, vt_prepared_model *pm, vt_renderer_state_stored *state,
                     vt_token type) {
    RecordingRenderer *rr = reinterpret_cast<named_object *>(self)->owner;
    rr->logCall("render " + modelText(rr, pm) + " " + tokenName(type) + " " + rr->label(state));
    return VT_E_OK;
}
vt_error modelRenderOnScreen(vt_geometry *self, vt_renderer *, vt_prepared_model *pm, vt_renderer_state_stored *state,
                             vt_token type) {
    RecordingRenderer *rr = reinterpret_cast<named_object *>(self)->owner;
    rr->logCall("renderOnScreen " + modelText(rr, pm) + " " + tokenName(type) + " " + rr->label(state));
    return VT_E_OK;
}
// Logs the request and refuses to store geometry.
vt_error modelStoredNew(vt_geometry *self, vt_renderer *, vt_geometry_stored **, vt_prepared_model *, vt_token,
                        vt_token_value *) {
    reinterpret_cast<named_object *>(self)->owner->logCall("geometryStoredNew");
    return VT_E_UNSUPPORTED;
}
const vt_geometry_v1_model_dispatch modelFormatDispatch = [] {
    vt_geometry_v1_model_dispatch d{};
    d.object = namedBase();
    d.render = modelRender;
    d.renderOnScreen = modelRenderOnScreen;
    d.storedNew = modelStoredNew;
    return d;
}();

vt_error bucketsRender(vt_geometry *self, vt_renderer *, vt_primitive **buckets, vt_int_32 n) {
    RecordingRenderer *rr = reinterpret_cast<named_object *>(self)->owner;
    rr->logCall("renderBuckets " + rr->label(buckets) + " " + std::to_string(n));
    return VT_E_OK;
}
const vt_geometry_v1_buckets_dispatch bucketsFormatDispatch = [] {
    vt_geometry_v1_buckets_dispatch d{};
    d.object = namedBase();
    d.render = bucketsRender;
    return d;
}();
// The lighting format answers only the shared identifier and type slots.
const vt_object_dispatch lightingFormatDispatch = namedBase();

struct rec_device {
    const vt_object_container_dispatch *dispatch;
    // The contained objects, owned by the device and deleted in devFree.
    std::vector<named_object *> objects;
};

const char *devIdentifier(vt_object *) { return "recording"; }
void devFree(vt_object *o) {
    auto *d = reinterpret_cast<rec_device *>(o);
    for (named_object *n : d->objects) delete n;
    delete d;
}
const vt_object_container_dispatch devDispatch = listed_device<rec_device>::dispatch(devFree, devIdentifier);

// Set by the constructor just before VtDevAddStatic. beginDevice ignores its name argument and
// returns this device.
rec_device *pendingDevice;
vt_device *beginDevice(const char *) { return reinterpret_cast<vt_device *>(pendingDevice); }

}  // namespace

// Finds the recorder behind any renderer created here.
RecordingRenderer *RecorderOf(vt_renderer *r) { return owner(r); }

// current is set first, so stored-object callbacks see this recorder. The buckets format is
// optional, and all formats share one name, told apart by type.
RecordingRenderer::RecordingRenderer(bool with_buckets) {
    current = this;
    rendererObj = renderer_obj{&rendererDispatch, this};
    VtMatrix34Identity(&modelToView);
    auto *dev = new rec_device{&devDispatch, {}};
    dev->objects.push_back(new named_object{&facilityDispatch, VTT_RENDERER_FACILITY, "Default-Renderer-Float", this});
    dev->objects.push_back(new named_object{&modelFormatDispatch, VTT_GEOMETRY_V1_MODEL, "Default-Format-Float", this});
    if (with_buckets)
        dev->objects.push_back(
            new named_object{&bucketsFormatDispatch, VTT_GEOMETRY_V1_BUCKETS, "Default-Format-Float", this});
    dev->objects.push_back(
        new named_object{&lightingFormatDispatch, VTT_GEOMETRY_LIGHTING, "Default-Format-Float", this});
    pendingDevice = dev;
    VtDevAddStatic(&device_, beginDevice, nullptr);
}

RecordingRenderer::~RecordingRenderer() {
    // The device is removed only if it was added and the framework root is still there.
    if (device_ && VtFrameworkRoot()) VtDevRemove(device_);
    current = nullptr;
}

// Searches the registered devices by type and name, and gives null if nothing matches.
vt_renderer_facility *RecordingRenderer::facility() {
    vt_object *f = nullptr;
    VtDevContainedFind(&f, VTT_RENDERER_FACILITY, "Default-Renderer-Float", nullptr);
    return reinterpret_cast<vt_renderer_facility *>(f);
}

vt_renderer *RecordingRenderer::renderer() { return reinterpret_cast<vt_renderer *>(&rendererObj); }

// Hands the log over and leaves it empty, so each call returns only the lines since the last one.
std::vector<std::string> RecordingRenderer::take() {
    std::vector<std::string> r;
    r.swap(log_);
    return r;
}

// A later name for the same pointer replaces the earlier one.
void RecordingRenderer::name(const void *p, const std::string &l) { labels_[p] = l; }

// Null prints as "null" and unnamed pointers as "?".
std::string RecordingRenderer::label(const void *p) const {
    if (p == nullptr) return "null";
    auto it = labels_.find(p);
    return it == labels_.end() ? "?" : it->second;
}

const rec_value *RecordingRenderer::value(vt_token part, vt_int_32 index, vt_token t) const {
    auto it = state.find(rec_key{part, index, t});
    return it == state.end() ? nullptr : &it->second;
}

// Reads a stored object's own slice, not the live state; a null object gives null.
const rec_value *RecordingRenderer::storedValue(const vt_renderer_state_stored *ss, vt_token part, vt_int_32 index,
                                                vt_token t) {
    if (ss == nullptr) return nullptr;
    const auto *s = reinterpret_cast<const rec_stored *>(ss);
    auto it = s->state.find(rec_key{part, index, t});
    return it == s->state.end() ? nullptr : &it->second;
}

// For vector and matrix tokens, copies the floats the pointer refers to, for example 12 for
// MATRIX34, so later changes by the caller do not show. A null pointer stores no data, and the raw
// value is kept in every case.
rec_value RecordingRenderer::capture(vt_token t, vt_value v) const {
    rec_value r{v, {}};
    int n = 0;
    switch (VtTokenType(t)) {
    case VTT_VECTOR2_FLOAT: n = 2; break;
    case VTT_VECTOR3_FLOAT: n = 3; break;
    case VTT_VECTOR4_FLOAT: n = 4; break;
    case VTT_MATRIX23_FLOAT: n = 6; break;
    case VTT_MATRIX34_FLOAT: n = 12; break;
    case VTT_MATRIX4_FLOAT: n = 16; break;
    default: break;
    }
    if (n && v.p) r.data.assign(static_cast<const float *>(v.p), static_cast<const float *>(v.p) + n);
    return r;
}

std::string RecordingRenderer::describe(vt_token t, const rec_value &v) const {
    char b[64];
    switch (VtTokenType(t)) {
    case VTT_TOKEN: return tokenName(v.v.t);
    case VTT_FLOAT: snprintf(b, sizeof b, "%g", double(v.v.f) + 0.0); return b;
    // RGB colours print as six hex digits.
    case VTT_COLOUR_RGB: snprintf(b, sizeof b, "0x%06x", v.v.u32); return b;
    case VTT_OBJECT:
    case VTT_POINTER: return label(v.v.p);
    case VTT_VECTOR2_FLOAT:
    case VTT_VECTOR3_FLOAT:
    case VTT_VECTOR4_FLOAT:
    case VTT_MATRIX23_FLOAT:
    case VTT_MATRIX34_FLOAT:
    case VTT_MATRIX4_FLOAT: {
        std::string s = "[";
        for (size_t i = 0; i < v.data.size(); i++) {
            // Rounding noise of a zero prints as zero.
            double d = std::fabs(v.data[i]) < 1e-6f ? 0.0 : double(v.data[i]);
            snprintf(b, sizeof b, "%s%.4g", i ? " " : "", d);
            s += b;
        }
        return s + "]";
    }
    case VTT_INT_32:
    case VTT_INT_8:
    case VTT_INT_16: return std::to_string(v.v.i32);
    default: return std::to_string(v.v.u32);
    }
}

// Stores the captured value. A model-to-view matrix with a non-null pointer is also copied into
// modelToView, and its hint into modelToViewHint, so queries and modelMul see them.
void RecordingRenderer::set(vt_token part, vt_int_32 index, vt_token t, vt_value v) {
    state[rec_key{part, index, t}] = capture(t, v);
    if (part == VTT_MATRIX && t == VTT_MODEL_TO_VIEW_M34_F && v.p) memcpy(&modelToView, v.p, sizeof modelToView);
    if (part == VTT_MATRIX && t == VTT_MODEL_TO_VIEW_HINT_T) modelToViewHint = v.t;
}

}  // namespace vttest
