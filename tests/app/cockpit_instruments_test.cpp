// The cockpit's instruments in the whole game, headless, at 8 and 16 bits:
// in the first mission the weapon sight, the target sight and the lead
// marker are drawn in the raider's side colour and follow it, and the key
// prompt stands on one line inside the view; in the escort mission the wing
// panel shows the wing key's prompt, the wing's confirmations and its
// members; in the patrol the Lagrange-point destination's box and, deep in
// the planet's well, the altitude show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "RES/util.h"
#include "ai/ai_state.h"
#include "ai/brain/brain.h"
#include "ai/brain/wing.h"
#include "ai/combat/contacts.h"
#include "common/headless_mission.h"
#include "common/sample_root.h"
#include "core/core_state.h"
#include "core/options.h"
#include "gui/cockpit/cockpit.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/cockpit/keys.h"
#include "gui/feed.h"
#include "gui/shared_state.h"
#include "gui/widgets/widgets_state.h"
#include "gui/widgets/window.h"
#include "hud/drawing/draw.h"
#include "hud/hud.h"
#include "hud/hud_state.h"
#include "hud/overlay/overlay.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/platform_state.h"
#include "present/cameras.h"
#include "present/p3d.h"
#include "present/present_state.h"
#include "present/views.h"
#include "script/mission/mission.h"
#include "script/script_state.h"
#include "script/story/dialogue.h"
#include "world/flight/flight.h"
#include "world/mission_state.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/records.h"
#include "world/shared_state.h"
#include "world/universe/universe_state.h"

