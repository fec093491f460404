// The ship's library in the whole game: the command station's DOKU button
// opens the index, and a press of the mouse on each of its links, as the
// player makes it, opens that link's page or film.
#include <gtest/gtest.h>

#include <string>

#include "gui/widgets/docviewer.h"
#include "gui/widgets/widgets_state.h"
#include "platform/platform_state.h"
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

}  // namespace
