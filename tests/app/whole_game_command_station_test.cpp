// The command station in the whole game: the ship's library, whose DOKU
// button opens the index, where a press of the mouse on each of its links,
// as the player makes it, opens that link's page or film; and the picker of
// start points, which holds the mission while it waits and names the
// checkpoints in the game's language.
#include <gtest/gtest.h>

#include <string>

#include "gui/cockpit/cockpit_state.h"
#include "gui/widgets/docviewer.h"
#include "gui/widgets/widgets_state.h"
#include "platform/platform_state.h"
#include "script/career/career.h"
#include "whole_game.h"

namespace {

using namespace wholegame;

// Pixels of the screen inside a rectangle that are not the page's black.
int Ink(int x0, int y0, int x1, int y1) {
    const Surface *s = gPlatformState.TheDisplayMode.screen;
    int ink = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            ink += reinterpret_cast<const uint16_t *>(s->pixels + size_t(y) * s->pitch)[x] != 0;
    return ink;
}

TEST_F(WholeGame, ALibraryLinkClickedOpensItsPage) {
    Start(16, false, "vek\\resource\\scripts\\missions\\mission01.scr", nullptr, 2);
    auto *raider = static_cast<SceneItem *>(GetScriptSymbolValue("Enemy"));
    ASSERT_NE(raider, nullptr);
    dunai_DefaultOrders(raider);
    ASSERT_TRUE(TurnsUntil([] { return gScriptInterpState.briefingOpen != 0; }, 50));
    Key(0x01);
    // The opening cut to the raider over, at the command station.
    ASSERT_TRUE(TurnsUntil(
        [] {
            return gWorldSharedState.missionClock > 850 && !gPresentState.cinematicView &&
                   !gPresentState.guiFullScreen && Screen() == "COM";
        },
        400));
    const struct {
        const char *target;  // the link's, on the index
        bool film;
    } cases[] = {{"ships.htm", false}, {"crew.htm", false}, {"patrol.smk", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.target);
        Click("CMDDoc");
        ASSERT_TRUE(TurnsUntil([] { return !std::strcmp(gGuiWidgetsState.docViewer.loaded, "home.htm"); }, 5));
        ASSERT_EQ(gGuiWidgetsState.docViewerOpen, 1);
        const DocViewer &v = gGuiWidgetsState.docViewer;
        int link = 0;
        while (link < v.linkCount && std::strcmp(v.links[link].target, c.target)) ++link;
        ASSERT_LT(link, v.linkCount);
        // The press goes where the link's words are drawn.
        const DocLink l = v.links[link];
        ASSERT_GT(Ink(l.x0 + 1, l.y0 + 1, l.x1 - 1, l.y1 - 1), 20);
        ClickAt((l.x0 + l.x1) / 2, (l.y0 + l.y1) / 2);
        if (c.film) {
            EXPECT_GE(v.mediaShown, 0);
            // A click ends the film and the index comes back.
            ClickAt((l.x0 + l.x1) / 2, (l.y0 + l.y1) / 2);
            EXPECT_EQ(v.mediaShown, -1);
            EXPECT_STREQ(v.requested, "home.htm");
        } else {
            EXPECT_STREQ(v.loaded, c.target);
            EXPECT_GT(v.pageSize, 0u);
        }
        Press(0x01);
        ASSERT_EQ(gGuiWidgetsState.docViewerOpen, 0);
    }
    Stop();
}

// A German captain's mission names its ships as its German texts do, and
// its checkpoint, saved as the raider's hail is answered, is offered in
// German when the mission starts again; while the picker waits
// the mission clock and the world wait with it, and the station keys do
// nothing; Enter starts the mission from its beginning.
TEST_F(WholeGame, TheStartPointsWaitInTheGamesLanguage) {
    constexpr int kGerman = 2, kEnter = 0x1C, kEsc = 0x01, kF2 = 0x3C;
    Start(8, false, "vek\\resource\\scripts\\missions\\mission01.scr", nullptr, kGerman);
    for (const auto &[symbol, name] : {std::pair{"Enemy", "Pirat Kestrel"}, std::pair{"Station", "Station Kelv"}}) {
        const auto *ship = static_cast<SceneItem *>(GetScriptSymbolValue(symbol));
        ASSERT_TRUE(ship && ship->sim && ship->sim->shipInfo);
        EXPECT_STREQ(ship->sim->shipInfo->className, name);
    }
    ASSERT_TRUE(FlyFirstMissionToTheHail());
    ASSERT_TRUE(TurnsUntil([] { return gScriptDialogueState.dialogueChoices != nullptr; }, 200));
    ASSERT_TRUE(Answer());
    ASSERT_TRUE(TurnsUntil([] { return Var("Reply") == 1 && gScriptDialogueState.dialogueRunning == 0; }, 400));
    Turn();
    exitMission();
    Stop();
    // A start from the command line keeps no captain record; the slot is
    // made a career's so that its checkpoints stay.
    gScriptMissionState.missionFromCommandLine = 0;
    dunWriteCaptainSlot();

    Start(8, false, "vek\\resource\\scripts\\missions\\mission01.scr", nullptr, kGerman);
    ASSERT_TRUE(TurnsUntil([] { return gScriptInterpState.briefingOpen != 0; }, 50));
    Key(kEsc);
    ASSERT_TRUE(TurnsUntil([] { return gGuiWidgetsState.guiSaveListOpen != 0; }, 50));
    ASSERT_EQ(gGuiWidgetsState.guiSaveCount, 2);
    EXPECT_STREQ(gGuiWidgetsState.guiSaveNames[0], "Mission Beginnen");
    EXPECT_STREQ(gGuiWidgetsState.guiSaveNames[1], " Kestrel hat gerufen");
    const int32_t clock = gWorldSharedState.missionClock;
    const Vec3d at = gWorldObjectsState.dunPlayerShip->sim->position;
    for (int i = 0; i < 100; ++i) Turn();
    Press(kF2);
    EXPECT_EQ(gWorldSharedState.missionClock, clock);
    EXPECT_EQ(gWorldObjectsState.dunPlayerShip->sim->position.z, at.z);
    EXPECT_EQ(Screen(), "COM");
    EXPECT_EQ(gGuiWidgetsState.guiSaveListOpen, 1);
    Press(kEnter);
    EXPECT_EQ(gGuiWidgetsState.guiSaveListOpen, 0);
    for (int i = 0; i < 10; ++i) Turn();
    EXPECT_GT(gWorldSharedState.missionClock, clock);
    exitMission();
    Stop();
}

}  // namespace
