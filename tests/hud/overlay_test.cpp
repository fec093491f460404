// The cockpit status overlay: the frame-step figure, the missile list and
// its range formats, the emergency blink, the marquee, time left and the FTL
// signal, the throttle scale and drag in both drive modes, the read-out's
// names, the script's HUD text and key prompt on their rows, the wing panel,
// the debug read-outs, the destination box, the ammunition count, every
// optional source missing, and a whole overlay drawn over the test screen.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "RES/draw/text.h"
#include "RES/fonts/font.h"
#include "RES/pictures/picture.h"
#include "ai/ai_state.h"
#include "ai/brain/wing.h"
#include "common/sample_root.h"
#include "core/core_state.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/cockpit/keys.h"
#include "gui/cockpit/nav.h"
#include "gui/feed.h"
#include "gui/screen.h"
#include "gui/shared_state.h"
#include "hud/hud_state.h"
#include "hud/overlay/missionlog.h"
#include "hud/overlay/overlay.h"
#include "hud_fixture.h"
#include "os/files/paths.h"
#include "present/cameras.h"
#include "present/present_state.h"
#include "script/mission/settings.h"
#include "script/script_state.h"
#include "script/statements/ships.h"
#include "script/story/dialogue.h"
#include "world/damage/damage_state.h"
#include "world/damage/engineering.h"
#include "world/damage/removal.h"
#include "world/flight/docking.h"
#include "world/flight/flight.h"
#include "world/mission_state.h"
#include "world/objects/objects_state.h"
#include "world/objroutines.h"
#include "world/services.h"
#include "world/shared_state.h"
#include "world/universe/universe_state.h"

namespace {

using hudtest::HudTest;

class Overlay : public HudTest {
protected:
    using HudTest::Ship;
    SceneItem *Ship(const char *name) {
        SceneItem *s = dunCreateSceneItem();
        dunLinkSceneItem(s, 0);
        dunAttachSim(s, nullptr);
        s->sim->shipInfo = dunAllocShipInfo();
        s->sim->shipInfo->name = name;
        s->sim->flight = &s->sim->shipInfo->current;
        return s;
    }
};

std::string Str(void (*fn)(char *, size_t, int32_t), int32_t v) {
    char text[64];
    fn(text, sizeof text, v);
    return text;
}

TEST_F(Overlay, TheFrameStepFigure) {
    EXPECT_EQ(Str(hudFrameStepText, 0), "100");
    EXPECT_EQ(Str(hudFrameStepText, 2), "50");
    EXPECT_EQ(Str(hudFrameStepText, 20), "05");
}

TEST_F(Overlay, MissileRanges) {
    struct Case {
        float range;
        const char *text;
    };
    const Case cases[] = {{150000000.0f, "R: 1.5KK"},
                          {99000000.0f, "R: 990.0"},
                          {100000000.0f, "R: 1.0KK"},
                          {0.0f, "R: 0.0"},
                          {250000.0f, "R: 2.5"}};
    for (const Case &c : cases) {
        char text[32];
        hudMissileRangeText(text, sizeof text, c.range);
        EXPECT_STREQ(text, c.text);
    }
}

TEST_F(Overlay, TheMissileListShowsFiveAndEmptiesEveryFrame) {
    SceneItem *goal = Ship("goal");
    goal->sim->position = {0, 0, 300000};
    for (int i = 0; i < 14; ++i) hudListMissile(Ship("MAG"), goal, 0);
    EXPECT_EQ(gHud.hudMissileCount, kHudMissileSlots);  // the list holds twelve
    EXPECT_FLOAT_EQ(gHud.hudMissiles[0].range, 300000.0f);
    hudListMissile(nullptr, goal, 0);
    EXPECT_EQ(gHud.hudMissileCount, kHudMissileSlots);
    hudDrawCockpitOverlay();
    EXPECT_EQ(gHud.hudMissileCount, 0);
    hudListMissile(Ship("MAG"), nullptr, 0);  // a goal already gone: range 0
    EXPECT_EQ(gHud.hudMissiles[0].range, 0.0f);
    hudDrawCockpitOverlay();
    EXPECT_EQ(gHud.hudMissileCount, 0);
}

TEST_F(Overlay, TheEmergencyLineBlinksOncePerSecond) {
    int on = 0;
    for (int32_t t = 0; t < 100; ++t) on += hudEmergencyBlinkOn(t);
    EXPECT_EQ(on, 49);  // 51..99
    EXPECT_FALSE(hudEmergencyBlinkOn(1050));
    EXPECT_TRUE(hudEmergencyBlinkOn(1051));
}

TEST_F(Overlay, TheMarqueeWraps) {
    const int width = 700;
    // Before drawing, an offset of width + 15 or more starts over.
    EXPECT_EQ(hudMarqueeBefore(714, width), 714);
    EXPECT_EQ(hudMarqueeBefore(715, width), 0);
    // After drawing, it grows by half the frame step, and 2 x width + 15 is 0.
    EXPECT_EQ(hudMarqueeAfter(100, width, 10), 105);
    EXPECT_EQ(hudMarqueeAfter(1410, width, 10), 0);
    EXPECT_EQ(hudMarqueeAfter(1409, width, 1), 1409);
    // Many frames never take it past the second copy.
    int32_t offset = 0;
    for (int i = 0; i < 1000; ++i) {
        offset = hudMarqueeBefore(offset, width);
        EXPECT_LT(offset, width + 15);
        offset = hudMarqueeAfter(offset, width, 20);
    }
}

TEST_F(Overlay, TimeLeftAndTheFtlSignal) {
    struct Case {
        int32_t target, now;
        uint16_t language;
        const char *text;
    };
    const Case cases[] = {{30000, 6000, 0, "Time Left: 4:00"},
                          {30000, 29950, 0, "Time Left: 0:00"},
                          {30000, 40000, 0, "Time Left: 0:00"},  // past: never negative
                          {12345, 0, 1, "Temps restant: 2:03"},
                          {12345, 0, 2, "verbleibende Zeit: 2:03"}};
    for (const Case &c : cases) {
        gCoreState.options.language = c.language;
        char text[64];
        hudTimeLeftText(text, sizeof text, c.target, c.now);
        EXPECT_STREQ(text, c.text);
    }
    gCoreState.options.language = 0;
    EXPECT_FLOAT_EQ(hudFtlStrength(0.0), 100.0f);
    EXPECT_FLOAT_EQ(hudFtlStrength(6e8), 25.0f);
    EXPECT_NEAR(hudFtlStrength(1.8e9), 6.25f, 1e-4);
}

TEST_F(Overlay, ThrottleMarkersClampAndSurviveZero) {
    EXPECT_EQ(hudThrustMarker(32500, 65000), 25);
    EXPECT_EQ(hudThrustMarker(200000, 65000), 50);
    EXPECT_EQ(hudThrustMarker(-200000, 65000), -50);
    EXPECT_EQ(hudThrustMarker(1000, 0), 0);  // no top speed
    EXPECT_EQ(hudThrustScale(0), 0.0f);
    EXPECT_EQ(hudThrustScale(65000), 1300.0f);
    EXPECT_EQ(hudLdsMarker(1e5f), 0);
    EXPECT_EQ(hudLdsMarker(1e7f), 40);
    EXPECT_EQ(hudLdsMarker(0.0f), 0);  // a stopped drive: no log of 0
    // The demand is held at the top of the scale only: a reverse demand
    // sits below its foot as far as it asks.
    const struct {
        float demand, top;
        int marker;
    } demands[] = {{32500, 65000, 25},     {200000, 65000, 50}, {-65000, 65000, -50},
                   {-130000, 65000, -100}, {1000, 0, 0},        {-1e30f, 65000, -30000}};
    for (const auto &d : demands) EXPECT_EQ(hudDemandMarker(d.demand, d.top), d.marker) << d.demand;
}

TEST_F(Overlay, DraggingTheThrottleInBothModes) {
    SceneItem *ship = Ship("player");
    gWorldObjectsState.dunControlledObject = gWorldObjectsState.dunPlayerShip = ship;
    Sim *s = ship->sim;
    s->flight->p4 = 100000000;
    s->flightMode = 0;
    gHud.hudThrottleBox[0] = 28, gHud.hudThrottleBox[1] = 125, gHud.hudThrottleBox[2] = 71,
    gHud.hudThrottleBox[3] = 135;
    gHud.hudThrottleOrigin = 180.0f;
    gHud.hudThrottleScale = 1300.0f;
    gHud.HudThrottleDrag = 0;
    // Pressed outside the box: nothing.
    hudThrottleDragStep(s, 10, 130, true);
    EXPECT_EQ(gHud.HudThrottleDrag, 0);
    EXPECT_EQ(s->setSpeed, 0.0f);
    // On the box's edge is not inside it.
    hudThrottleDragStep(s, 28, 130, true);
    EXPECT_EQ(gHud.HudThrottleDrag, 0);
    // Inside: the drag holds, and follows the mouse out of the box.
    hudThrottleDragStep(s, 50, 130, true);
    EXPECT_EQ(gHud.HudThrottleDrag, 1);
    EXPECT_FLOAT_EQ(s->setSpeed, 50 * 1300.0f);
    hudThrottleDragStep(s, 300, 200, true);
    EXPECT_FLOAT_EQ(s->setSpeed, -20 * 1300.0f);
    // The navigation station's range applies (assisted flight: +-2500).
    s->flightMode = 2;
    hudThrottleDragStep(s, 300, 130, true);
    EXPECT_FLOAT_EQ(s->setSpeed, 2500.0f);
    // Released: the flag clears and the speed stays.
    hudThrottleDragStep(s, 50, 130, false);
    EXPECT_EQ(gHud.HudThrottleDrag, 0);
    EXPECT_FLOAT_EQ(s->setSpeed, 2500.0f);
    // The LDS scale: 10 ^ (pulled x 0.05 + 5).
    s->flags |= SimFlag::Lds;
    gHud.hudThrottleOrigin = 200.0f;
    gHud.hudThrottleScale = 0.05f;
    hudThrottleDragStep(s, 50, 130, true);
    hudThrottleDragStep(s, 50, 160, true);
    EXPECT_NEAR(s->setSpeed, 1e7f, 1e7f * 1e-5f);
    gWorldObjectsState.dunControlledObject = gWorldObjectsState.dunPlayerShip = nullptr;
}

TEST_F(Overlay, ReadoutNames) {
    SceneItem *named = Ship("Kestrel");
    SceneItem *plain = dunCreateSceneItem();
    dunLinkSceneItem(plain, 0);
    static const char *const kSymbol[2] = {"Beacon7", nullptr};
    static const char *const kEmpty[2] = {"", nullptr};
    EXPECT_STREQ(hudReadoutName(nullptr), "NONE");
    EXPECT_STREQ(hudReadoutName(named), "Kestrel");
    EXPECT_STREQ(hudReadoutName(plain), "UNNAMED");
    plain->linkRecord = const_cast<const char **>(kSymbol);
    EXPECT_STREQ(hudReadoutName(plain), "Beacon7");
    plain->linkRecord = const_cast<const char **>(kEmpty);
    EXPECT_STREQ(hudReadoutName(plain), "UNNAMED");
    plain->linkRecord = nullptr;
}

// The whole overlay over a flying ship, at each debug level, in both drives.
TEST_F(Overlay, TheWholeOverlayDraws) {
    SceneItem *ship = Ship("player");
    gWorldObjectsState.dunControlledObject = gWorldObjectsState.dunPlayerShip = ship;
    ship->sim->shipInfo->damage.maximum = 100;
    ship->sim->shipInfo->damage.damage = 30;
    ship->sim->flight->p8x100 = 0;  // no top speed
    gScriptMissionState.targetTime = 30000;
    gWorldSharedState.waypointCount = 3;
    for (int16_t level = 0; level < 4; ++level) {
        gHud.HudDebugLevel = level;
        gCoreState.frame.dunFrameStep = level == 1 ? 0 : 10;
        hudDrawCockpitOverlay();
        ship->sim->flags ^= SimFlag::Lds;
        hudDrawCockpitOverlay();
    }
    gHud.HudDebugLevel = 0;
    gScriptMissionState.targetTime = 0;
    gWorldSharedState.waypointCount = -1;
    gWorldObjectsState.dunControlledObject = gWorldObjectsState.dunPlayerShip = nullptr;
    hudDrawCockpitOverlay();  // nothing controlled
}

// ---- The overlay's lines, watched as they are drawn ------------------------------------------

struct Line {
    int x, y;
    std::string text;
    int colour;
    ClipRect clip;
};
std::vector<Line> gLines;
void Record(int x, int y, const char *text, int colour, const ClipRect *clip) {
    gLines.push_back({x, y, text, colour, *clip});
}

const char *Texts(int n) {
    switch (n) {
    case 26: return "Wing";
    case 9: return "Wing: forming on you";
    case 17: return "Wing: standing by";
    default: return nullptr;
    }
}

class OverlayLines : public Overlay {
protected:
    // Every character six pixels wide, a one-pixel glyph.
    uint8_t ink[1] = {200};
    Surface glyph{ink, 1, 1, 0, 0, 1, 1};
    BitmapFont font{};
    WorldGuiHooks hooks{};
    const char *savedSlots[kTextSlots];

