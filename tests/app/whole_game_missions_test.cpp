// The sample missions after the first, headless, through the real start-up
// and the main loop's idle turns with injected keys and clicks: the last
// stand's duellists, the convoy escort's wing, the convoy's orders, its
// freighter and shuttle, the deep patrol's courier, the autopilot's dock
// program and the star map's jump.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "RES/util.h"
#include "ai/ai_state.h"
#include "ai/brain/brain.h"
#include "ai/brain/wing.h"
#include "ai/combat/contacts.h"
#include "ai/scores/scores.h"
#include "gui/cockpit/cockpit.h"
#include "gui/widgets/window.h"
#include "hud/hud_state.h"
#include "hud/maps/maps.h"
#include "platform/hooks.h"
#include "platform/keyboard.h"
#include "present/wireframe.h"
#include "script/career/career.h"
#include "script/career/career_state.h"
#include "script/compile/symbols.h"
#include "script/mission/mission.h"
#include "script/script_state.h"
#include "whole_game.h"
#include "world/flight/docking.h"
#include "world/objects/handle.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/records.h"
#include "world/shared_state.h"
#include "world/universe/universe.h"
#include "world/universe/universe_state.h"

namespace {

using namespace wholegame;

// The last stand's duellists: each leads a wing of its own.
TEST_F(WholeGame, TheLastStandsDuellistsLeadTheirOwnWings) {
    Start(8, false, "vek\\resource\\scripts\\missions\\mission04.scr");
    auto ship = [](const char *name) {
        auto *o = static_cast<SceneItem *>(GetScriptSymbolValue(name));
        return o && o->sim ? o->sim->shipInfo : nullptr;
    };
    for (const char *name : {"Defender", "Enemy"}) {
        ShipInfo *lead = ship(name);
        ASSERT_NE(lead, nullptr) << name;
        EXPECT_TRUE(lead->flags & ShipFlag::GroupHolder) << name;
        EXPECT_NE(lead->group, 0) << name;
    }
    EXPECT_NE(ship("Defender")->group, ship("Enemy")->group);
    exitMission();
    Stop();
}

// Last Stand's second wing: a raider beaten below a third of its hull
// breaks off, sent away by a script watch on its hull. A hit of the
// captain's guns that destroys Kite takes its hull to nothing a quarter of
// a second before the destroyed message would score the kill, and the
// watch sends the wreck off first: the kill counts all the same, in English
// and in French.
TEST_F(WholeGame, TheCaptainsKillOfARaiderThatBreaksOffCounts) {
    constexpr int kCorvette = 0;
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        Start(8, false, "vek\\resource\\scripts\\missions\\mission04.scr", "-nobrief", language);
        gWorldSharedState.missionClock = 7990;  // the second wing is due
        SceneItem *kite = nullptr;
        ASSERT_TRUE(TurnsUntil(
            [&] {
                kite = static_cast<SceneItem *>(GetScriptSymbolValue("Black6"));
                return kite && (kite->flags & SceneFlag::InUse) && kite->sim;
            },
            50));
        SceneItem *player = gWorldObjectsState.dunPlayerShip;
        ASSERT_EQ(player, gWorldObjectsState.dunControlledObject);
        // The watch tests Kite's hull every second and a half: the hit comes
        // just before a test.
        const CallWhenEntry *watch = nullptr;
        for (int i = 0; i < gScriptInterpState.callWhenCount; ++i)
            if (!std::strcmp(gScriptInterpState.callWhen[i].routineName, "Black6Broken"))
                watch = &gScriptInterpState.callWhen[i];
        ASSERT_NE(watch, nullptr);
        ASSERT_TRUE(TurnsUntil([&] { return watch->phase >= 130; }, 20));
        DamageRecord hit = {};
        hit.damage = hit.secondTerm = 100000;
        hit.attacker = dunHandleOf(player);
        ASSERT_TRUE(dunPostDamageRecord(player->receiverId, kite->receiverId, 0, MsgHit, &hit));
        ASSERT_TRUE(TurnsUntil([&] { return !(kite->flags & SceneFlag::InUse); }, 50));
        for (int i = 0; i < 5; ++i) Turn();
        EXPECT_EQ(gAiState.dunWeaponTallies.tally[Tally::EnemyKills][kCorvette], 1);
        EXPECT_EQ(gAiState.dunWeaponTallies.tally[Tally::EnemyPoints][kCorvette], 100);
        exitMission();
        Stop();
    }
}

