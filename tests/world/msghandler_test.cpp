/*
 * Tests of the per-object message handler, driven end to end through the real message buffer. Each
 * test builds scene items with the fixture's MakeObject, installs dunHandleMessages as their
 * handler, posts messages with no delay so they are due at the current clock, and then runs one
 * handling pass. It checks flags and fields on the items, what is still waiting in the buffer, and
 * the calls that WorldFakes records in order. Tests that set the game clock or the global object
 * pointers (player, controlled or protected object) put the pointers back to null before they
 * return.
 */
#include <cstring>
#include <functional>
#include <vector>

#include "core/core_state.h"
#include "core/frame.h"
#include "platform/platform_state.h"
#include "platform/video.h"
#include "world/damage/msghandler.h"
#include "world/damage/removal.h"
#include "world/flight/docking.h"
#include "world/flight/flight.h"
#include "world/flight/flight_state.h"
#include "world/mission_state.h"
#include "world/objects/eventhooks.h"
#include "world/objects/handle.h"
#include "world/objects/objects_state.h"
#include "world/objroutines.h"
#include "world/shared_state.h"
#include "world/universe/universe.h"
#include "world/universe/universe_state.h"
#include "world_fakes.h"
#include "world_fixture.h"

namespace {

// One message taken off a receiver by Drain: its type, due time, sender, and the first 32-bit
// payload word, or 0 when the payload is shorter than four bytes.
struct Pending {
    uint16_t type;
    uint32_t due;
    uint32_t sender;
    uint32_t word0;
};

// The fakes member records subsystem calls by name; tests read them back through Names, Count and
// Find. Tests also steer it through scoreSummary, hasScoreRecord and scoreRecordWord.
class MsgHandlerTest : public WorldTest {
protected:
    WorldFakes fakes;

    // MakeObject plus dunHandleMessages as the handler, so every message the test posts to the
    // item goes through the code under test.
    static SceneItem *Obj(uint32_t flags = 0) {
        SceneItem *item = MakeObject(flags);
        dunSetMessageHandler(item, dunHandleMessages);
        return item;
    }
    // The same as Obj, with a ship record from dunAllocShipInfo attached. Ship hits, docking
    // ports, sides and names all read through shipInfo.
    static SceneItem *Ship() {
        SceneItem *item = Obj();
        item->sim->shipInfo = dunAllocShipInfo();
        return item;
    }
    // Hands out the eight static ports in turn, zeroing each one. A ninth call reuses the first
    // slot, so no test may hold more than eight live ports at once.
    static DockingPort *AddPort(SceneItem *ship) {
        static DockingPort ports[8];
        static int next = 0;
        DockingPort *p = &ports[next++ % 8];
        *p = {};
        // Walks to the null link at the tail so that ports keep the order in which they were
        // added. MsgPortEnable and MsgRelease count port numbers from this list's head.
        DockingPort **tail = &ship->sim->shipInfo->ports;
        while (*tail) tail = &(*tail)->next;
        *tail = p;
        return p;
    }
    // Posts with delay 0, so the message is due at the current clock and the next
    // dunHandleMessages call takes it. The default sender 0x1FFFF is a tagged id beyond the
    // receiver table, so it never names an object made here.
    static void Post(SceneItem *to, uint16_t type, uint32_t length = 0, const void *payload = nullptr,
                     uint32_t sender = 0x1FFFF) {
        // A fatal assertion inside a void helper returns only from the helper; the calling test
        // goes on after a failed post.
        ASSERT_TRUE(dunMsgPost(sender, to->receiverId, 0, type, length, payload));
    }
    // Packs one 32-bit value into a four-byte payload. Tests use it to send a handle or a number
    // that the handler reads as word 0.
    static void PostWord(SceneItem *to, uint16_t type, uint32_t word) {
        uint8_t bytes[4];
        dunPayloadPutU32(bytes, 0, word);
        Post(to, type, 4, bytes);
    }
    // The point (1, 2, 3) is fixed so that later checks can see it passed through (point.z 3 in
    // explosions, point.y 2 in ship hits). A null attacker goes through dunHandleOf like any
    // other.
    static void PostDamage(SceneItem *to, uint16_t type, int32_t damage, SceneItem *attacker = nullptr) {
        DamageRecord r = {};
        r.point = {1.0f, 2.0f, 3.0f};
        r.damage = damage;
        r.attacker = dunHandleOf(attacker);
        ASSERT_TRUE(dunPostDamageRecord(0x1FFFF, to->receiverId, 0, type, &r));
    }
    // Every message still waiting for the object, due or not (taken).
    static std::vector<Pending> Drain(SceneItem *item) {
        std::vector<Pending> out;
        const uint32_t clock = gCoreState.frame.dunGameClock;
        // With the clock at 0xFFFFFFF0, every due time these tests post compares as due, so the
        // loop empties the receiver of future messages as well.
        gCoreState.frame.dunGameClock = 0xFFFFFFF0u;
        MsgRecord m;
        while (dunMsgReceive(item->receiverId, &m)) {
            uint32_t word = 0;
            // word stays 0 when the payload is too short for a 32-bit read.
            dunMsgPayloadU32(&m, 0, &word);
            out.push_back({m.header.type, m.header.due, m.header.sender, word});
        }
        // The clock is restored so that later posts in the test are timed from the test's own
        // clock, not the drain's.
        gCoreState.frame.dunGameClock = clock;
        return out;
    }
};

// These are globals because CountingDestroyed is stored as a plain function pointer in
// secondHandler and cannot capture. Each test that counts resets gDestroyedCalls first; gSeen
// keeps the last record it was given.
DamageRecord gSeen;
int gDestroyedCalls;
void CountingDestroyed(SceneItem *, const DamageRecord *r) {
    ++gDestroyedCalls;
    gSeen = *r;
}
// Does nothing. Only its address matters: the contact-handler case sends it as a routine handle
// and expects this same pointer back.
void SomeContact(SceneItem *, TDP *, SceneItem *, TDP *, int16_t *, float *) {}

}  // namespace

