// The main view window's choice of display: blank frames around screen
// changes, the document viewer, the weapons station's mounts, the local-space
// viewer, the objectives, or the ordinary cockpit view.
#include "gui/widgets/main_view.h"

#include "RES/draw/gfx2d.h"
#include "RES/store/resman.h"
#include "gui/gui.h"
#include "gui/widgets/docviewer.h"
#include "gui/widgets/gadgets.h"
#include "gui/widgets/widgets_state.h"
#include "gui/widgets/window.h"
#include "platform/display.h"
#include "present/lspace.h"
#include "present/views.h"
#include "script/mission/mission.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/records.h"
#include "world/shared_state.h"

namespace {

// Fills the window with palette index 0 and counts one blank frame off. A count of 2 gives two
// blank frames, and the briefing palette is set on the second, the call that takes the count to
// zero.
void Blank(GuiWindow *window) {
    if (Surface *s = guiScreen()) FillRect(s, 0, window->rect[0], window->rect[1], window->rect[2], window->rect[3]);
    if (gGuiWidgetsState.guiBlankFrames > 0) --gGuiWidgetsState.guiBlankFrames;
    if (gGuiWidgetsState.guiBlankFrames == 0) {
        GuiWidgetsState &w = gGuiWidgetsState;
        // The symbol is looked up only once; the flag, not the handle, records the lookup, so a
        // missing palette is not searched for again each time a blank run ends.
        if (!w.blankPaletteLooked) {
            w.blankPalette = static_cast<ResourceHandle *>(GetScriptSymbolValue("BRFPalette"));
            w.blankPaletteLooked = true;
        }
        if (ResourceHandle *palette = w.blankPalette)
            if (const auto *entries = static_cast<const uint8_t *>(resmanLoad(palette))) DisplaySetPalette(entries);
    }
}

// The scene is run first so that the document viewer draws over it, clipped to the window's
// rectangle.
void Document(GuiWindow *window) {
    guiRunViewPane(window, P3DDrawViewWindow);
    const ClipRect r{window->rect[0], window->rect[1], window->rect[2], window->rect[3]};
    if (Surface *s = guiScreen()) docDrawViewer(s, &r);
}

void Hardpoints(GuiWindow *window) { guiRunViewPane(window, WeaponHardpointsDraw); }
void LocalSpace(GuiWindow *window) { guiRunViewPane(window, LSpaceViewerDraw); }

}  // namespace

// The objectives entry shares the ordinary pane's routine.
const MainViewRoutines kMainViewRoutines = {
    .blank = Blank,
    .document = Document,
    .hardpoints = Hardpoints,
    .pane = guiDrawMainViewPane,
    .localSpace = LocalSpace,
    .objectives = guiDrawMainViewPane,
    .remoteLabel = guiDrawRemoteLabel,
};

// The checks run in priority order: blank frames, panes that are not the station view, the
// document viewer, the weapons mounts, the objectives, the local-space viewer, and last the
// ordinary view. The first that applies decides the frame.
void MainViewDraw(GuiWindow *window) {
    if (!window) return;
    const MainViewRoutines &r = gGuiWidgetsState.mainViewRoutines;
    if (gGuiWidgetsState.guiBlankFrames > 0) {
        r.blank(window);
        guiMarkOverlapping(window);
        return;
    }
    if (!guiIsStationView(window)) {
        // A pane beside the station's own view (the weapons station's
        // camera window) shows the weapon mounts, or the scene: the HUD, the
        // feed and the full-window displays are that view's.
        if (gWorldSharedState.StationId == Station::Wep && gGuiWidgetsState.guiWeaponsHardpointView) {
            r.hardpoints(window);
            guiMarkOverlapping(window);
        } else {
            r.pane(window);
        }
        return;
    }
    if (gGuiWidgetsState.docViewerOpen) {
        r.document(window);
        guiMarkOverlapping(window);
        return;
    }
    if (gWorldSharedState.StationId == Station::Wep && gGuiWidgetsState.guiWeaponsHardpointView) {
        r.hardpoints(window);
        r.remoteLabel(window);
        guiMarkOverlapping(window);
        return;
    }
    if (gGuiWidgetsState.objectivesOpen) {
        // The pane shows the objectives list in place of the scene.
        r.objectives(window);
        guiMarkOverlapping(window);
        return;
    }
    // The ordinary view is the only station-view path that does not call guiMarkOverlapping
    // afterwards.
    if (!gGuiWidgetsState.localSpaceOpen) {
        r.pane(window);
        r.remoteLabel(window);
        return;
    }
    r.localSpace(window);
    r.remoteLabel(window);
    guiMarkOverlapping(window);
}

// The viewer looks at the player ship's sim goal when there is one, and otherwise at the player
// ship itself, which may be null.
void LSpaceViewerShow() {
    gGuiWidgetsState.localSpaceOpen = 1;
    SceneItem *target = gWorldObjectsState.dunPlayerShip && gWorldObjectsState.dunPlayerShip->sim
                            ? gWorldObjectsState.dunPlayerShip->sim->goal
                            : nullptr;
    LSpaceSetTarget(target ? target : gWorldObjectsState.dunPlayerShip);
}

// After the reset, the viewer aims at the player ship again, whatever it was targeting before.
void LSpaceViewerResetCommand() {
    LSpaceViewerReset();
    LSpaceSetTarget(gWorldObjectsState.dunPlayerShip);
}