// A raider of Last Stand's second wing that the captain's guns beat below
// a third of its hull breaks off: its own drive takes it out of the system
// and out of the fight, and it is nobody's kill. Sent off as a removal, it
// was logged as the captain's kill on the message line and scored nothing.
TEST_F(WholeGame, ARaiderBeatenBelowAThirdJumpsOutAndIsNobodysKill) {
    constexpr int kBlack = 3, kCorvette = 0, kDestroyed = 2;
    Start(8, false, "vek\\resource\\scripts\\missions\\mission04.scr", "-nobrief", 1);
    gWorldSharedState.missionClock = 7990;  // the second wing is due
    SceneItem *kite = nullptr;
    ASSERT_TRUE(TurnsUntil(
        [&] {
            kite = static_cast<SceneItem *>(GetScriptSymbolValue("Black6"));
            return kite && (kite->flags & SceneFlag::InUse) && kite->sim && kite->sim->shipInfo;
        },
        50));
    const std::string name = kite->sim->shipInfo->name;
    const int black = dunCountShipsOfSide(kBlack);
    SceneItem *player = gWorldObjectsState.dunPlayerShip;
    // Between two thirds and all of its hull of 220, whatever the dice.
    DamageRecord hit = {};
    hit.damage = 180;
    hit.secondTerm = 100000;
    hit.attacker = dunHandleOf(player);
    ASSERT_TRUE(dunPostDamageRecord(player->receiverId, kite->receiverId, 0, MsgHit, &hit));
    kite->avatar->attacker = player;  // as the round's impact remembers it
    ASSERT_TRUE(TurnsUntil([&] { return !dunIsInSceneList(kite); }, 100));
    EXPECT_EQ(dunCountShipsOfSide(kBlack), black - 1);
    EXPECT_EQ(gAiState.dunWeaponTallies.tally[Tally::EnemyKills][kCorvette], 0);
    for (int i = 0; i < gHud.missionLogCount; ++i)
        EXPECT_FALSE(gHud.missionLog[i].kind == kDestroyed && name == gHud.missionLog[i].object)
            << gHud.missionLog[i].text;
    exitMission();
    Stop();
}

// The convoy escort's wing from the cockpit's keys: the two wingmen made
// after the player's ship are its wing, the ships of the other groups and the
// depot made before it are not. T makes the straggler the target; W opens
// the wing menu and 3 gives "attack my target": both wingmen go for it. With
// the depot as the target, Shift+8 sends the wing to dock, and both dock.
TEST_F(WholeGame, TheConvoyEscortsWingAttacksThePlayersTargetAndDocksOnTheKeys) {
    Start(8, false, "vek\\resource\\scripts\\missions\\mission05.scr", "-nobrief");
    // The raiders are held back (the mission clock stands): the mission
    // stays open while the wing flies.
    ScriptSetSymbolInt(FindScriptSymbol("STOPCLOCK"), 1);
    auto object = [](const char *name) {
        auto *o = static_cast<SceneItem *>(GetScriptSymbolValue(name));
        return o && o->sim ? o : nullptr;
    };
    SceneItem *lance = object("Lance"), *pike = object("Pike"), *straggler = object("Straggler"),
              *depot = object("Depot");
    ASSERT_TRUE(lance && pike && straggler && depot && gWorldObjectsState.dunPlayerShip);
    std::vector<SceneItem *> wing;
    for (const WingSlot &slot : gAiState.dunWing)
        if (slot.object) wing.push_back(slot.object);
    EXPECT_EQ(wing, (std::vector<SceneItem *>{lance, pike}));
    auto distance = [](const SceneItem *a, const SceneItem *b) {
        const Vec3d &p = a->sim->position, &q = b->sim->position;
        return std::sqrt((q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y) + (q.z - p.z) * (q.z - p.z));
    };
    auto state = [](const SceneItem *o) {
        const ShipInfo *info = o->sim->shipInfo;
        return info->stateTop >= 0 ? info->states[info->stateTop].state : 0u;
    };
    constexpr int kT = 0x14, kW = 0x11, k3 = 0x04, k8 = 0x09, kShift = 0x2A;
    for (int i = 0; i < 5; ++i) Turn();
    Key(kT);
    Turn();
    ASSERT_EQ(gWorldObjectsState.dunPlayerShip->sim->goal, straggler);
    Key(kW);
    Key(k3);
    Turn();
    const double before[2] = {distance(lance, straggler), distance(pike, straggler)};
    for (int i = 0; i < 2; ++i) {
        SceneItem *w = wing[size_t(i)];
        SCOPED_TRACE(w->sim->shipInfo->name);
        EXPECT_EQ(gAiState.dunWing[i].lastCommand, 2);
        EXPECT_EQ(w->sim->goal, straggler);
        EXPECT_EQ(w->sim->target, straggler);
    }
    // Ten seconds on, both have closed on it by more than their own length
    // many times over.
    for (int i = 0; i < 100; ++i) Turn();
    for (int i = 0; i < 2; ++i) {
        SceneItem *w = wing[size_t(i)];
        SCOPED_TRACE(w->sim->shipInfo->name);
        EXPECT_EQ(w->sim->goal, straggler);
        EXPECT_LT(distance(w, straggler), before[i] - 200000.0) << "state " << state(w);
    }

    // The depot is the target (the targeting keys' work, which the test does
    // itself); the dock command goes to the whole wing.
    gWorldObjectsState.dunPlayerShip->sim->goal = depot;
    gWorldObjectsState.dunPlayerShip->sim->target = depot;
    GetKeyDownTable()[kShift] = 1;
    Key(k8);
    Turn();
    GetKeyDownTable()[kShift] = 0;
    for (int i = 0; i < 2; ++i) EXPECT_EQ(gAiState.dunWing[i].lastCommand, 8);
    int turns = 0;
    const bool docked = TurnsUntil(
        [&] {
            ++turns;
            return dunGetDockedPartner(lance, depot) == depot && dunGetDockedPartner(pike, depot) == depot;
        },
        3000);
    EXPECT_TRUE(docked) << "Lance " << (dunGetDockedPartner(lance, depot) == depot) << ", Pike "
                        << (dunGetDockedPartner(pike, depot) == depot) << " after " << turns << " turns";
    exitMission();
    Stop();
}

