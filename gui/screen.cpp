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
    // next is read before the record is cleared, so the walk continues past windows whose flags
    // are reset. Records not in use are stepped over untouched.
    for (GuiWindow *w = screen->windows; w;) {
        GuiWindow *next = w->next;
        if (w->flags & GuiFlag::InUse) {
            if (w->port) dunMsgFreeReceiver(w->port);
            w->port = 0;
            w->flags = 0;
            // Any shared pointer to a freed record is cleared, so the hot, last-created, updating
            // or root window never names a free slot.
            if (gGuiWidgetsState.guiHotWindow == w) gGuiWidgetsState.guiHotWindow = nullptr;
            if (gGuiWidgetsState.guiLastCreated == w) gGuiWidgetsState.guiLastCreated = nullptr;
            if (gGuiWidgetsState.guiUpdating == w) gGuiWidgetsState.guiUpdating = nullptr;
            if (gGuiWidgetsState.guiRoot == w) gGuiWidgetsState.guiRoot = nullptr;
        }
        w = next;
    }
    // A second pass over the whole pool drops every live window's relTarget that now points at a
    // freed record.
    for (GuiWindow &w : gGuiWidgetsState.guiWindows)
        if ((w.flags & GuiFlag::InUse) && w.relTarget && !(w.relTarget->flags & GuiFlag::InUse)) w.relTarget = nullptr;
    screen->windows = nullptr;
    screen->root = nullptr;
    screen->viewWindow = nullptr;
}

GuiWindow *Lookup(const char *name) {
    // The result is also kept in guiBound, which Bind returns as its own result.
    gGuiSharedState.guiBound = static_cast<GuiWindow *>(GetScriptSymbolValue(name));
    // A name that stands for something else than a live window binds nothing.
    if (gGuiSharedState.guiBound && (gGuiSharedState.guiBound < gGuiWidgetsState.guiWindows ||
                                     gGuiSharedState.guiBound >= gGuiWidgetsState.guiWindows + kGuiWindowCount ||
                                     !(gGuiSharedState.guiBound->flags & GuiFlag::InUse)))
        gGuiSharedState.guiBound = nullptr;
    // Marks the window as looked up. ReportUnknownWindows warns only about windows never marked
    // this way.
    if (gGuiSharedState.guiBound)
        gGuiSharedState.guiWindowOrigins[gGuiSharedState.guiBound - gGuiWidgetsState.guiWindows].known = 1;
    return gGuiSharedState.guiBound;
}

// Null for any pointer outside the window pool, so origins are kept only for pool records.
GuiWindowOrigin *OriginOf(const GuiWindow *w) {
    return w >= gGuiWidgetsState.guiWindows && w < gGuiWidgetsState.guiWindows + kGuiWindowCount
               ? &gGuiSharedState.guiWindowOrigins[w - gGuiWidgetsState.guiWindows]
               : nullptr;
}

// A window the script declared that its screen's build did not ask for
// does nothing: the name is most likely misspelt.
void ReportUnknownWindows(const GuiScreen *screen) {
    for (GuiWindow *w = screen->windows; w; w = w->next) {
        const GuiWindowOrigin *o = OriginOf(w);
        // Skips windows with no script line, decorative ones, ones a routine looked up, and the
        // screen's root.
        if (!o || !o->line || o->decorative || o->known || w == screen->root) continue;
        dunDebugPrintf("Script warning: window no routine of screen '%s' knows '%s': %s(%u)", screen->name, o->name,
                       o->file, o->line);
    }
}

}  // namespace

void guiResetScreens() {
    for (GuiScreen &s : gGuiSharedState.guiScreens) s = GuiScreen{};
    // After a reset, keys go to the cockpit handler until a screen is set.
    gGuiSharedState.keyHandler = guiCockpitKeyHandler;
    gGuiSharedState.guiPaneCount = 0;
    gGuiSharedState.cockpitByte = 0;
}

void guiRegisterScreen(const char *name, GuiBuildProc build, GuiKeyProc keyHandler) {
    // A slot is free while its build is null. Registering a name twice takes a second slot, but
    // guiFindScreen always returns the first.
    for (GuiScreen &s : gGuiSharedState.guiScreens) {
        if (s.build) continue;
        s = GuiScreen{};
        s.name = name;
        s.build = build;
        s.keyHandler = keyHandler;
        s.panel = kGuiNoPanel;
        return;
    }
    // Reached only when every slot already holds a screen.
    dunFatalError("Max Screen Limit Exceeded!");
}

GuiScreen *guiFindScreen(const char *name) {
    if (!name) return nullptr;
    for (GuiScreen &s : gGuiSharedState.guiScreens)
        if (s.build && s.name && !std::strcmp(s.name, name)) return &s;
    return nullptr;
}

// Returns null and changes nothing for an unknown name.
GuiScreen *guiSetScreenPanel(const char *name, uint16_t panel) {
    GuiScreen *s = guiFindScreen(name);
    if (s) s->panel = panel;
    return s;
}

void guiBeginScreen(const char *name) {
    // The pane count is cleared even when the name is unknown. The old windows are freed before
    // the script declares the new ones.
    gGuiSharedState.guiPaneCount = 0;
    GuiScreen *s = guiFindScreen(name);
    if (!s) return;
    FreeWindowList(s);
    gGuiSharedState.guiScreen = s;
    gGuiWidgetsState.guiRoot = nullptr;
}