namespace {

struct Line {
    int x, y;
    std::string text;
};
std::vector<Line> gLines;
void Record(int x, int y, const char *text, int, const ClipRect *) { gLines.push_back({x, y, text}); }

class CockpitInstruments : public testing::TestWithParam<int> {
protected:
    std::unique_ptr<ruvotest::SampleRoot> root;
    bool running = false;
    void Start(const char *mission, int depth) {
        root = std::make_unique<ruvotest::SampleRoot>();
        gCoreState.options.optNoBrief = 0xFF;
        ASSERT_TRUE(ruvotest::StartHeadlessMission(mission, depth));
        running = true;
        dunSeedRand15(1);
        gHud.hudTextObserver = Record;
    }
    void TearDown() override {
        gCoreState.options.optDirector = 0;
        gCoreState.options.optOwnLines = 0xFF;
        gHud.HudDebugLevel = 0;
        gHud.hudTextObserver = nullptr;
        gPlatformState.KeyDownTable[0x2A] = 0;
        if (running) ruvotest::StopHeadlessMission();
        root.reset();
    }
    static void Turn() {
        gLines.clear();
        ruvotest::HeadlessTurn();
    }
    // A key, and the frame after it, whose overlay shows what it did.
    static void Key(int scan, int character) {
        KeyQueuePut(uint16_t(scan << 8 | character));
        Turn();
        Turn();
    }
    static unsigned At(int x, int y) {
        const Surface &s = gPlatformState.ScreenSurface;
        const uint8_t *p = s.pixels + size_t(y) * s.pitch;
        if (gCoreState.options.PixelDepth == 8) return p[x];
        uint16_t v;
        std::memcpy(&v, p + 2 * x, 2);
        return v;
    }
    // Pixels of a palette colour in a rectangle of the view.
    static int Count(int colour, int x0, int y0, int x1, int y1) {
        const unsigned c = hudPixelColour(colour);
        int n = 0;
        for (int y = std::max(y0, int(gPresentState.HudViewRect.top));
             y <= std::min(y1, int(gPresentState.HudViewRect.bottom)); ++y)
            for (int x = std::max(x0, int(gPresentState.HudViewRect.left));
                 x <= std::min(x1, int(gPresentState.HudViewRect.right)); ++x)
                n += At(x, y) == c;
        return n;
    }
    static const Line *Find(const std::string &start) {
        for (const Line &l : gLines)
            if (l.text.rfind(start, 0) == 0) return &l;
        return nullptr;
    }
    static void Snapshot(const std::string &what) {
        ruvotest::SnapshotScreen("instruments_" + what + "_" + std::to_string(gCoreState.options.PixelDepth));
    }
};

TEST_P(CockpitInstruments, TheSightsAndTheLeadMarkerFollowTheRaiderInItsColour) {
    Start("vek\\resource\\scripts\\missions\\mission01.scr", GetParam());
    SceneItem *raider = static_cast<SceneItem *>(GetScriptSymbolValue("Enemy"));
    ASSERT_NE(raider, nullptr);
    dunai_DefaultOrders(raider);
    for (int i = 0; i < 60 && !gHud.hudOpen; ++i) Turn();
    ASSERT_TRUE(gHud.hudOpen);
    ASSERT_NE(gGuiWidgetsState.guiMainView, nullptr);
    // The raider 300000 ahead of the player's ship, a little to the left,
    // crossing to the right.
    Sim *p = gWorldObjectsState.dunPlayerShip->sim;
    auto place = [&] {
        const float *m = p->matrix.m;
        raider->sim->position = {p->position.x + m[8] * 300000 - m[0] * 60000,
                                 p->position.y + m[9] * 300000 - m[1] * 60000,
                                 p->position.z + m[10] * 300000 - m[2] * 60000};
        raider->sim->velocity = {m[0] * 250000, m[1] * 250000, m[2] * 250000};
    };
    place();
    // T takes the nearest enemy as the target.
    Key(0x14, 't');
    ASSERT_EQ(p->goal, raider);
    ASSERT_NE(gAiState.dunCurrentContact, nullptr);
    ASSERT_EQ(gAiState.dunCurrentContact->object, raider);
    const int colour = hudSideColour(raider->avatar->flags);
    ASSERT_NE(colour, gHud.HudColour);
    std::vector<int> leads;
    for (int frame = 0; frame < 25; ++frame) {
        raider->sim->velocity = {p->matrix.m[0] * 250000, p->matrix.m[1] * 250000, p->matrix.m[2] * 250000};
        Turn();
        // The HUD's view is the main view's.
        ASSERT_EQ(gPresentState.HudViewRect.left, gGuiWidgetsState.guiMainView->rect[0]);
        ASSERT_EQ(gPresentState.HudViewRect.right, gGuiWidgetsState.guiMainView->rect[2]);
        HudSightMark sight{};
        ASSERT_TRUE(hudWeaponSight(&sight));
        EXPECT_EQ(sight.colour, colour);
        // The four brackets of the weapon sight and its centre pixel.
        EXPECT_GE(Count(colour, sight.x - 7, sight.y - 7, sight.x + 7, sight.y + 7), 30) << frame;
        // The target sight's ring round the centre, outside the brackets.
        const int cx = (gPresentState.HudViewRect.left + gPresentState.HudViewRect.right) / 2,
                  cy = (gPresentState.HudViewRect.top + gPresentState.HudViewRect.bottom) / 2;
        const int ring =
            Count(colour, cx - 14, cy - 14, cx + 14, cy + 14) - Count(colour, cx - 9, cy - 9, cx + 9, cy + 9);
        EXPECT_GE(ring, 40) << frame;
        // The lead marker ahead of the raider.
        int lx, ly;
        if (!hudLeadMarker(&lx, &ly)) continue;
        EXPECT_GE(Count(colour, lx - 7, ly - 7, lx + 7, ly + 7), 20) << frame;
        leads.push_back(lx);
        if (frame == 12) Snapshot("raider");
    }
    ASSERT_GE(leads.size(), 20u);
    // The marker moves right with the raider.
    EXPECT_GT(leads.back(), leads.front() + 10);
    EXPECT_TRUE(std::is_sorted(leads.begin(), leads.end()));
}

// The first mission's fire prompt is one line inside the view: drawn once,
// standing still, every letter on the screen.
TEST_P(CockpitInstruments, TheKeyPromptStandsInTheView) {
    Start("vek\\resource\\scripts\\missions\\mission01.scr", GetParam());
    // The prompt gives way to the text feed: the wingman's call first.
    for (int i = 0; i < 1500 && (!gHud.hudOpen || gGuiSharedState.feedShowing); ++i) Turn();
    ASSERT_GT(gScriptDialogueState.scriptPrompt.slot, 0);
    ASSERT_EQ(gGuiSharedState.feedShowing, 0);
    std::vector<int> firsts;
    for (int frame = 0; frame < 30; ++frame) {
        Turn();
        std::vector<const Line *> copies;
        for (const Line &l : gLines)
            if (l.text.rfind("Press ENTER to fire", 0) == 0) copies.push_back(&l);
        ASSERT_EQ(copies.size(), 1u);
        const int width = hudOverlayTextWidth(copies[0]->text.c_str());
        EXPECT_GE(copies[0]->x, gPresentState.HudViewRect.left);
        EXPECT_LE(copies[0]->x + width, gPresentState.HudViewRect.right);
        firsts.push_back(copies[0]->x);
        // The prompt's row on the screen, in its colour.
        const int y = copies[0]->y;
        int ink = 0;
        for (int x = gPresentState.HudViewRect.left; x <= gPresentState.HudViewRect.right; ++x)
            for (int dy = -8; dy <= 0; ++dy) ink += At(x, y + dy) == hudPixelColour(255);
        EXPECT_GT(ink, 200) << frame;
    }
    EXPECT_EQ(firsts.front(), firsts.back());
    Snapshot("prompt");
}

INSTANTIATE_TEST_SUITE_P(Depths, CockpitInstruments, testing::Values(8, 16));

TEST_F(CockpitInstruments, TheWingPanelListsTheEscortsWingmen) {
    Start("vek\\resource\\scripts\\missions\\mission05.scr", 8);
    for (int i = 0; i < 60 && !gHud.hudOpen; ++i) Turn();
    ASSERT_TRUE(gHud.hudOpen);
    Turn();
    ASSERT_NE(Find("Press W to command your wing"), nullptr);
    const int left = gPresentState.HudViewRect.left, top = gPresentState.HudViewRect.top;
    // W: the wing's menu with its keys.
    Key(0x11, 'w');
    ASSERT_EQ(gGuiCockpitState.wingMenuOpen, 1);
    const Line *menu = Find("Wing: 2 Formate");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->x, left + 86);
    EXPECT_EQ(menu->y, top + 41);
    EXPECT_GT(Count(gHud.HudColour, left + 86, top + 32, left + 340, top + 42), 100);
    Snapshot("wing_menu");
    // 2: the wing forms on the player; each wingman's confirmation shows.
    Key(0x03, '2');
    EXPECT_EQ(gGuiCockpitState.wingMenuOpen, 0);
    const Line *confirmed = Find("Wing: forming on you");
    ASSERT_NE(confirmed, nullptr);
    EXPECT_EQ(confirmed->text, "Wing: forming on you\nWing: forming on you\n");
    EXPECT_EQ(confirmed->y, top + 53);
    EXPECT_GT(Count(gHud.HudColour, left + 86, top + 44, left + 300, top + 70), 100);
    Snapshot("wing_confirmed");
    // Shift+W: the wing's members, to pick one by number.
    gPlatformState.KeyDownTable[0x2A] = 1;
    Key(0x11, 'W');
    gPlatformState.KeyDownTable[0x2A] = 0;
    ASSERT_EQ(gGuiCockpitState.wingSingleSelect, 1);
    Turn();
    const Line *members = Find("Wing\n");
    ASSERT_NE(members, nullptr);
    EXPECT_EQ(members->text, "Wing\n1 - Lance\n2 - Pike\n");
    EXPECT_EQ(members->y, top + 41);
    EXPECT_GT(Count(gHud.HudColour, left + 86, top + 32, left + 200, top + 70), 100);
    Snapshot("wing_members");
}