// The convoy escort opens with the wingmen nearest, half a kilometre off,
// and the straggler 40 km away: the list's own choice is its first entry, a
// wingman, and nothing is the target. Tab steps to the straggler, and 2 flies
// the approach at it, at the corvette's cruising speed (an approach to a ship
// just outside its stand-off range would close at a crawl).
TEST_F(WholeGame, TheConvoyEscortOpensOnTheNearestAndTheApproachFliesAtTheStraggler) {
    Start(8, false, "vek\\resource\\scripts\\missions\\mission05.scr", "-nobrief");
    ScriptSetSymbolInt(FindScriptSymbol("STOPCLOCK"), 1);
    auto *straggler = static_cast<SceneItem *>(GetScriptSymbolValue("Straggler"));
    auto *lance = static_cast<SceneItem *>(GetScriptSymbolValue("Lance"));
    auto *pike = static_cast<SceneItem *>(GetScriptSymbolValue("Pike"));
    SceneItem *player = gWorldObjectsState.dunPlayerShip;
    ASSERT_TRUE(straggler && lance && pike && player && player->sim);
    ASSERT_TRUE(TurnsUntil([] { return gAiState.dunContactsInMode >= 6; }, 20));
    EXPECT_TRUE(dunCurrentContactObject() == lance || dunCurrentContactObject() == pike);
    EXPECT_EQ(gAiState.dunContactCurrentIndex, 0);
    EXPECT_EQ(player->sim->goal, nullptr);
    for (int i = 0; i < gAiState.dunContactsInMode && dunCurrentContactObject() != straggler; ++i) Press(0x0F);
    ASSERT_EQ(dunCurrentContactObject(), straggler);
    EXPECT_EQ(player->sim->goal, nullptr);  // a step away from the weapons station chooses no target
    Key(0x03);
    Turn();
    ASSERT_TRUE(player->sim->flags & SimFlag::Autopilot);
    EXPECT_EQ(player->sim->autopilotTarget, straggler);
    EXPECT_TRUE(TurnsUntil([&] { return player->sim->speed > 50000.0f; }, 300)) << player->sim->speed;
    exitMission();
    Stop();
}

// The convoy's orders: "Bulwark" flies to the rally point and stops there,
// "Anvil", pushed along, stops dead near where it was.
TEST_F(WholeGame, TheConvoysShipsStopOnTheirOrders) {
    Start(8, false, "vek\\resource\\scripts\\missions\\mission02.scr");
    auto ship = [](const char *name) {
        auto *o = static_cast<SceneItem *>(GetScriptSymbolValue(name));
        return o && o->sim && o->sim->shipInfo ? o : nullptr;
    };
    SceneItem *bulwark = ship("Bulwark"), *tender = ship("Tender"), *anvil = ship("Anvil");
    ASSERT_TRUE(bulwark && tender && anvil);
    EXPECT_STREQ(bulwark->sim->shipInfo->orders[1].name, "StopAbsolute");
    EXPECT_STREQ(tender->sim->shipInfo->orders[1].name, "StopRelative");
    EXPECT_STREQ(anvil->sim->shipInfo->orders[1].name, "StopDead");
    anvil->sim->velocity = {0, 0, 20000};
    const Vec3d from = anvil->sim->position;
    auto speed = [](const SceneItem *o) { return double(VecLength(o->sim->velocity)); };
    auto off = [](const SceneItem *o, const Vec3d &p) {
        const Vec3d &q = o->sim->position;
        return std::sqrt((q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y) + (q.z - p.z) * (q.z - p.z));
    };
    ASSERT_TRUE(TurnsUntil([&] { return speed(anvil) < 1000; }, 600)) << speed(anvil);
    EXPECT_LT(off(anvil, from), 200000.0);
    // The rally point lies 36,000 off; the ship flies there and stops.
    bool moved = false;
    ASSERT_TRUE(TurnsUntil(
        [&] {
            moved |= speed(bulwark) > 2000;
            return moved && speed(bulwark) < 1000 && off(bulwark, Vec3d{0, 0, 0}) < 20000;
        },
        3000))
        << speed(bulwark) << " " << off(bulwark, Vec3d{0, 0, 0});
    exitMission();
    Stop();
}