void guiEndScreen(const char *name) {
    GuiScreen *s = guiFindScreen(name);
    if (!s) return;
    // build runs after the script has declared the windows and binds routines to them by name. It
    // also counts the panes taken just below.
    s->build();
    s->paneCount = gGuiSharedState.guiPaneCount;
    // Runs after build, because build's lookups are what mark windows as known.
    ReportUnknownWindows(s);
}

void guiNoteWindowOrigin(GuiWindow *window, const char *name, const char *file, unsigned line, bool decorative) {
    GuiWindowOrigin *o = OriginOf(window);
    if (!o) return;
    *o = GuiWindowOrigin{};
    // snprintf cuts long names and paths to their fields and always terminates them. A null name
    // or file becomes "".
    std::snprintf(o->name, sizeof o->name, "%s", name ? name : "");
    std::snprintf(o->file, sizeof o->file, "%s", file ? file : "");
    o->line = line;
    o->decorative = decorative ? 1 : 0;
}

void guiSetScreen(const char *name) {
    if (!name) return;
    // The name is remembered, and the view-changed flag set, only when the name differs from the
    // last one.
    if (!gGuiSharedState.lastScreenName[0] || std::strcmp(gGuiSharedState.lastScreenName, name)) {
        gGuiSharedState.guiViewChanged = 1;
        std::strncpy(gGuiSharedState.lastScreenName, name, sizeof gGuiSharedState.lastScreenName - 1);
        gGuiSharedState.guiScreenName = gGuiSharedState.lastScreenName;
    }
    P3DResetViewCamera();
    const bool wasFull = gPresentState.guiFullScreen != 0;
    gPresentState.guiFullScreen = 0;
    // Being at the options station saves the settings on every call, even one that keeps the
    // current screen.
    if (gWorldSharedState.StationId == Station::Options) guiSaveSettings();
    if (!gGuiWidgetsState.guiWeaponsHardpointView) gGuiWidgetsState.guiWeaponsHardpointView = 1;
    gGuiSharedState.cockpitByte = 0;
    if (gScriptMissionState.scriptPause) gScriptMissionState.scriptPause = 0;
    gGuiWidgetsState.docViewerOpen = 0;
    gGuiWidgetsState.objectivesOpen = 0;
    // These overlays close before the lookup, so even an unknown name closes them.
    NavMapCloseIfOpen();
    gGuiWidgetsState.localSpaceOpen = 0;
    gHud.mapOverlayOpen = 0;

    GuiScreen *s = guiFindScreen(name);
    if (!s) return;
    // Setting the screen already shown does nothing more, unless it is left from full-screen view.
    if (s == gGuiSharedState.guiScreen && !wasFull) return;
    gGuiSharedState.guiScreen = s;
    gGuiWidgetsState.guiRoot = s->root;
    // The root's font is loaded only when the root has a font and no userData.
    if (gGuiWidgetsState.guiRoot && !gGuiWidgetsState.guiRoot->userData && gGuiWidgetsState.guiRoot->font)
        resmanLoad(gGuiWidgetsState.guiRoot->font);
    gGuiSharedState.keyHandler = s->keyHandler;
    gGuiSharedState.guiPaneCount = s->paneCount;
    gPresentState.guiPanel = s->panel;
    // The full-screen view shows the 3D view of the screen it was entered from.
    if (s->viewWindow) gGuiWidgetsState.guiMainView = s->viewWindow;
    // The com arm closes with an immediate redraw and update, and comArmReopen is set before the
    // final redraw mark.
    if (gGuiWidgetsState.guiComArmOpen) {
        gGuiWidgetsState.guiComArmOpen = 0;
        guiCloseComArmVideos();
        // A line still waiting brings the arm out again at the next station
        // the player takes (the hail is not lost with the switch).
        gGuiCockpitState.comArmReopen = 1;
        guiMarkRedraw();
        guiUpdate();
    }
    guiMarkRedraw();
}

namespace {

// Stores a routine into one slot of the named window.
template <class Routine>
GuiWindow *Bind(const char *name, Routine GuiWindow::*slot, Routine routine) {
    // A name that binds nothing leaves every window unchanged and returns null.
    if (GuiWindow *w = Lookup(name)) w->*slot = routine;
    return gGuiSharedState.guiBound;
}

}  // namespace

// A plain lookup; it still marks the window as known to the screen's routines.
GuiWindow *guiFindWindow(const char *name) { return Lookup(name); }

GuiWindow *guiBindPress(const char *name, GuiDrawProc routine) { return Bind(name, &GuiWindow::onPress, routine); }
GuiWindow *guiBindActivate(const char *name, GuiDrawProc routine) {
    return Bind(name, &GuiWindow::onActivate, routine);
}
GuiWindow *guiBindUpdate(const char *name, GuiUpdateProc routine) { return Bind(name, &GuiWindow::update, routine); }
GuiWindow *guiBindDraw(const char *name, GuiDrawProc routine) { return Bind(name, &GuiWindow::draw, routine); }
GuiWindow *guiBindEvent(const char *name, GuiDrawProc routine) { return Bind(name, &GuiWindow::onEvent, routine); }