TEST_F(CockpitInstruments, TheDeepPatrolsDestinationBoxAndThePlanetsAltitude) {
    Start("vek\\resource\\scripts\\missions\\mission03.scr", 8);
    for (int i = 0; i < 60 && !gHud.hudOpen; ++i) Turn();
    ASSERT_TRUE(gHud.hudOpen);
    ASSERT_NE(gWorldSharedState.dunTargetLpBody, nullptr);
    // The destination lies in the ship's system: the box with its icons,
    // a row below the level bars, and the destination's name under it.
    Turn();
    ASSERT_NE(gWorldUniverseState.dunLpStatus, 0);
    const int right = gPresentState.HudViewRect.right, top = gPresentState.HudViewRect.top;
    const Line *dest = Find("LP DEST: L5");
    ASSERT_NE(dest, nullptr);
    EXPECT_EQ(dest->y, top + 45 + kHudTextRow);
    EXPECT_EQ(dest->x + hudOverlayTextWidth("LP DEST: L5"), right - 8);
    EXPECT_GE(Count(64, right - 101, top + 6 + kHudTextRow, right - 7, top + 6 + kHudTextRow), 90);
    Snapshot("destination");
    // Deep in the planet's well the altitude shows, and the box goes a row
    // lower for it.
    SceneItem *world = static_cast<SceneItem *>(GetScriptSymbolValue("World"));
    ASSERT_NE(world, nullptr);
    Sim *p = gWorldObjectsState.dunPlayerShip->sim, *w = world->sim;
    const double dx = p->position.x - w->position.x, dy = p->position.y - w->position.y,
                 dz = p->position.z - w->position.z, d = std::sqrt(dx * dx + dy * dy + dz * dz);
    const double k = 0.75 * w->radius / d;
    p->position = {w->position.x + dx * k, w->position.y + dy * k, w->position.z + dz * k};
    p->velocity = w->velocity;
    const Line *altitude = nullptr;
    for (int i = 0; i < 5 && !altitude; ++i) {
        Turn();
        altitude = Find("ALT: ");
    }
    ASSERT_NE(altitude, nullptr);
    EXPECT_EQ(altitude->x, right - 100);
    EXPECT_EQ(altitude->y, top + 18);
    char expected[48];
    std::snprintf(expected, sizeof expected, "ALT: %.1f KM", double(p->gravity.depth) / 100000.0);
    EXPECT_EQ(altitude->text, expected);
    EXPECT_GT(p->gravity.depth, 0.0f);
    EXPECT_GE(Count(gHud.HudColour, right - 100, top + 10, right - 20, top + 18), 20);
    if (const Line *moved = Find("LP DEST")) {
        EXPECT_EQ(moved->y, top + 45 + 2 * kHudTextRow);
    }
    Snapshot("altitude");
}