// The convoy's freighter docks at the depot's nearer port, and the shuttle
// rides its route: Bus1, Bus2, Bus3, then (no Bus4) Bus0 and Bus1 again,
// coming within its arrival range of each stop before it makes for the
// next. The same start gives the same run.
TEST_F(WholeGame, TheConvoysFreighterDocksAndItsShuttleRidesTheRoute) {
    struct Run {
        int docked = -1;
        std::vector<std::string> stops;
        std::vector<int> turns;
    };
    auto fly = []() {
        Run run;
        dunSeedRand15(51);
        Start(8, false, "vek\\resource\\scripts\\missions\\mission02.scr");
        dunSeedRand15(51);
        // The convoy is held back: the mission stays open while they fly.
        ScriptSetSymbolInt(FindScriptSymbol("Waves"), -1000000);
        auto object = [](const char *name) {
            auto *o = static_cast<SceneItem *>(GetScriptSymbolValue(name));
            return o && o->sim ? o : nullptr;
        };
        SceneItem *mule = object("Mule"), *depot = object("Depot"), *ferry = object("Ferry");
        EXPECT_TRUE(mule && depot && ferry);
        if (!mule || !depot || !ferry) return run;
        EXPECT_STREQ(mule->sim->shipInfo->orders[1].name, "GoAndDock");
        EXPECT_STREQ(ferry->sim->shipInfo->orders[1].name, "BusDriver");
        std::map<uint32_t, std::string> names;
        for (const char *n : {"Bus0", "Bus1", "Bus2", "Bus3"}) names[dunHandleOf(object(n))] = n;
        auto stopOf = [&]() -> uint32_t {
            const ShipInfo *info = ferry->sim->shipInfo;
            for (const StateFrame &f : info->states)
                if (f.state == 54 && f.step >= 2) return uint32_t(f.locals[1]);
            return 0;
        };
        auto distance = [](const SceneItem *a, const SceneItem *b) {
            const Vec3d &p = a->sim->position, &q = b->sim->position;
            return std::sqrt((q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y) + (q.z - p.z) * (q.z - p.z));
        };
        double nearest = 1e30;
        uint32_t current = 0;
        for (int turn = 0; turn < 6000 && (run.docked < 0 || run.stops.size() < 5); ++turn) {
            Turn();
            if (run.docked < 0 && dunGetDockedPartner(mule, depot) == depot) run.docked = turn;
            const uint32_t stop = stopOf();
            if (stop && stop != current) {
                if (current) {
                    EXPECT_LT(nearest, 500000.0) << names[current];
                }
                current = stop;
                nearest = 1e30;
                run.stops.push_back(names.count(stop) ? names[stop] : "?");
                run.turns.push_back(turn);
            }
            if (SceneItem *o = dunItemFromHandle(current)) nearest = std::min(nearest, distance(ferry, o));
        }
        exitMission();
        Stop();
        return run;
    };
    const Run first = fly();
    EXPECT_GE(first.docked, 0) << "never docked";
    EXPECT_LE(first.docked, 3000) << "300 simulated seconds";
    ASSERT_GE(first.stops.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(first.stops.begin(), first.stops.begin() + 5),
              (std::vector<std::string>{"Bus1", "Bus2", "Bus3", "Bus0", "Bus1"}));
    const Run second = fly();
    EXPECT_EQ(second.docked, first.docked);
    EXPECT_EQ(second.stops, first.stops);
    EXPECT_EQ(second.turns, first.turns);
}

