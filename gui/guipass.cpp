// The GUI pass of every frame: hit testing, clicks and drags, each window's
// update routine, and the sweep of deleted windows; the default update
// routine; the main view of the full-screen view; blanking the screen and the
// pop-up caption.
#include <cstring>

#include "RES/draw/text.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "core/options.h"
#include "gui/cockpit/cockpit.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/feed.h"
#include "gui/front/front.h"
#include "gui/gui.h"
#include "gui/screen.h"
#include "gui/shared_state.h"
#include "gui/station.h"
#include "gui/widgets/gadgets.h"
#include "gui/widgets/main_view.h"
#include "gui/widgets/widgets_state.h"
#include "gui/widgets/window.h"
#include "hud/hud_state.h"
#include "hud/maps/maps.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/platform_state.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "present/present_state.h"
#include "present/sky/sky_state.h"
#include "present/sky/stars.h"
#include "present/views.h"
#include "script/compile/symbols.h"
#include "script/interp/interp.h"
#include "script/mission/mission.h"
#include "script/mission/settings.h"
#include "script/script.h"
#include "script/script_state.h"
#include "script/story/briefing.h"
#include "script/story/dialogue.h"
#include "world/objects/messages.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/records.h"
#include "world/shared_state.h"

namespace {

bool LeftHeld(const uint8_t *keys) { return keys[KEY_LEFT_BUTTON] != 0; }
bool RightHeld(const uint8_t *keys) { return keys[KEY_RIGHT_BUTTON] != 0; }

void ZeroClickCounters() {
    gPlatformState.mouse.leftDowns = gPlatformState.mouse.leftUps = 0;
    gPlatformState.mouse.rightHeld = gPlatformState.mouse.rightUps = 0;
}

// A window is gone: nothing may keep pointing at its record.
void ForgetWindow(GuiWindow *gone) {
    if (gGuiWidgetsState.guiHotWindow == gone) gGuiWidgetsState.guiHotWindow = nullptr;
    if (gGuiWidgetsState.guiLastCreated == gone) gGuiWidgetsState.guiLastCreated = nullptr;
    if (gGuiWidgetsState.guiUpdating == gone) gGuiWidgetsState.guiUpdating = nullptr;
    for (GuiWindow &w : gGuiWidgetsState.guiWindows)
        if ((w.flags & GuiFlag::InUse) && w.relTarget == gone) w.relTarget = nullptr;
}

// Children of a deleted window would keep a parent whose record the next
// allocation hands out again: they go with it, at any depth.
void MarkOrphans(GuiWindow *list) {
    for (bool changed = true; changed;) {
        changed = false;
        for (GuiWindow *w = list; w; w = w->next)
            if (!(w->flags & GuiFlag::Delete) && w->parent && (w->parent->flags & GuiFlag::Delete)) {
                w->flags |= GuiFlag::Delete;
                changed = true;
            }
    }
}

void SweepDeleted() {
    MarkOrphans(gGuiSharedState.guiScreen->windows);
    GuiWindow **link = &gGuiSharedState.guiScreen->windows;
    while (GuiWindow *w = *link) {
        if (!(w->flags & GuiFlag::Delete)) {
            link = &w->next;
            continue;
        }
        *link = w->next;
        if (w->port) dunMsgFreeReceiver(w->port);
        w->port = 0;
        w->flags &= ~(GuiFlag::InUse | GuiFlag::Delete);
        if (gGuiSharedState.guiScreen->root == w) gGuiSharedState.guiScreen->root = nullptr;
        if (gGuiWidgetsState.guiRoot == w) gGuiWidgetsState.guiRoot = nullptr;
        if (gGuiSharedState.guiScreen->viewWindow == w) gGuiSharedState.guiScreen->viewWindow = nullptr;
        ForgetWindow(w);
        gGuiWidgetsState.guiFullRedraw = 1;
    }
}

// A window whose look changes as the mouse comes, goes or presses is drawn
// again with the windows that lie over it: a page's background picture is a
// window like any other, and drawn alone it would cover the buttons on it
// until the next full redraw.
void RedrawHot(GuiWindow *window) { guiMarkOverlapping(window); }

void HitTest() {
    GuiWindow *winner = nullptr;
    for (GuiWindow *w = gGuiSharedState.guiScreen->windows; w; w = w->next) {
        w->flags &= ~GuiFlag::Hot;
        if (w->hitTest && w->hitTest(w, gPlatformState.mouse.x, gPlatformState.mouse.y)) winner = w;
    }
    if (!winner) return;
    winner->flags |= GuiFlag::Hot;
    if (winner == gGuiWidgetsState.guiHotWindow) return;
    // Clicks meant for the window the mouse left are dropped; a left click
    // made over the new window since the last pass is its own (the mouse
    // came to it and clicked within one frame: the first click on a page
    // that has just come used to be lost so).
    const bool ownClick = gPlatformState.mouse.leftDowns > 0 &&
                          winner->hitTest(winner, gPlatformState.mouse.leftPressX, gPlatformState.mouse.leftPressY);
    const int32_t downs = gPlatformState.mouse.leftDowns, ups = gPlatformState.mouse.leftUps;
    ZeroClickCounters();
    if (ownClick) gPlatformState.mouse.leftDowns = downs, gPlatformState.mouse.leftUps = ups;
    if (gGuiWidgetsState.guiHotWindow && gGuiWidgetsState.guiHotWindow != gGuiWidgetsState.guiRoot)
        RedrawHot(gGuiWidgetsState.guiHotWindow);
    if (winner != gGuiWidgetsState.guiRoot) RedrawHot(winner);
    gGuiWidgetsState.guiHotWindow = winner;
}

void HandleHotWindow(const uint8_t *keys, int dx, int dy) {
    GuiWindow *hot = gGuiWidgetsState.guiHotWindow;
    if (!hot || hot == gGuiWidgetsState.guiRoot) return;
    if (hot->flags & GuiFlag::Held) {
        if (hot->flags & GuiFlag::Draggable) {
            hot->flags |= GuiFlag::Dragging;
            hot->x = (int16_t)(hot->x + dx);
            hot->y = (int16_t)(hot->y + dy);
            guiClampToScreen(hot);
            if (dx || dy) gGuiWidgetsState.guiFullRedraw = 1;
        }
        if (!LeftHeld(keys)) {
            RedrawHot(hot);
            hot->flags &= ~(GuiFlag::Held | GuiFlag::Dragging);
        }
    } else if (LeftHeld(keys)) {
        RedrawHot(hot);
        hot->flags |= GuiFlag::Held;
    }
    if (gPlatformState.mouse.leftDowns > 0) {
        SoundPlay(17, 0, 0, 0, 0);
        // The press's key word comes to the key handler after this pass:
        // it is this window's, not a key's.
        if (guiTakesClicks(hot)) {
            if (gGuiSharedState.guiClickFrame != gCoreState.frame.dunFrameCounter) gGuiSharedState.guiClicksTaken = 0;
            gGuiSharedState.guiClickFrame = gCoreState.frame.dunFrameCounter;
            if (gGuiSharedState.guiClicksTaken < 255) ++gGuiSharedState.guiClicksTaken;
        }
        if (gGuiWidgetsState.guiHelpMode) {
            if (hot->helpNoteIndex >= 0) guiOpenHelpNote(hot);
        } else {
            hot->flags |= GuiFlag::Press;
        }
        --gPlatformState.mouse.leftDowns;
    }
    if (gPlatformState.mouse.leftUps > 0) {
        RedrawHot(hot);
        --gPlatformState.mouse.leftUps;
        if (!gGuiWidgetsState.guiHelpMode) {
            hot->flags |= GuiFlag::Activate;
            if (!(hot->flags & (GuiFlag::KeepCountdown2 | GuiFlag::KeepCountdown))) guiReload(hot);
        }
    }
}

bool IsSpaceView(const GuiWindow *w) {
    return w->draw == guiDraw3D || w->draw == guiDrawMainViewPane || w->draw == MainViewDraw;
}

// The window when it is one of the screen's.
GuiWindow *ListedWindow(const GuiScreen *screen, GuiWindow *window) {
    for (GuiWindow *w = screen->windows; w && window; w = w->next)
        if (w == window) return w;
    return nullptr;
}

// One window's turn of the pass; true when the pass must stop (the
// full-screen view came on, or a film started).
bool UpdateWindow(GuiWindow *w, bool redrawAll) {
    if (redrawAll) guiReload(w);
    if (!w->update) return false;
    gGuiWidgetsState.guiUpdating = w;
    gGuiWidgetsState.guiClip = {w->rect[0], w->rect[1], w->rect[2], w->rect[3]};
    w->update(w);
    return gPresentState.guiFullScreen || gPlatformState.VideoPlaying;
}

bool PlayerInterferenceFrozen() {
    return gWorldObjectsState.dunPlayerShip && gWorldObjectsState.dunPlayerShip->sim &&
           (gWorldObjectsState.dunPlayerShip->sim->flags & 0x2000000u);
}

}  // namespace

