// The low-detail variant of a shape: the object of the same name with
// "_LOW" before its extension, from the detail slab of the mode or from the
// ordinary shapes.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <string>

#include "RES/store/slab.h"
#include "platform/display.h"
#include "platform/platform_state.h"
#include "present/lwo/lwo.h"
#include "present/lwo/lwo_detail.h"
#include "present/lwo/lwo_state.h"
#include "render/vantor.h"

namespace {

// Every shot added to the scene asks for its shape's variant, and most
// shapes have none: what the search found is kept per shape and slab until
// the loaded shapes are forgotten, so it is made once per shape and a file
// that appears later is found after the next reset.
enum { kSlabCard, kSlabShapes, kSlabs };
static_assert(kSlabs == kLwoLowSlabs);
using LowEntry = LwoLowEntry;
constexpr int kLowCache = kLwoLowCache;

LowEntry *Entry(const char *name) {
    for (int i = 0; i < gPresentLwoState.lowCount; ++i)
        if (gPresentLwoState.lowCache[i].name == name) return &gPresentLwoState.lowCache[i];
    // A full cache only means searching again.
    if (gPresentLwoState.lowCount == kLowCache) return nullptr;
    LowEntry &e = gPresentLwoState.lowCache[gPresentLwoState.lowCount++];
    e.name = name;
    std::fill(std::begin(e.state), std::end(e.state), LowUnknown);
    return &e;
}

void *TryLoad(const char *name, const char *slab, int which) {
    LowEntry *known = Entry(name);
    if (known && known->state[which] == LowAbsent) return nullptr;
    std::string path = name;
    path.resize(path.size() + 1);
    LwoShapePathForSlab(path.data(), slab);
    path.resize(std::strlen(path.c_str()));
    path += "_LOW.lwo";
    if (!known || known->state[which] == LowUnknown) {
        FILE *f = slabOpen(slab, path.c_str(), nullptr);
        if (f) slabClose(f);
        if (known) known->state[which] = f ? LowPresent : LowAbsent;
        if (!f) return nullptr;
    }
    // Found again by its name while it is loaded; loaded afresh after it went.
    return LwoLoadModel(path.c_str(), nullptr, nullptr);
}

}  // namespace

void LwoForgetLowDetail() {
    for (int i = 0; i < gPresentLwoState.lowCount; ++i) gPresentLwoState.lowCache[i].name.clear();
    gPresentLwoState.lowCount = 0;
}

// The folder word is the six characters after a backslash that begin with
// "S" or "s" followed by "h" ("shapes", "Sh_3DH", "Sh_3DX"); the path's last
// four characters (its extension) go in any case.
void LwoShapePathForSlab(char *path, const char *slab) {
    const size_t n = std::strlen(path), slabLength = std::strlen(slab);
    for (size_t i = 1; i + 6 <= n; ++i)
        if (path[i - 1] == '\\' && (path[i] == 'S' || path[i] == 's') && path[i + 1] == 'h') {
            std::memcpy(path + i, slab, std::min<size_t>(slabLength, 6));
            break;
        }
    path[n > 4 ? n - 4 : 0] = 0;
}

void *LwoLoadShapeWithLod(void *modelArgument) {
    const auto *model = static_cast<const vt_model *>(modelArgument);
    // A name too short for an extension names no shape file.
    if (!model || !model->identifier || std::string(model->identifier).size() <= 4) return nullptr;
    if (gPlatformState.CardTextureFlag)
        if (void *low = TryLoad(model->identifier, "Sh_3DH", kSlabCard)) return low;
    return TryLoad(model->identifier, "shapes", kSlabShapes);
}
