// The screen table, defining screens from the GUI scripts, switching
// between them and binding routines to windows by name.
#include "gui/screen.h"

#include <cstdio>
#include <cstring>

#include "RES/store/resman.h"
#include "core/log.h"
#include "gui/cockpit/cockpit.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/gui.h"
#include "gui/options.h"
#include "gui/shared_state.h"
#include "gui/widgets/gadgets.h"
#include "gui/widgets/widgets_state.h"
#include "hud/hud_state.h"
#include "hud/maps/maps.h"
#include "present/present_state.h"
#include "present/views.h"
#include "script/mission/mission.h"
#include "script/script_state.h"
#include "world/objects/messages.h"
#include "world/shared_state.h"

namespace {

// Gives the records of a screen's old windows back: a screen defined again
// (a mission script that declares its screen at every start) would
// otherwise use up the pool.
void FreeWindowList(GuiScreen *screen) {
    for (GuiWindow *w = screen->windows; w;) {
        GuiWindow *next = w->next;
        if (w->flags & GuiFlag::InUse) {
            if (w->port) dunMsgFreeReceiver(w->port);
            w->port = 0;
            w->flags = 0;
            if (gGuiWidgetsState.gGuiHotWindow == w) gGuiWidgetsState.gGuiHotWindow = nullptr;
            if (gGuiWidgetsState.gGuiLastCreated == w) gGuiWidgetsState.gGuiLastCreated = nullptr;
            if (gGuiWidgetsState.gGuiUpdating == w) gGuiWidgetsState.gGuiUpdating = nullptr;
            if (gGuiWidgetsState.gGuiRoot == w) gGuiWidgetsState.gGuiRoot = nullptr;
        }
        w = next;
    }
    for (GuiWindow &w : gGuiWidgetsState.gGuiWindows)
        if ((w.flags & GuiFlag::InUse) && w.relTarget && !(w.relTarget->flags & GuiFlag::InUse)) w.relTarget = nullptr;
    screen->windows = nullptr;
    screen->root = nullptr;
    screen->viewWindow = nullptr;
}

GuiWindow *Lookup(const char *name) {
    gGuiSharedState.gGuiBound = static_cast<GuiWindow *>(GetScriptSymbolValue(name));
    // A name that stands for something else than a live window binds nothing.
    if (gGuiSharedState.gGuiBound && (gGuiSharedState.gGuiBound < gGuiWidgetsState.gGuiWindows ||
                                      gGuiSharedState.gGuiBound >= gGuiWidgetsState.gGuiWindows + kGuiWindowCount ||
                                      !(gGuiSharedState.gGuiBound->flags & GuiFlag::InUse)))
        gGuiSharedState.gGuiBound = nullptr;
    if (gGuiSharedState.gGuiBound)
        gGuiSharedState.gGuiWindowOrigins[gGuiSharedState.gGuiBound - gGuiWidgetsState.gGuiWindows].known = 1;
    return gGuiSharedState.gGuiBound;
}

GuiWindowOrigin *OriginOf(const GuiWindow *w) {
    return w >= gGuiWidgetsState.gGuiWindows && w < gGuiWidgetsState.gGuiWindows + kGuiWindowCount
               ? &gGuiSharedState.gGuiWindowOrigins[w - gGuiWidgetsState.gGuiWindows]
               : nullptr;
}

// A window the script declared that its screen's build did not ask for
// does nothing: the name is most likely misspelt.
void ReportUnknownWindows(const GuiScreen *screen) {
    for (GuiWindow *w = screen->windows; w; w = w->next) {
        const GuiWindowOrigin *o = OriginOf(w);
        if (!o || !o->line || o->decorative || o->known || w == screen->root) continue;
        dunDebugPrintf("Script warning: window no routine of screen '%s' knows '%s': %s(%u)", screen->name, o->name,
                       o->file, o->line);
    }
}

}  // namespace

void guiResetScreens() {
    for (GuiScreen &s : gGuiSharedState.gGuiScreens) s = GuiScreen{};
    gGuiSharedState.gKeyHandler = guiCockpitKeyHandler;
    gGuiSharedState.gGuiPaneCount = 0;
    gGuiSharedState.cockpitByte = 0;
}

void guiRegisterScreen(const char *name, GuiBuildProc build, GuiKeyProc keyHandler) {
    for (GuiScreen &s : gGuiSharedState.gGuiScreens) {
        if (s.build) continue;
        s = GuiScreen{};
        s.name = name;
        s.build = build;
        s.keyHandler = keyHandler;
        s.panel = kGuiNoPanel;
        return;
    }
    dunFatalError("Max Screen Limit Exceeded!");
}

GuiScreen *guiFindScreen(const char *name) {
    if (!name) return nullptr;
    for (GuiScreen &s : gGuiSharedState.gGuiScreens)
        if (s.build && s.name && !std::strcmp(s.name, name)) return &s;
    return nullptr;
}