// Each case takes a fresh object, posts, runs one handling pass and checks. The number that starts
// each case name is the message type.
TEST_F(MsgHandlerTest, SimpleTypesChangeTheirFlagsAndFields) {
    struct Case {
        const char *name;
        std::function<void(SceneItem *)> post;
        std::function<void(SceneItem *)> check;
    };
    // This is static so that the captureless lambdas in the table can refer to it.
    static SceneItem *other;
    other = Obj();
    const Case cases[] = {
        {"2 parts collidable",
         [](SceneItem *a) {
             // Two parts, both with actors and not collidable; the second is also a particle. The
             // check reads root->child as the first part added and its sibling as the second.
             TDP *drawn = dunAddChildTDP(a->avatar->root, nullptr, 0, 0, 0);
             TDP *particle = dunAddChildTDP(a->avatar->root, nullptr, 0, 0, 0);
             drawn->flags = (drawn->flags | TDPFlag::HasActor) & ~TDPFlag::Collidable;
             particle->flags = (particle->flags | TDPFlag::HasActor | TDPFlag::Particle) & ~TDPFlag::Collidable;
             Post(a, MsgPartsCollidable);
         },
         [](SceneItem *a) {
             EXPECT_TRUE(a->avatar->root->child->flags & TDPFlag::Collidable);
             EXPECT_FALSE(a->avatar->root->child->sibling->flags & TDPFlag::Collidable);
         }},
        {"3 contact handler by id",
         [](SceneItem *a) {
             // The routine travels as a handle in word 0, and the handler has to turn it back into
             // the same function pointer.
             PostWord(a, MsgSetContactHandler, dunRoutineHandle(reinterpret_cast<AnyRoutine>(SomeContact)));
         },
         [](SceneItem *a) { EXPECT_EQ(a->avatar->contactHandler, &SomeContact); }},
        {"6 goal", [](SceneItem *a) { PostWord(a, MsgSetGoal, dunHandleOf(other)); },
         [](SceneItem *a) { EXPECT_EQ(a->sim->goal, other); }},
        {"6 goal kept while protected",
         [](SceneItem *a) {
             // With GoalProtected set, the goal stays null even though the message names a live
             // object.
             a->sim->flags |= SimFlag::GoalProtected;
             PostWord(a, MsgSetGoal, dunHandleOf(other));
         },
         [](SceneItem *a) { EXPECT_EQ(a->sim->goal, nullptr); }},
        {"6 the script's protected object is no goal",
         [](SceneItem *a) {
             // The script's protected object is refused as a goal. The check clears the global,
             // because it outlives the case.
             gWorldObjectsState.dunProtectedObject = other;
             PostWord(a, MsgSetGoal, dunHandleOf(other));
         },
         [](SceneItem *a) {
             EXPECT_EQ(a->sim->goal, nullptr);
             gWorldObjectsState.dunProtectedObject = nullptr;
         }},
        {"9 partner released",
         [](SceneItem *a) {
             // The release names the current partner, so the partner is cleared.
             a->avatar->partner = other;
             PostWord(a, MsgPartnerReleased, dunHandleOf(other));
         },
         [](SceneItem *a) { EXPECT_EQ(a->avatar->partner, nullptr); }},
        {"20 interdiction off",
         [](SceneItem *a) {
             a->sim->flags |= SimFlag::LdsBlocked;
             Post(a, MsgInterdictionOff);
         },
         [](SceneItem *a) { EXPECT_FALSE(a->sim->flags & SimFlag::LdsBlocked); }},
        {"25 timed state off",
         [](SceneItem *a) {
             a->sim->flags |= SimFlag::TimedState;
             Post(a, MsgTimedStateOff);
         },
         [](SceneItem *a) { EXPECT_FALSE(a->sim->flags & SimFlag::TimedState); }},
        {"29 ram flag cleared",
         [](SceneItem *a) {
             // Only RamsShields is cleared; the check expects Shielded to survive.
             a->sim->flags |= SimFlag::RamsShields | SimFlag::Shielded;
             Post(a, MsgClearRamFlag);
         },
         [](SceneItem *a) {
             EXPECT_EQ(a->sim->flags & (SimFlag::RamsShields | SimFlag::Shielded), SimFlag::Shielded);
         }},
        {"unknown types are consumed",
         [](SceneItem *a) {
             // Types that change nothing must still be taken. One of them carries a 36-byte
             // payload; afterwards nothing is left waiting.
             Post(a, 4);
             Post(a, 13, 36);
             Post(a, 32);
             Post(a, 999);
         },
         [](SceneItem *a) { EXPECT_EQ(dunMsgPendingCount(a->receiverId), 0); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SceneItem *a = Obj();
        c.post(a);
        // One pass takes every message that is due, in buffer order, unless a type stops handling.
        dunHandleMessages(a);
        c.check(a);
    }
}

// Calls must be recorded in posting order. The feed text stops the pass, so the impact posted
// after it is still waiting at the end.
TEST_F(MsgHandlerTest, TypesHandedToOtherSubsystems) {
    SceneItem *a = Ship();
    const uint8_t impact[36] = {};
    uint8_t bytes[36] = {};
    // The impact payload as the checks read it: a float at offset 0 becomes point.x, a float at 16
    // becomes velocity.y, and a word at 24 becomes a.
    dunPayloadPutF32(bytes, 0, 5.0f);
    dunPayloadPutF32(bytes, 16, -7.0f);
    dunPayloadPutU32(bytes, 24, 1000);
    Post(a, MsgFixedAttack);
    Post(a, MsgImpact, sizeof bytes, bytes);
    PostWord(a, MsgViewShake, 100);
    PostWord(a, MsgViewShake, 500);
    Post(a, MsgFeedText);
    Post(a, MsgImpact, sizeof impact, impact);  // waits: the feed text stops handling
    dunHandleMessages(a);
    EXPECT_EQ(fakes.Names(), (std::vector<std::string>{"assignFixedAttack", "impactGeometry", "viewShake", "viewShake",
                                                       "postPendingFeedText"}));
    EXPECT_EQ(fakes.Find("impactGeometry")->point.x, 5.0f);
    EXPECT_EQ(fakes.Find("impactGeometry")->velocity.y, -7.0f);
    EXPECT_EQ(fakes.Find("impactGeometry")->a, 1000);
    // The shake lasts strength + 25, at most 450 centiseconds.
    EXPECT_EQ(fakes.Find("viewShake", 0)->a, 125);
    // With strength 500, 525 is capped to 450, and b still carries the raw 500.
    EXPECT_EQ(fakes.Find("viewShake", 1)->a, 450);
    EXPECT_EQ(fakes.Find("viewShake", 1)->b, 500);
    EXPECT_EQ(fakes.Find("postPendingFeedText")->a, 1);
    EXPECT_EQ(dunMsgPendingCount(a->receiverId), 1);
}

// The order of remove and hit in the buffer decides whether the hit lands.
TEST_F(MsgHandlerTest, RemoveThenHitLeavesTheHitToBeDroppedWithTheReceiver) {
    // Hit then remove: both in one step.
    SceneItem *a = Obj();
    a->sim->hull = 50;
    PostDamage(a, MsgHit, 10);
    Post(a, MsgRemove);
    dunHandleMessages(a);
    EXPECT_EQ(a->sim->hull, 40);
    // The hit took 10 from 50, and then the removal cleared InUse.
    EXPECT_FALSE(a->flags & SceneFlag::InUse);
    // Remove then hit: the hit waits and goes with the receiver.
    SceneItem *b = Obj();
    b->sim->hull = 50;
    // The id is read before handling, so the count below asks about the receiver the hit was
    // posted to.
    const uint32_t id = b->receiverId;
    Post(b, MsgRemove);
    PostDamage(b, MsgHit, 10);
    dunHandleMessages(b);
    // The removal came first, so the hit never touched the hull. It went with the freed receiver,
    // and the pending count is 0.
    EXPECT_EQ(b->sim->hull, 50);
    EXPECT_EQ(dunMsgPendingCount(id), 0);
    // Forgotten by the destruction record and again as each object goes.
    EXPECT_EQ(fakes.Count("removeContact"), 4);
}

TEST_F(MsgHandlerTest, AHullTakenBelowZeroPostsOneDestruction) {
    SceneItem *a = Obj();
    SceneItem *gunner = Ship();
    a->avatar->secondHandler = CountingDestroyed;
    gDestroyedCalls = 0;
    a->sim->hull = 5;
    // Hull 5: the hit of 6 gives -1 and posts the destruction. The 0 hit counts as 1, giving -2,
    // and the 3 gives -5. There is one explosion per hit, but only one destruction and one group
    // flag.
    PostDamage(a, MsgHit, 6, gunner);
    PostDamage(a, MsgHit, 0, gunner);  // a hit does at least 1
    PostDamage(a, MsgHit, 3, gunner);  // already below 0: nothing more
    dunHandleMessages(a);
    EXPECT_EQ(a->sim->hull, -5);
    EXPECT_EQ(fakes.Count("addMinorExplosion"), 3);
    EXPECT_EQ(fakes.Find("addMinorExplosion")->point.z, 3.0f);
    EXPECT_EQ(fakes.Count("passGroupFlag"), 1);
    // The destruction posted with no delay is due at once: the same call
    // takes it, once.
    EXPECT_EQ(gDestroyedCalls, 1);
    // The destruction record carries the attacker of the killing hit.
    EXPECT_EQ(dunItemFromHandle(gSeen.attacker), gunner);
    EXPECT_TRUE(a->sim->flags & SimFlag::Dead);
    // No second destruction and no later message is left waiting.
    EXPECT_TRUE(Drain(a).empty());
}

// For a ship, the hit record goes to the combat code whole (damage and point), and this handler
// leaves the hull alone.
TEST_F(MsgHandlerTest, ShipsTakeHitsThroughTheCombatCode) {
    SceneItem *a = Ship();
    a->sim->hull = 100;
    PostDamage(a, MsgHit, 40);
    dunHandleMessages(a);
    ASSERT_EQ(fakes.Count("shipHit"), 1);
    EXPECT_EQ(fakes.Find("shipHit")->record.damage, 40);
    EXPECT_EQ(fakes.Find("shipHit")->record.point.y, 2.0f);
    EXPECT_EQ(a->sim->hull, 100);
}

TEST_F(MsgHandlerTest, APlasmaBallDestroysThePlayerAndRemovesOthers) {
    SceneItem *ball = Obj();
    // Giving the attacker the plasma-ball simulator changes the outcome of the hit: the player is
    // destroyed and any other object is removed regardless of hull, unless it is Protected.
    ball->simulator = dunSimPlasmaBall;
    SceneItem *player = Ship();
    gWorldObjectsState.dunPlayerShip = player;
    SceneItem *rock = Obj();
    rock->sim->hull = 1000000;
    SceneItem *safe = Obj();
    safe->sim->flags |= SimFlag::Protected;
    safe->sim->hull = 1000000;
    player->avatar->secondHandler = CountingDestroyed;
    gDestroyedCalls = 0;
    for (SceneItem *it : {player, rock, safe}) {
        PostDamage(it, MsgHit, 1, ball);
        dunHandleMessages(it);  // what they post themselves is due at once
    }
    EXPECT_EQ(gDestroyedCalls, 1);
    EXPECT_TRUE(player->sim->flags & SimFlag::Dead);
    EXPECT_FALSE(rock->flags & SceneFlag::InUse);
    // The Protected object stays in use and has nothing left pending.
    EXPECT_TRUE(safe->flags & SceneFlag::InUse);
    EXPECT_TRUE(Drain(safe).empty());
    gWorldObjectsState.dunPlayerShip = nullptr;
}

TEST_F(MsgHandlerTest, DestroyedRunsOnceWithHooksScoringAndTheSecondHandler) {
    SceneItem *a = Obj();
    a->avatar->scoreRecord = 77;
    a->avatar->secondHandler = CountingDestroyed;
    gDestroyedCalls = 0;
    // This is static so that the captureless hook routine can count its runs.
    static int hookRuns;
    hookRuns = 0;
    // With PointerGiven and CallRoutine, the hook receives the destruction record itself; it
    // checks the damage of 9.
    ASSERT_TRUE(dunAddEventHook(a, HookEvent::Destroyed, ActionFlag::PointerGiven | ActionFlag::CallRoutine,
                                {.routine = [](SceneItem *, const HookArgument *arg) {
                                    EXPECT_EQ(arg->record->damage, 9);
                                    ++hookRuns;
                                }}));
    SceneItem *player = Ship();
    gWorldObjectsState.dunControlledObject = player;
    PostDamage(a, MsgDestroyed, 9, player);
    PostDamage(a, MsgDestroyed, 9, player);  // already dead: dropped
    dunHandleMessages(a);
    EXPECT_EQ(gDestroyedCalls, 1);
    EXPECT_EQ(gSeen.damage, 9);
    EXPECT_EQ(hookRuns, 1);
    EXPECT_TRUE(a->sim->flags & SimFlag::Dead);
    ASSERT_EQ(fakes.Count("scoreKill"), 1);
    // The kill is scored with the avatar's scoreRecord, because the attacker is the controlled
    // object.
    EXPECT_EQ(fakes.Find("scoreKill")->a, 77);
    gWorldObjectsState.dunControlledObject = nullptr;
}

TEST_F(MsgHandlerTest, DestroyedScoringRules) {
    // Who the message names as attacker and who the avatar last recorded as its attacker.
    enum Who { Nobody, Player, Self, Stranger };
    struct Case {
        Who attacker;      // the message's
        Who lastAttacker;  // the Avatar's
        int summary;
        bool scored;
    };
    // The player named as attacker scores, and a stranger named as attacker does not, whatever was
    // last recorded. With no attacker, or the object itself, the recorded last attacker decides.
    // When neither is the player, the fake's scoreSummary decides: in these cases 3 scores, and 2
    // and 9 do not.
    const Case cases[] = {
        {Player, Stranger, 0, true}, {Stranger, Player, 0, false}, {Nobody, Player, 0, true},  {Self, Player, 0, true},
        {Self, Stranger, 9, false},  {Nobody, Nobody, 3, true},    {Nobody, Nobody, 2, false},
    };
    SceneItem *player = Ship();
    SceneItem *stranger = Ship();
    gWorldObjectsState.dunControlledObject = player;
    for (const Case &c : cases) {
        // Clearing the calls makes Count see only this case.
        fakes.calls.clear();
        fakes.scoreSummary = c.summary;
        SceneItem *a = Obj();
        a->avatar->secondHandler = CountingDestroyed;
        // This array is indexed by Who; Self is the object under test.
        SceneItem *who[] = {nullptr, player, a, stranger};
        a->avatar->attacker = who[c.lastAttacker];
        PostDamage(a, MsgDestroyed, 1, who[c.attacker]);
        dunHandleMessages(a);
        EXPECT_EQ(fakes.Count("scoreKill"), c.scored ? 1 : 0) << c.attacker << " " << c.lastAttacker;
    }
    gWorldObjectsState.dunControlledObject = nullptr;
}

// A hit that destroys a ship posts its destroyed message a quarter of a
// second on; a removal that comes first (a script sending off a ship whose
// hull is gone) still scores the kill that message carries, once.
TEST_F(MsgHandlerTest, AShipRemovedBeforeItsDestroyedMessageKeepsTheKill) {
    enum Who { Player, Stranger };
    struct Case {
        const char *what;
        bool destroyedByHit, destroyedPending;
        Who attacker;
        bool scored;
    };
    const Case cases[] = {
        {"the player's kill", true, true, Player, true},
        {"another ship's kill", true, true, Stranger, false},
        {"a ship sent off before it was destroyed", false, true, Player, false},
        {"no destroyed message waiting", true, false, Player, false},
    };
    SceneItem *player = Ship();
    SceneItem *stranger = Ship();
    gWorldObjectsState.dunControlledObject = player;
    for (const Case &c : cases) {
        fakes.calls.clear();
        SceneItem *a = Ship();
        a->avatar->scoreRecord = 42;
        a->avatar->secondHandler = CountingDestroyed;
        // Damage at its maximum of 220 marks a ship destroyed by a hit; 150 does not, and then the
        // waiting kill is not scored.
        a->sim->shipInfo->damage.maximum = 220;
        a->sim->shipInfo->damage.damage = c.destroyedByHit ? 220 : 150;
        const uint32_t id = a->receiverId;
        if (c.destroyedPending) {
            DamageRecord r = {};
            r.attacker = dunHandleOf(c.attacker == Player ? player : stranger);
            // The destruction is posted 25 ahead, so it is not yet due when the removal, due now,
            // is handled in the same pass.
            ASSERT_TRUE(dunPostDamageRecord(a->receiverId, a->receiverId, 25, MsgDestroyed, &r));
        }
        Post(a, MsgRemove);
        dunHandleMessages(a);
        EXPECT_FALSE(a->flags & SceneFlag::InUse) << c.what;
        EXPECT_EQ(fakes.Count("scoreKill"), c.scored ? 1 : 0) << c.what;
        if (c.scored) {
            EXPECT_EQ(fakes.Find("scoreKill")->a, 42) << c.what;
        }
        // The waiting destruction is dropped with the freed receiver either way.
        EXPECT_EQ(dunMsgPendingCount(id), 0) << c.what;
    }
    gWorldObjectsState.dunControlledObject = nullptr;
}

TEST_F(MsgHandlerTest, TimedDetonationWaitsNearItsGoal) {
    gDestroyedCalls = 0;
    SceneItem *mine = Obj();
    mine->avatar->secondHandler = CountingDestroyed;
    SceneItem *goal = Obj();
    mine->sim->goal = goal;
    // At 449999 the mine does not go off and at 450000 it does, so the distance test's boundary
    // lies between these two positions of the goal.
    goal->sim->matrix.m[12] = 449999.0f;
    Post(mine, MsgTimedDetonation);
    dunHandleMessages(mine);
    EXPECT_EQ(gDestroyedCalls, 0);
    goal->sim->matrix.m[12] = 450000.0f;
    Post(mine, MsgTimedDetonation);
    dunHandleMessages(mine);
    ASSERT_EQ(gDestroyedCalls, 1);
    EXPECT_EQ(dunItemFromHandle(gSeen.attacker), mine);  // its own killer
}

TEST_F(MsgHandlerTest, PortsOpenByNumberAndDockingOpensTheFirstPorts) {
    SceneItem *a = Ship();
    DockingPort *p0 = AddPort(a);
    DockingPort *p1 = AddPort(a);
    uint8_t bytes[36] = {};
    // A port number of 1 opens the second port in list order, not the first.
    dunPayloadPutU16(bytes, 0, 1);
    Post(a, MsgPortEnable, sizeof bytes, bytes);
    dunHandleMessages(a);
    EXPECT_FALSE(p0->flags & PortFlag::Open);
    EXPECT_TRUE(p1->flags & PortFlag::Open);

    // The release clears AiPaused and LdsBlocked and leaves Lds set.
    a->sim->flags |= SimFlag::AiPaused | SimFlag::LdsBlocked | SimFlag::Lds;
    // The port is cleared so that reopening it can be seen.
    p1->flags = 0;
    dunPayloadPutU16(bytes, 0, 7);  // past the end: the last port
    Post(a, MsgRelease, sizeof bytes, bytes);
    dunHandleMessages(a);
    EXPECT_EQ(a->sim->flags & (SimFlag::AiPaused | SimFlag::LdsBlocked | SimFlag::Lds), SimFlag::Lds);
    EXPECT_TRUE(p1->flags & PortFlag::Open);

    SceneItem *b = Ship();
    DockingPort *q = AddPort(b);
    // This is static for the captureless hook, which counts only calls that were given the
    // partner.
    static int docked;
    docked = 0;
    dunAddEventHook(a, HookEvent::Docked, ActionFlag::PointerGiven | ActionFlag::CallRoutine,
                    {.routine = [](SceneItem *, const HookArgument *arg) { docked += arg->other != nullptr; }});
    // Docking opens the first port of each ship: p0 here, q on the partner.
    p0->flags = 0;
    PostWord(a, MsgDocked, dunHandleOf(b));
    dunHandleMessages(a);
    EXPECT_TRUE(p0->flags & PortFlag::Open);
    EXPECT_TRUE(q->flags & PortFlag::Open);
    EXPECT_EQ(docked, 1);
    ASSERT_EQ(fakes.Count("eventCamera"), 1);
    EXPECT_EQ(fakes.Find("eventCamera")->other, b);
    // The event camera is given the partner and 0 as its number.
    EXPECT_EQ(fakes.Find("eventCamera")->a, 0);

    // A partner without ports: nothing at all.
    SceneItem *bare = Obj();
    PostWord(a, MsgDocked, dunHandleOf(bare));
    dunHandleMessages(a);
    EXPECT_EQ(docked, 1);
}

TEST_F(MsgHandlerTest, SidePartnerAcrossSidesOnlyInMissionFourteen) {
    struct Case {
        int16_t own, theirs;
        int32_t mission;
        bool taken;
    };
    // The partner is taken when the own side is 0, when both sides match, or in mission 14; sides
    // 2 and 3 in mission 1 are refused.
    const Case cases[] = {{0, 3, 1, true}, {2, 2, 1, true}, {2, 3, 1, false}, {2, 3, 14, true}};
    for (const Case &c : cases) {
        SceneItem *a = Ship();
        SceneItem *b = Ship();
        a->sim->shipInfo->side = c.own;
        b->sim->shipInfo->side = c.theirs;
        gWorldSharedState.currentMission = c.mission;
        PostWord(a, MsgSidePartner, dunHandleOf(b));
        dunHandleMessages(a);
        EXPECT_EQ(a->avatar->sidePartner, c.taken ? b : nullptr) << c.own << " " << c.theirs << " " << c.mission;
    }
}

TEST_F(MsgHandlerTest, AJumpRelaysToDockedPartnersAndArrivesLater) {
    SceneItem *ship = Ship();
    SceneItem *docked = Ship();
    // Only ports with a partner relay the jump; the second, free port adds nothing.
    AddPort(ship)->partner = docked;
    AddPort(ship);  // a free port
    gCoreState.frame.dunGameClock = 1000;
    PostWord(ship, MsgJumpDepart, 7);
    dunHandleMessages(ship);
    EXPECT_TRUE(ship->sim->flags & SimFlag::Jumping);
    std::vector<Pending> own = Drain(ship);
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0].type, MsgJumpArrive);
    // The ship's own arrival is due 85 after the clock of 1000 and carries the same number, 7.
    EXPECT_EQ(own[0].due, 1085u);
    EXPECT_EQ(own[0].word0, 7u);
    std::vector<Pending> relayed = Drain(docked);
    ASSERT_EQ(relayed.size(), 1u);
    EXPECT_EQ(relayed[0].type, MsgJumpDepart);
    // The partner's relayed departure is due 60 after, with the number negated to -7.
    EXPECT_EQ(relayed[0].due, 1060u);
    EXPECT_EQ(int32_t(relayed[0].word0), -7);
    // The partner takes the negated number back and does not relay again.
    PostWord(docked, MsgJumpDepart, uint32_t(-7));
    dunHandleMessages(docked);
    own = Drain(docked);
    ASSERT_EQ(own.size(), 1u);
    // A negative number is negated back for the partner's arrival, and no further relay is posted.
    EXPECT_EQ(own[0].word0, 7u);
    EXPECT_EQ(fakes.Count("spawnDepartureBurst"), 2);
    // There is one burst for each ship that departed. The latest camera call carries 10.
    EXPECT_EQ(fakes.Find("eventCamera")->a, 10);
}

