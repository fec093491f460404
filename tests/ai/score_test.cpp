// The kill registry and its scoring, the score summaries, the power shares,
// the ammunition gauges and the random hull point.
#include <cmath>

#include "ai/ai_state.h"
#include "ai/combat/contacts.h"
#include "ai/scores/scores.h"
#include "ai/weapons/weapons.h"
#include "ai_fixture.h"
#include "core/core_state.h"
#include "world/damage/msghandler.h"
#include "world/mission_state.h"
#include "world/objects/handle.h"
#include "world/objects/messages.h"
#include "world/objects/objects_state.h"
#include "world/shared_state.h"

namespace {

using ruvotest::AiShip;

// Each test starts from empty score and kill-point tables with no cap and scoring not suspended.
// Kill scores are added to the fixture's own `symbol` through gAiState.dunScoreSymbol, and a
// side-1 player ship with no message handler is installed as dunPlayerShip.
class Score : public testing::Test {
protected:
    // The running score that dunScoreKill adds to; the tests read it after each kill.
    int32_t symbol = 0;
    SceneItem *player = nullptr;
    // The case loops below call SetUp by hand before each row, so every row starts from the same
    // cleared tables and the same player.
    void SetUp() override {
        dunResetScores();
        dunResetKillPoints();
        gAiState.dunScoreCap = 0;
        gAiState.dunSuspendSwitch = 0;
        symbol = 0;
        gAiState.dunScoreSymbol = &symbol;
        // 0xFF stands before any kill; most kills leave it, while the friendly capital-ship kill
        // clears it to 0.
        gWorldSharedState.dunMissionSuccess = 0xFF;
        player = Ship(1, 0);
        // The capital-ship test masks these exact bits, so its expected value is built from this
        // same expression.
        player->avatar->flags = AvatarFlag::Ship | 0x80 | 0x10000000;
        // With no handler, messages sent to the player stay queued, where dunMsgCountType and
        // dunMsgReceive can see them.
        dunSetMessageHandler(player, nullptr);
        gWorldObjectsState.dunPlayerShip = player;
    }
    // The score pointer and the player point into this fixture, so they are cleared before the
    // next test runs.
    void TearDown() override {
        gAiState.dunScoreSymbol = nullptr;
        gWorldObjectsState.dunPlayerShip = nullptr;
    }
    // The flags carry Ship plus one bit per side, 0x40 shifted by the side: side 3 gives 0x200.
    // The class name is what dunScoreRecordText returns.
    static SceneItem *Ship(int side, int type, int group = 0) {
        SceneItem *s = AiShip();
        ShipInfo *i = s->sim->shipInfo;
        i->side = int16_t(side);
        i->typeCode = uint16_t(type);
        i->group = int16_t(group);
        i->className = "Corvette";
        s->avatar->flags = AvatarFlag::Ship | (0x40u << side);
        return s;
    }
    // Registers a fresh ship and returns its key from avatar->scoreRecord.
    uint32_t Registered(int side, int type, int group = 0) {
        SceneItem *s = Ship(side, type, group);
        EXPECT_TRUE(dunRegisterScoreObject(s));
        return s->avatar->scoreRecord;
    }
};

// Keys count up from 0x10001 in registration order, and an object that already holds a key is
// refused. A record can be found by its key or by the object's handle.
TEST_F(Score, RegistrationKeysAndLimits) {
    SceneItem *a = Ship(3, 5), *b = Ship(3, 5);
    ASSERT_TRUE(dunRegisterScoreObject(a));
    ASSERT_TRUE(dunRegisterScoreObject(b));
    EXPECT_EQ(a->avatar->scoreRecord, 0x10001u);
    EXPECT_EQ(b->avatar->scoreRecord, 0x10002u);
    EXPECT_FALSE(dunRegisterScoreObject(a));  // already has a key
    EXPECT_EQ(dunFindScoreRecord(0x10002u)->object, b);
    EXPECT_EQ(dunFindScoreRecordByKey(dunHandleOf(a))->key, 0x10001u);
    EXPECT_STREQ(dunScoreRecordText(dunFindScoreRecord(0x10001u)), "Corvette");
    const ScoreRecord &r = *dunFindScoreRecord(0x10001u);
    EXPECT_EQ(r.alive[0], 0xFF);
    EXPECT_EQ(r.killed, 0);

    // Setting the count to kScoreRecords makes the table full: registration then fails, and it
    // leaves both the key (0) and the count as they were.
    gAiState.dunScoreRecordCount = kScoreRecords;  // full
    SceneItem *c = Ship(3, 5);
    EXPECT_FALSE(dunRegisterScoreObject(c));
    EXPECT_EQ(c->avatar->scoreRecord, 0u);
    EXPECT_EQ(gAiState.dunScoreRecordCount, kScoreRecords);
    // A ship with no shipInfo has no record to build from, so it is refused even when the table
    // has room.
    SceneItem *plain = AiShip();
    plain->sim->shipInfo = nullptr;
    gAiState.dunScoreRecordCount = 0;
    EXPECT_FALSE(dunRegisterScoreObject(plain));  // no ship record
}

// Rows as the expectations show them: type 0 scores 200 and type 5 scores 500. A side-1 kill
// subtracts the score and adds it to the friendly-fire total. A cap of 300 holds 500 at 300, side
// 0 scores nothing, and a type code past the table scores 0.
TEST_F(Score, KillsScoreByTypeAndSide) {
    struct Case {
        const char *what;
        int side, type;
        int32_t cap;
        uint32_t victimFlags;
        int32_t symbol, friendlyTotal;
    } cases[] = {
        {"enemy corvette", 3, 0, 0, 0, 200, 0}, {"enemy cruiser", 3, 5, 0, 0, 500, 0},
        {"friendly", 1, 9, 0, 0, -100, 100},    {"capped", 3, 5, 300, 0, 300, 0},
        {"neutral", 0, 5, 0, 0, 0, 0},          {"faction bit: side 2's weight", 0, 9, 0, 0x20000000, 50, 0},
        {"side 6 scores", 6, 0, 0, 0, 200, 0},  {"type beyond the table", 3, 40, 0, 0, 0, 0},
    };
    for (const Case &k : cases) {
        SetUp();
        // With side 2 weighted at 0.5, a side-0 victim carrying 0x20000000 scores 50, half of the
        // 100 the friendly row shows for type 9.
        dunSetSideScoreWeight(2, 0.5f);
        gAiState.dunScoreCap = k.cap;
        SceneItem *victim = Ship(k.side, 0);
        victim->sim->shipInfo->typeCode = uint16_t(k.type);
        victim->avatar->flags |= k.victimFlags;
        ASSERT_TRUE(dunRegisterScoreObject(victim));
        dunScoreKill(victim->avatar->scoreRecord);
        EXPECT_EQ(symbol, k.symbol) << k.what;
        EXPECT_EQ(gAiState.dunFriendlyFireTotal, k.friendlyTotal) << k.what;
        // Every registered kill marks its record killed (0xFF), and none of these rows touches
        // mission success.
        EXPECT_EQ(dunFindScoreRecord(victim->avatar->scoreRecord)->killed, 0xFF) << k.what;
        EXPECT_EQ(gWorldSharedState.dunMissionSuccess, 0xFF) << k.what;
    }
    EXPECT_EQ(gAiState.dunWeaponTallies.killPoints, 0);  // the last case scored nothing
}

// Killing a friendly type-13 ship costs 800 and counts a friendly kill for that type. It also
// raises the warning with a variant from 2 to 4, masks the player's flags and sets AttackPlayer,
// clears mission success and queues one feed text.
TEST_F(Score, AFriendlyCapitalShipTurnsEveryoneOnThePlayer) {
    const uint32_t key = Registered(1, 13);
    // Damaged is set beforehand so the expected flags show how it passes through the mask.
    player->avatar->flags |= AvatarFlag::Damaged;
    dunScoreKill(key);
    EXPECT_EQ(symbol, -800);
    EXPECT_EQ(gAiState.dunFriendlyFireTotal, 800);
    EXPECT_EQ(gAiState.dunWeaponTallies.tally[Tally::FriendlyKills][13], 1);
    EXPECT_EQ(gAiState.dunFriendlyFireWarning, 0xFF);
    EXPECT_GE(gAiState.dunFriendlyFireVariant, 2);
    EXPECT_LE(gAiState.dunFriendlyFireVariant, 4);
    EXPECT_EQ(player->avatar->flags,
              ((AvatarFlag::Ship | 0x80 | 0x10000000 | AvatarFlag::Damaged) & 0xcfffe03f) | AvatarFlag::AttackPlayer);
    EXPECT_EQ(gWorldSharedState.dunMissionSuccess, 0);
    EXPECT_EQ(dunMsgCountType(player, MsgFeedText), 1);
    // The feed text is held for 600 centiseconds: at 599 it is not yet receivable, and at 600 it
    // is.
    gCoreState.frame.dunGameClock += 599;
    MsgRecord m{};
    EXPECT_FALSE(dunMsgReceive(player->receiverId, &m));  // 600 cs later
    gCoreState.frame.dunGameClock += 1;
    ASSERT_TRUE(dunMsgReceive(player->receiverId, &m));
    EXPECT_EQ(m.header.type, MsgFeedText);
}

// A kill scores nothing while dunSuspendSwitch is set, for a key with no record, or for the
// player's own record.
TEST_F(Score, WhatScoresNothing) {
    const uint32_t key = Registered(3, 5);
    gAiState.dunSuspendSwitch = 1;
    dunScoreKill(key);
    EXPECT_EQ(symbol, 0);
    gAiState.dunSuspendSwitch = 0;
    dunScoreKill(0x1FFFF);  // no record
    // The player's key is cleared first, because registration refuses any object that already has
    // a key.
    player->avatar->scoreRecord = 0;
    ASSERT_TRUE(dunRegisterScoreObject(player));
    dunScoreKill(player->avatar->scoreRecord);
    EXPECT_EQ(symbol, 0);
    // Not changed: a kill reported twice is scored twice.
    dunScoreKill(key);
    dunScoreKill(key);
    EXPECT_EQ(symbol, 1000);
}

// Ships a and b share group 7, while c is group 8 and is killed. Hits passed false count into
// hits[0], hits passed true count into hits[1], and each hit adds to the ship's own hitCount.
TEST_F(Score, HitsAndTheSummaries) {
    SceneItem *a = Ship(3, 5, 7), *b = Ship(4, 2, 7), *c = Ship(3, 2, 8);
    for (SceneItem *s : {a, b, c}) ASSERT_TRUE(dunRegisterScoreObject(s));
    dunScoreHit(a, false);
    dunScoreHit(b, true);
    dunScoreHit(b, true);
    dunScoreKill(c->avatar->scoreRecord);
    EXPECT_EQ(dunFindScoreRecord(b->avatar->scoreRecord)->hitCount, 2);
    EXPECT_EQ(gAiState.dunWeaponTallies.hits[0], 1);
    EXPECT_EQ(gAiState.dunWeaponTallies.hits[1], 2);
    // As the rows show, dunScoreSummary counts records that are alive (killed 0) or killed (1) and
    // match the value: by object when `what` is 0, by type for 1, by side for 2 and by group for
    // 3. A `what` of 4 gives 0.
    auto sum = [](int what, int killed, intptr_t v) { return dunScoreSummary(what, killed, v); };
    struct Case {
        int what, killed;
        intptr_t value;
        int32_t n;
    } cases[] = {
        {0, 0, intptr_t(a), 1}, {0, 1, intptr_t(a), 0}, {0, 1, intptr_t(c), 1}, {0, 0, 0, 0},
        {1, 0, 2, 1},           {1, 1, 2, 1},           {1, 0, 5, 1},           {2, 0, 3, 1},
        {2, 1, 3, 1},           {3, 0, 7, 2},           {3, 1, 8, 1},           {4, 0, 7, 0},
    };
    for (const Case &k : cases) EXPECT_EQ(sum(k.what, k.killed, k.value), k.n) << k.what << " " << k.killed;
}

// In the first two rows the smallest share is taken from each: 0.5, 0.3, 0.2 become 0.3, 0.1, 0.
TEST(PowerShares, NormalisingFoldsTheSmallestAway) {
    struct Case {
        float in[3], out[3];
    } cases[] = {
        {{0.5f, 0.3f, 0.2f}, {0.3f, 0.1f, 0.0f}},
        {{0.2f, 0.3f, 0.5f}, {0.0f, 0.1f, 0.3f}},
        {{1.0f, 1.0f, 0.0f}, {0.5f, 0.5f, 0.0f}},
        {{0.4f, 0.4f, 0.4f}, {0.0f, 0.0f, 0.0f}},  // C leads on ties
    };
    for (const Case &k : cases) {
        for (int i = 0; i < 3; ++i) gAiState.dunPowerShares[i] = k.in[i];
        dunNormalisePowerShares();
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(gAiState.dunPowerShares[i], k.out[i], 1e-6f) << i;
    }
    // Reset sets every derived value to 100.
    dunResetPowerShares();
    for (float d : gAiState.dunPowerDerived) EXPECT_FLOAT_EQ(d, 100.0f);
    dunShiftPowerShare(0.5f, &gAiState.dunPowerShares[0], &gAiState.dunPowerShares[1], &gAiState.dunPowerShares[2]);
    EXPECT_FLOAT_EQ(gAiState.dunPowerShares[0], 0.5f);
    // M = 0.5: T = 322 - 36 = 286; 286 x 1.0 / 2.0.
    EXPECT_FLOAT_EQ(gAiState.dunPowerDerived[0], 143.0f);
    EXPECT_FLOAT_EQ(gAiState.dunPowerDerived[1], 71.5f);
    dunShiftPowerShare(0.8f, &gAiState.dunPowerShares[0], &gAiState.dunPowerShares[1], &gAiState.dunPowerShares[2]);
    EXPECT_FLOAT_EQ(gAiState.dunPowerShares[0], 1.0f);  // held at 1
    // The power shares are global, so they are reset again before other tests see them.
    dunResetPowerShares();
}

// Three gauges named "RACK" split the weapon's 10 rounds (4 loose plus 3 per rack times 2 racks),
// last added first. g[3] takes 4 at offset 0, g[2] takes 3 at offset 4 and g[0] takes 3 at offset
// 7. The "OTHER" gauge stays unbound.
TEST(AmmoGauges, GaugesShareTheRoundsOfTheirWeapon) {
    dunClearAmmoGauges();
    AmmoGauge *g[4] = {dunAddAmmoGauge("RACK"), dunAddAmmoGauge("OTHER"), dunAddAmmoGauge("RACK"),
                       dunAddAmmoGauge("RACK")};
    Weapon w{};
    w.rounds[0] = 4;  // loose
    w.rounds[1] = 3;  // per rack
    w.rounds[2] = 2;  // racks: 10 rounds
    dunBindAmmoGauge("RACK", &w, 7, nullptr);
    const int32_t share[] = {3, 0, 3, 4}, offset[] = {7, 0, 4, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(g[i]->share, share[i]) << i;
        EXPECT_EQ(g[i]->offset, offset[i]) << i;
    }
    EXPECT_EQ(g[1]->weapon, nullptr);
    EXPECT_EQ(g[0]->parameter, 7u);
    w.rounds[2] = 0;
    w.rounds[0] = 5;  // 5 rounds left
    // With 5 rounds, each gauge shows the rounds above its offset, clamped to 0 and to its share:
    // g[3] gets min(5, 4) = 4, g[2] gets 5 - 4 = 1, and g[0] gets 5 - 7, held at 0.
    dunUpdateAmmoGauges();
    EXPECT_EQ(g[3]->value, 4);  // held at its share
    EXPECT_EQ(g[2]->value, 1);
    EXPECT_EQ(g[0]->value, 0);  // held at 0
    dunClearAmmoGauges();
}

TEST(HullPoint, ThePointLiesOnAFaceOfAPlaceableVolume) {
    SceneItem *s = AiShip();
    TDP root{};
    CollisionModel model{};
    // Linked after `box` with flag 0x10. Every point is checked to lie within `box`'s ±10, ±20,
    // ±30 bounds, so none lands on this far box.
    HitBox skip{{100, 100, 100}, {90, 90, 90}, nullptr, 0x10};
    HitBox box{{10, 20, 30}, {-10, -20, -30}, &skip, 0};
    model.boxes = &box;
    root.collision = &model;
    s->avatar->root = &root;
    for (int i = 0; i < 50; ++i) {
        Vec3 p{};
        dunRandomPointOnSubNode(s, &p);
        EXPECT_LE(std::fabs(p.x), 10.0f);
        EXPECT_LE(std::fabs(p.y), 20.0f);
        EXPECT_LE(std::fabs(p.z), 30.0f);
        const bool onFace = std::fabs(std::fabs(p.x) - 10.0f) < 1e-3f || std::fabs(std::fabs(p.y) - 20.0f) < 1e-3f ||
                            std::fabs(std::fabs(p.z) - 30.0f) < 1e-3f;
        EXPECT_TRUE(onFace) << p.x << " " << p.y << " " << p.z;
    }
    // With no model root, the point falls back to a value in [0, 1) on each axis.
    s->avatar->root = nullptr;
    Vec3 p{};
    dunRandomPointOnSubNode(s, &p);
    EXPECT_TRUE(p.x >= 0 && p.x < 1 && p.y >= 0 && p.y < 1 && p.z >= 0 && p.z < 1);
}

}  // namespace