GuiScreen *guiSetScreenPanel(const char *name, uint16_t panel) {
    GuiScreen *s = guiFindScreen(name);
    if (s) s->panel = panel;
    return s;
}

void guiBeginScreen(const char *name) {
    gGuiSharedState.gGuiPaneCount = 0;
    GuiScreen *s = guiFindScreen(name);
    if (!s) return;
    FreeWindowList(s);
    gGuiSharedState.gGuiScreen = s;
    gGuiWidgetsState.gGuiRoot = nullptr;
}

void guiEndScreen(const char *name) {
    GuiScreen *s = guiFindScreen(name);
    if (!s) return;
    s->build();
    s->paneCount = gGuiSharedState.gGuiPaneCount;
    ReportUnknownWindows(s);
}

void guiNoteWindowOrigin(GuiWindow *window, const char *name, const char *file, unsigned line, bool decorative) {
    GuiWindowOrigin *o = OriginOf(window);
    if (!o) return;
    *o = GuiWindowOrigin{};
    std::snprintf(o->name, sizeof o->name, "%s", name ? name : "");
    std::snprintf(o->file, sizeof o->file, "%s", file ? file : "");
    o->line = line;
    o->decorative = decorative ? 1 : 0;
}

void guiSetScreen(const char *name) {
    if (!name) return;
    if (!gGuiSharedState.lastScreenName[0] || std::strcmp(gGuiSharedState.lastScreenName, name)) {
        gGuiSharedState.gGuiViewChanged = 1;
        std::strncpy(gGuiSharedState.lastScreenName, name, sizeof gGuiSharedState.lastScreenName - 1);
        gGuiSharedState.gGuiScreenName = gGuiSharedState.lastScreenName;
    }
    P3DResetViewCamera();
    const bool wasFull = gPresentState.gGuiFullScreen != 0;
    gPresentState.gGuiFullScreen = 0;
    if (gWorldSharedState.StationId == 5) guiSaveSettings();
    if (!gGuiWidgetsState.gGuiWeaponsHardpointView) gGuiWidgetsState.gGuiWeaponsHardpointView = 1;
    gGuiSharedState.cockpitByte = 0;
    if (gScriptMissionState.scriptPause) gScriptMissionState.scriptPause = 0;
    gGuiWidgetsState.gDocViewerOpen = 0;
    gGuiWidgetsState.gObjectivesOpen = 0;
    NavMapCloseIfOpen();
    gGuiWidgetsState.gLocalSpaceOpen = 0;
    gHud.mapOverlayOpen = 0;

    GuiScreen *s = guiFindScreen(name);
    if (!s) return;
    if (s == gGuiSharedState.gGuiScreen && !wasFull) return;
    gGuiSharedState.gGuiScreen = s;
    gGuiWidgetsState.gGuiRoot = s->root;
    if (gGuiWidgetsState.gGuiRoot && !gGuiWidgetsState.gGuiRoot->userData && gGuiWidgetsState.gGuiRoot->font)
        resmanLoad(gGuiWidgetsState.gGuiRoot->font);
    gGuiSharedState.gKeyHandler = s->keyHandler;
    gGuiSharedState.gGuiPaneCount = s->paneCount;
    gPresentState.gGuiPanel = s->panel;
    // The full-screen view shows the 3D view of the screen it was entered from.
    if (s->viewWindow) gGuiWidgetsState.gGuiMainView = s->viewWindow;
    if (gGuiWidgetsState.gGuiComArmOpen) {
        gGuiWidgetsState.gGuiComArmOpen = 0;
        guiCloseComArmVideos();
        // A line still waiting brings the arm out again at the next station
        // the player takes (the hail is not lost with the switch).
        gGuiCockpitState.gComArmReopen = 1;
        guiMarkRedraw();
        guiUpdate();
    }
    guiMarkRedraw();
}

namespace {

// Stores a routine into one slot of the named window.
template <class Routine>
GuiWindow *Bind(const char *name, Routine GuiWindow::*slot, Routine routine) {
    if (GuiWindow *w = Lookup(name)) w->*slot = routine;
    return gGuiSharedState.gGuiBound;
}

}  // namespace

GuiWindow *guiFindWindow(const char *name) { return Lookup(name); }

GuiWindow *guiBindPress(const char *name, GuiDrawProc routine) { return Bind(name, &GuiWindow::onPress, routine); }
GuiWindow *guiBindActivate(const char *name, GuiDrawProc routine) {
    return Bind(name, &GuiWindow::onActivate, routine);
}
GuiWindow *guiBindUpdate(const char *name, GuiUpdateProc routine) { return Bind(name, &GuiWindow::update, routine); }
GuiWindow *guiBindDraw(const char *name, GuiDrawProc routine) { return Bind(name, &GuiWindow::draw, routine); }
GuiWindow *guiBindEvent(const char *name, GuiDrawProc routine) { return Bind(name, &GuiWindow::onEvent, routine); }
