// The weapons station's group selection, cycling, slots, tracking and fire
// modes, and the engineering station's walks, repair teams, picks, list rows
// and gauges, on small fixtures of weapons and components.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "ai/ai_state.h"
#include "ai/weapons/weapons.h"
#include "core/core_state.h"
#include "core/options.h"
#include "gui/cockpit/cockpit.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/cockpit/eng_station.h"
#include "gui/cockpit/wep_station.h"
#include "gui/gui.h"
#include "gui/widgets/gadgets.h"
#include "gui/widgets/widgets_state.h"
#include "gui/widgets/window.h"
#include "present/lwo/lwo.h"
#include "present/present_state.h"
#include "present/views.h"
#include "present/wireframe.h"
#include "world/damage/damage_state.h"
#include "world/damage/engineering.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/records.h"
#include "world/shared_state.h"

namespace {

// ---- Weapons --------------------------------------------------------------------

class WepStation : public testing::Test {
protected:
    SceneItem ship{};
    Sim sim{};
    Weapon weapons[6]{};
    void SetUp() override {
        ship.sim = &sim;
        gWorldObjectsState.dunControlledObject = gWorldObjectsState.dunPlayerShip = &ship;
        gWorldSharedState.StationId = Station::Wep;
        gCoreState.options.optArcade = 0;
        guiWepReset();
    }
    void TearDown() override {
        gWorldObjectsState.dunControlledObject = gWorldObjectsState.dunPlayerShip = nullptr;
        gWorldSharedState.StationId = Station::None;
        gCoreState.options.optArcade = 0;
        guiWepReset();
    }
    // Weapons linked in order, each (flags, kind).
    void Arm(std::initializer_list<std::pair<uint32_t, int>> list) {
        int n = 0;
        for (auto [flags, kind] : list) {
            Weapon &w = weapons[n];
            w.flags = flags;
            w.typeNumber = int16_t(kind);
            w.name = "GUN";
            w.next = nullptr;
            if (n) weapons[n - 1].next = &w;
            ++n;
        }
        sim.weapons = n ? &weapons[0] : nullptr;
        sim.weaponCount = uint32_t(n);
    }
};

constexpr uint32_t kBeam = WeaponFlag::Beam, kMissile = WeaponFlag::Missile;

TEST_F(WepStation, ASecondBeamPressSwitchesRapidFireAndAThirdMovesToAnotherKind) {
    Arm({{kBeam, 1}, {kBeam, 1}, {kMissile, 5}, {kBeam, 2}});
    gGuiCockpitState.wepGroup = 1;
    guiWepSelectPbc(0);  // from the missiles: the first beam weapon
    EXPECT_EQ(sim.currentWeapon, &weapons[0]);
    EXPECT_FALSE(gAiState.dunRapidBeamMode);
    guiWepSelectPbc(0);  // again: rapid fire, same weapon
    EXPECT_EQ(sim.currentWeapon, &weapons[0]);
    EXPECT_TRUE(gAiState.dunRapidBeamMode);
    EXPECT_TRUE(gAiState.dunRapidBeamMode) << "the player's beams fire rapid";
    EXPECT_STREQ(gGuiCockpitState.wepLastMessage, "GUN - RAPID");
    guiWepSelectPbc(0);  // a third time: rapid off, the next beam of another kind
    EXPECT_FALSE(gAiState.dunRapidBeamMode);
    EXPECT_FALSE(gAiState.dunRapidBeamMode);
    EXPECT_EQ(sim.currentWeapon, &weapons[3]);
    // The missiles: the group changes, the slots take the missile.
    guiWepSelectMissile(0);
    EXPECT_EQ(gGuiCockpitState.wepGroup, 1);
    EXPECT_EQ(sim.currentWeapon, &weapons[2]);
    EXPECT_EQ(gGuiCockpitState.wepSlots[0], &weapons[2]);
    EXPECT_EQ(gGuiCockpitState.wepSlots[1], nullptr);
}

TEST_F(WepStation, CyclingSkipsUnloadedAndUnselectableWeaponsThatSlotsStillHold) {
    Arm({{kBeam, 1}, {kBeam | WeaponFlag::Empty, 2}, {kBeam | WeaponFlag::NotSelectable, 3}, {kBeam, 4}, {kBeam, 5}});
    gGuiCockpitState.wepGroup = 1;
    guiWepSelectPbc(0);
    EXPECT_EQ(sim.currentWeapon, &weapons[0]);
    gAiState.dunRapidBeamMode = 0xFF;  // so that the next press cycles
    guiWepSelectPbc(0);
    EXPECT_EQ(sim.currentWeapon, &weapons[3]);
    // The four slots: the first four beam weapons, unloaded ones included.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(gGuiCockpitState.wepSlots[i], &weapons[i]) << i;
    // A slot button makes its weapon current, unloaded or not.
    GuiWindow slot{};
    slot.value = 1;
    guiWepSelectSlot(&slot);
    EXPECT_EQ(sim.currentWeapon, &weapons[1]);
}

TEST_F(WepStation, ALoneBeamWeaponStaysAndRepeatsItsMessage) {
    Arm({{kBeam | WeaponFlag::NoRapid, 1}, {kMissile, 5}});
    sim.currentWeapon = &weapons[0];
    weapons[0].name = "LONE";
    guiWepSelectPbc(0);  // no rapid for this weapon: it cycles, and finds itself only
    EXPECT_FALSE(gAiState.dunRapidBeamMode);
    EXPECT_EQ(sim.currentWeapon, &weapons[0]);
    EXPECT_STREQ(gGuiCockpitState.wepLastMessage, "LONE");
}

TEST_F(WepStation, AutomaticTrackingSwapsTheArcsBothWays) {
    Arm({{kBeam, 1}, {kBeam | WeaponFlag::AutoTracking, 2}});
    weapons[0].mountCode = 0x400 | 0x40 | 0x1;
    weapons[1].mountCode = 0x800 | 0x10;
    GuiWindow button{};
    guiWepToggleAuto(&button);
    EXPECT_FALSE(gGuiCockpitState.wepAuto);
    EXPECT_TRUE(weapons[0].flags & WeaponFlag::AutoTracking);
    EXPECT_EQ(weapons[0].mountCode, 0x800 | 0x10 | 0x1);
    EXPECT_FALSE(weapons[1].flags & WeaponFlag::AutoTracking);
    EXPECT_EQ(weapons[1].mountCode, 0x400 | 0x40);
    guiWepToggleAuto(&button);
    EXPECT_EQ(weapons[0].mountCode, 0x400 | 0x40 | 0x1);
    // Forward tracking toggles only while automatic tracking is on.
    gGuiCockpitState.wepAuto = 0;
    guiWepToggleForwardTrack();
    EXPECT_TRUE(gGuiCockpitState.wepForwardTrack);
    gGuiCockpitState.wepAuto = 0xFF;
    guiWepToggleForwardTrack();
    EXPECT_FALSE(gGuiCockpitState.wepForwardTrack);
    EXPECT_STREQ(guiWepTrackWord(), "LOCKED");
}

// The weapon view turns within the chosen weapon's arc: a slot pick, a
// cycle and the tracking toggle each put the weapon camera on the current
// weapon's mount.
TEST_F(WepStation, TheWeaponViewTakesTheChosenWeaponsArc) {
    Arm({{kBeam, 1}, {kBeam, 2}, {kBeam, 3}});
    weapons[0].mountCode = 0x001;             // forward, the middle arcs
    weapons[1].mountCode = 0x100 | 0x20 | 3;  // upper, wide
    weapons[2].mountCode = 0x400 | 0x30 | 7;  // a narrow arc that tracking widens
    const auto arcOf = [](uint16_t code) {
        ArcOutline o{};
        dunPlaceMount(&o, code);
        return o;
    };
    GuiWindow slot{};
    GuiWindow button{};
    const struct {
        const char *step;
        std::function<void()> act;
        int current;
    } steps[] = {
        {"pick of slot 2",
         [&] {
             slot.value = 1;
             guiWepSelectSlot(&slot);
         },
         1},
        {"cycle",
         [&] {
             gAiState.dunRapidBeamMode = 0xFF;
             guiWepSelectPbc(0);
         },
         2},
        {"tracking off", [&] { guiWepToggleAuto(&button); }, 2},
        {"tracking on", [&] { guiWepToggleAuto(&button); }, 2},
        {"pick of slot 1",
         [&] {
             slot.value = 0;
             guiWepSelectSlot(&slot);
         },
         0},
    };
    guiWepFillSlots();
    gPresentState.weaponMount = arcOf(weapons[0].mountCode);
    for (const auto &step : steps) {
        const ArcOutline before = gPresentState.weaponMount;
        step.act();
        ASSERT_EQ(sim.currentWeapon, &weapons[step.current]) << step.step;
        const ArcOutline want = arcOf(weapons[step.current].mountCode);
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(gPresentState.weaponMount.angles[i], want.angles[i]) << step.step << " " << i;
        EXPECT_NE(gPresentState.weaponMount, before) << step.step << ": the limits changed with it";
        // The view keeps the mount for this ship rather than go back to the first weapon's.
        EXPECT_EQ(gPresentState.mountShip, &ship) << step.step;
    }
    gPresentState.mountShip = nullptr;
}

TEST_F(WepStation, RippleFireAndTheFireModeLabels) {
    guiWepToggleRapid();
    EXPECT_TRUE(gAiState.dunAutoCycleTargets);
    EXPECT_TRUE(gAiState.dunAutoCycleTargets) << "each shot from the station moves to the next hostile";
    gCoreState.options.optArcade = 1;
    guiWepToggleRapid();
    EXPECT_FALSE(gAiState.dunAutoCycleTargets);
    EXPECT_FALSE(gAiState.dunAutoCycleTargets);
    guiWepToggleRapid();
    EXPECT_FALSE(gAiState.dunAutoCycleTargets) << "never under arcade rules";
    const struct {
        uint16_t group;
        uint8_t rapid, ripple;
        int language;
        const char *word;
    } rows[] = {
        {0, 0, 0, 0, "NORMAL"},    {0, 0xFF, 0xFF, 0, "RAPID"}, {0, 0, 0xFF, 0, "RIPPLE"},
        {1, 0xFF, 0, 0, "NORMAL"}, {1, 0, 0xFF, 1, "SERIE"},    {0, 0xFF, 0, 2, "SCHNELL"},
    };
    for (const auto &r : rows) {
        gGuiCockpitState.wepGroup = r.group;
        gAiState.dunRapidBeamMode = r.rapid;
        gAiState.dunAutoCycleTargets = r.ripple;
        gCoreState.options.language = r.language;
        EXPECT_STREQ(guiWepFireModeWord(), r.word) << r.group << " " << int(r.rapid) << " " << int(r.ripple);
    }
    gCoreState.options.language = 0;
}

TEST_F(WepStation, RacksAndRoundsNeverFallBelowZero) {
    Weapon beam{}, launcher{};
    beam.flags = kBeam;
    beam.reloadTime = 50;
    beam.reloadTimer = 80;  // a timer past its full value
    EXPECT_EQ(guiWepRacks(&beam), 0.0f);
    EXPECT_EQ(guiWepRounds(&beam), 50.0f);
    launcher.flags = kMissile;
    launcher.rounds[0] = 2;
    launcher.rounds[1] = 4;
    launcher.rounds[2] = 3;
    EXPECT_EQ(guiWepRacks(&launcher), 3.0f);
    EXPECT_EQ(guiWepRounds(&launcher), 14.0f);
    EXPECT_EQ(guiWepRounds(nullptr), 0.0f);
}

// ---- Engineering ------------------------------------------------------------------

class EngStation : public testing::Test {
protected:
    EngComponent parts[7]{};
    void SetUp() override {
        // Groups 1, 1, 1, 2, 2, 3, 3; kinds alternate 1 and 2.
        const int groups[7] = {1, 1, 1, 2, 2, 3, 3};
        static const char *const kNames[7] = {"REACTOR", "A", "B", "C", "D", "E", "F"};
        for (int i = 0; i < 7; ++i) {
            parts[i].group = uint16_t(groups[i]);
            parts[i].kind = uint16_t(i % 2 + 1);
            parts[i].names[0] = kNames[i];
            parts[i].health = 1;
            gWorldDamageState.dunComponentTable[i] = &parts[i];
        }
        gWorldDamageState.dunComponentTableCount = 7;
        gGuiWidgetsState.guiEngFocus = nullptr;
        gGuiWidgetsState.guiEngViewMask = 0x3F;
        gGuiWidgetsState.guiEngTeam = 1;
        std::memset(gGuiCockpitState.guiEngListTeam, 0, sizeof gGuiCockpitState.guiEngListTeam);
        for (int i = 0; i < kRepairTeamCount; ++i) gWorldDamageState.dunRepairTeams[i] = {uint16_t(i), 1, nullptr};
    }
    void TearDown() override {
        std::memset(gWorldDamageState.dunComponentTable, 0, sizeof gWorldDamageState.dunComponentTable);
        gWorldDamageState.dunComponentTableCount = 0;
        gGuiWidgetsState.guiEngFocus = nullptr;
        gGuiWidgetsState.guiEngTeam = 1;
        std::memset(gGuiCockpitState.guiEngListTeam, 0, sizeof gGuiCockpitState.guiEngListTeam);
        for (int i = 0; i < kRepairTeamCount; ++i) gWorldDamageState.dunRepairTeams[i] = {uint16_t(i), 1, nullptr};
        gPresentState.wireframeView = WireframeView{1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0xFFFF, nullptr, 0, nullptr};
    }
    int Focus() const { return int(gGuiWidgetsState.guiEngFocus - parts); }
};

TEST_F(EngStation, WalksWrapAndClampToTheGroup) {
    // Every walk from no focus starts at the first component, the view
    // centred on it.
    WireframeNode first{};
    first.flags = WireframeFlag::Shown | WireframeFlag::Anchor;
    first.x = 25;
    first.y = -5;
    parts[0].screenWidget = &first;
    for (void (*walk)() : {guiEngNextSystem, guiEngPrevSystem, guiEngNextWithinGroup, guiEngPrevGroup}) {
        gGuiWidgetsState.guiEngFocus = nullptr;
        gPresentState.wireframeView.pending = 0;
        walk();
        EXPECT_EQ(Focus(), 0);
        EXPECT_TRUE(gPresentState.wireframeView.pending);
        EXPECT_FLOAT_EQ(gPresentState.wireframeView.pendingX, 25);
        EXPECT_FLOAT_EQ(gPresentState.wireframeView.pendingY, -5);
    }
    parts[0].screenWidget = nullptr;
    gGuiWidgetsState.guiEngFocus = nullptr;
    guiEngNextSystem();  // no focus: the first
    EXPECT_EQ(Focus(), 0);
    guiEngPrevSystem();
    EXPECT_EQ(Focus(), 6) << "before the first: the last";
    guiEngNextSystem();
    EXPECT_EQ(Focus(), 0);
    const struct {
        int from, direction, to;
    } rows[] = {
        {0, 0, 2},  // up within group 1 wraps to its last
        {2, 1, 0},  // down from its last wraps to its first
        {2, 3, 4},  // right: third of group 1 -> group 2 has two, its last
        {1, 3, 4},  // second of group 1 -> second of group 2
        {5, 3, 0},  // right from the last group wraps to group 1
        {0, 2, 5},  // left from the first group wraps to the last
    };
    for (const auto &r : rows) {
        gGuiWidgetsState.guiEngFocus = &parts[r.from];
        guiEngMoveSelection(r.direction);
        EXPECT_EQ(Focus(), r.to) << r.from << " " << r.direction;
    }
}

TEST_F(EngStation, TeamsPointBothWaysAndPromotionRenumbersThroughMinusOne) {
    gGuiWidgetsState.guiEngFocus = &parts[2];
    guiEngAssignTeamKey(0);
    gGuiWidgetsState.guiEngFocus = &parts[4];
    guiEngAssignTeamKey(1);
    EXPECT_EQ(gWorldDamageState.dunRepairTeams[0].component, &parts[2]);
    EXPECT_EQ(parts[2].repairTeam, &gWorldDamageState.dunRepairTeams[0]);
    // Team 1 moves to the component team 2 serves: both point at it, it
    // points back at the last one.
    guiEngAssignTeamKey(0);
    EXPECT_EQ(parts[2].repairTeam, nullptr);
    EXPECT_EQ(gWorldDamageState.dunRepairTeams[0].component, &parts[4]);
    EXPECT_EQ(gWorldDamageState.dunRepairTeams[1].component, &parts[4]);
    EXPECT_EQ(parts[4].repairTeam, &gWorldDamageState.dunRepairTeams[0]);
    // Promotion: index 1 changes nothing; index 2 trades numbers with 1.
    std::memset(gGuiCockpitState.guiEngListTeam, 0, sizeof gGuiCockpitState.guiEngListTeam);
    gGuiCockpitState.guiEngListTeam[1] = 1;
    gGuiCockpitState.guiEngListTeam[3] = 2;
    gGuiCockpitState.guiEngListTeam[5] = 2;
    guiEngPromoteTeam(nullptr);
    EXPECT_EQ(gGuiCockpitState.guiEngListTeam[1], 1);
    gGuiWidgetsState.guiEngTeam = 2;
    RepairTeam *first = gGuiCockpitState.guiEngTeamOrder[0], *second = gGuiCockpitState.guiEngTeamOrder[1];
    guiEngPromoteTeam(nullptr);
    EXPECT_EQ(gGuiWidgetsState.guiEngTeam, 1);
    EXPECT_EQ(gGuiCockpitState.guiEngListTeam[1], 2);
    EXPECT_EQ(gGuiCockpitState.guiEngListTeam[3], 1);
    EXPECT_EQ(gGuiCockpitState.guiEngListTeam[5], 1);
    EXPECT_EQ(gGuiCockpitState.guiEngTeamOrder[0], second);
    EXPECT_EQ(gGuiCockpitState.guiEngTeamOrder[1], first);
    std::swap(gGuiCockpitState.guiEngTeamOrder[0], gGuiCockpitState.guiEngTeamOrder[1]);
    std::swap(gGuiCockpitState.guiEngTeamWord[0], gGuiCockpitState.guiEngTeamWord[1]);
}

TEST_F(EngStation, ListRowsAre11PixelsApartBelowA12PixelTop) {
    // Column 1 (kind 2) holds parts 1, 3, 5.
    const struct {
        int y;
        int part;  // -1 none
    } rows[] = {{2, -1}, {3, 1}, {12, 1}, {13, -1}, {14, 3}, {23, 3}, {34, 5}, {45, -1}};
    for (const auto &r : rows) {
        EngComponent *c = guiEngListRowAt(1, r.y);
        EXPECT_EQ(c ? int(c - parts) : -1, r.part) << r.y;
    }
}

TEST_F(EngStation, APickTakesTheSmallestRectangleAndAMissClearsIt) {
    // Two plans: a big square of side 40 and a small one of side 4 inside it.
    float bigPoints[1][3] = {{0, 0, 0}}, smallPoints[1][3] = {{0, 0, 0}};
    uint16_t edges[1][2] = {{0, 0}};
    float bigPart[1][4] = {{-20, -20, 40, 40}}, smallPart[1][4] = {{-2, -2, 4, 4}};
    WireframeModel big{1, 0, 1, bigPoints, edges, bigPart}, small{1, 0, 1, smallPoints, edges, smallPart};
    WireframeNode bigNode{}, smallNode{};
    bigNode.flags = smallNode.flags = WireframeFlag::Shown | WireframeFlag::Parts;
    bigNode.shape = &big;
    smallNode.shape = &small;
    smallNode.x = 10;
    parts[0].screenWidget = &bigNode;
    parts[1].screenWidget = &smallNode;
    EXPECT_EQ(guiEngPickAt(11, 1), &parts[1]);
    EXPECT_TRUE(gGuiCockpitState.guiEngPicked);
    EXPECT_FLOAT_EQ(gPresentState.wireframeView.pendingX, 10 + 1);
    EXPECT_EQ(guiEngPickAt(-15, 0), &parts[0]);
    // The filter leaves the small one (kind 2, slot 1) out.
    gGuiWidgetsState.guiEngViewMask = 0x3F & ~2;
    EXPECT_EQ(guiEngPickAt(11, 1), &parts[0]);
    gPresentState.wireframeView.zoomTarget = 5;
    EXPECT_EQ(guiEngPickAt(100, 100), nullptr);
    EXPECT_FALSE(gGuiCockpitState.guiEngPicked);
    EXPECT_FLOAT_EQ(gPresentState.wireframeView.zoomTarget, kGuiEngWireDistance);
}

TEST_F(EngStation, GaugesKeepTheirValueWithoutTheirComponent) {
    // Without a ship or a network, nothing to show, and the focus stays empty.
    std::memset(gWorldDamageState.dunComponentTable, 0, sizeof gWorldDamageState.dunComponentTable);
    gWorldDamageState.dunComponentTableCount = 0;
    float value = -1, max = -1;
    for (int g = 1; g <= 4; ++g) EXPECT_FALSE(guiEngGaugeValue(g, &value, &max)) << g;
    EXPECT_EQ(value, -1);
    guiEngDefaultFocus();
    guiEngNextSystem();
    guiEngMoveSelection(3);
    EXPECT_EQ(gGuiWidgetsState.guiEngFocus, nullptr);
    guiEngAssignTeamKey(0);
    EXPECT_EQ(gWorldDamageState.dunRepairTeams[0].component, nullptr);
}

}  // namespace