TEST_F(MsgHandlerTest, AnArrivalInAnotherSystemParksTheObject) {
    SceneItem *ship = Ship();
    ship->sim->flags |= SimFlag::Jumping;
    SceneItem *player = Ship();
    gWorldObjectsState.dunControlledObject = player;
    player->sim->goal = ship;
    PostWord(ship, MsgJumpArrive, 3);
    dunHandleMessages(ship);
    // An arrival in another system moves the ship there, links it after the parked list's head,
    // marks it to be placed near a nav point, ends the jump, and clears the controlled object's
    // goal that named it.
    EXPECT_EQ(ship->systemNumber, 3);
    EXPECT_EQ(dunParkedListHead()->next, ship);
    EXPECT_TRUE(ship->sim->flags & SimFlag::PlaceNearNav);
    EXPECT_FALSE(ship->sim->flags & SimFlag::Jumping);
    EXPECT_EQ(player->sim->goal, nullptr);
    EXPECT_EQ(fakes.Count("placeExplosion"), 1);
    EXPECT_EQ(fakes.Count("pickTargetFiltered"), 1);
    // Already in that system: only the camera.
    SceneItem *local = Ship();
    // An arrival whose number is the current system leaves the ship in the scene; only the camera
    // runs.
    PostWord(local, MsgJumpArrive, gWorldSharedState.dunCurrentSystem);
    dunHandleMessages(local);
    EXPECT_TRUE(dunIsInSceneList(local));
    EXPECT_EQ(fakes.Count("eventCamera"), 2);
    gWorldObjectsState.dunControlledObject = nullptr;
}