void guiUpdate() {
    ++gGuiSharedState.passDepth;
    if (gGuiSharedState.passDepth == 1) {
        guiShowHitFlash();
        guiBeginLooks();
    }
    if (gScriptMissionState.scriptPause || gHud.starMapOpen || gHud.solarMapOpen || gHud.mapOverlayOpen ||
        gGuiWidgetsState.guiSaveListOpen)
        P3DRenderSceneToView(-1);
    if (gGuiWidgetsState.guiInterference > 0 && !PlayerInterferenceFrozen())
        gGuiWidgetsState.guiInterference -= gCoreState.frame.dunFrameStep;
    if (gGuiWidgetsState.guiInterference < 0) gGuiWidgetsState.guiInterference = 0;
    if (gGuiWidgetsState.guiInterference > 300) gGuiWidgetsState.guiInterference = 300;

    bool redrawAll = false;
    if (gGuiWidgetsState.guiFullRedraw || (gCoreState.options.CardMode && gPlatformState.inFrontEnd)) {
        redrawAll = true;
        gGuiWidgetsState.guiFullRedraw = 0;
        P3DScreenRepainted();
    }
    // The star streaks run in the last pane drawn while the option keeps
    // them on; how they look (lines, or dimmed points with "nostreaks") is
    // the star pass's.
    gPresentSkyState.starStreakCounter = gGuiSharedState.guiStarStreaks ? gGuiSharedState.guiScreen->paneCount : 0;

    const int dx = gPlatformState.mouse.x - gGuiWidgetsState.guiLastMouseX,
              dy = gPlatformState.mouse.y - gGuiWidgetsState.guiLastMouseY;
    gGuiWidgetsState.guiLastMouseX = gPlatformState.mouse.x;
    gGuiWidgetsState.guiLastMouseY = gPlatformState.mouse.y;

    const uint8_t *keys = GetKeyDownTable();
    if (keys) {
        if (gPresentState.guiFullScreen) {
            gGuiWidgetsState.guiUpdating = guiFullScreenView();
            guiDrawMainView();
        } else {
            // A held window keeps the mouse until its release is taken,
            // even when the button came up over another window.
            const bool holding =
                gGuiWidgetsState.guiHotWindow && (gGuiWidgetsState.guiHotWindow->flags & GuiFlag::Held);
            if (!LeftHeld(keys) && !RightHeld(keys) && !holding) HitTest();
            HandleHotWindow(keys, dx, dy);
            const GuiScreen *screen = gGuiSharedState.guiScreen;
            // On the 3D card the station's own view lays the cockpit panel
            // over the screen's lower part in its frame: it goes first, so
            // that the panel's windows draw over the panel, wherever the
            // screen declares the view.
            GuiWindow *first = gCoreState.options.CardMode ? ListedWindow(screen, screen->viewWindow) : nullptr;
            bool stopped = first && UpdateWindow(first, redrawAll);
            for (GuiWindow *w = screen->windows; w && !stopped;) {
                GuiWindow *next = w->next;
                if (w != first && UpdateWindow(w, redrawAll)) break;
                // Windows the routine appended after the last one are walked
                // too (records are only unlinked by the sweep).
                if (!next) next = w->next;
                w = next;
            }
        }
    }

    gGuiWidgetsState.guiUpdating = nullptr;
    // Nested passes (a screen switch that closes the comms arm runs one)
    // leave the end of the pass to the outer one: the views still to come
    // in its walk show this frame's flash, and the walk may hold the next
    // link.
    if (gGuiSharedState.passDepth == 1) {
        P3DEndViewEffects();
        SweepDeleted();
        if (gPlatformState.inFrontEnd) guiDrawFrontMessageLine();
    }
    --gGuiSharedState.passDepth;
}

