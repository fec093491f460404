// The player's beam cannon against the raider of "First Blood", fired as a
// player fires it: the navigation or weapons station's key, the target key
// and the fire key held, at a frame rate that is not even (short and long
// frames one after the other, as a real display gives them). The raider
// waits in the guns' arc at the edge of their range; every hit shows on its
// hull.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "ai/brain/brain.h"
#include "app/game.h"
#include "common/headless_mission.h"
#include "common/sample_root.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "core/options.h"
#include "gui/options.h"
#include "gui/screen.h"
#include "gui/shared_state.h"
#include "gui/widgets/window.h"
#include "platform/keyboard.h"
#include "script/compile/symbols.h"
#include "script/mission/mission.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/records.h"
#include "world/simplace.h"

namespace {

constexpr int kF2 = 0x3C, kF3 = 0x3D, kTarget = 0x14, kSpace = 0x39, kEnter = 0x1C;

struct Case {
    const char *station;
    int stationKey;
    int fireKey;
    double range;  // in front of the nose
};

class BeamFire : public testing::TestWithParam<Case> {
protected:
    std::unique_ptr<ruvotest::SampleRoot> root = std::make_unique<ruvotest::SampleRoot>();
    void TearDown() override {
        ruvotest::StopHeadlessMission();
        gCoreState.options.optNoBrief = 0;
        root.reset();
    }
};

void Key(int scan, int character = 0) { KeyQueuePut(uint16_t(scan << 8 | character)); }

// A frame of 1 centisecond, then one of 5: the bolts fired on the short
// frames fly on through the long ones.
void UnevenTurn(int i) { ruvotest::HeadlessTurn(i % 2 ? 5000 : 1000); }

TEST_P(BeamFire, TheRaiderInTheArcTakesHits) {
    const Case c = GetParam();
    gCoreState.options.optNoBrief = 0xFF;
    ASSERT_TRUE(ruvotest::StartHeadlessMission("vek\\resource\\scripts\\missions\\mission01.scr", 8, 1));
    auto *raider = static_cast<SceneItem *>(GetScriptSymbolValue("Enemy"));
    ASSERT_TRUE(raider && raider->sim && gWorldObjectsState.dunPlayerShip);
    // The raider keeps still where it is put: its class's default orders.
    dunai_DefaultOrders(raider);
    auto hold = [&] {
        Sim *p = gWorldObjectsState.dunPlayerShip->sim, *r = raider->sim;
        r->position = {p->position.x + p->matrix.m[8] * c.range, p->position.y + p->matrix.m[9] * c.range,
                       p->position.z + p->matrix.m[10] * c.range};
        r->velocity = p->velocity = {0.0f, 0.0f, 0.0f};
        dunSyncFloatPosition(r);
    };
    for (int i = 0; i < 20; ++i) ruvotest::HeadlessTurn();
    hold();
    Key(c.stationKey);
    ruvotest::HeadlessTurn();
    ASSERT_STREQ(gGuiSharedState.guiScreen->name, c.station);
    Key(kTarget);
    ruvotest::HeadlessTurn();
    ASSERT_EQ(gWorldObjectsState.dunPlayerShip->sim->goal, raider) << "the target key takes the raider";
    const int32_t before = raider->sim->shipInfo->damage.damage;
    for (int i = 0; i < 400 && (raider->flags & SceneFlag::InUse) && raider->sim->hull > 50; ++i) {
        GetKeyDownTable()[c.fireKey] = 0xFF;
        if (c.fireKey == kEnter && i % 4 == 0) Key(kEnter, 13);
        hold();
        UnevenTurn(i);
    }
    GetKeyDownTable()[c.fireKey] = 0;
    const bool gone = !(raider->flags & SceneFlag::InUse);
    EXPECT_TRUE(gone || raider->sim->hull <= 50) << "hull " << raider->sim->hull << ", damage "
                                                 << raider->sim->shipInfo->damage.damage << " (was " << before << ")";
}

INSTANTIATE_TEST_SUITE_P(Stations, BeamFire,
                         testing::Values(Case{"NAV", kF2, kSpace, 240000.0}, Case{"WEP", kF3, kSpace, 240000.0},
                                         Case{"WEP", kF3, kEnter, 150000.0}),
                         [](const testing::TestParamInfo<Case> &i) {
                             return std::string(i.param.station) + (i.param.fireKey == kSpace ? "Space" : "Enter") +
                                    std::to_string(int(i.param.range / 1000));
                         });

}  // namespace