TEST_F(MsgHandlerTest, ThePlayersArrivalAsksForTheTransfer) {
    SceneItem *player = Ship();
    gWorldObjectsState.dunPlayerShip = player;
    gCoreState.frame.systemTransferPending = 0;
    gWorldUniverseState.dunPendingStarSystem = 0;
    gPlatformState.VideoPlaying = 0;
    PostWord(player, MsgJumpArrive, 4);
    dunHandleMessages(player);
    // The player's arrival requests the transfer to system 4, closes the com arm and clears
    // dialogue, and the player stays in the scene list.
    EXPECT_EQ(gCoreState.frame.systemTransferPending, 1);
    EXPECT_EQ(gWorldUniverseState.dunPendingStarSystem, 4);
    EXPECT_EQ(fakes.Count("closeComArm"), 1);
    EXPECT_EQ(fakes.Count("clearDialogue"), 1);
    EXPECT_EQ(gPlatformState.VideoPlaying, 0);  // no film could start here
    EXPECT_TRUE(dunIsInSceneList(player));
    gWorldObjectsState.dunPlayerShip = nullptr;
    gCoreState.frame.systemTransferPending = 0;
}

TEST_F(MsgHandlerTest, DropOutKeepsOnePendingInterdictionEnd) {
    SceneItem *a = Ship();
    a->sim->flags |= SimFlag::Lds;
    a->sim->demandSpeed = 5.0f;
    gWorldObjectsState.dunControlledObject = a;
    gCoreState.frame.dunTimeScale = 8.0f;
    gCoreState.frame.dunGameClock = 100;
    Post(a, MsgLdsDropOut);
    dunHandleMessages(a);
    // Dropping out sets LdsBlocked, stops the ship, and sets the time scale back to 1, because
    // this ship is the controlled object.
    EXPECT_TRUE(a->sim->flags & SimFlag::LdsBlocked);
    EXPECT_EQ(a->sim->demandSpeed, 0.0f);
    EXPECT_EQ(gCoreState.frame.dunTimeScale, 1.0f);
    gCoreState.frame.dunGameClock = 200;
    Post(a, MsgLdsDropOut);
    dunHandleMessages(a);
    std::vector<Pending> p = Drain(a);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].type, MsgInterdictionOff);
    // The second drop-out at clock 200 moves the one waiting interdiction end rather than adding
    // another; 200 + 300 gives 500.
    EXPECT_EQ(p[0].due, 500u);  // pushed to 300 after the second
    // A beam round posts no end.
    SceneItem *round = Obj();
    round->avatar->flags |= AvatarFlag::BeamRound;
    Post(round, MsgLdsDropOut);
    dunHandleMessages(round);
    // A beam round drops out without any end being posted.
    EXPECT_TRUE(Drain(round).empty());
    gWorldObjectsState.dunControlledObject = nullptr;
}