    void SetUp() override {
        Overlay::SetUp();
        for (int c = 0; c < 256; ++c) font.glyph[c] = &glyph, font.advance[c] = 6;
        font.lineHeight = 8;
        gHud.HudFont = &font;
        gLines.clear();
        gHud.hudTextObserver = Record;
        std::copy(gScriptMissionState.textSlots, gScriptMissionState.textSlots + kTextSlots, savedSlots);
        std::fill(gScriptMissionState.textSlots, gScriptMissionState.textSlots + kTextSlots, nullptr);
        hooks.cockpitText = Texts;
        WorldSetGuiHooks(&hooks);
        dunai_ResetWing();
        ResetDialogueStatements();
        guiResetKeyHandler();
        gGuiSharedState.feedShowing = 0;
        gHud.hudPromptOffset = 0;
        gHud.hudHintCountdown = 0;
        gCoreState.frame.rawStep = 10;
    }
    void TearDown() override {
        gHud.hudTextObserver = nullptr;
        std::copy(savedSlots, savedSlots + kTextSlots, gScriptMissionState.textSlots);
        WorldSetGuiHooks(nullptr);
        dunai_ResetWing();
        ResetDialogueStatements();
        guiResetKeyHandler();
        gWorldUniverseState.dunLpStatus = 0;
        gWorldSharedState.dunTargetLpBody = nullptr;
        gWorldSharedState.StationId = Station::None;
        Overlay::TearDown();
    }
    // The lines of one overlay.
    const std::vector<Line> &Frame() {
        gLines.clear();
        hudDrawCockpitOverlay();
        return gLines;
    }
    static const Line *Find(const std::string &start) {
        for (const Line &l : gLines)
            if (l.text.rfind(start, 0) == 0) return &l;
        return nullptr;
    }
    static int Rows(const std::string &start) {
        int n = 0;
        for (const Line &l : gLines) n += l.text.rfind(start, 0) == 0;
        return n;
    }
    static int CentreOf(const std::string &text) { return 319 - int(text.size()) * 6 / 2; }
};

TEST_F(OverlayLines, TheScriptsHudTextAndKeyPromptTakeTheirRows) {
    gScriptMissionState.textSlots[221] = "Score: %i";
    gScriptMissionState.textSlots[222] = "Press %s to fire";
    gScriptMissionState.textSlots[63] = "Docking with %s";
    gScriptDialogueState.hudStringSlot = 221;
    gScriptDialogueState.scriptPrompt = {222, 0, -1, 0};
    struct Case {
        const char *what;
        bool fullScreen, lateral, docking;
        int score, prompt, docked;  // rows (from the top); -1 not drawn
    } const cases[] = {
        {"plain", false, false, false, 16, 28, -1},
        {"full screen", true, false, false, 28, 40, -1},
        // The lateral-thrust line holds the HUD text's row: it goes one lower,
        // and the prompt with it.
        {"lateral thrust", false, true, false, 28, 40, -1},
        {"lateral thrust, full screen", true, true, false, 40, 52, -1},
        // Docking: the prompt 12 lower; the docking line gives way to it.
        {"docking", false, false, true, 16, 40, -1},
    };
    SceneItem *station = Ship(0, 0, 1e6, 1000);
    station->sim->shipInfo->name = "Kelv Station";
    DockingPort port{};
    port.flags = PortFlag::Docked;
    port.partner = station;
    for (const Case &c : cases) {
        gPresentState.guiFullScreen = c.fullScreen;
        player->sim->flags =
            c.lateral ? player->sim->flags | SimFlag::NoDriftDamping : player->sim->flags & ~SimFlag::NoDriftDamping;
        player->simulator = c.docking ? dunUpdateDocking : nullptr;
        player->avatar->dockPort = c.docking ? &port : nullptr;
        Frame();
        const Line *score = Find("Score: 0"), *prompt = Find("Press  to fire");
        ASSERT_NE(score, nullptr) << c.what;
        ASSERT_NE(prompt, nullptr) << c.what;
        EXPECT_EQ(score->y, c.score) << c.what;
        EXPECT_EQ(score->x, CentreOf("Score: 0")) << c.what;
        EXPECT_EQ(prompt->y, c.prompt) << c.what;
        EXPECT_EQ(prompt->colour, 255) << c.what;
        if (c.lateral) {
            EXPECT_EQ(Find("LATERAL THR")->y, c.fullScreen ? 28 : 16) << c.what;
        }
        EXPECT_EQ(Find("Docking with"), nullptr) << c.what;
    }
    // Without a prompt the docking line shows, naming the partner.
    gScriptDialogueState.scriptPrompt = {0, 0, -1, 0};
    Frame();
    ASSERT_NE(Find("Docking with Kelv Station"), nullptr);
    EXPECT_EQ(Find("Docking with Kelv Station")->y, 28);
    // The feed hides the prompt and the docking line, not the HUD text; a
    // debug read-out hides both script texts.
    gScriptDialogueState.scriptPrompt = {222, 0, -1, 0};
    gGuiSharedState.feedShowing = 1;
    Frame();
    EXPECT_NE(Find("Score: 0"), nullptr);
    EXPECT_EQ(Find("Press"), nullptr);
    EXPECT_EQ(Find("Docking"), nullptr);
    gGuiSharedState.feedShowing = 0;
    gHud.HudDebugLevel = 1;
    Frame();
    EXPECT_EQ(Find("Score"), nullptr);
    EXPECT_EQ(Find("Press"), nullptr);
    gHud.HudDebugLevel = 0;
    player->simulator = nullptr;
    player->avatar->dockPort = nullptr;
}

TEST_F(OverlayLines, AWidePromptScrollsWithItsSecondCopyBehind) {
    // 120 characters: 720 pixels, wider than the 639 of the view.
    static const std::string text(120, 'x');
    gScriptMissionState.textSlots[223] = text.c_str();
    gScriptDialogueState.scriptPrompt = {223, 0, -1, 0};
    const int width = 720;
    int expected = 0;
    for (int frame = 0; frame < 400; ++frame) {
        gCoreState.frame.rawStep = frame % 7 + 1;
        Frame();
        ASSERT_EQ(Rows(text), 2) << frame;
        const Line &first = *Find(text);
        const Line &second = gLines[size_t(&first - gLines.data()) + 1];
        if (expected >= width + 15) expected = 0;
        EXPECT_EQ(first.x, -expected) << frame;
        EXPECT_EQ(second.x, -expected + width + 15) << frame;
        EXPECT_EQ(first.y, 28);
        expected += gCoreState.frame.rawStep / 2;
        if (expected >= 2 * width + 15) expected = 0;
    }
    // A prompt that fits is drawn once, centred, and does not scroll.
    gScriptMissionState.textSlots[223] = "short";
    Frame();
    EXPECT_EQ(Rows("short"), 1);
    EXPECT_EQ(Find("short")->x, CentreOf("short"));
}

TEST_F(OverlayLines, TheScrollAndTheCountDownsStayInRangeOverALongMission) {
    // A million frames of the scroll rule with every step a frame may take.
    const int32_t width = 900;
    int32_t offset = 0;
    for (int frame = 0; frame < 1000000; ++frame) {
        offset = hudMarqueeBefore(offset, width);
        ASSERT_GE(offset, 0);
        ASSERT_LT(offset, width + 15);
        offset = hudMarqueeAfter(offset, width, int32_t((int64_t(frame) * 7919) % 120));
        ASSERT_GE(offset, 0);
        ASSERT_LT(offset, 2 * width + 15);
    }
    // Offsets from a broken frame start over.
    EXPECT_EQ(hudMarqueeBefore(-5, width), 0);
    EXPECT_EQ(hudMarqueeAfter(INT32_MAX - 3, width, 100), 0);
    EXPECT_EQ(hudMarqueeAfter(10, width, -100), 10);
    // The station hint: the program's name on the message line every three
    // seconds while the autopilot flies the ship away from the navigation
    // station; its count-down stays within 0..300.
    gScriptMissionState.textSlots[57] = "Autopilot: approach";
    gGuiCockpitState.selectedProgramText = 57;
    player->sim->flags |= SimFlag::Autopilot;
    gWorldSharedState.StationId = Station::Com;
    gCoreState.frame.dunFrameStep = 7;
    int shown = 0;
    for (int frame = 0; frame < 3000; ++frame) {
        Frame();
        ASSERT_GE(gHud.hudHintCountdown, 0);
        ASSERT_LE(gHud.hudHintCountdown, 300);
        shown += gHud.hudHintCountdown == 300;
    }
    EXPECT_EQ(shown, 3000 * 7 / 301 + 1);
    // At the navigation station the hint is not repeated.
    gWorldSharedState.StationId = Station::Nav;
    gHud.hudHintCountdown = 5;
    Frame();
    EXPECT_EQ(gHud.hudHintCountdown, 5);
    // The wing's count-downs fall by the frame step and stop at 0.
    gAiState.dunWingDisplayTimer = 20;
    gGuiCockpitState.wingStatusTimer = 3;
    Frame();
    EXPECT_EQ(gAiState.dunWingDisplayTimer, 13);
    EXPECT_EQ(gGuiCockpitState.wingStatusTimer, 0);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(gAiState.dunWingDisplayTimer, 0);
}

TEST_F(OverlayLines, TheEmergencyBlinkHidesTheOtherBottomLines) {
    dunBuildShipSystems();
    dunFindComponentByName(nullptr, "EMERG ACC")->value = 0.5f;
    gWorldDamageState.dunEmergencyInUse = 0xFF;
    gWorldSharedState.waypointCount = 3;
    gWorldSharedState.dunWaypointTotal = 4;
    gScriptMissionState.targetTime = 30000;
    SceneItem *source = Ship(0, 0, 6e8, 10);
    gScriptMissionState.ftlSource = source;
    gScriptMissionState.ftlSourceOn = 1;
    for (int32_t t : {1000, 1020, 1050, 1051, 1099}) {
        gWorldSharedState.missionClock = t;
        Frame();
        const bool blink = t % 100 > 50;
        EXPECT_EQ(Find("ON EMERGENCY POWER: 10 SECONDS LEFT") != nullptr, blink) << t;
        EXPECT_EQ(Find("Waypoints left: 3") != nullptr, !blink) << t;
        EXPECT_EQ(Find("Time Left") != nullptr, !blink) << t;
        EXPECT_EQ(Find("FTL Signal Strength at 25.00%") != nullptr, !blink) << t;
        if (!blink) {
            EXPECT_EQ(Find("Waypoints left")->y, 479 - 36);
            EXPECT_EQ(Find("Time Left")->y, 479 - 48);  // a row up with the waypoints
        }
    }
    // The waypoint line waits until the first waypoint is passed; the FTL
    // signal needs its source in the ship's star system.
    gWorldDamageState.dunEmergencyInUse = 0;
    gWorldSharedState.waypointCount = 4;
    source->systemNumber = uint16_t(player->systemNumber + 1);
    gWorldSharedState.missionClock = 1000;
    Frame();
    EXPECT_EQ(Find("Waypoints"), nullptr);
    EXPECT_EQ(Find("FTL"), nullptr);
    EXPECT_EQ(Find("Time Left")->y, 479 - 36);
    gScriptMissionState.ftlSource = nullptr;
    gScriptMissionState.ftlSourceOn = 0;
    gWorldSharedState.waypointCount = -1;
    gScriptMissionState.targetTime = 0;
}

TEST_F(OverlayLines, TheWingPanel) {
    SceneItem *lance = Ship(0, 0, 100000, 100), *pike = Ship(0, 0, 120000, 100);
    lance->sim->shipInfo->name = "Lance";
    pike->sim->shipInfo->name = "Pike";
    gScriptMissionState.textSlots[19] = "Wing: 2 Formate";
    // The menu open: its prompt.
    gGuiCockpitState.wingMenuOpen = 1;
    Frame();
    ASSERT_NE(Find("Wing: 2 Formate"), nullptr);
    EXPECT_EQ(Find("Wing: 2 Formate")->x, 86);
    EXPECT_EQ(Find("Wing: 2 Formate")->y, 41);
    gGuiCockpitState.wingMenuOpen = 0;
    // Choosing one wingman: the heading and the members.
    ASSERT_TRUE(dunai_AddWingman(lance));
    ASSERT_TRUE(dunai_AddWingman(pike));
    gGuiCockpitState.wingSingleSelect = 1;
    Frame();
    ASSERT_NE(Find("Wing\n"), nullptr);
    EXPECT_EQ(Find("Wing\n")->text, "Wing\n1 - Lance\n2 - Pike\n");
    EXPECT_EQ(Find("Wing\n")->y, 41);
    gGuiCockpitState.wingSingleSelect = 0;
    // A command given: each wingman's command while the count-down runs.
    gAiState.dunWing[0].lastCommand = 1;
    gAiState.dunWingDisplayTimer = kWingDisplayTicks;
    Frame();
    const Line *commands = Find("Wing: forming on you");
    ASSERT_NE(commands, nullptr);
    EXPECT_EQ(commands->text, "Wing: forming on you\nWing: standing by\n");
    EXPECT_EQ(commands->x, 86);
    EXPECT_EQ(commands->y, 53);
    gAiState.dunWingDisplayTimer = 0;
    Frame();
    EXPECT_EQ(Find("Wing"), nullptr);
    // No texts and no wing: nothing, and no crash.
    WorldSetGuiHooks(nullptr);
    gScriptMissionState.textSlots[19] = nullptr;
    for (uint8_t menu : {0, 1}) {
        gGuiCockpitState.wingMenuOpen = menu;
        gGuiCockpitState.wingSingleSelect = 1 - menu;
        gAiState.dunWingDisplayTimer = 100;
        Frame();
        EXPECT_EQ(Find("Wing"), nullptr);
    }
    dunai_ResetWing();
    gGuiCockpitState.wingMenuOpen = gGuiCockpitState.wingSingleSelect = 0;
    gAiState.dunWingDisplayTimer = 100;
    Frame();
    EXPECT_EQ(Find("Wing"), nullptr);
}

TEST_F(OverlayLines, TheMissileListNamesTheIdentifiedAndKeepsAboveTheBottomLine) {
    SceneItem *goal = Ship(0, 0, 150000000, 100);
    SceneItem *known = Ship(0, 0, 0, 10), *unknown = Ship(0, 0, 0, 10);
    known->sim->shipInfo->name = "SEEKER";
    unknown->sim->shipInfo->name = "MYSTERY";
    known->avatar->flags |= 0x100;
    unknown->avatar->flags |= 0x100;
    AddContact(known, 1, 0x100);
    AddContact(unknown, 1, 0x400);
    for (int i = 0; i < 7; ++i) hudListMissile(i % 2 ? unknown : known, goal, 0);
    Frame();
    EXPECT_EQ(Rows("MSL "), 5);
    EXPECT_EQ(Rows("SEEKER"), 3);
    EXPECT_EQ(Rows("MYSTERY"), 0);
    EXPECT_EQ(Rows("R: 1.5KK"), 5);
    EXPECT_EQ(Find("MSL 1")->x, 639 - 300);
    EXPECT_EQ(Find("MSL 1")->y, 479 - 34 - 40);
    EXPECT_EQ(Find("SEEKER")->x, 639 - 250);
    EXPECT_EQ(Find("R: 1.5KK")->x, 639 - 140);
    EXPECT_EQ(gHud.hudMissileCount, 0);
    // A bottom line reaching under the list: the list goes above it.
    gScriptMissionState.textSlots[1] = nullptr;
    gScriptMissionState.targetTime = 30000;
    hudListMissile(known, goal, 0);
    std::string wide(100, 'w');
    gWorldSharedState.waypointCount = 2;
    gWorldSharedState.dunWaypointTotal = 3;
    Frame();
    EXPECT_EQ(Find("Time Left")->y, 479 - 48);
    EXPECT_EQ(Find("MSL 1")->y, 479 - 48 - kHudTextRow);
    gScriptMissionState.targetTime = 0;
    gWorldSharedState.waypointCount = -1;
}

TEST_F(OverlayLines, TheDebugReadouts) {
    // Level 1: the frame figures on the right.
    gHud.HudDebugLevel = 1;
    gCoreState.frame.dunFrameStep = 0;
    Frame();
    ASSERT_NE(Find("100"), nullptr);
    EXPECT_EQ(Find("100")->x, 639 - 20);
    EXPECT_EQ(Find("100")->y, 16);
    ASSERT_NE(Find("MINMAX: "), nullptr);
    EXPECT_EQ(Find("MINMAX: ")->x + int(Find("MINMAX: ")->text.size()) * 6, 639 - 2);
    // Level 2: the selected contact's ship, fifteen lines in its colour
    // with the altitude inside a well, and the second column.
    gCoreState.frame.dunFrameStep = 10;
    gHud.HudDebugLevel = 2;
    SceneItem *ship = Ship(0, 0, 50000, 100);
    ship->sim->shipInfo->name = "Kestrel";
    ship->avatar->flags |= 0x800;
    SceneItem *nav = Ship(0, 0, 90000, 100), *weapon = Ship(0, 0, 70000, 100);
    nav->sim->shipInfo->name = "Beacon";
    weapon->sim->shipInfo->name = "Lantern";
    ship->sim->target = nav;
    ship->sim->goal = weapon;
    ship->flags |= SceneFlag::InGravityWell;
    ship->sim->gravity.depth = 1234567;
    gAiState.dunCurrentContact = &AddContact(ship, 0, 0x800);
    Frame();
    const char *const lines[] = {
        "SHIP: Kestrel", "ORDER: No Order",    "STATE: ",     "SUBSTATE: ", "NAVTARGET: Beacon", "WEPTARGET: Lantern",
        "AVOID: NONE",   "AVOID IGNORE: NONE", "DAMAGE: 100", "THR",        "SPEED 0 m/s",       "YPR 0 0 0",
        "LOCAL 0 0 0",   "FORCE 0 0 0",        "ALT: 12.3 KM"};
    for (int i = 0; i < 15; ++i) {
        const Line *l = Find(lines[i]);
        ASSERT_NE(l, nullptr) << lines[i];
        EXPECT_EQ(l->x, 48) << lines[i];
        EXPECT_EQ(l->y, 16 + 10 * i) << lines[i];
        EXPECT_EQ(l->colour, 223) << lines[i];
    }
    ASSERT_NE(Find("X "), nullptr);
    EXPECT_EQ(Find("X ")->x, 639 * 3 / 4 + 4);
    EXPECT_EQ(Find("X ")->y, 28);
    // No ship record: no read-out.
    gAiState.dunCurrentContact = nullptr;
    player->sim->shipInfo = nullptr;
    Frame();
    EXPECT_EQ(Find("SHIP"), nullptr);
    gHud.HudDebugLevel = 0;
}

TEST_F(OverlayLines, TheLagrangePointDestination) {
    static char name[] = "Tamsin L4";
    BodyRecord lp{};
    lp.name = name;
    // No status bit: the text at the command station only, hidden by a
    // warning, a row lower under the altitude.
    gWorldSharedState.StationId = Station::Nav;
    Frame();
    EXPECT_EQ(Find("NO DEST LP"), nullptr);
    gWorldSharedState.StationId = Station::Com;
    Frame();
    ASSERT_NE(Find("NO DEST LP"), nullptr);
    EXPECT_EQ(Find("NO DEST LP")->x, 639 - 8 - 10 * 6);
    EXPECT_EQ(Find("NO DEST LP")->y, 20);
    gWorldSharedState.dunTargetLpBody = &lp;
    player->flags |= SceneFlag::InGravityWell;
    Frame();
    ASSERT_NE(Find("LP DEST: Tamsin L4"), nullptr);
    EXPECT_EQ(Find("LP DEST: Tamsin L4")->y, 20 + kHudTextRow);
    player->flags &= ~SceneFlag::InGravityWell;
    player->sim->flags |= SimFlag::Shielded;
    Frame();
    EXPECT_NE(Find("SHIELD"), nullptr);
    EXPECT_EQ(Find("LP DEST"), nullptr);
    // A status bit: the box with its icons at any station, the text under it.
    static uint8_t off[18 * 12], on[18 * 12];
    std::fill(off, off + sizeof off, 20);
    std::fill(on, on + sizeof on, 30);
    static Raster dark{off, 18, 12, 0, 0, 18, 1}, lit{on, 18, 12, 0, 0, 18, 1};
    for (int i = 0; i < 5; ++i) gGuiSharedState.autopilotIcons[i] = &dark, gGuiSharedState.autopilotIcons[5 + i] = &lit;
    gWorldSharedState.StationId = Station::Nav;
    gWorldUniverseState.dunLpStatus = LpStatus::Drive | LpStatus::Aligned;
    Clear();
    Frame();
    ASSERT_NE(Find("LP DEST: Tamsin L4"), nullptr);
    EXPECT_EQ(Find("LP DEST: Tamsin L4")->y, 45);
    EXPECT_EQ(CountIn(C(64), 639 - 101, 6, 639 - 7, 6), 95);
    EXPECT_EQ(CountIn(30, 639 - 100, 8, 639 - 100 + 17, 19), 18 * 12);
    EXPECT_EQ(CountIn(20, 639 - 100 + 19, 8, 639 - 100 + 19 + 17, 19), 18 * 12);
    EXPECT_EQ(CountIn(30, 639 - 100 + 57, 8, 639 - 100 + 57 + 17, 19), 18 * 12);
    for (Raster *&icon : gGuiSharedState.autopilotIcons) icon = nullptr;
    player->sim->flags &= ~SimFlag::Shielded;
}

// The clock and the destination are written without the C library's
// formatter: they read as it writes them, over the clock's range and a
// name longer than the line's room.
TEST_F(OverlayLines, TheClockAndTheDestinationReadAsPrintfWritesThem) {
    for (int32_t t : {0, 99, 1000, 5999, 6000, 6099, 72 * 6000 + 5900, INT32_MAX, -1, -150, -6001, INT32_MIN}) {
        gWorldSharedState.missionClock = t;
        Frame();
        char want[32];
        std::snprintf(want, sizeof want, "T: %i:%02i", t / 6000, (t / 100) % 60);
        ASSERT_NE(Find("T: "), nullptr) << t;
        EXPECT_EQ(Find("T: ")->text, want) << t;
    }
    static char name[200];
    std::fill(name, name + sizeof name - 1, 'L');
    BodyRecord lp{};
    lp.name = name;
    gWorldSharedState.StationId = Station::Com;
    gWorldSharedState.dunTargetLpBody = &lp;
    Frame();
    ASSERT_NE(Find("LP DEST: LLL"), nullptr);
    EXPECT_EQ(Find("LP DEST: LLL")->text, "LP DEST: " + std::string(127 - 9, 'L'));
}

TEST_F(OverlayLines, TheAmmunitionCount) {
    Sim *s = player->sim;
    auto weapon = [&](uint32_t flags, int16_t type, int loose, int perRack, int racks, float charge = 0) {
        Weapon *w = dunAllocWeapon();
        w->flags = WeaponFlag::InUse | flags;
        w->typeNumber = type;
        w->rounds[0] = uint16_t(loose), w->rounds[1] = uint16_t(perRack), w->rounds[2] = uint16_t(racks);
        w->charge = charge;
        w->next = s->weapons;
        s->weapons = w;
        return w;
    };
    int count = -1, colour = -1;
    EXPECT_FALSE(hudAmmunition(s, &count, &colour));  // no weapon
    Weapon *seeker = weapon(WeaponFlag::Missile, 3, 4, 4, 2);
    weapon(WeaponFlag::Missile, 3, 1, 4, -1);  // a negative rack count counts no racks
    weapon(WeaponFlag::Missile, 4, 9, 9, 9);   // another kind
    Weapon *beam = weapon(WeaponFlag::AutoFire, 0, 0, 0, 0);
    Weapon *charged = weapon(WeaponFlag::AutoFire | WeaponFlag::Charge, 1, 0, 0, 0, 3.7f);
    struct Case {
        Weapon *current;
        bool shown;
        int count, colour;
    } const cases[] = {{seeker, true, 4 + 8 + 1, 97}, {beam, false, 0, 0}, {charged, true, 3, 160}};
    for (const Case &c : cases) {
        s->currentWeapon = c.current;
        EXPECT_EQ(hudAmmunition(s, &count, &colour), c.shown);
        if (!c.shown) continue;
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(colour, c.colour);
    }
    const struct {
        float charge;
        int count, colour;
    } bands[] = {{5, 5, 97}, {4.9f, 4, 160}, {3, 3, 160}, {2.5f, 2, 64}, {-8, 0, 64}};
    s->currentWeapon = charged;
    for (const auto &b : bands) {
        charged->charge = b.charge;
        ASSERT_TRUE(hudAmmunition(s, &count, &colour));
        EXPECT_EQ(count, b.count) << b.charge;
        EXPECT_EQ(colour, b.colour) << b.charge;
    }
    // On screen: at the lower left, 7 higher in the full-screen view.
    s->currentWeapon = seeker;
    Frame();
    ASSERT_NE(Find("13"), nullptr);
    EXPECT_EQ(Find("13")->x, 14);
    EXPECT_EQ(Find("13")->y, 479 - 38);
    gPresentState.guiFullScreen = 1;
    Frame();
    EXPECT_EQ(Find("13")->y, 479 - 45);
}

TEST_F(OverlayLines, TheLdsChargeAndTheDriveLabel) {
    Sim *s = player->sim;
    s->flight = &s->shipInfo->current;
    s->flight->p300 = 300;
    float value = 0, maximum = 0;
    EXPECT_FALSE(hudLdsCharge(s, &value, &maximum));
    s->ldsRamp = 200;  // spinning up: a third done
    ASSERT_TRUE(hudLdsCharge(s, &value, &maximum));
    EXPECT_EQ(value, 100.0f);
    EXPECT_EQ(maximum, 300.0f);
    s->ldsRamp = -40;  // dropping out
    ASSERT_TRUE(hudLdsCharge(s, &value, &maximum));
    EXPECT_EQ(value, 40.0f);
    EXPECT_EQ(maximum, 100.0f);
    Frame();
    ASSERT_NE(Find("LDS INIT"), nullptr);
    EXPECT_EQ(Find("LDS INIT")->x, 26);
    EXPECT_EQ(Find("LDS INIT")->y, 18);
    // Under a warning it goes a row lower.
    s->flags |= SimFlag::Shielded;
    Frame();
    EXPECT_EQ(Find("LDS INIT")->y, 18 + kHudTextRow);
    s->flags &= ~SimFlag::Shielded;
    s->ldsRamp = 0;
    // The drive's label from its sixth character; a short or missing text
    // shows nothing.
    EXPECT_STREQ(hudTextFrom("Mode:LDS", 5), "LDS");
    EXPECT_STREQ(hudTextFrom("Mode:", 5), "");
    EXPECT_STREQ(hudTextFrom("Mod", 5), "");
    EXPECT_STREQ(hudTextFrom(nullptr, 5), "");
    // The label is the text from its sixth character whatever stands in
    // front of it: a caption a letter longer than "Mode:" leaves its colon.
    const struct {
        const char *text, *label;
    } drives[] = {{"Mode:CROISIERE", "CROISIERE"}, {"Flug:REISE", "REISE"}, {"Modus:REISE", ":REISE"},
                  {"Mode : CRUISE", ": CRUISE"},   {"Modus:", ":"},         {nullptr, ""}};
    for (const auto &d : drives) EXPECT_STREQ(hudTextFrom(d.text, 5), d.label) << (d.text ? d.text : "null");
    gScriptMissionState.textSlots[52] = "Modus:REISE";
    s->flightMode = 1;
    gPresentState.guiFullScreen = 1;
    Frame();
    EXPECT_NE(Find(":REISE"), nullptr);
    gScriptMissionState.textSlots[51] = "Mode:THRUST";
    gScriptMissionState.textSlots[52] = "Mod";
    gPresentState.guiFullScreen = 1;
    s->flightMode = 0;
    Frame();
    ASSERT_NE(Find("THRUST"), nullptr);
    EXPECT_EQ(Find("THRUST")->x, 13);
    EXPECT_EQ(Find("THRUST")->y, 479 - 35);
    s->flightMode = 1;
    Frame();
    EXPECT_EQ(Find("THRUST"), nullptr);
    EXPECT_EQ(Find("Mod"), nullptr);
}

// Every source the overlay reads may be missing: no ship record, no weapon,
// no symbols, no texts, an empty wing, no font; at every debug level, in
// both views and both drives, nothing crashes.
TEST_F(OverlayLines, EveryOptionalSourceMayBeMissing) {
    player->sim->shipInfo = nullptr;
    player->sim->flight = nullptr;
    gAiState.dunCurrentContact = &AddContact(Ship(0, 0, 50000, 100));
    gGuiCockpitState.wingMenuOpen = 1;
    gScriptDialogueState.scriptPrompt = {300, 0, 5, 0};
    gScriptDialogueState.hudStringSlot = 301;
    gWorldUniverseState.dunLpStatus = 0x1F;
    gPresentState.p3d.zoomFactor = 3;
    for (BitmapFont *font : {&this->font, static_cast<BitmapFont *>(nullptr)}) {
        gHud.HudFont = font;
        for (int16_t level = 0; level < 4; ++level) {
            gHud.HudDebugLevel = level;
            for (uint8_t full : {0, 1}) {
                gPresentState.guiFullScreen = full;
                player->sim->flags ^= SimFlag::Lds;
                hudDrawCockpitOverlay();
                player->sim->flags ^= SimFlag::Lds;
                hudDrawCockpitOverlay();
            }
        }
    }
    EXPECT_EQ(Find("Wing"), nullptr);
    gWorldObjectsState.dunControlledObject = nullptr;
    gAiState.dunCurrentContact = nullptr;
    hudDrawCockpitOverlay();
    gWorldObjectsState.dunControlledObject = player;
    gPresentState.p3d.zoomFactor = 1;
    gHud.HudDebugLevel = 0;
    gHud.HudFont = &font;
}

TEST_F(OverlayLines, TheCaptionTakesTheTopRow) {
    gScriptMissionState.textSlots[37] = "ZOOM";
    gScriptMissionState.textSlots[221] = "Score: %i";
    gScriptDialogueState.hudStringSlot = 221;
    // The zoom names the full-screen view, above the HUD text's row there.
    gPresentState.guiFullScreen = 1;
    gGuiCockpitState.zoomValue = 1.0f;
    Frame();
    ASSERT_NE(Find("ZOOM"), nullptr);
    EXPECT_EQ(Find("ZOOM")->y, 16);
    EXPECT_EQ(Find("ZOOM")->x, CentreOf("ZOOM"));
    EXPECT_EQ(Find("Score: 0")->y, 28);
    gGuiCockpitState.zoomValue = 0.0f;
    Frame();
    EXPECT_EQ(Find("ZOOM"), nullptr);
    EXPECT_EQ(Find("Score: 0")->y, 28);
    // The director's caption, and at the first debug level its event.
    SceneItem *raider = Ship(0, 0, 50000, 100);
    raider->sim->shipInfo->className = "Raider Kestrel";
    gPresentState.cinematicView = 1;
    gPresentState.eventRow = 12;
    gPresentState.cinematicHold = 300;
    gHud.HudCaption = "CHASE";
    gHud.HudCaptionObject = raider;
    gPresentState.cinematicSubject = raider;
    gHud.HudDebugLevel = 1;
    Frame();
    ASSERT_NE(Find("DIRECTOR - CHASE - Raider Kestrel"), nullptr);
    ASSERT_NE(Find("D_SCRIPTED - 300"), nullptr);
    EXPECT_EQ(Find("D_SCRIPTED - 300")->x, 319);
    EXPECT_EQ(Find("D_SCRIPTED - 300")->y, 28);
    // Camera routines set the caption every frame: gone on the next.
    Frame();
    EXPECT_EQ(Find("DIRECTOR"), nullptr);
    gPresentState.cinematicView = 0;
    gPresentState.cinematicSubject = nullptr;
    gHud.HudDebugLevel = 0;
}

TEST_F(OverlayLines, ThePlayerCamerasLabelIsTheFullScreenCaption) {
    player->sim->shipInfo->className = "Corvette";
    SceneItem *raider = HudTest::Ship(0, 0, 50000, 100);
    raider->sim->shipInfo->className = "Raider Kestrel";
    SceneItem *cam = Object(0, 0, -5000);
    gWorldObjectsState.dunPlayerCamera = cam;
    gPresentState.guiFullScreen = 1;
    struct Case {
        const char *what;
        void (*routine)(SceneItem *);
        bool cinematic;
        const char *caption;
    } const cases[] = {
        {"normal", CameraPlayer, false, "PLAYER - Corvette"},
        {"external", CameraTrack, false, "TRACK - Corvette"},
        {"drifting", CameraDriftTrack, false, "TRACK - Corvette"},
        {"chase", CameraChase, false, "CHASE - Corvette"},
        {"contact", CameraContact, false, "CONTACT - Raider Kestrel"},
        {"docking, no port: the chase", CameraTargetFromShip, false, "CHASE - Corvette"},
        {"missile, none flying: the chase", CameraExternalSmooth, false, "CHASE - Corvette"},
        {"docking, by the port", CameraTargetFromShip, false, "TARGET - Corvette"},
        {"weapon", CameraWeapon, false, "WEAPON - Corvette"},
        {"director's chase", CameraChase, true, "DIRECTOR - CHASE - Raider Kestrel"},
        {"director's track", CameraTrack, true, "DIRECTOR - TRACK - Raider Kestrel"},
    };
    DockingPort port{};
    for (const Case &c : cases) {
        player->sim->shipInfo->ports = std::string(c.what) == "docking, by the port" ? &port : nullptr;
        gPresentState.contactSubject = raider;
        gPresentState.cinematicView = c.cinematic;
        gPresentState.cinematicSubject = c.cinematic ? raider : nullptr;
        c.routine(cam);
        Frame();
        const Line *line = Find(c.caption);
        ASSERT_NE(line, nullptr) << c.what;
        EXPECT_EQ(line->text, c.caption) << c.what;
        EXPECT_EQ(line->y, 16) << c.what;
        EXPECT_EQ(line->x, CentreOf(c.caption)) << c.what;
        // The label is spent: the next frame without the routine has none.
        Frame();
        EXPECT_EQ(Find(c.caption), nullptr) << c.what;
    }
    // The director names the event's object, "---" without one.
    gPresentState.cinematicSubject = nullptr;
    CameraTrack(cam);
    Frame();
    EXPECT_NE(Find("DIRECTOR - TRACK - ---"), nullptr);
    gPresentState.cinematicView = 0;
    // Outside the full-screen view there is no caption.
    gPresentState.guiFullScreen = 0;
    CameraChase(cam);
    Frame();
    EXPECT_EQ(Find("CHASE"), nullptr);
    gPresentState.guiFullScreen = 1;
    // Another camera than the player's names nothing.
    SceneItem *other = Object(0, 0, -9000);
    CameraChase(other);
    Frame();
    EXPECT_EQ(Find("CHASE"), nullptr);
    // A label whose camera was freed before the HUD drew is never read.
    CameraChase(cam);
    dunDeleteSceneItem(cam);
    Frame();
    EXPECT_EQ(Find("CHASE"), nullptr);
    // Nor is the ship name of a freed object.
    SceneItem *cam2 = Object(0, 0, -5000);
    gWorldObjectsState.dunPlayerCamera = cam2;
    CameraContact(cam2);
    dunDeleteSceneItem(raider);
    Frame();
    ASSERT_NE(Find("CONTACT"), nullptr);
    EXPECT_EQ(Find("CONTACT")->text, "CONTACT");
    // A caption wider than the view starts at its left edge and is cut at
    // the right one (the view's clip).
    player->sim->shipInfo->className =
        "A Very Long Class Name Of A Ship That Runs Well Past The Right Edge Of A Six Hundred And Forty Pixel View";
    CameraChase(cam2);
    Frame();
    ASSERT_NE(Find("CHASE - A Very"), nullptr);
    EXPECT_EQ(Find("CHASE - A Very")->x, 0);
    EXPECT_EQ(hudCaptionX(6), 316);
    EXPECT_EQ(hudCaptionX(2000), 0);
    gPresentState.contactSubject = nullptr;
    gWorldObjectsState.dunPlayerCamera = nullptr;
    gPresentState.guiFullScreen = 0;
}

}  // namespace