// The patrol's courier crosses 15,000,000 on its fast drive to the relay
// station and drops out of it within the arrival radius (200,000 for the
// corvette's turn rates, and five of the relay's radii), where it stays; the
// same start, the same arrival. (The patrol's timer would end it first.)
// The tug bound for the gate jumps through its ring.
TEST_F(WholeGame, TheDeepPatrolsCourierArrivesByItsDrive) {
    auto fly = []() {
        dunSeedRand15(51);
        Start(8, false, "vek\\resource\\scripts\\missions\\mission03.scr", "-nobrief");
        dunSeedRand15(51);
        // The patrol's clock is held: the mission stays open while it flies.
        ScriptSetSymbolInt(FindScriptSymbol("STOPCLOCK"), 1);
        auto *courier = static_cast<SceneItem *>(GetScriptSymbolValue("Courier"));
        auto *mark = static_cast<SceneItem *>(GetScriptSymbolValue("FarMark"));
        EXPECT_TRUE(courier && mark);
        if (!courier || !mark) return std::pair{-1, 0.0};
        EXPECT_STREQ(courier->sim->shipInfo->orders[1].name, "LDSToNavTarget");
        auto off = [&] {
            const Vec3d &p = courier->sim->position, &q = mark->sim->position;
            return std::sqrt((q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y) + (q.z - p.z) * (q.z - p.z));
        };
        EXPECT_GT(off(), 1.4e7);
        bool cruised = false;
        int arrived = -1;
        for (int turn = 0; turn < 250 && arrived < 0; ++turn) {
            Turn();
            cruised |= (courier->sim->flags & SimFlag::Lds) != 0;
            if (cruised && !(courier->sim->flags & SimFlag::Lds)) arrived = turn;
        }
        EXPECT_TRUE(cruised);
        const double at = off();
        EXPECT_LE(at, 200000.0 + 5.0 * mark->sim->radius) << "turn " << arrived;
        for (int turn = 0; turn < 10; ++turn) Turn();
        EXPECT_LE(off(), 200000.0 + 5.0 * mark->sim->radius) << "it stays";
        // Meanwhile the tug has lined up behind the gate's ring and flies
        // through it into its jump.
        auto *tug = static_cast<SceneItem *>(GetScriptSymbolValue("Tug"));
        EXPECT_TRUE(tug && TurnsUntil([&] { return (tug->sim->flags & SimFlag::Jumping) != 0; }, 100));
        exitMission();
        Stop();
        return std::pair{arrived, at};
    };
    const auto first = fly();
    EXPECT_GE(first.first, 0);
    const auto second = fly();
    EXPECT_EQ(second, first);
}

// The navigation station's autopilot "DOCK" program, chosen by a click with
// the station as the current contact, flies the corvette in and docks it.
TEST_F(WholeGame, TheAutopilotsDockProgramDocksThePlayerAtTheStation) {
    Start(8, false, "vek\\resource\\scripts\\missions\\mission01.scr");
    auto *station = static_cast<SceneItem *>(GetScriptSymbolValue("Station"));
    auto *raider = static_cast<SceneItem *>(GetScriptSymbolValue("Enemy"));
    ASSERT_TRUE(station && station->sim && raider);
    dunai_DefaultOrders(raider);
    ASSERT_TRUE(TurnsUntil([] { return gScriptInterpState.briefingOpen != 0; }, 20));
    Key(0x01);
    for (int i = 0; i < 20; ++i) Turn();
    Key(0x3C);  // F2: the navigation station
    Turn();
    Turn();
    ASSERT_EQ(gWorldSharedState.StationId, Station::Nav);
    // Tab steps the contacts until the station is the current one.
    for (int i = 0; i < 6 && dunCurrentContactObject() != station; ++i) {
        Key(0x0F);
        Turn();
        Turn();
    }
    ASSERT_EQ(dunCurrentContactObject(), station);
    Click("NvMd7");
    EXPECT_TRUE(gWorldObjectsState.dunPlayerShip->sim->flags & SimFlag::Autopilot);
    SceneItem *ship = gWorldObjectsState.dunPlayerShip;
    const double start = std::sqrt(std::pow(ship->sim->position.x - station->sim->position.x, 2) +
                                   std::pow(ship->sim->position.y - station->sim->position.y, 2) +
                                   std::pow(ship->sim->position.z - station->sim->position.z, 2));
    ASSERT_TRUE(TurnsUntil([&] { return dunGetDockedPartner(ship) == station; }, 1100)) << start;
    // The pointer leaves the panel: the next test's front end starts with
    // nothing under it.
    OnMouseMove(nullptr, 0, 0, 0);
    exitMission();
    Stop();
}