TEST_F(MsgHandlerTest, TimedStateSetsTheCountdownOnlyForANewEnd) {
    SceneItem *a = Obj();
    gWorldFlightState.dunTimedStateCountdown = 0.0f;
    Post(a, MsgTimedStateOn);
    dunHandleMessages(a);
    EXPECT_TRUE(a->sim->flags & SimFlag::TimedState);
    // With no end pending, the countdown is set to 2.0.
    EXPECT_EQ(gWorldFlightState.dunTimedStateCountdown, 2.0f);
    gWorldFlightState.dunTimedStateCountdown = 0.5f;
    gCoreState.frame.dunGameClock = 150;
    Post(a, MsgTimedStateOn);
    dunHandleMessages(a);
    // An end is already pending, so the countdown keeps 0.5 and only the end moves: 150 + 200
    // gives 350.
    EXPECT_EQ(gWorldFlightState.dunTimedStateCountdown, 0.5f);
    std::vector<Pending> p = Drain(a);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].type, MsgTimedStateOff);
    EXPECT_EQ(p[0].due, 350u);
}

TEST_F(MsgHandlerTest, RepairTickSkipsThePlayerAndStopsHandling) {
    SceneItem *a = Ship();
    Post(a, MsgRepairTick);
    Post(a, MsgFixedAttack);
    dunHandleMessages(a);
    // The repair tick stops the pass, so the fixed attack waits for the next call.
    EXPECT_EQ(fakes.Count("assignFixedAttack"), 0);
    dunHandleMessages(a);
    EXPECT_EQ(fakes.Count("assignFixedAttack"), 1);
}

