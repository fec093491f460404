#include "present/lwo/lwo_state.h"

#include "present/p3d.h"

// Not constinit: the record holds strings, which not every compiler's
// library can constant-initialise.
PresentLwoState gPresentLwoState;

void ResetPresentLwoState() {
    FreeTextureReplacements();
    // Given back as the resource manager gives them back, the materials
    // with the last of them.
    while (!gPresentLwoState.looseModels.empty()) LwoFreeLoaded(15, gPresentLwoState.looseModels.back());
    LwoFreeLooseMaterials();
    gPresentLwoState = PresentLwoState{};
}