// The star map's jump, by clicks on "Deep Patrol"'s command station: the map
// opened, a star of another system picked in galaxy mode and chosen as the
// destination, the capsule drive asked for, the map left; the frame's jump
// puts the player in the picked system among its bodies.
TEST_F(WholeGame, TheStarMapJumpsThePlayerToAnotherSystem) {
    // The map's camera and filters as a fresh run has them.
    NavMapReset();
    Start(8, false, "vek\\resource\\scripts\\missions\\mission03.scr", "-lagrange");
    for (int i = 0; i < 10; ++i) Turn();
    guiSwitchToComKey();
    Turn();
    Turn();
    const int before = gWorldSharedState.dunCurrentSystem;
    Click("CMDGlobal");
    ASSERT_TRUE(gHud.starMapOpen);
    ASSERT_EQ(gWorldUniverseState.dunStarMap.mode, 'G');
    // The star systems' filter on: their stars can be picked.
    if (!(gWorldUniverseState.dunStarMap.starFilter & 0x10)) Click("BtNavStarSystem");
    ASSERT_TRUE(gWorldUniverseState.dunStarMap.starFilter & 0x10);
    // Out far enough to see the neighbouring systems.
    for (int i = 0; i < 2; ++i) {
        Click("BtNavZoomout");
        TurnsUntil([] { return !gHud.navMap.camera.flying; }, 200);
    }
    Turn();
    GuiWindow *map = gHud.navMap.mapWindow;
    ASSERT_NE(map, nullptr);
    // A star of another system with Lagrange points, in view and clear of
    // its neighbours.
    StarRecord *pick = nullptr;
    for (int i = 0; i < gWorldUniverseState.dunNamedStarCount && !pick; ++i) {
        StarRecord &s = gWorldUniverseState.dunStars[i];
        const float x = s.mapScratch[0], y = s.mapScratch[1];
        if (!s.system || s.system == before || !(s.flags & gWorldUniverseState.dunStarMap.starFilter) ||
            !(s.mapScratch[2] > 0.0f))
            continue;
        if (x < map->rect[0] + 8 || x > map->rect[2] - 8 || y < map->rect[1] + 60 || y > map->rect[3] - 8) continue;
        bool lp = false, clear = true;
        for (const BodyRecord &b : gWorldUniverseState.dunBodies)
            lp |= b.id > (s.system - 1) * 100 && b.id < s.system * 100 && (b.flags & BodyFlag::Lagrange);
        for (int j = 0; j < gWorldUniverseState.dunNamedStarCount; ++j)
            if (j != i && (gWorldUniverseState.dunStars[j].flags & gWorldUniverseState.dunStarMap.starFilter) &&
                gWorldUniverseState.dunStars[j].mapScratch[2] > 0.0f &&
                std::fabs(gWorldUniverseState.dunStars[j].mapScratch[0] - x) +
                        std::fabs(gWorldUniverseState.dunStars[j].mapScratch[1] - y) <
                    6.0f)
                clear = false;
        if (lp && clear) pick = &s;
    }
    if (!pick)
        for (int i = 0; i < gWorldUniverseState.dunNamedStarCount; ++i)
            if (gWorldUniverseState.dunStars[i].system)
                ADD_FAILURE() << gWorldUniverseState.dunStars[i].namePointer << " system "
                              << int(gWorldUniverseState.dunStars[i].system) << " flags "
                              << gWorldUniverseState.dunStars[i].flags << " at "
                              << gWorldUniverseState.dunStars[i].mapScratch[0] << ","
                              << gWorldUniverseState.dunStars[i].mapScratch[1] << ","
                              << gWorldUniverseState.dunStars[i].mapScratch[2] << " filter "
                              << gWorldUniverseState.dunStarMap.starFilter << " current " << before;
    ASSERT_NE(pick, nullptr);
    Snapshot("mission03_galaxy_map");
    // The globe's rings show at 8 bits too: far more lit pixels below the
    // text lines than the stars and their names make.
    const int16_t below[4] = {map->rect[0], int16_t(map->rect[1] + 60), map->rect[2], map->rect[3]};
    EXPECT_GT(CountColours(below, 1, 255), 1000);
    ClickAt(int(pick->mapScratch[0]), int(pick->mapScratch[1]));
    EXPECT_EQ(gWorldUniverseState.dunStarMap.selectedStar, pick);
    ASSERT_TRUE(TurnsUntil([] { return !gHud.navMap.camera.flying; }, 200));
    Click("BtNavSelect");
    EXPECT_EQ(gWorldSharedState.dunTargetLpStar, pick->system);
    ASSERT_NE(gWorldSharedState.dunTargetLpBody, nullptr);
    Click("BtCapsule");
    Click("CMDGlobal");
    EXPECT_FALSE(gHud.starMapOpen);
    ASSERT_TRUE(TurnsUntil([&] { return gWorldSharedState.dunCurrentSystem == pick->system; }, 100));
    EXPECT_TRUE(gWorldUniverseState.dunSystemVisited[pick->system]);
    int bodies = 0;
    SceneItem *head = dunSceneListHead();
    for (SceneItem *o = head->next; o != head; o = o->next) bodies += (o->flags & SceneFlag::SolarBody) != 0;
    EXPECT_GT(bodies, 0) << "the system's bodies";
    // The pointer leaves the panel: the next test's front end starts with
    // nothing under it.
    OnMouseMove(nullptr, 0, 0, 0);
    exitMission();
    Stop();
}

// Each sample mission, flown its first turns, asks the game for no file it
// refuses: no empty name, nothing outside the data folder.
TEST_F(WholeGame, NoSampleMissionAsksForAPathTheGameRefuses) {
    for (int mission = 1; mission <= 6; ++mission) {
        char script[64];
        std::snprintf(script, sizeof script, "vek\\resource\\scripts\\missions\\mission%02i.scr", mission);
        std::remove("debug.txt");
        Start(8, false, script, "-nobrief");
        for (int i = 0; i < 5; ++i) Turn();
        exitMission();
        Stop();
        const std::string log = FileText("debug.txt");
        EXPECT_EQ(log.find("refused the path"), std::string::npos) << script << "\n" << log;
    }
}

