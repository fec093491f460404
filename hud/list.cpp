// The list of HUD elements and the per-frame pass over it.
#include <cstring>

#include "RES/fonts/font.h"
#include "RES/store/resman.h"
#include "ai/ai_state.h"
#include "ai/combat/contacts.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "core/log.h"
#include "core/options.h"
#include "gui/cockpit/cockpit.h"
#include "gui/widgets/window.h"
#include "hud/drawing/draw.h"
#include "hud/elements/elements.h"
#include "hud/hud.h"
#include "hud/hud_state.h"
#include "hud/overlay/overlay.h"
#include "present/p3d.h"
#include "present/present_state.h"
#include "script/mission/mission.h"
#include "script/script_state.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/records.h"
#include "world/shared_state.h"
#include "world/universe/universe.h"
#include "world/universe/universe_state.h"

namespace {

// Looks a resource handle up by its script symbol name; the value is cast without any check, so
// the symbol must hold a resource handle.
const ResourceHandle *HandleOf(const char *name) {
    return static_cast<const ResourceHandle *>(GetScriptSymbolValue(name));
}

// Reads the fonts out of their handles again on each call, because a handle outlives the font it
// held; a null handle leaves the matching font pointer as it was.
void RefreshFonts() {
    if (gHud.vectorFont) gPresentState.HudVectorFont = static_cast<const VectorFont *>(gHud.vectorFont->data);
    if (gHud.bitmapFont) gHud.HudFont = static_cast<BitmapFont *>(gHud.bitmapFont->data);
}

// A target counts only while it is in use, simulated and carries ship info; hudDrawOne skips
// LiveShip-flagged records whose target fails this.
bool LiveShip(const SceneItem *t) { return t && (t->flags & SceneFlag::InUse) && t->sim && t->sim->shipInfo; }

}  // namespace

const ResourceHandle *hudMessageFont() { return gHud.bitmapFont; }

// HudFont is cleared first so that a null handle leaves no stale font behind; RefreshFonts then
// fills it from the new handle's data.
void hudSetMessageFont(const ResourceHandle *font) {
    gHud.bitmapFont = font;
    gHud.HudFont = nullptr;
    RefreshFonts();
}

// The fonts are looked up once per list lifetime, since hudClearList resets fontsLooked; BFont is
// looked up only when no bitmap font is set yet, so a font chosen earlier through
// hudSetMessageFont is kept.
void hudRegister(HUD *hud) {
    if (!gHud.fontsLooked) {
        gHud.fontsLooked = true;
        gHud.vectorFont = HandleOf("VFont");
        if (!gHud.HudFont) gHud.bitmapFont = HandleOf("BFont");
        RefreshFonts();
    }
    // An empty list means this is the first record, which starts the opening animation from zero
    // with the HUD still closed.
    if (gHud.hudCount == 0) {
        gHud.hudAnimCounter = 0;
        gHud.hudAnimDirection = 1;
        gHud.hudOpen = 0;
    }
    // The check comes before the store, so the 256th record still fits and the 257th is fatal.
    if (gHud.hudCount >= kMaxHudElements) dunFatalError("Exceeded Max no. of HUDs");
    gHud.hudList[gHud.hudCount++] = hud;
}

// Out-of-range indexes are ignored. Later pointers shift down one place, the freed last slot is
// nulled and InUse is cleared. During the pass a removal at or before the walk index steps the
// walk back, so the loop's increment lands on the record that moved into the gap; e.g. removing
// index 3 while walking at 3 sets walk to 2, and the next iteration visits the new index 3.
void hudUnregister(int index) {
    if (index < 0 || index >= gHud.hudCount) return;
    HUD *hud = gHud.hudList[index];
    std::memmove(&gHud.hudList[index], &gHud.hudList[index + 1], sizeof(HUD *) * size_t(gHud.hudCount - index - 1));
    gHud.hudList[--gHud.hudCount] = nullptr;
    hud->flags &= ~HudFlag::InUse;
    if (gHud.walking && index <= gHud.walk) --gHud.walk;
}

// Linear search; only the first matching entry is removed.
int hudRemove(HUD *hud) {
    for (int i = 0; i < gHud.hudCount; ++i)
        if (gHud.hudList[i] == hud) {
            hudUnregister(i);
            return 1;
        }
    return 0;
}

// The walk goes to -1 with walking left set, so a clear made during the pass ends the loop in
// hudDrawAll through its bounds checks.
void hudClearList() {
    for (int i = 0; i < gHud.hudCount; ++i) {
        gHud.hudList[i]->flags &= ~HudFlag::InUse;
        gHud.hudList[i] = nullptr;
    }
    gHud.hudCount = 0;
    gHud.walk = -1;
    // The cockpit set's spheres hang on windows, not in the list.
    for (HUD *&orb : gHud.hudOrbSpheres) {
        if (orb) orb->flags &= ~HudFlag::InUse;
        orb = nullptr;
    }
    for (HUD *&h : gHud.hudModeElements) h = nullptr;
    gHud.hudTrailFollowMode = 0;
    gAiState.dunTargetSelected = 0;
    // HudFont is dropped only when it came from a handle. The handles and fontsLooked are cleared
    // so that the next hudRegister looks them up again.
    if (gHud.bitmapFont) gHud.HudFont = nullptr;
    gPresentState.HudVectorFont = nullptr;
    gHud.fontsLooked = false;
    gHud.vectorFont = gHud.bitmapFont = nullptr;
    hudForgetCockpitSymbols();
    gHud.hudPromptOffset = 0;
    gHud.hudHintCountdown = 0;
}