// The zoom key closes the view in: its symbol's frame shows round the view;
// a fighter pilot's view shows the fighter's symbol and the tapes toward the
// selected contact.
TEST_F(CockpitInstruments, TheZoomAndFighterSymbolsAndTheFightersTapes) {
    Start("vek\\resource\\scripts\\missions\\mission01.scr", 8);
    for (int i = 0; i < 60 && !gHud.hudOpen; ++i) Turn();
    ASSERT_TRUE(gHud.hudOpen);
    // Pixels of a colour along a stroke of a symbol, given in the symbol's
    // units (the view spans -1..1 across, from its centre).
    auto along = [](int colour, float u0, float v0, float u1, float v1) {
        const float half = (gPresentState.HudViewRect.right - gPresentState.HudViewRect.left) / 2.0f;
        const int cx = (gPresentState.HudViewRect.left + gPresentState.HudViewRect.right + 1) / 2,
                  cy = (gPresentState.HudViewRect.top + gPresentState.HudViewRect.bottom + 1) / 2;
        const int x0 = cx + int(std::min(u0, u1) * half), x1 = cx + int(std::max(u0, u1) * half);
        const int y0 = cy + int(std::min(v0, v1) * half), y1 = cy + int(std::max(v0, v1) * half);
        return Count(colour, x0 - 1, y0 - 1, x1 + 1, y1 + 1);
    };
    Key(0x2F, 'v');
    for (int i = 0; i < 30; ++i) Turn();
    ASSERT_GT(gPresentState.p3d.zoomFactor, 1.1f);
    HudSightMark sight{};
    const int mark = hudWeaponSight(&sight) ? sight.colour : gHud.HudColour;
    const int zoomColour = hudZoomSymbolColour(mark, gPresentState.p3d.zoomFactor);
    // The upper left bracket's two strokes and the right axis tick.
    EXPECT_GE(along(zoomColour, -0.6f, -0.45f, -0.45f, -0.45f), 30);
    EXPECT_GE(along(zoomColour, -0.6f, -0.45f, -0.6f, -0.32f), 25);
    EXPECT_GE(along(zoomColour, 0.75f, 0, 0.9f, 0), 30);
    Snapshot("zoom");
    Key(0x2F, 'v');
    for (int i = 0; i < 40 && gPresentState.p3d.zoomFactor > 1.0f; ++i) Turn();
    // A fighter: its symbol's wings, and with a contact the tapes' labels.
    gWorldObjectsState.dunPlayerShip->sim->shipInfo->typeCode = 7;
    Key(0x14, 't');
    ASSERT_NE(gAiState.dunCurrentContact, nullptr);
    Turn();
    HudSightMark again{};
    const int fighterColour = hudWeaponSight(&again) ? again.colour : gHud.HudColour;
    EXPECT_GE(along(fighterColour, -0.42f, 0, -0.14f, 0), 40);
    EXPECT_GE(along(fighterColour, 0.14f, 0, 0.42f, 0), 40);
    int headingLabels = 0;
    for (const Line &l : gLines)
        headingLabels +=
            l.y == gPresentState.HudViewRect.top + 20 && l.text.find_first_not_of("-0123456789") == std::string::npos;
    EXPECT_GE(headingLabels, 2);
    Snapshot("fighter");
}

