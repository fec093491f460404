// The whole game, headless, through the real start-up and the main loop's
// idle turns with a fixed frame step and injected keys and clicks: the
// fixture of the whole-game tests (its start at a depth or on a mission's
// script, its turns, keys and clicks, a new captain from the roster, the
// first mission's raiders destroyed) and the looks they share at the
// screen.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ai/brain/brain.h"
#include "app/app_state.h"
#include "app/game.h"
#include "app/shell.h"
#include "common/headless_mission.h"
#include "common/sample_root.h"
#include "core/core_state.h"
#include "core/options.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/feed.h"
#include "gui/front/front.h"
#include "gui/front/front_state.h"
#include "gui/shared_state.h"
#include "gui/widgets/widgets_state.h"
#include "gui/widgets/window.h"
#include "os/display/display.h"
#include "os/input/events.h"
#include "platform/keyboard.h"
#include "platform/platform_state.h"
#include "present/p3d.h"
#include "present/present_state.h"
#include "script/compile/symbols.h"
#include "script/mission/mission.h"
#include "script/script_state.h"
#include "script/story/dialogue.h"
#include "world/damage/msghandler.h"
#include "world/objects/handle.h"
#include "world/objects/messages.h"
#include "world/objects/objects_state.h"
#include "world/records.h"
#include "world/shared_state.h"