TEST_F(MsgHandlerTest, ScoreRecordRetargetAndMissileWarning) {
    SceneItem *a = Ship();
    a->sim->shipInfo->scoreWord = 55;
    fakes.hasScoreRecord = true;
    fakes.scoreRecordWord = 54;
    PostWord(a, MsgScoreRecordGone, 9);
    dunHandleMessages(a);
    // The score word is cleared only when it equals the fake's record word: 54 leaves 55 in place,
    // and 55 clears it.
    EXPECT_EQ(a->sim->shipInfo->scoreWord, 55u);
    fakes.scoreRecordWord = 55;
    PostWord(a, MsgScoreRecordGone, 9);
    dunHandleMessages(a);
    EXPECT_EQ(a->sim->shipInfo->scoreWord, 0u);

    SceneItem *round = Obj();
    SceneItem *decoy = Obj();
    round->sim->goal = a;
    uint8_t two[8];
    dunPayloadPutU32(two, 0, dunHandleOf(decoy));
    dunPayloadPutU32(two, 4, dunHandleOf(a));
    // Word 0 names the new goal (the decoy) and word 1 names the object being replaced.
    Post(round, MsgRetarget, 8, two);
    dunHandleMessages(round);
    // Objects that are not munition rounds ignore the retarget.
    EXPECT_EQ(round->sim->goal, a);  // not a munition round
    round->avatar->flags |= AvatarFlag::MunitionRound;
    Post(round, MsgRetarget, 8, two);
    dunHandleMessages(round);
    // A munition round takes the decoy as both goal and target.
    EXPECT_EQ(round->sim->goal, decoy);
    EXPECT_EQ(round->sim->target, decoy);

    SceneItem *other = Ship();
    PostWord(a, MsgMissileWarning, dunHandleOf(round));  // its goal is the decoy now
    dunHandleMessages(a);
    // The warned ship reacts only when the round's goal is that ship; here the goal is the decoy.
    EXPECT_EQ(fakes.Count("fireSpecialWeapon"), 0);
    round->sim->goal = a;
    PostWord(a, MsgMissileWarning, dunHandleOf(round));
    PostWord(other, MsgMissileWarning, dunHandleOf(round));
    dunHandleMessages(a);
    dunHandleMessages(other);
    ASSERT_EQ(fakes.Count("fireSpecialWeapon"), 1);
    EXPECT_EQ(fakes.Find("fireSpecialWeapon")->item, a);
    // Of the two warned ships, only the one the round is aimed at fires.
    EXPECT_EQ(fakes.Find("fireSpecialWeapon")->other, round);
}