// The view's captions in the whole game: the full-screen view names the
// player camera's routine and the ship it shows, for each camera the camera
// key steps to; the weapons station names its weapon with the reticle; the
// second debug level reads a moving raider's velocity in its own axes.
TEST_F(CockpitInstruments, TheViewsCaptionsAndAMovingShipsReadOut) {
    Start("vek\\resource\\scripts\\missions\\mission01.scr", 8);
    // The caption gives way to the text feed: the wingman's call first.
    for (int i = 0; i < 1500 && (!gHud.hudOpen || gGuiSharedState.feedShowing); ++i) Turn();
    ASSERT_TRUE(gHud.hudOpen);
    ASSERT_EQ(gGuiSharedState.feedShowing, 0);
    const std::string ship = gWorldObjectsState.dunPlayerShip->sim->shipInfo->className;
    Key(0x21, 'f');
    ASSERT_EQ(gPresentState.guiFullScreen, 1);
    const Line *caption = Find("PLAYER - ");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text, "PLAYER - " + ship);
    EXPECT_EQ(caption->y, gPresentState.HudViewRect.top + 16);
    EXPECT_EQ(caption->x, (gPresentState.HudViewRect.left + gPresentState.HudViewRect.right) / 2 -
                              hudOverlayTextWidth(caption->text.c_str()) / 2);
    EXPECT_GT(Count(gHud.HudColour, caption->x, caption->y - 10, caption->x + 60, caption->y), 20);
    Snapshot("caption");
    // C steps the camera: each view names itself, on the same row.
    std::vector<std::string> labels;
    for (int i = 0; i < 6; ++i) {
        Key(0x2E, 'c');
        const Line *line = nullptr;
        for (const Line &l : gLines)
            if (l.y == gPresentState.HudViewRect.top + 16 && l.text.find(" - " + ship) != std::string::npos) line = &l;
        ASSERT_NE(line, nullptr) << i;
        labels.push_back(line->text.substr(0, line->text.find(" - ")));
    }
    for (const char *label : {"TRACK", "CHASE", "PLAYER"})
        EXPECT_NE(std::find(labels.begin(), labels.end(), label), labels.end()) << label;
    // The weapons station: the weapon's name near the top, with the reticle.
    Key(0x3D, 0);
    ASSERT_EQ(gWorldSharedState.StationId, Station::Wep);
    Turn();
    const Weapon *w = gWorldObjectsState.dunPlayerShip->sim->currentWeapon;
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->name, nullptr);
    EXPECT_EQ(gHud.HudSightRecord.caption, w->name);
    const int width = hudOverlayTextWidth(w->name);
    const int x = (gPresentState.HudViewRect.left + gPresentState.HudViewRect.right) / 2 - width / 2,
              y = gPresentState.HudViewRect.top + 16;
    EXPECT_GT(Count(64, x, y - 10, x + width, y), 10);
    EXPECT_EQ(Count(64, gPresentState.HudViewRect.left + 8, y - 10, x - 2, y), 0);
    // The overlay's lines keep off its row.
    for (const Line &l : gLines) EXPECT_NE(l.y, y) << l.text;
    Snapshot("weapons_caption");
    // The raider flies; at the second debug level its read-out shows the
    // velocity in its own axes, as long as its speed.
    Key(0x3C, 0);
    Key(0x14, 't');
    ASSERT_NE(gAiState.dunCurrentContact, nullptr);
    SceneItem *raider = gAiState.dunCurrentContact->object;
    gHud.HudDebugLevel = 2;
    for (int i = 0; i < 20; ++i) Turn();
    const Line *speed = Find("SPEED "), *local = Find("LOCAL ");
    ASSERT_NE(speed, nullptr);
    ASSERT_NE(local, nullptr);
    int v = 0, lx = 0, ly = 0, lz = 0;
    ASSERT_EQ(std::sscanf(speed->text.c_str(), "SPEED %d", &v), 1);
    ASSERT_EQ(std::sscanf(local->text.c_str(), "LOCAL %d %d %d", &lx, &ly, &lz), 3);
    EXPECT_GT(v, 10);
    EXPECT_NEAR(std::sqrt(double(lx) * lx + double(ly) * ly + double(lz) * lz) / 100.0, double(v), 3.0);
    EXPECT_GT(raider->sim->speed, 1000.0f);
    Snapshot("readout");
}