bool guiTakesClicks(const GuiWindow *window) {
    return window && window != gGuiWidgetsState.guiRoot && !IsSpaceView(window);
}

bool guiClickTaken(uint16_t key) {
    if ((key >> 8) != KEY_LEFT_BUTTON || gGuiSharedState.guiClicksTaken == 0 ||
        gGuiSharedState.guiClickFrame != gCoreState.frame.dunFrameCounter)
        return false;
    --gGuiSharedState.guiClicksTaken;
    return true;
}

int8_t guiDefaultHandler(GuiWindow *window) {
    if (window->port) {
        MsgRecord m;
        if (dunMsgReceive(window->port, &m)) {
            if (m.header.type == kGuiCloseMessage) {
                guiMarkForDelete(window);
                return 0;
            }
        }
    }
    if (window->flags & GuiFlag::Press) {
        window->flags &= ~GuiFlag::Press;
        if (window->onPress) window->onPress(window);
    }
    if (window->flags & GuiFlag::Activate) {
        window->flags &= ~GuiFlag::Activate;
        if (window->onActivate) window->onActivate(window);
        if (window->helpIndex >= 0 && window->helpIndex < kGuiHelpTexts && !(window->flags & GuiFlag::NoHelpOnce) &&
            gScriptMissionState.textSlots[window->helpIndex])
            guiDisplayMessage(gScriptMissionState.textSlots[window->helpIndex], 200);
        window->flags &= ~GuiFlag::NoHelpOnce;
    }
    if (window->flags & GuiFlag::Event) {
        window->flags &= ~GuiFlag::Event;
        if (window->onEvent) window->onEvent(window);
    }
    if (window->flags & GuiFlag::Visibility) {
        guiWindowRect(window, nullptr, nullptr);
        if (window->visible && !*window->visible) return -1;
    }
    if (!window->redraw) return -1;
    if ((window->flags & GuiFlag::HideUnderArm) && gGuiWidgetsState.guiComArmOpen) return -1;
    // A read-out that only asked to be looked at again draws when what it
    // shows changed (guiDrawsAgain); any other count is a redraw asked for.
    const bool asked = window->redraw != kGuiLookAgain;
    if (!asked) window->redraw = 1;
    if (!gCoreState.options.CardMode || window == gGuiWidgetsState.guiRoot) --window->redraw;
    if (window->draw) {
        GuiWidgetsState &g = gGuiWidgetsState;
        const GuiWindow *outerWindow = g.lookWindow;
        const bool outerAsked = g.lookAsked, outerKept = g.lookKept;
        g.lookWindow = window;
        g.lookAsked = asked;
        g.lookKept = false;
        window->draw(window);
        if (!g.lookKept) guiNoteDrawn(window);
        g.lookWindow = outerWindow;
        g.lookAsked = outerAsked;
        g.lookKept = outerKept;
    }
    if (window->flags & GuiFlag::Visibility) guiReload(window);
    return -1;
}