TEST_F(MsgHandlerTest, PayloadsNamingFreedObjectsAreDropped) {
    SceneItem *a = Ship();
    AddPort(a);
    SceneItem *gone = Ship();
    AddPort(gone);
    const DunHandle stale = dunHandleOf(gone);
    const TDP *goneRoot = gone->avatar->root;
    const DunHandle staleNode = dunHandleOf(goneRoot);
    a->avatar->partner = gone;
    // Once the object is deleted, its handle and its root part's handle no longer resolve, and
    // each message naming them is dropped.
    dunDeleteSceneItem(gone);
    for (uint16_t type : {MsgSetGoal, MsgPartnerReleased, MsgDocked, MsgSidePartner, MsgMissileWarning})
        PostWord(a, type, stale);
    uint8_t two[8];
    dunPayloadPutU32(two, 0, stale);
    dunPayloadPutU32(two, 4, stale);
    Post(a, MsgRetarget, 8, two);
    dunHandleMessages(a);
    EXPECT_EQ(a->sim->goal, nullptr);
    // The partner field still holds the freed pointer: the release is dropped before any
    // comparison.
    EXPECT_EQ(a->avatar->partner, gone);  // not compared with a freed record
    EXPECT_EQ(a->avatar->sidePartner, nullptr);
    EXPECT_EQ(fakes.Count("eventCamera"), 0);
    EXPECT_EQ(fakes.Count("fireSpecialWeapon"), 0);
    // A detach naming a freed part stops handling and detaches nothing.
    PostWord(a, MsgDetachPart, staleNode);
    dunHandleMessages(a);
    // The detach naming a freed part changes nothing; the root is still there.
    EXPECT_NE(a->avatar->root, nullptr);
}