// Director mode: the action camera's views carry the director's line, with
// the name of the ship each shows.
TEST_F(CockpitInstruments, TheDirectorsLineNamesTheShipItShows) {
    gCoreState.options.optDirector = 0xFF;
    Start("vek\\resource\\scripts\\missions\\mission01.scr", 8);
    // The wingman's call and its comms arm come first (the arm takes the
    // full-screen view away); then the view again.
    for (int i = 0; i < 1500 && (!gHud.hudOpen || gGuiSharedState.feedShowing); ++i) Turn();
    ASSERT_EQ(gGuiSharedState.feedShowing, 0);
    ASSERT_EQ(gPresentState.cinematicView, 1);
    if (!gPresentState.guiFullScreen) guiEnterFullScreen();
    ASSERT_EQ(gPresentState.guiFullScreen, 1);
    const Line *line = Find("DIRECTOR - ");
    for (int i = 0; i < 600 && !line; ++i) {
        Turn();
        line = Find("DIRECTOR - ");
    }
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(gPresentState.cinematicView, 1);
    EXPECT_EQ(line->y, gPresentState.HudViewRect.top + 16);
    const SceneItem *subject = gPresentState.cinematicSubject;
    ASSERT_NE(subject, nullptr);
    // A ship destroyed since the cut to it is no longer read: "---".
    const ShipInfo *info = (subject->flags & SceneFlag::InUse) && subject->sim ? subject->sim->shipInfo : nullptr;
    const std::string named = info && info->className ? info->className : "---";
    EXPECT_EQ(line->text.substr(line->text.rfind(" - ") + 3), named);
    Snapshot("director");
}

// The "hardlines" switch: the HUD's lines go through the library's pixelmap
// line, and the marks still show on the view, at 8 and 16 bits.
TEST_P(CockpitInstruments, TheHardLinesSwitchDrawsTheHudThroughTheLibrary) {
    const char *const switches[] = {"-hardlines"};
    root = std::make_unique<ruvotest::SampleRoot>();
    ruvotest::FreshStart(switches, 1);
    ASSERT_EQ(gCoreState.options.optOwnLines, 0);
    gCoreState.options.optNoBrief = 0xFF;
    ASSERT_TRUE(ruvotest::StartHeadlessMission("vek\\resource\\scripts\\missions\\mission01.scr", GetParam()));
    running = true;
    gHud.hudTextObserver = Record;
    EXPECT_EQ(gHud.HudOwnLines, 0);
    for (int i = 0; i < 60 && !gHud.hudOpen; ++i) Turn();
    ASSERT_TRUE(gHud.hudOpen);
    Turn();
    ASSERT_NE(gPresentState.p3d.colourTarget, nullptr);  // the view's pixelmap, the HUD's while it draws
    // The frame corners: two 16-pixel strokes at each corner of the view.
    const int L = gPresentState.HudViewRect.left + 4, T = gPresentState.HudViewRect.top + 4,
              R = gPresentState.HudViewRect.right - 4, B = gPresentState.HudViewRect.bottom - 4, c = gHud.HudColour;
    EXPECT_GE(Count(c, L, T, L + 16, T), 15);
    EXPECT_GE(Count(c, L, T, L, T + 16), 15);
    EXPECT_GE(Count(c, R - 16, B, R, B), 15);
    EXPECT_GE(Count(c, R, B - 16, R, B), 15);
    Snapshot("hardlines");
    ruvotest::StopHeadlessMission();
    running = false;
    ruvotest::BackToDefaultDriver();
    gCoreState.options.optOwnLines = 0xFF;
}

}  // namespace
