// The HUD's state record: the floor used for real (records listed and drawn
// for some frames, the map reset and its overlay opened, the mission log
// written and browsed) and then reset is the floor a fresh process has.
#include <gtest/gtest.h>

#include "hud/hud.h"
#include "hud/hud_state.h"
#include "hud/maps/maps.h"
#include "hud/overlay/missionlog.h"
#include "hud_fixture.h"

namespace {

class HudStateRecord : public hudtest::HudTest {};

TEST_F(HudStateRecord, AfterUseTheResetGivesTheFreshRecord) {
    HUD *a = Listed();
    HUD *b = Listed();
    ASSERT_TRUE(a && b);
    for (int i = 0; i < 12; ++i) hudDrawAll();
    NavMapReset();
    gHud.mapOverlayOpen = 1;
    MissionLogAdd(player, nullptr, 4, "Lantern", nullptr);
    MissionLogAddText(100, "A free text");
    uint8_t colourSet = 0;
    EXPECT_NE(MissionLogPrev(&colourSet), nullptr);

    // The floor was used: its record is not the fresh one.
    EXPECT_EQ(gHud.hudCount, 2);
    EXPECT_EQ(gHud.missionLogCount, 2);
    EXPECT_NE(gHud.navMap.lanes.next, nullptr);
    EXPECT_FALSE(gHud == HudState{});

    hudClearList();
    ResetHudState();
    EXPECT_TRUE(gHud == HudState{});
}

}  // namespace
