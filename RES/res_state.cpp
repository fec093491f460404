#include "RES/res_state.h"

#include <cstdlib>

ResState gRes;

void ResetResState() {
    resmanShutdown();
    ResetScreenshots();
    for (uint8_t *buffer : gRes.ring) std::free(buffer);
    // The fonts the builder made live until the program ends: a resource may
    // hold any of them.
    gRes = ResState{};
}