// ---- Every line at once, in the game's own font ----------------------------------------------

// Each text's inked box when drawn alone, clipped as the overlay clips it.
struct Inked {
    std::string text;
    int left, top, right, bottom;
};

class OverlayCrowd : public OverlayLines {
protected:
    std::vector<uint8_t> bfont;
    Weapon gun{};
    SceneItem *names[kHudContactRows] = {};
    void SetUp() override {
        OverlayLines::SetUp();
        // The game's HUD font: its real widths and heights decide what meets.
        const std::filesystem::path old = std::filesystem::current_path();
        std::filesystem::current_path(ruvotest::SampleDataRoot());
        osFlushPathCache();
        const char *file = "vek\\resource\\fonts\\bfont.fon";
        bfont.resize(FonFontSize(file) + 16);
        uint32_t size = uint32_t(bfont.size());
        void *loaded = LoadFonFont(file, bfont.data(), &size);
        std::filesystem::current_path(old);
        osFlushPathCache();
        ASSERT_NE(loaded, nullptr);
        gHud.HudFont = static_cast<BitmapFont *>(loaded);
    }
    void TearDown() override {
        gGuiSharedState.feedShowing = 0;
        gGuiSharedState.feedFont = nullptr;
        gHud.HudFont = nullptr;
        OverlayLines::TearDown();
    }
    // Every line the overlay may show in flight, and the seven contact rows.
    void EverythingOn() {
        gScriptMissionState.textSlots[221] = "Score: %i";
        gScriptMissionState.textSlots[222] =
            "Press %s to fire the beam cannon: the brackets show where it points, the ring marks the "
            "raider and the diamond where to aim";
        gScriptMissionState.textSlots[19] = "Wing: 1 Attack  2 Formate  3 Hold";
        gScriptMissionState.textSlots[51] = "Mode:CRUISE";
        gScriptDialogueState.hudStringSlot = 221;
        gScriptDialogueState.scriptPrompt = {222, 0, -1, 0};
        gWorldSharedState.StationId = Station::Com;
        player->sim->flags |= SimFlag::NoDriftDamping | SimFlag::LdsBlocked;
        player->flags |= SceneFlag::InGravityWell;
        player->sim->gravity.depth = 123400000;
        player->sim->ldsRamp = 1;
        player->sim->flight = &player->sim->shipInfo->current;
        player->sim->flight->p300 = 10;
        gun.rounds[0] = 50;
        player->sim->weapons = &gun;
        gCoreState.frame.dunGameClock = 150;  // the LDS inhibit warning blinks on
        gCoreState.frame.dunTimeScale = 2.0f;
        dunBuildShipSystems();
        gWorldDamageState.dunEngineeringShip = player;
        gWorldSharedState.waypointCount = 3;
        gWorldSharedState.dunWaypointTotal = 4;
        gScriptMissionState.targetTime = 30000;
        gGuiCockpitState.wingMenuOpen = 1;
        SceneItem *goal = Ship(0, 0, 150000000, 100);
        SceneItem *seeker = Ship(0, 0, 0, 10);
        seeker->sim->shipInfo->name = "SEEKER";
        seeker->avatar->flags |= 0x100;
        AddContact(seeker, 1, 0x100);
        for (int i = 0; i < kHudMissileShown; ++i) hudListMissile(seeker, goal, 0);
        guiDisplayMessage("Objective complete: Destroy the raider Kestrel before it reaches Kelv Station", 500);
        static const char *const kNames[kHudContactRows] = {
            "Practice Drone Three", "Practice Drone Two", "Kelv Station",    "Raider Kestrel",
            "Courier Vessar",       "Lagrange Beacon 4",  "Freighter Tamsin"};
        for (int i = 0; i < kHudContactRows; ++i) {
            names[i] = Ship(0, 0, 1e5 * (i + 1), 100);
            names[i]->sim->shipInfo->name = kNames[i];
            gHud.hudContactRows[i] = {int16_t(i), &AddContact(names[i], 1, 0x100, 9.9e6f)};
        }
    }
    // The feed showing three typed lines.
    void FeedShowing() {
        guiTextFeedInit();
        const char typed[] = "0:10 Wingman - Kestrel is hailing us.\nYou have six minutes.\nYour wingman waits.";
        std::memcpy(gGuiSharedState.feed.chars, typed, sizeof typed);
        gGuiSharedState.feed.write = int16_t(sizeof typed - 1);
        gGuiSharedState.feedFont = gHud.HudFont;
        gGuiSharedState.feedShowing = 1;
    }
    // The feed's lines where the main view draws them, by its drawing rule.
    void AddFeed(std::vector<Inked> &out) const {
        int x, y, w, h;
        guiFeedPlacement(gPresentState.HudViewRect.left, gPresentState.HudViewRect.top,
                         gPresentState.HudViewRect.right - gPresentState.HudViewRect.left + 1, &x, &y, &w, &h);
        const int line = gGuiSharedState.feedFont->lineHeight;
        int width = 0, lines = 1;
        std::string one;
        for (const char *c = gGuiSharedState.feed.chars;; ++c) {
            if (*c == '\n' || !*c) {
                width = std::max(width, hudOverlayTextWidth(one.c_str()));
                one.clear();
                if (!*c) break;
                ++lines;
            } else {
                one += *c;
            }
        }
        out.push_back({"(the feed)", x + 4, y + 4, x + 4 + width, y + line + 4 + (lines - 1) * line + line / 4});
    }
    // One frame's texts, each drawn alone into a clear surface.
    std::vector<Inked> Drawn() {
        gLines.clear();
        hudDrawCockpitOverlay();
        if (!gPresentState.guiFullScreen) hudDrawContactRows();
        std::vector<Inked> out;
        gfxtest::Canvas alone(640, 480, 1);
        for (const Line &l : gLines) {
            std::fill(alone.bytes.begin(), alone.bytes.end(), 0);
            int x = l.x, y = l.y;
            dunDrawText(&alone.s, &x, &y, l.text.c_str(), gHud.HudFont, l.colour ? l.colour : 1, &l.clip);
            Inked box = {l.text, 640, 480, -1, -1};
            for (int py = 0; py < 480; ++py)
                for (int px = 0; px < 640; ++px)
                    if (alone.At(px, py))
                        box.left = std::min(box.left, px), box.top = std::min(box.top, py),
                        box.right = std::max(box.right, px), box.bottom = std::max(box.bottom, py);
            if (box.right >= 0) out.push_back(box);
        }
        if (gGuiSharedState.feedShowing) AddFeed(out);
        return out;
    }
    static void ExpectApart(const std::vector<Inked> &texts, const char *what) {
        for (size_t i = 0; i < texts.size(); ++i)
            for (size_t j = i + 1; j < texts.size(); ++j) {
                const Inked &a = texts[i], &b = texts[j];
                const bool meet = a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
                EXPECT_FALSE(meet) << what << ": \"" << a.text << "\" (" << a.left << "," << a.top << ")-(" << a.right
                                   << "," << a.bottom << ") meets \"" << b.text << "\" (" << b.left << "," << b.top
                                   << ")-(" << b.right << "," << b.bottom << ")";
            }
    }
    bool Shows(const std::vector<Inked> &texts, const std::string &start) const {
        for (const Inked &t : texts)
            if (t.text.find(start) != std::string::npos) return true;
        return false;
    }
};