namespace {

// The speaker of the dialogue line in a box at the top right of the view.
void DrawSpeakerBox() {
    Surface *s = guiScreen();
    if (!s || !dunIsDialoguePlaying(nullptr)) return;
    const int x0 = s->width - kSpeakerBoxRight, y0 = kSpeakerBoxTop;
    const int x1 = x0 + kSpeakerBoxWidth - 1, y1 = y0 + kSpeakerBoxHeight - 1;
    guiDrawFrame(s, GuiColour::Highlight, x0, y0, x1, y1);
    guiDrawSpeakerInset(x0 + 1, y0 + 1, x1 - 1, y1 - 1);
}

}  // namespace

void guiDrawMainView() {
    GuiWindow *view = guiFullScreenView();
    if (gGuiWidgetsState.guiViewSuspended || !view) return;
    if (view->rect[2] < view->rect[0] || view->rect[3] < view->rect[1]) return;
    const int x0 = view->rect[0], y0 = view->rect[1], w = view->w;
    if (gScriptMissionState.missionEndState) {
        // Each frame of the end starts from a cleared view: the typed
        // debriefing's cursor and the end message leave nothing behind.
        if (Surface *s = guiScreen()) FillRect(s, 0, view->rect[0], view->rect[1], view->rect[2], view->rect[3]);
        guiRunViewPane(view, P3DDrawViewWindow);
        dunDrawObjectivesPanel();
        // Leaving: the debriefing is typed over the end and, once it has
        // been read (and spoken), the mission is over by itself.
        if (gScriptMissionState.missionEndState == 2) {
            if (gGuiCockpitState.guiEndTimer > 0) gGuiCockpitState.guiEndTimer -= gCoreState.frame.dunFrameStep;
            if (gGuiSharedState.feedShowing) {
                // A dark ground under the debriefing, as under the status
                // panel below it, so that it reads over the end's scene. Its
                // band grows with the screen, as its text does.
                const int top = guiScaleToScreen(kDebriefTop), height = guiScaleToScreen(kDebriefHeight);
                if (Surface *s = guiScreen())
                    FillRect(s, 0, x0 + 10, y0 + top - 4, view->rect[2] - 10, y0 + top + height);
                guiDrawTextFeed(x0 + 44, y0 + top, w - 48, height);
            } else if (gGuiCockpitState.guiEndTimer < 1) {
                gWorldSharedState.missionOver = 1;
                if (gWorldSharedState.dunMissionSuccess) frontPlayEndFilm(gScriptMissionState.careerMission, 1);
            }
        }
        return;
    }
    if (gGuiWidgetsState.objectivesOpen) {
        // The objectives panel fills the view until its time runs out or
        // it is closed.
        guiDrawObjectiveList(view);
    } else if (gGuiWidgetsState.guiWeaponsHardpointView && gWorldSharedState.StationId == Station::Wep) {
        // The weapons station's own display looks through the weapon camera.
        guiRunViewPane(view, WeaponHardpointsDraw);
    } else {
        // Until a scene renders into it, the view shows its cleared area
        // (and the feed's earlier frames do not stay behind); a scene's
        // frame clears the whole view itself, and a fill before it was a
        // second clear of the screen.
        const P3DPane pane = {view,          view->rect[0], view->rect[1], view->w, view->h,
                              view->userPtr, nullptr,       nullptr,       nullptr};
        const bool sceneClears = view->rect[2] == view->rect[0] + view->w - 1 &&
                                 view->rect[3] == view->rect[1] + view->h - 1 && P3DViewClearsPane(&pane);
        if (Surface *s = guiScreen(); s && !sceneClears)
            FillRect(s, 0, view->rect[0], view->rect[1], view->rect[2], view->rect[3]);
        guiRunViewPane(view, P3DDrawViewWindow);
        if (gScriptInterpState.briefingOpen) dunDrawBriefingVideo(view->rect);
        guiDrawCockpitOverlay();
        if (gGuiSharedState.feedShowing) {
            int fx, fy, fw, fh;
            guiFeedPlacement(x0, y0, w, &fx, &fy, &fw, &fh);
            guiDrawTextFeed(fx, fy, fw, fh);
        }
        guiDrawRemoteLabel(view);
        guiDrawCameraLabel(view);
        DrawSpeakerBox();
    }
    if (gGuiWidgetsState.guiNavTarget && !gHud.mapOverlayOpen && gGuiWidgetsState.guiNavCardOn) {
        Surface *s = guiScreen();
        const int W = s ? s->width : 640, H = s ? s->height : 480;
        GuiWindow &card = gGuiSharedState.navCard;
        card = GuiWindow{};
        card.flags = GuiFlag::InUse;
        card.anchor = GUI_TOP_L;
        card.w = (int16_t)(W * 268 / 640);
        card.h = (int16_t)(H * 12 / 480);
        card.x = (int16_t)(x0 + (view->rect[2] - x0 + 1 - card.w) / 2);
        card.y = (int16_t)(view->rect[3] - 4 - card.h);
        card.userPtr = gGuiWidgetsState.guiNavTarget;
        card.state = 1;  // the main-view card also shows the speed
        GuiWindow *root = gGuiWidgetsState.guiRoot;
        gGuiWidgetsState.guiRoot = nullptr;  // placed in screen coordinates
        guiDrawNavCard(&card);
        gGuiWidgetsState.guiRoot = root;
    }
    if (gGuiWidgetsState.guiProfileWindow) guiDrawProfile(gGuiWidgetsState.guiProfileWindow);
}

void guiClearScreen() {
    Surface *s = guiScreen();
    if (s) ClearSurface(s, 0);
    DisplayPresent(&gPlatformState.TheDisplayMode);
    if (gGuiWidgetsState.guiRedrawReload == 2) {
        DisplayBeginFrame(&gPlatformState.TheDisplayMode);
        if (s) ClearSurface(s, 0);
        DisplayPresent(&gPlatformState.TheDisplayMode);
    }
    DisplayBeginFrame(&gPlatformState.TheDisplayMode);
}

void guiShowPopup(const char *text, uint32_t duration) {
    GuiWindow *w = guiCreateWindow(GUI_CNTR, nullptr, nullptr, guiDefaultHandler, guiDrawButton, 0, 0, 480, 50, 0);
    w->font = static_cast<ResourceHandle *>(GetScriptSymbolValue("HFont"));
    w->text = text;
    guiCloseWindowAfter(w, duration);
}