TEST_F(MsgHandlerTest, DetachTakesOutThePartAndStops) {
    SceneItem *a = Obj();
    TDP *part = dunAddChildTDP(a->avatar->root, nullptr, 0, 0, 0);
    PostWord(a, MsgDetachPart, dunHandleOf(part));
    Post(a, MsgFixedAttack);
    dunHandleMessages(a);
    // The part is unlinked and marked not in use, and the pass stops, so the fixed attack is not
    // assigned.
    EXPECT_EQ(a->avatar->root->child, nullptr);
    EXPECT_FALSE(part->flags & TDPFlag::InUse);
    EXPECT_EQ(fakes.Count("assignFixedAttack"), 0);
}

TEST_F(MsgHandlerTest, RecordDestructionLogsTheKillOnce) {
    SceneItem *victim = Ship();
    victim->sim->shipInfo->name = "Kestrel";
    SceneItem *launcher = Ship();
    launcher->sim->shipInfo->name = "Osprey";
    SceneItem *round = Obj();
    round->avatar->flags |= AvatarFlag::MunitionRound;
    round->avatar->objectA = launcher;
    DamageRecord r = {};
    r.attacker = dunHandleOf(round);
    // A munition round's kill is credited to its objectA launcher. The log line is
    // "launcher/victim", with 2 as its number.
    dunRecordDestruction(victim, &r);
    ASSERT_EQ(fakes.Count("missionLogAdd"), 1);
    EXPECT_EQ(fakes.Find("missionLogAdd")->text, "Osprey/Kestrel");
    EXPECT_EQ(fakes.Find("missionLogAdd")->a, 2);
    // Without a killer the player counts when it hit last; same names log nothing.
    victim->avatar->attacker = launcher;
    gWorldObjectsState.dunPlayerShip = launcher;
    // With no record, the avatar's last attacker is used, and it counts because it is the player
    // ship.
    dunRecordDestruction(victim, nullptr);
    EXPECT_EQ(fakes.Count("missionLogAdd"), 2);
    launcher->sim->shipInfo->name = "Kestrel";
    // When the launcher and the victim have the same name, no line is logged.
    dunRecordDestruction(victim, nullptr);
    EXPECT_EQ(fakes.Count("missionLogAdd"), 2);
    // A ship a hit destroyed (its damage at its maximum) had its kill logged
    // by that hit: its removal afterwards logs no second one, but still lets
    // it go everywhere.
    launcher->sim->shipInfo->name = "Osprey";
    victim->sim->shipInfo->damage.maximum = 900;
    victim->sim->shipInfo->damage.damage = 900;
    const size_t forgotten = fakes.Count("removeContact");
    // Damage at its maximum means no further log entry, but the contact is still removed once.
    dunRecordDestruction(victim, nullptr);
    EXPECT_EQ(fakes.Count("missionLogAdd"), 2);
    EXPECT_EQ(fakes.Count("removeContact"), forgotten + 1);
    gWorldObjectsState.dunPlayerShip = nullptr;
}

TEST_F(MsgHandlerTest, ForgettingClearsTheControlledObjectsAims) {
    SceneItem *player = Ship();
    SceneItem *enemy = Ship();
    gWorldObjectsState.dunControlledObject = player;
    player->sim->target = enemy;
    player->sim->goal = enemy;
    player->sim->autopilotTarget = enemy;
    player->sim->flags |= SimFlag::Lds;
    // Forgetting the enemy clears every pointer the controlled object held to it.
    dunForgetObject(enemy);
    EXPECT_EQ(player->sim->target, nullptr);
    EXPECT_EQ(player->sim->goal, nullptr);
    // The autopilot's next program takes the chosen contact, not what the
    // object's record holds next.
    EXPECT_EQ(player->sim->autopilotTarget, nullptr);
    // The calls must come in this order: remove the contact, start the navigation program, and
    // then pick a new target.
    EXPECT_EQ(fakes.Names(), (std::vector<std::string>{"removeContact", "navStartProgram", "pickTargetFiltered"}));
    gWorldObjectsState.dunControlledObject = nullptr;
}