TEST_F(OverlayCrowd, EveryLineAtOnceKeepsClearOfTheOthersAt640x480) {
    EverythingOn();
    BodyRecord lagrange{};
    char lagrangeName[] = "Tamsin L4";
    lagrange.name = lagrangeName;
    const struct {
        const char *what;
        bool fullScreen, feed;
        int32_t clock;       // the emergency line shows in the second half of a second
        uint32_t gameClock;  // the LDS inhibit warning in the second half of two seconds
        uint8_t lpBits;      // the destination's box with its status icons
        bool emergency;
        bool speaker;  // a dialogue line plays: the speaker's box at the top right
    } cases[] = {
        {"station view", false, false, 1000, 150, 0, false, false},
        {"station view, no warning", false, false, 1000, 50, 0, false, false},
        {"station view, the destination's box", false, false, 1000, 50, 0x5, false, false},
        {"station view, emergency power", false, false, 1060, 150, 0, true, false},
        {"station view, the feed typing", false, true, 1000, 150, 0, false, false},
        {"station view, the feed typing, no warning", false, true, 1000, 50, 0x5, false, false},
        {"station view, a speaker", false, true, 1000, 50, 0, false, true},
        {"full screen", true, false, 1000, 150, 0, false, false},
        {"full screen, the destination's box", true, false, 1000, 50, 0x5, false, false},
        {"full screen, the feed typing", true, true, 1000, 150, 0, false, false},
        {"full screen, a speaker and the destination's box", true, true, 1000, 50, 0x5, false, true},
        {"full screen, a speaker over the scrolling prompt", true, false, 1000, 50, 0, false, true},
    };
    DialogueRecord line{};
    for (const auto &c : cases) {
        gPresentState.guiFullScreen = c.fullScreen;
        gPresentState.HudViewRect = {0, 0, 639, int16_t(c.fullScreen ? 479 : 335)};
        gWorldSharedState.missionClock = c.clock;
        gCoreState.frame.dunGameClock = c.gameClock;
        gWorldUniverseState.dunLpStatus = c.lpBits;
        gWorldSharedState.dunTargetLpBody = c.lpBits ? &lagrange : nullptr;
        gWorldDamageState.dunEmergencyInUse = c.emergency ? 0xFF : 0;
        if (EngComponent *e = dunFindComponentByName(nullptr, "EMERG ACC")) e->value = 0.5f;
        if (c.feed) FeedShowing();
        else gGuiSharedState.feedShowing = 0;
        gHud.hudMissileCount = 0;
        for (int i = 0; i < kHudMissileShown; ++i) hudListMissile(gHud.hudMissiles[0].missile, nullptr, 0);
        guiDisplayMessage("Objective complete: Destroy the raider Kestrel before it reaches Kelv Station", 500);
        gScriptDialogueState.dialogueQueue = c.speaker ? &line : nullptr;
        std::vector<Inked> texts = Drawn();
        gScriptDialogueState.dialogueQueue = nullptr;
        // The box shows over the view without panels; at a station the arm shows the speaker.
        if (c.speaker && c.fullScreen)
            texts.push_back({"(the speaker's box)", 640 - 160, 10, 640 - 160 + 139, 10 + 119});
        if (c.speaker && !c.fullScreen) {
            EXPECT_LT(Find("NO DEST LP")->y, 60) << c.what;
        }
        // All there: the checks below see every line.
        for (const char *start : {"Score: 0", "LATERAL THR", "T: 0:10", "Objective complete", "MSL 5",
                                  "ALT: ", "LDS INIT", "TIME x2", "50", "Wing: 1"})
            EXPECT_TRUE(Shows(texts, start)) << c.what << ": " << start;
        const bool warning = c.gameClock % 200 > 100;
        EXPECT_EQ(Shows(texts, "LDS INHIBIT"), warning) << c.what;
        EXPECT_EQ(Shows(texts, "NO DEST LP"), !warning && !c.lpBits) << c.what;
        EXPECT_EQ(Shows(texts, "LP DEST: Tamsin L4"), c.lpBits != 0) << c.what;
        EXPECT_EQ(Shows(texts, "Press"), !c.feed) << c.what;
        EXPECT_EQ(Shows(texts, "ON EMERGENCY POWER"), c.emergency) << c.what;
        EXPECT_EQ(Shows(texts, "Waypoints left"), !c.emergency) << c.what;
        EXPECT_EQ(Shows(texts, "Practice Drone Three"), !c.fullScreen) << c.what;
        EXPECT_EQ(Shows(texts, "CRUISE"), c.fullScreen) << c.what;
        ExpectApart(texts, c.what);
        // The destination's box stays clear of every text.
        if (c.lpBits)
            for (const Inked &t : texts) {
                const int right = gPresentState.HudViewRect.right, top = t.top, bottom = t.bottom;
                const Line *dest = nullptr;
                for (const Line &l : gLines)
                    if (l.text.rfind("LP DEST", 0) == 0) dest = &l;
                ASSERT_NE(dest, nullptr);
                const int boxTop = dest->y - 45 + 6, boxBottom = dest->y - 45 + 34;
                const bool meets =
                    t.left <= right - 6 && right - 102 <= t.right && top <= boxBottom && boxTop <= bottom;
                EXPECT_FALSE(meets) << c.what << ": the destination's box meets \"" << t.text << "\"";
            }
    }
}