// Each sample mission's result maximum is a score a flight can reach, so
// that its rating can reach 100%: the points of all its objectives, the
// kill points of the enemies that stay to be destroyed (the raiders that
// break off, and the drone of the patrol that breaks up by itself, earn
// none), and the time bonus of the earliest end its script allows (the
// patrol's, which its script holds back nowhere, that of its flight as
// briefed: the autopilot's 2:55 and half a minute at the map).
TEST_F(WholeGame, EverySampleMissionsMaximumCanBeEarned) {
    constexpr int kCorvette = 0, kDrone = 12;
    // Missions 1 to 6 in order.
    const struct {
        int corvettes, drones;  // the enemies that stay to be destroyed
        int32_t earliestEnd;    // the mission clock, centiseconds
    } kMissions[] = {
        {2, 0, 12000},  // First Blood: the wingman comes at 2:00
        {0, 0, 14000},  // Convoy Watch: the third wave at 2:20
        {2, 0, 21000},  // Deep Patrol: 3:30 from the first beacon (below)
        {3, 0, 0},      // Last Stand: the first wing
        {0, 0, 9000},   // Convoy Escort: the second attack at 1:30
        {0, 3, 0},      // Drone Run: the three practice drones
    };
    EachSampleMission([&](int mission, const char *script) {
        const auto &m = kMissions[mission - 1];
        ASSERT_TRUE(dunLoadPrecedence());
        int64_t earned = 0;
        for (int i = 0; i < gScriptMissionState.objectiveCount; ++i) earned += gScriptMissionState.objectives[i].score;
        earned += int64_t(m.corvettes) * gAiState.dunKillPoints[kCorvette] +
                  int64_t(m.drones) * gAiState.dunKillPoints[kDrone];
        if (gScriptMissionState.targetTime)
            earned += MissionTimeBonus(gScriptMissionState.targetTime, m.earliestEnd, gScriptMissionState.timeScore);
        EXPECT_GE(earned, gScriptCareer.missionTable[mission].resultMax) << script;
    });
}

// Deep Patrol flown as its briefing says, with the cockpit's keys: the raider
// and the picket it names destroyed first at the weapons station (F3, T, then
// Enter; the helm's approach brings the picket into the guns' arc), then the
// first beacon, which the patrol makes the chosen contact, starts the clock
// again; the autopilot's approach (F2, then 2) flies the beacons, the star
// map's JUMP takes the corvette to Vessar, with half a minute for the
// captain's reading and clicks, and the approach flies the relay's two
// waypoints. The flight earns the mission's maximum and rates 100%; without
// the picket it would not.
TEST_F(WholeGame, DeepPatrolFlownAsBriefedRatesItsMaximum) {
    constexpr int kF1 = 0x3B, kF2 = 0x3C, kF3 = 0x3D, kTwo = 0x03, kT = 0x14, kEnter = 0x1C;
    Start(8, false, "vek\\resource\\scripts\\missions\\mission03.scr", "-nobrief");
    for (int i = 0; i < 5; ++i) Turn();
    const auto symbol = [](const char *name) { return static_cast<SceneItem *>(GetScriptSymbolValue(name)); };
    // A ship is gone once its record is given back or it is dead.
    const auto gone = [](uint32_t handle) {
        const SceneItem *o = dunItemFromHandle(handle);
        return !o || !o->sim || (o->sim->flags & SimFlag::Dead);
    };
    const auto wait = [&](int seconds) {
        for (int i = 0; i < seconds * 10; ++i) Turn();
    };
    for (const char *name : {"Raider", "Picket"}) {
        SceneItem *black = symbol(name);
        ASSERT_TRUE(black && black->sim) << name;
        const uint32_t handle = dunHandleOf(black);
        if (std::string(name) == "Picket") {
            Press(kF3);
            Press(kT);
            ASSERT_EQ(dunCurrentContactObject(), black) << "the nearest enemy";
            Press(kF2);
            Press(kTwo);
            wait(5);
        }
        Press(kF3);
        for (int i = 0; i < 1500 && !gone(handle); ++i) {
            Key(kEnter, 13);
            Turn();
        }
        ASSERT_TRUE(gone(handle)) << name;
    }
    ASSERT_TRUE(TurnsUntil([&] { return dunCurrentContactObject() == symbol("Beacon1"); }, 100));
    const int32_t killed = Var("SCORE");
    Press(kF2);
    Press(kTwo);
    for (const char *name : {"Beacon1", "Beacon2", "Beacon3"})
        ASSERT_TRUE(TurnsUntil([&] { return dunWaypointVisited(symbol(name)); }, 3000)) << name;
    ASSERT_TRUE(TurnsUntil([] { return gWorldSharedState.dunTargetLpBody != nullptr; }, 50));
    wait(10);  // the wingman's line read
    Press(kF1);
    wait(3);
    Click("CMDGlobal");
    wait(5);
    Click("BtCapsule");
    ASSERT_TRUE(TurnsUntil([] { return gWorldSharedState.dunCurrentSystem == 5; }, 300));
    wait(3);
    Click("CMDGlobal");
    wait(3);
    Press(kF2);
    wait(2);
    Press(kTwo);
    for (const char *name : {"Relay1", "Relay2"})
        ASSERT_TRUE(TurnsUntil([&] { return dunWaypointVisited(symbol(name)); }, 3000)) << name;
    ASSERT_TRUE(TurnsUntil([] { return gScriptMissionState.missionEndState != 0; }, 200));
    EXPECT_TRUE(gWorldSharedState.dunMissionSuccess);
    const int32_t score = Var("SCORE"), clock = gWorldSharedState.missionClock;
    const int32_t picket = gAiState.dunKillPoints[0];
    EXPECT_EQ(killed, 2 * picket) << "both black ships the captain's kills";
    ASSERT_TRUE(dunLoadPrecedence());
    const int32_t maximum = gScriptCareer.missionTable[3].resultMax;
    EXPECT_GE(score, maximum) << "ended at " << clock;
    EXPECT_GT(maximum, score - picket) << "ended at " << clock;
    exitMission();
    Stop();
}