// Only marker records are considered. A marker goes when its target is not kept across systems and
// is either out of use or in another system. The index advances only when nothing was removed,
// since a removal moves the next record into slot i.
void hudRemoveOffSystemMarkers() {
    for (int i = 0; i < gHud.hudCount;) {
        HUD *h = gHud.hudList[i];
        const SceneItem *t = h->target;
        if (h->draw == hudDrawMarker && t && !(t->flags & SceneFlag::KeepAcrossSystems) &&
            (!(t->flags & SceneFlag::InUse) || t->systemNumber != gWorldSharedState.dunCurrentSystem)) {
            hudUnregister(i);
            continue;
        }
        ++i;
    }
}

void hudShowAll() {
    gHud.hudOpen = 1;
    for (int i = 0; i < gHud.hudCount; ++i) gHud.hudList[i]->flags &= ~HudFlag::Hidden;
}

void hudHideAll() {
    gHud.hudOpen = 0;
    for (int i = 0; i < gHud.hudCount; ++i) gHud.hudList[i]->flags |= HudFlag::Hidden;
}

// Ignored at mission end and in full screen. Closing clears hudOpen at once and counts down from
// 100; opening counts up from 0, and hudOpen is set only when hudDrawAll sees the counter pass
// 100.
void hudToggleOpen() {
    if (gScriptMissionState.missionEndState || gPresentState.guiFullScreen) return;
    if (gHud.hudOpen) {
        gHud.hudOpen = 0;
        gHud.hudAnimCounter = kHudAnimationLength;
        gHud.hudAnimDirection = -1;
    } else {
        gHud.hudAnimCounter = 0;
        gHud.hudAnimDirection = 1;
    }
}

// A record with a rebuild routine but no target is skipped unless it is flagged untargeted;
// without a draw routine the default drawing is used.
void hudDrawOne(HUD *hud) {
    if (hud->flags & HudFlag::Hidden) return;
    if (hud->rebuild && !hud->target && !(hud->flags & (HudFlag::Untargeted | HudFlag::Untargeted2))) return;
    if ((hud->flags & HudFlag::LiveShip) && !LiveShip(hud->target)) return;
    if (hud->draw) hud->draw(hud);
    else hudDrawDefault(hud);
}

// Swaps the presentation's pixelmap, view rectangle and projection scale for the 3D view window's,
// draws the record, then restores them all along with the record previously hung on the view.
void hudDrawInView(HUD *hud) {
    if (!gWorldObjectsState.dunControlledObject || !hud) return;
    RefreshFonts();
    vt_pixelmap *const pixelmap = gPresentState.HudPixelmap;
    const HudRect rect = gPresentState.HudViewRect;
    const float scale = gPresentState.HudProjectScale;
    HUD *const hung = gHud.hudInViewRecord;
    gPresentState.HudPixelmap = gPresentState.p3d.colourTarget;
    gPresentState.HudViewRect = {gPresentState.p3d.viewRect[0], gPresentState.p3d.viewRect[1],
                                 gPresentState.p3d.viewRect[2], gPresentState.p3d.viewRect[3]};
    gPresentState.HudProjectScale = gPresentState.p3d.projectionScale;
    gHud.hudInViewRecord = hud;
    hudProjectInView();
    hudDrawOne(hud);
    gHud.hudInViewRecord = hung;
    gPresentState.HudPixelmap = pixelmap;
    gPresentState.HudViewRect = rect;
    gPresentState.HudProjectScale = scale;
}

// Only world-anchored records move, and each record's point count is capped at kHudPoints.
void hudShiftPositions(float dx, float dy, float dz) {
    for (int i = 0; i < gHud.hudCount; ++i) {
        HUD *h = gHud.hudList[i];
        if (!(h->flags & HudFlag::WorldAnchored)) continue;
        const int n = h->pointCount < kHudPoints ? h->pointCount : kHudPoints;
        for (int p = 0; p < n; ++p) {
            h->points[p].world.x += dx;
            h->points[p].world.y += dy;
            h->points[p].world.z += dz;
        }
    }
}

// A null source or a move onto itself does nothing; only listed records are retargeted, so the orb
// spheres keep their target.
void hudMoveRecord(SceneItem *from, SceneItem *to) {
    if (!from || from == to) return;
    for (int i = 0; i < gHud.hudCount; ++i)
        if (gHud.hudList[i]->target == from) gHud.hudList[i]->target = to;
}

