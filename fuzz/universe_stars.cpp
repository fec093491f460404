// The star catalogue over arbitrary bytes: a short or long file fills at
// most its 3,900 records, every name is a terminated text, the lookups
// stay within the named stars, and the star field made from it holds at
// most 1,200 stars, each pointing somewhere far with a brightness of the
// sky's range.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "fuzz_files.h"
#include "present/p3d.h"
#include "present/sky/sky_state.h"
#include "present/sky/stars.h"
#include "world/universe/universe.h"
#include "world/universe/universe_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzzfiles::EnterDataRoot();
    dunParseStars(data, size);
    if (gWorldUniverseState.dunNamedStarCount > kStarCount || gWorldUniverseState.dunVisibleStarCount > kStarCount)
        std::abort();
    for (int i = 0; i < kStarCount; ++i) {
        const StarRecord &s = gWorldUniverseState.dunStars[i];
        if (std::memchr(s.name, 0, sizeof s.name) == nullptr || s.namePointer != s.name) std::abort();
        if (s.flags & StarFlag::Visited) std::abort();
    }
    for (int i = 0; i < gWorldUniverseState.dunNamedStarCount && i < 16; ++i) {
        const StarRecord *found =
            dunFindStar(gWorldUniverseState.dunStars[i].name, gWorldUniverseState.dunNamedStarCount);
        if (found && (found < gWorldUniverseState.dunStars ||
                      found >= gWorldUniverseState.dunStars + gWorldUniverseState.dunNamedStarCount))
            std::abort();
        dunStarNameByCode(gWorldUniverseState.dunStars[i].system);
    }
    P3DGenerateStarfield(kStarMax);
    if (gPresentSkyState.stars.count < 0 || gPresentSkyState.stars.count > kStarMax) std::abort();
    // Random stars (no catalogue) reach 36.
    const int brightest = gWorldUniverseState.dunStarCatalogueLoaded ? kStarBrightest : 36;
    for (int i = 0; i < gPresentSkyState.stars.count; ++i) {
        const float *d = gPresentSkyState.stars.direction[i];
        const double length = std::sqrt(double(d[0]) * d[0] + double(d[1]) * d[1] + double(d[2]) * d[2]);
        if (!(length > kStarDistance * 0.5) || !(length < kStarDistance * 1.5)) std::abort();
        if (gPresentSkyState.stars.brightness[i] < kStarDimmest || gPresentSkyState.stars.brightness[i] > brightest)
            std::abort();
    }
    return 0;
}