// Every sample mission's corvette has its schematic at the engineering
// station: the hull and its eight parts.
TEST_F(WholeGame, EverySampleMissionsShipHasItsSchematic) {
    EachSampleMission([](int, const char *script) {
        int parts = -1;
        if (const WireframeNode *hull = gPresentState.wireframeView.root) {
            parts = 0;
            for (const WireframeNode *k = hull->child; k; k = k->sibling) ++parts;
        }
        EXPECT_EQ(parts, 8) << script;
    });
}

}  // namespace

namespace {

using namespace wholegame;

// Fifteen raiders made on one point, a frame a millisecond as a fast
// machine runs them: they touched each other every frame, never parted, and
// the hits of the forty frames within a hit's delay all waited at once until
// the message buffer ran full and ended the game. The flight goes on, and
// the raiders part.
TEST_F(WholeGame, FifteenShipsMadeOnOnePointFlyOn) {
    root.reset();
    root = std::make_unique<ruvotest::SampleRoot>(std::vector<std::string>{"vek/resource/scripts/missions/crowd.scr"});
    std::string script =
        "SCENEITEM Player Other CamPly\r\nMODEL CorvetteMd RaiderMd\r\n"
        "REGISTER CorvetteMd \"vek\\resource\\shapes\\corvette.lwo\" LWO2BRM\r\n"
        "REGISTER RaiderMd \"vek\\resource\\shapes\\raider.lwo\" LWO2BRM\r\n"
        "ABSOLUTE\r\nCREATE_SHIP Player CorvetteMd \"NCS Lantern\" CORVETTE NAVY 0 0 0\r\nCALL CorvetteClass\r\n"
        "PLAYER Player\r\nCAMERA CamPly CAM_PLAYER Player 0 0 0\r\n";
    for (int i = 0; i < 15; ++i) script += "CREATE_SHIP Other RaiderMd \"Xeno\" CORVETTE BLACK 1 1 1 1 1 1\r\n";
    script += "Idle:\r\nWAIT\r\nBRA Idle\r\n#INCLUDE corvette.shp\r\n#INCLUDE raider.shp\r\n";
    std::ofstream("vek/resource/scripts/missions/crowd.scr", std::ios::binary) << script;
    Start(8, false, "vek\\resource\\scripts\\missions\\crowd.scr");
    ASSERT_EQ(gPlatformState.inFrontEnd, 0);
    std::vector<uint32_t> crowd;
    SceneItem *head = dunSceneListHead();
    for (SceneItem *o = head->next; o != head; o = o->next)
        if (o->sim && o->sim->shipInfo && o->sim->shipInfo->name && std::string(o->sim->shipInfo->name) == "Xeno")
            crowd.push_back(dunHandleOf(o));
    ASSERT_EQ(crowd.size(), 15u);
    EXPECT_EQ(dunItemFromHandle(crowd.front())->sim->position, dunItemFromHandle(crowd.back())->sim->position);
    for (int frame = 0; frame < 1500; ++frame) ruvotest::HeadlessTurn(100);
    EXPECT_EQ(gPlatformState.inFrontEnd, 0);
    EXPECT_EQ(gWorldSharedState.missionOver, 0);
    int together = 0;
    for (size_t i = 0; i < crowd.size(); ++i)
        for (size_t j = i + 1; j < crowd.size(); ++j) {
            const SceneItem *a = dunItemFromHandle(crowd[i]), *b = dunItemFromHandle(crowd[j]);
            together += a && b && a->sim->position == b->sim->position;
        }
    EXPECT_EQ(together, 0);
    exitMission();
    Stop();
}

}  // namespace