namespace wholegame {

inline std::vector<std::string> gTitles;
inline bool gRunning;  // started and not shut down: a failed check still shuts down
inline const FrontShellHooks kShell = {.setWindowTitle = [](const char *t) { gTitles.emplace_back(t); },
                                       .quit = [] { gAppState.quit = 1; }};

class WholeGame : public testing::Test {
protected:
    std::unique_ptr<ruvotest::SampleRoot> root;
    void SetUp() override {
        root = std::make_unique<ruvotest::SampleRoot>();
        ruvotest::UseHeadlessClocks();
        gTitles.clear();
    }
    void TearDown() override {
        if (gRunning) Stop();
        root.reset();
    }
    // The shell's start: a front-end start in English at the given depth
    // ("nosysbuf" when the full-screen driver is to flip two buffers), or a
    // mission's script named on the command line, its opening film (at
    // 640 x 480) played through.
    static void Start(int depth = 8, bool noSysBuf = false, const char *mission = nullptr,
                      const char *commandLine = nullptr, int language = 0) {
        Launch(depth, noSysBuf, mission, commandLine, language);
        if (mission && gRunning) {
            ASSERT_TRUE(ruvotest::PlayFilmThrough());
        }
    }
    // The same start, up to the first idle turn: a command-line mission's
    // film is still to play.
    static void Launch(int depth = 8, bool noSysBuf = false, const char *mission = nullptr,
                       const char *commandLine = nullptr, int language = 0) {
        ResetOptions();
        if (noSysBuf) gCoreState.options.optSysBuf = 0;
        ResetGameState();
        ResetOptionTable();
        gCoreState.options.PixelDepth = depth;
        gCoreState.options.BytesPerPixel = uint16_t(depth / 8);
        gCoreState.options.optFrontEndStart = mission ? 0 : 0xFF;
        if (mission) std::snprintf(gAppState.missionScriptName, sizeof gAppState.missionScriptName, "%s", mission);
        if (commandLine) ShellReadCommandLine(commandLine);
        gCoreState.options.language = uint16_t(language);
        gAppState.quit = 0;
        ASSERT_EQ(ruvotest::StartHeadlessGame([] { SetFrontShellHooks(&kShell); }), 1);
        gRunning = true;
    }
    // The game's end; the 3D system goes too, as with the process's end.
    static void Stop() {
        gRunning = false;
        gameShutdown();
        P3DShutdown();
    }
    // One turn of the main loop, 10 centiseconds on.
    static void Turn() { ruvotest::HeadlessTurn(10000); }
    // Turns until the condition holds; false when it never did.
    template <class F>
    static bool TurnsUntil(F done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Turn();
        }
        return done();
    }
    static std::string Screen() {
        return gGuiSharedState.guiScreen && gGuiSharedState.guiScreen->name ? gGuiSharedState.guiScreen->name : "";
    }
    static void Key(int scan, int character = 0) { KeyQueuePut(uint16_t(scan << 8 | character)); }
    // A click at a screen point, the hover settled first.
    static void ClickAt(int x, int y) {
        OnMouseMove(nullptr, x, y, 0);
        Turn();
        Turn();
        OnLeftButtonDown(nullptr, x, y, 1);
        Turn();
        OnLeftButtonUp(nullptr, x, y, 0);
        Turn();
    }
    // A click in the middle of a named window. (The hover settles first: a
    // window may only become hittable when its page's first frame has drawn.)
    static void Click(const char *name) {
        GuiWindow *w = guiLiveWindow(GetScriptSymbolValue(name));
        ASSERT_NE(w, nullptr) << name;
        guiWindowRect(w, nullptr, nullptr);
        ClickAt((w->rect[0] + w->rect[2]) / 2, (w->rect[1] + w->rect[3]) / 2);
    }
    // The window of a name on the current screen (the cockpit's views share
    // their buttons' names from screen to screen).
    static GuiWindow *OnScreen(const char *name) {
        for (GuiWindow *w = gGuiSharedState.guiScreen->windows; w; w = w->next)
            if (!std::strcmp(gGuiSharedState.guiWindowOrigins[w - gGuiWidgetsState.guiWindows].name, name)) return w;
        return nullptr;
    }
    // A click in the middle of a window of the current screen.
    static void ClickOnScreen(const char *name) {
        GuiWindow *w = OnScreen(name);
        ASSERT_NE(w, nullptr) << name << " on " << Screen();
        guiWindowRect(w, nullptr, nullptr);
        ClickAt((w->rect[0] + w->rect[2]) / 2, (w->rect[1] + w->rect[3]) / 2);
    }
    // Turns until the screen shows with no film over it; false when it never did.
    static bool Settled(const char *screen) {
        return TurnsUntil([&] { return Screen() == screen && !gPlatformState.VideoPlaying; }, 100);
    }
    // The first mission flown to the raider's hail: the raider keeps its
    // class's default orders (its attack would end the mission early), the
    // briefing is left, the opening cut to the raider runs, and the raider
    // hails on the command station's arm.
    static bool FlyFirstMissionToTheHail() {
        auto *raider = static_cast<SceneItem *>(GetScriptSymbolValue("Enemy"));
        if (!raider) return false;
        dunai_DefaultOrders(raider);
        if (!TurnsUntil([] { return gScriptInterpState.briefingOpen != 0; }, 50)) return false;
        Key(0x01);
        return TurnsUntil(
                   [] {
                       return gWorldSharedState.missionClock > 300 && !gPresentState.cinematicView &&
                              !gPresentState.guiFullScreen;
                   },
                   400) &&
               TurnsUntil([] { return gGuiCockpitState.comArmShown && Screen() == "COM"; }, 1500);
    }
    // A key pressed and two turns for it to take.
    static void Press(int scan) {
        Key(scan);
        Turn();
        Turn();
    }
    // With RUVO_SNAPSHOT_DIR set, the screen's bytes and palette for a look
    // at them.
    static void Snapshot(const char *what) { ruvotest::SnapshotScreen(what); }
    // The screen's colour at a point: a palette index or a 16-bit colour.
    static uint32_t ScreenAt(int x, int y) {
        const Surface *s = gPlatformState.TheDisplayMode.screen;
        const uint8_t *row = s->pixels + size_t(y) * size_t(s->pitch);
        if (s->bytesPerPixel != 2) return row[x];
        uint16_t v;
        std::memcpy(&v, row + size_t(x) * 2, 2);
        return v;
    }
    // A new captain of the name, made from the roster in a simulation
    // career: the timeline opens on it.
    static void NewCaptainFromTheRoster(const char *name) {
        Click("RosNew");
        for (const char *c = name; *c; ++c) Key(30, *c);
        Key(28, 13);
        ASSERT_TRUE(TurnsUntil([] { return Screen() == "NewRostSlot"; }, 30));
        Click("NRSSim");
        ASSERT_TRUE(
            TurnsUntil([] { return gGuiFrontState.frontPage == FrontPage::Time && Screen() == "FrontTime"; }, 100));
    }
    static int32_t Var(const char *name) {
        ScriptSymbol *s = FindScriptSymbol(name);
        return s ? ScriptSymbolInt(s) : -999;
    }
    static std::string FileText(const char *path) {
        std::ifstream f(path, std::ios::binary);
        std::stringstream text;
        text << f.rdbuf();
        return text.str();
    }
    // The world's destruction of an object, as a hit that destroys it
    // delivers it: the destroyed message with the player as attacker.
    static void Destroy(SceneItem *item) {
        DamageRecord r{};
        r.attacker = dunHandleOf(gWorldObjectsState.dunPlayerShip);
        dunPostDamageRecord(gWorldObjectsState.dunPlayerShip->receiverId, item->receiverId, 0, MsgDestroyed, &r);
    }
    // The first mission's two raiders destroyed as the world destroys them:
    // the raider, then its wingman, which comes two minutes into the flight
    // (the clock moved on to it).
    static bool DestroyTheRaiders() {
        // The briefing skipped section by section with the fire key (Space):
        // the world runs on.
        if (!TurnsUntil([] { return gScriptInterpState.briefingOpen != 0; }, 50)) return false;
        if (!TurnsUntil(
                [] {
                    if (gScriptInterpState.briefingOpen) Key(0x39, ' ');
                    return !gScriptInterpState.briefingOpen && !gCoreState.frame.dunFrozen;
                },
                2000))
            return false;
        auto *raider = static_cast<SceneItem *>(GetScriptSymbolValue("Enemy"));
        if (!raider) return false;
        Destroy(raider);
        Turn();
        // Two minutes into the flight (the clock stands while the briefing
        // is read) the raider's wingman comes in.
        if (!TurnsUntil(
                [] {
                    gWorldSharedState.missionClock = std::max<int32_t>(gWorldSharedState.missionClock, 11990);
                    return GetScriptSymbolValue("Merlin") != nullptr;
                },
                2000))
            return false;
        Turn();
        Destroy(static_cast<SceneItem *>(GetScriptSymbolValue("Merlin")));
        return true;
    }
    // The player's answer to the reply the comms arm offers first, as its
    // reply button gives it.
    static bool Answer() {
        if (!gScriptDialogueState.dialogueChoices) return false;
        dunSelectDialogueSpeaker(gScriptDialogueState.dialogueChoices->addressee);
        if (gScriptDialogueState.dialogueChoiceCount < 1) return false;
        dunPlayDialogueChoice(gScriptDialogueState.dialogueChoiceSlots[0]);
        return true;
    }
    // Shift+Q twice: the flight ends, then the mission is left (one named
    // on the command line then quits the game).
    static void LeaveByEndKey() {
        uint8_t *keys = GetKeyDownTable();
        for (int i = 0; i < 2; ++i) {
            keys[0x2A] = 0xFF;
            Key(0x10);
            Turn();
            keys[0x2A] = 0;
        }
    }
    // Each sample mission started from the command line without its
    // briefing, flown a turn, looked at (its number and script name) and left.
    template <class F>
    static void EachSampleMission(F look) {
        for (int mission = 1; mission <= 6; ++mission) {
            char script[64];
            std::snprintf(script, sizeof script, "vek\\resource\\scripts\\missions\\mission%02i.scr", mission);
            Start(8, false, script, "-nobrief");
            Turn();
            look(mission, script);
            exitMission();
            Stop();
        }
    }
    // The end key pressed once and let go.
    static void PressEndKey() {
        GetKeyDownTable()[0x2A] = 1;
        Key(0x10, 'Q');
        Turn();
        GetKeyDownTable()[0x2A] = 0;
    }
    // From a mission's end to the front end by one end key: a loss leaves at
    // once, a win after its debriefing, which goes by itself once it has
    // been read. False when the game never went back.
    static bool EndKeyUntilBack() {
        PressEndKey();
        return TurnsUntil([] { return gPlatformState.inFrontEnd != 0; }, 3000);
    }
    // The rows of a window's rectangle as the last presented frame showed
    // them (16 bits per pixel).
    static std::vector<uint16_t> Shown(const GuiWindow *w) {
        int pitch = 0;
        const auto *frame = static_cast<const uint8_t *>(osDisplayLastFrame(&pitch));
        std::vector<uint16_t> px;
        if (!frame) return px;
        for (int y = w->rect[1]; y <= w->rect[3]; ++y)
            for (int x = w->rect[0]; x <= w->rect[2]; ++x) {
                uint16_t v;
                std::memcpy(&v, frame + size_t(y) * pitch + size_t(x) * 2, 2);
                px.push_back(v);
            }
        return px;
    }
};

// Shift+Q, the key that ends a mission, pressed once and let go.
inline void EndKey() {
    GetKeyDownTable()[0x2A] = 1;
    KeyQueuePut(uint16_t(0x10 << 8 | 'Q'));
}

// Pixels of a palette range in a rectangle of the 8-bit screen.
inline int CountColours(const int16_t rect[4], int low, int high) {
    const Surface *screen = gPlatformState.TheDisplayMode.screen;
    int n = 0;
    for (int y = std::max<int>(rect[1], 0); y <= rect[3] && y < screen->height; ++y)
        for (int x = std::max<int>(rect[0], 0); x <= rect[2] && x < screen->width; ++x) {
            const int c = screen->pixels[size_t(y) * size_t(screen->pitch) + size_t(x)];
            n += c >= low && c <= high;
        }
    return n;
}

}  // namespace wholegame