// A target no longer in use takes the record out of the list, except for outlines, which keep
// their target. The removal goes through hudUnregister, which keeps the walk consistent when this
// runs as a per-frame routine.
void hudPlaceOnTarget(HUD *hud) {
    SceneItem *t = hud->target;
    if (!t) return;
    if (!(t->flags & SceneFlag::InUse)) {
        if (hud->draw == hudDrawOutline) return;
        hud->target = nullptr;
        hud->flags &= ~HudFlag::InUse;
        hudRemove(hud);
        return;
    }
    if (!t->sim) return;
    const Mat4 &m = t->sim->matrix;
    const Vec3d &at = t->sim->position;
    // A count that reads as negative in 16 bits gives no points; e.g. 0xFFFF is -1 and gives 0.
    const int n = int16_t(hud->pointCount) < 0 ? 0 : hud->pointCount < kHudPoints ? hud->pointCount : kHudPoints;
    for (int p = 0; p < n; ++p) {
        HUDPoint &pt = hud->points[p];
        Vec3 turned;
        // Local points are turned by the transposed matrix, offset by the target's double
        // position, then stored as floats.
        MatTransformPointTransposed(turned, pt.local, m);
        pt.world = {float(at.x + double(turned.x)), float(at.y + double(turned.y)), float(at.z + double(turned.z))};
    }
}

// The counter advances by the frame step; e.g. at a step of 3 the bar reads 0, 3, 6 and so on, and
// opening completes on the first frame past 100, which also resets the trail follow mode.
void hudDrawAll() {
    RefreshFonts();
    if (!gCoreState.options.optNoHud) {
        if (gHud.hudAnimDirection > 0) {
            hudDrawOpenCloseBar(gHud.hudAnimCounter * 100 / kHudAnimationLength);
            gHud.hudAnimCounter = int16_t(gHud.hudAnimCounter + gCoreState.frame.dunFrameStep);
            if (gHud.hudAnimCounter > kHudAnimationLength) {
                gHud.hudOpen = 1;
                gHud.hudAnimDirection = 0;
                gHud.hudTrailFollowMode = 0;
            }
        } else if (gHud.hudAnimDirection < 0) {
            hudDrawOpenCloseBar(gHud.hudAnimCounter * 100 / kHudAnimationLength);
            gHud.hudAnimCounter = int16_t(gHud.hudAnimCounter - gCoreState.frame.dunFrameStep);
            if (gHud.hudAnimCounter < 0) gHud.hudAnimDirection = 0;
        }
        // Director mode shows the caption alone, and the mission's end
        // nothing over its panel; a target change waits for the first frame
        // after them.
        if (gPresentState.cinematicView || gScriptMissionState.missionEndState) {
            hudDrawCaption();
            return;
        }
        bool changed = gHud.hudTargetChanged;
        SceneItem *selected = gAiState.dunCurrentContact ? gAiState.dunCurrentContact->object : nullptr;
        if (selected != gHud.hudRememberedTarget) {
            gHud.hudRememberedTarget = selected;
            changed = true;
        }
        gHud.walking = true;
        for (gHud.walk = 0; gHud.walk < gHud.hudCount; ++gHud.walk) {
            HUD *h = gHud.hudList[gHud.walk];
            // The records are large and met cold: the next one's head is
            // asked for while this one is drawn.
            if (gHud.walk + 1 < gHud.hudCount) {
                const char *next = reinterpret_cast<const char *>(gHud.hudList[gHud.walk + 1]);
                __builtin_prefetch(next);
                __builtin_prefetch(next + 64);
            }
            // Per-frame routines are skipped while frozen. Afterwards the slot is checked again:
            // if the routine removed its own record, the walk has moved back and the record is no
            // longer in that slot, so nothing more is done to it.
            if (!gCoreState.frame.dunFrozen && h->perFrame) {
                h->perFrame(h);
                if (gHud.walk < 0 || gHud.walk >= gHud.hudCount || gHud.hudList[gHud.walk] != h) continue;
            }
            // Records aimed at the controlled object are neither projected nor drawn here, and
            // nothing is drawn until the HUD is fully open.
            if (gHud.hudOpen && h->target != gWorldObjectsState.dunControlledObject) {
                // A hidden element draws nothing, and only its drawing reads
                // its projected points (the cockpit's hidden wire shapes hold
                // most of the set's points).
                if (!(h->flags & HudFlag::Hidden)) hudProjectPoints(h);
                hudDrawOne(h);
                if (gHud.walk < 0 || gHud.walk >= gHud.hudCount || gHud.hudList[gHud.walk] != h) continue;
            }
            // Rebuilds run even while the HUD is closed, given the newly selected object, which
            // may be null.
            if (changed && h->rebuild) h->rebuild(h, selected, h->parameter);
        }
        gHud.walking = false;
        gHud.walk = -1;
    }
    // The cockpit overlay is drawn even with optNoHud set, but not on the early return above,
    // which also leaves hudTargetChanged set.
    hudDrawCockpitOverlay();
    gHud.hudTargetChanged = 0;
}
