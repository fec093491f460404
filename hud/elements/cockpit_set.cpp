// The cockpit's elements of a mission, and the HUD-mode command's choice
// among the three that are shown one at a time.
#include "hud/elements/elements.h"
#include "hud/hud.h"
#include "hud/hud_state.h"
#include "world/objects/objects_state.h"
#include "world/objects/pools.h"
#include "world/records.h"

namespace {

// Hidden is set before registering, and the record is returned so the caller can keep it in a mode
// slot.
HUD *Listed(HUD *hud, bool hidden) {
    if (hidden) hud->flags |= HudFlag::Hidden;
    hudRegister(hud);
    return hud;
}

}  // namespace

void hudCreateCockpitSet() {
    // Only records whose draw routine is still hudDrawOrb are returned; a slot whose record now
    // does something else is just cleared.
    for (HUD *&orb : gHud.hudOrbSpheres) {
        // The spheres of an earlier mission are not listed: they go back to
        // the pool here.
        if (orb && orb->draw == hudDrawOrb) orb->flags &= ~HudFlag::InUse;
        orb = nullptr;
    }
    // Seven trails, numbered 0 to 6 by their parameter.
    for (uint32_t n = 0; n < 7; ++n) {
        HUD *trail = dunAllocHUD();
        hudInitTrail(trail, nullptr, n);
        Listed(trail, false);
    }
    HUD *lagrange = dunAllocHUD();
    hudInitLagrangeMarker(lagrange, "LAGRANGE");
    Listed(lagrange, false);
    HUD *mounts = dunAllocHUD();
    hudInitMountMarkers(mounts, nullptr, 0);
    // Slots 0 to 2 of hudModeElements hold the three mode-switched elements, each starting hidden.
    gHud.hudModeElements[0] = Listed(mounts, true);
    HUD *arcs = dunAllocHUD();
    hudInitWeaponArcs(arcs, nullptr, 0);
    gHud.hudModeElements[1] = Listed(arcs, true);
    HUD *targeting = dunAllocHUD();
    hudInitTargetingHud(targeting, nullptr, 0);
    Listed(targeting, false);
    HUD *streaks = dunAllocHUD();
    hudInitSpeedStreaks(streaks, nullptr, 0);
    Listed(streaks, false);
    HUD *boxes = dunAllocHUD();
    hudInitSubsystemBoxes(boxes, nullptr, 0);
    gHud.hudModeElements[2] = Listed(boxes, true);
    HUD *crosses = dunAllocHUD();
    hudInitCrossHud(crosses, nullptr, 0);
    // The crosses start hidden but are not in a mode slot, so hudSetMode never shows them.
    Listed(crosses, true);
    HUD *outline = dunAllocHUD();
    hudInitTargetOutline(outline, nullptr, 0);
    Listed(outline, false);
    HUD *perimeter = dunAllocHUD();
    hudInitPerimeterBox(perimeter, nullptr, 0);
    Listed(perimeter, true);
    // The perimeter record is also kept in the world objects' state.
    gWorldObjectsState.dunPerimeterBox = perimeter;
    static const int32_t kViewingDistances[3] = {6500, 5500, 8500};
    // The three orb spheres are not passed through Listed; each gets its own viewing distance.
    for (int k = 0; k < 3; ++k) {
        gHud.hudOrbSpheres[k] = dunAllocHUD();
        hudInitOrbSphere(gHud.hudOrbSpheres[k], nullptr, 0, kViewingDistances[k]);
    }
}

// Mode 1 to 3 shows slot mode - 1 and hides the other two; any other mode hides all three. Empty
// slots are skipped.
void hudSetMode(int mode) {
    for (int k = 0; k < 3; ++k)
        if (HUD *h = gHud.hudModeElements[k]) {
            if (mode == k + 1) h->flags &= ~HudFlag::Hidden;
            else h->flags |= HudFlag::Hidden;
        }
}
