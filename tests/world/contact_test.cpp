/*
 * Tests the contact handlers that run when two scene items touch: ship rams, plasma balls,
 * bounces, gravity bodies, repulsion shells, stuns, impacts, destroy and effect handlers, docking
 * bays and star bodies. Each test builds items with the collision fixture, then either runs a
 * whole collision pass or calls one handler directly through Touch, and checks velocities,
 * positions, flags and what the fakes recorded. Damage goes out as messages, so tests that check
 * hits advance dunGameClock and run the message handlers before looking. Globals that a test
 * changes are set back at its end so later tests start from the SetUp state.
 */
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "collision_fixture.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "world/damage/contact.h"
#include "world/damage/damage_state.h"
#include "world/damage/removal.h"
#include "world/flight/flight.h"
#include "world/flight/flight_state.h"
#include "world/objects/handle.h"
#include "world/objects/objects_state.h"
#include "world/world_state.h"

namespace {

// Reads the whole debug log file into a string, in binary mode so the text is compared byte for
// byte.
std::string DebugLog() {
    std::ifstream in("debug.txt", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Fixture for contact tests on top of CollisionTest; the static helpers build rammable ships and
// fire single handlers without a full collision pass.
class ContactTest : public CollisionTest {
protected:
    void SetUp() override {
        CollisionTest::SetUp();
        // Collision damage at 0xFF is the state the ram cases count as on; the "no damage" case
        // switches it off by setting 0.
        gWorldDamageState.dunCollisionDamage = 0xFF;
        // Jolt and gravity-impact counters start at zero so tests can compare them with exact
        // values.
        gWorldDamageState.dunImpactJolt = 0;
        gWorldDamageState.dunGravityImpacts = 0;
        // Makes the fakes post real damage messages, so shipHit and dunMsgReceive can see hits.
        // The plasma ball test turns this off to inspect the raw send call.
        fakes.postDamage = true;
    }
    // A ship of a side with mass 1000, radius 100 and ram figures.
    static SceneItem *ShipAt(double x, float vx, uint32_t side = 0x40) {
        // Radius 100 puts two ships 150 apart inside each other, since the radii sum to 200.
        SceneItem *it = Body(x, 0, 0, 100.0f);
        it->avatar->root->flags |= TDPFlag::SpheresOnly;
        // The ship handler is also what dunCollisionPass calls when two ships meet.
        it->avatar->contactHandler = dunCollideShips;
        // Side bits are ORed in; the same-side case later clears 0x1FC0 and sets 0x40 to put both
        // ships on one side.
        it->avatar->flags |= side;
        it->sim->velocity = {vx, 0, 0};
        it->sim->mass = 1000.0f;
        ShipInfo *s = it->sim->shipInfo = dunAllocShipInfo();
        // Ram mass 300 is the base the damage figures scale: at a meeting speed of 4000 the
        // expected hit is 300 x 4000 / 30000 = 40.
        s->ramMass = 300;
        s->ramBonus = 0;
        s->hullStrength = 100;
        return it;
    }
    // Calls one handler with the contact point at the origin and returns the handled flag it
    // leaves. Passing handled = 1 acts as if an earlier handler had already taken the contact.
    static int16_t Touch(ContactHandler h, SceneItem *self, SceneItem *other, int16_t handled = 0) {
        float point[3] = {0, 0, 0};
        h(self, self->avatar->root, other, other->avatar->root, &handled, point);
        return handled;
    }
    // Exposes the fixture's TypesDue so tests can compare the message types queued for an item.
    static std::vector<uint16_t> TypesFor(SceneItem *item) { return TypesDue(item); }
};

}  // namespace

// A head-on ram at 2000 each way through a full pass: separation, velocity exchange, two impacts
// and two damage messages.
TEST_F(ContactTest, TwoRammingShipsSeparateAndBothTakeDamage) {
    SceneItem *a = ShipAt(0, 2000.0f, 0x40);
    SceneItem *b = ShipAt(150, -2000.0f, 0x80);
    gCoreState.frame.dunFrameSeconds = 0.1f;
    dunCollisionPass();
    // Pushed apart along the relative velocity by the sum of the radii
    // (less than 4000 x 0.1 x 1.2), then each takes back the other's share.
    EXPECT_DOUBLE_EQ(a->sim->position.x, -200.0);
    EXPECT_DOUBLE_EQ(b->sim->position.x, 350.0);
    // Equal masses of 1000 give each ship half its speed back: 2000 becomes 1000 and -2000 becomes
    // -1000.
    EXPECT_FLOAT_EQ(a->sim->velocity.x, 1000.0f);
    EXPECT_FLOAT_EQ(b->sim->velocity.x, -1000.0f);
    ASSERT_EQ(fakes.Count("impactFromCollision"), 2);
    EXPECT_FLOAT_EQ(fakes.Find("impactFromCollision", 0)->point.x, 150.0f);
    EXPECT_FLOAT_EQ(fakes.Find("impactFromCollision", 1)->point.x, -150.0f);
    // The hits come by message 4 cs later, each naming the other as attacker.
    gCoreState.frame.dunGameClock += 4;
    dunRunMessageHandlers();
    ASSERT_EQ(fakes.Count("shipHit"), 2);
    for (int i = 0; i < 2; ++i) {
        const FakeCall *hit = fakes.Find("shipHit", i);
        // 300 x 4000 / 30000 truncates to 40.
        EXPECT_EQ(hit->record.damage, int32_t(300 * (4000.0f / 30000.0f)));
        EXPECT_EQ(hit->record.secondTerm, 70);
        EXPECT_EQ(dunItemFromHandle(hit->record.attacker), hit->item == a ? b : a);
    }
}

// Three ships in a row. The second pair sees b at 350, where the first contact left it, not at
// 150.
TEST_F(ContactTest, LaterPairsSeeWhereAContactPushedAShip) {
    SceneItem *a = ShipAt(0, 2000.0f, 0x40);
    SceneItem *b = ShipAt(150, -2000.0f, 0x80);
    SceneItem *c = ShipAt(500, 0.0f, 0x80);
    gCoreState.frame.dunFrameSeconds = 0.1f;
    dunCollisionPass();
    // b, pushed from 150 to 350, now touches c at 500.
    ASSERT_EQ(fakes.Count("impactFromCollision"), 4);
    // Impacts 0 and 1 come from the a-b contact, so the third record is the first one from b
    // touching c.
    EXPECT_EQ(fakes.Find("impactFromCollision", 2)->item, b);
    EXPECT_EQ(fakes.Find("impactFromCollision", 2)->other, c);
    (void)a;
}

// Table of single ram contacts called straight through dunCollideShips. Each case changes the
// standard head-on pair, then checks velocities, the count of attributed and anonymous damage
// sends, and the first damage value.
TEST_F(ContactTest, ShipContactCases) {
    struct Case {
        const char *name;
        void (*setup)(SceneItem *a, SceneItem *b);
        float va, vb;         // velocities after
        int hits, anonymous;  // damage messages with and without attacker
        int32_t damage;       // of the first message
    };
    // At rest the ships still meet at 1000, giving 300 x 1000 / 30000 = 10. With one side the two
    // sends carry no attacker. In LDS, or with damage off, velocities stay at 2000 and -2000.
    const Case cases[] = {
        {"at rest: met at 1000", [](SceneItem *a, SceneItem *b) { a->sim->velocity.x = b->sim->velocity.x = 0.0f; },
         -250.0f, 250.0f, 2, 0, 10},
        {"same side: no attacker",
         [](SceneItem *, SceneItem *b) { b->avatar->flags = (b->avatar->flags & ~0x1FC0u) | 0x40; }, 1000.0f, -1000.0f,
         0, 2, 40},
        {"collisions option 1: no damage", [](SceneItem *, SceneItem *) { gWorldDamageState.dunCollisionDamage = 0; },
         2000.0f, -2000.0f, 0, 0, 0},
        {"both in LDS: separation only",
         [](SceneItem *a, SceneItem *b) {
             a->sim->flags |= SimFlag::Lds;
             b->sim->flags |= SimFlag::Lds;
         },
         2000.0f, -2000.0f, 0, 0, 0},
        {"factor capped at 10 before the shield",
         [](SceneItem *a, SceneItem *b) {
             // Speeds of 1e6 would give a huge factor. The case expects it capped at 10, so 300 x
             // 10 = 3000, then divided by 50 for the shielded ship.
             a->sim->velocity.x = 1e6f;
             b->sim->velocity.x = -1e6f;
             b->sim->flags |= SimFlag::TimedState | SimFlag::Shielded;
         },
         1e6f, -1e6f, 2, 0, 3000 / 50},
        {"no mass: no exchange, damage by mass 0",
         [](SceneItem *a, SceneItem *b) {
             // With zero masses nothing is exchanged and the damage is 0. Clearing a's ship info
             // also checks that a ship without it is still handled.
             a->sim->mass = 0.0f;
             b->sim->mass = 0.0f;
             a->sim->shipInfo = nullptr;
         },
         2000.0f, -2000.0f, 2, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty world and call list. Collision damage is set again
        // because the "no damage" case leaves it at 0.
        dunResetWorld();
        fakes.calls.clear();
        gWorldDamageState.dunCollisionDamage = 0xFF;
        SceneItem *a = ShipAt(0, 2000.0f, 0x40);
        SceneItem *b = ShipAt(150, -2000.0f, 0x80);
        c.setup(a, b);
        Touch(dunCollideShips, a, b);
        EXPECT_FLOAT_EQ(a->sim->velocity.x, c.va);
        EXPECT_FLOAT_EQ(b->sim->velocity.x, c.vb);
        // Whatever the case, a ends at or behind its start, because the pair is always pushed
        // apart.
        EXPECT_LE(a->sim->position.x, 0.0);  // pushed apart along any relative velocity
        EXPECT_EQ(fakes.Count("sendRelativePosition"), c.hits);
        EXPECT_EQ(fakes.Count("sendRelativePosition2"), c.anonymous);
        // The first damage value is read from the attributed sends when there are any, otherwise
        // from the anonymous ones.
        const FakeCall *first = fakes.Find(c.hits ? "sendRelativePosition" : "sendRelativePosition2");
        if (first) {
            EXPECT_EQ(first->a, c.damage);
        }
    }
}

// Two ships on one point at rest still meet at 1000 units a second: with no
// line between them they part along the first one's up axis.
TEST_F(ContactTest, ShipsOnOnePointPartAlongTheFirstOnesUpAxis) {
    SceneItem *a = ShipAt(0, 0.0f, 0x40);
    SceneItem *b = ShipAt(0, 0.0f, 0x80);
    Touch(dunCollideShips, a, b);
    // The meeting speed of 1000 is split as 250 each way along y. Neither ship gains x or z speed.
    EXPECT_FLOAT_EQ(a->sim->velocity.y, 250.0f);
    EXPECT_FLOAT_EQ(b->sim->velocity.y, -250.0f);
    EXPECT_EQ(a->sim->velocity.x, 0.0f);
    EXPECT_EQ(b->sim->velocity.z, 0.0f);
    EXPECT_EQ(fakes.Count("sendRelativePosition"), 2);
}

// A contact that lasts (here two ships held where they touch, a frame a
// centisecond) strikes every frame it touches, each strike at the full
// damage of a ram, though the hits take 4 cs to arrive.
TEST_F(ContactTest, ALastingContactStrikesEveryFrame) {
    // Two ships in contact with no speed, placed back at 0 and 150 every frame.
    SceneItem *a = ShipAt(0, 0.0f, 0x40);
    SceneItem *b = ShipAt(150, 0.0f, 0x80);
    gCoreState.frame.dunFrameSeconds = 0.01f;
    std::vector<int> strikes;
    for (int frame = 0; frame < 9; ++frame) {
        Place(a, 0, 0, 0);
        Place(b, 150, 0, 0);
        // Zeroing the velocities each frame keeps the contact from separating the ships, so every
        // pass touches again.
        a->sim->velocity = b->sim->velocity = {};
        const int before = fakes.Count("sendRelativePosition");
        dunCollisionPass();
        dunRunMessageHandlers();
        // Ends the message frame so that posts made this frame are delivered on later clocks.
        dunMsgEndFrame();
        strikes.push_back(fakes.Count("sendRelativePosition") - before);
        ++gCoreState.frame.dunGameClock;
    }
    // Two sends every frame, one for each ship, with no cooldown between strikes.
    EXPECT_EQ(strikes, std::vector<int>(9, 2));
    // The strikes of frames 0-4 have arrived by frame 8.
    ASSERT_EQ(fakes.Count("shipHit"), 10);
    // Each hit is the at-rest ram figure of 10, the same as a single contact.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(fakes.Find("shipHit", i)->record.damage, 10) << i;
}

// However many ships touch at once, their hits leave a quarter of the
// message buffer free for the messages nothing can go without, and the
// hits left out are said once in the log.
TEST_F(ContactTest, ACrowdInContactLeavesRoomForOtherMessages) {
    // Removes any old log so the once-only check counts only this test's lines.
    std::remove("debug.txt");
    std::vector<SceneItem *> crowd;
    // Forty ships stacked at one point on alternating sides, so almost every pair rams with an
    // attacker.
    for (int i = 0; i < 40; ++i) crowd.push_back(ShipAt(0, 0.0f, i % 2 ? 0x40 : 0x80));
    gCoreState.frame.dunFrameSeconds = 0.01f;
    for (int frame = 0; frame < 6; ++frame) {
        for (SceneItem *ship : crowd) Place(ship, 0, 0, 0);
        dunCollisionPass();
        // After the pass, contact damage may use at most three quarters of the buffer.
        EXPECT_LE(dunMsgBytesUsed(), kMsgBufferSize - kMsgBufferSize / 4) << frame;
        // Nothing else is kept from its room.
        for (int i = 0; i < 100; ++i) EXPECT_TRUE(dunMsgPost(0, crowd[0]->receiverId, 0, MsgRemove + 40, 100, nullptr));
        dunRunMessageHandlers();
        dunMsgEndFrame();
        ++gCoreState.frame.dunGameClock;
    }
    // The left-out mark must appear exactly once over all six frames: found once, and not found
    // again after the first match.
    const std::string log = DebugLog(), mark = "Contact damage left out";
    ASSERT_NE(log.find(mark), std::string::npos) << log;
    EXPECT_EQ(log.find(mark, log.find(mark) + 1), std::string::npos) << log;
}

// Same-side ships with collision damage off, so only the bounce is tested.
TEST_F(ContactTest, BounceStateBouncesTheControlledObjectTwiceAsHard) {
    SceneItem *a = ShipAt(0, 0.0f);
    SceneItem *b = ShipAt(150, 0.0f);
    // The bounce applies to the controlled object in TimedState: velocities of plus and minus 500,
    // twice the 250 of a plain meeting, and a jolt of 127.
    a->sim->flags |= SimFlag::TimedState;
    gWorldObjectsState.dunControlledObject = a;
    gWorldDamageState.dunCollisionDamage = 0;
    Touch(dunCollideShips, a, b);
    EXPECT_EQ(gWorldDamageState.dunImpactJolt, 127);
    EXPECT_FLOAT_EQ(a->sim->velocity.x, -500.0f);
    EXPECT_FLOAT_EQ(b->sim->velocity.x, 500.0f);
    // Without the controlled object and with no special side: no bounce.
    gWorldObjectsState.dunControlledObject = nullptr;
    a->sim->velocity = b->sim->velocity = {};
    Touch(dunCollideShips, a, b);
    EXPECT_EQ(a->sim->velocity.x, 0.0f);
    // The first handler of a contact acts; the second sees it handled.
    EXPECT_EQ(Touch(dunCollideShips, a, b, 1), 1);
    // Sets the global back so later tests see no controlled object.
    gWorldObjectsState.dunControlledObject = nullptr;
}

TEST_F(ContactTest, PlasmaBallAndBounceRemoval) {
    SceneItem *ball = Body(0, 0, 0, 30.0f);
    SceneItem *ship = ShipAt(10, 0.0f);
    // With posting off the damage stays as the raw send call, so its arguments can be checked.
    fakes.postDamage = false;
    EXPECT_EQ(Touch(dunContactPlasmaBall, ball, ship), 1);
    // The second touch, already handled, adds no send: the count stays at one.
    Touch(dunContactPlasmaBall, ball, ship, 1);
    ASSERT_EQ(fakes.Count("sendRelativePosition"), 1);
    EXPECT_EQ(fakes.Find("sendRelativePosition")->a, 100000000);
    EXPECT_EQ(fakes.Find("sendRelativePosition")->b, 100);

    SceneItem *bay = Body(0, 0, 0, 100.0f);
    // Part mask 0x1000 is what makes the bounce remove the ship. The handler clears the mask after
    // use.
    bay->avatar->contactPartMask = 0x1000;
    Touch(dunContactBounce, bay, ship);
    EXPECT_EQ(TypesFor(ship), std::vector<uint16_t>{MsgRemove});
    EXPECT_EQ(gWorldDamageState.dunImpactJolt, 160);
    EXPECT_EQ(bay->avatar->contactPartMask, 0u);
}

TEST_F(ContactTest, ACrashIntoABodyIsLoggedAndCountedOnce) {
    // A planet of radius 10000 with a ship 4000 from its centre, deep inside it.
    SceneItem *planet = Body(0, 0, 0, 10000.0f);
    planet->avatar->contactHandler = dunContactGravityBody;
    planet->avatar->waypointName = "Rhea";
    SceneItem *ship = ShipAt(4000, 0.0f);
    ship->sim->shipInfo->name = "Kestrel";
    // Deep inside: every step touches it again until the destruction lands.
    for (int step = 0; step < 3; ++step) {
        // Frame flags are reset each step as in play. The impact counter, the log entry and the
        // destroy message must still appear once over the three touches.
        dunResetFrameFlags();
        Touch(dunContactGravityBody, planet, ship);
    }
    EXPECT_EQ(gWorldDamageState.dunGravityImpacts, 1);
    ASSERT_EQ(fakes.Count("missionLogAdd"), 1);
    // The log entry has kind 6 and names the ship and then the body, joined by a slash.
    EXPECT_EQ(fakes.Find("missionLogAdd")->a, 6);
    EXPECT_EQ(fakes.Find("missionLogAdd")->text, "Kestrel/Rhea");
    EXPECT_TRUE(ship->flags & SceneFlag::InGravityWell);
    EXPECT_TRUE(ship->flags & SceneFlag::InAtmosphere);
    EXPECT_EQ(ship->sim->gravity.body, planet);
    // Depth is 4000 - 5000 = -1000, and the direction points from the ship toward the centre,
    // along -x.
    EXPECT_FLOAT_EQ(ship->sim->gravity.depth, 4000.0f - 5000.0f);
    EXPECT_FLOAT_EQ(ship->sim->gravity.direction.x, -1.0f);
    EXPECT_EQ(TypesFor(ship), std::vector<uint16_t>{MsgDestroyed});

    // High in the well: no crash, no atmosphere.
    SceneItem *high = ShipAt(9000, 0.0f);
    // At 9000 from the centre the ship is in the well but above the atmosphere, and the impact
    // counter does not move.
    Touch(dunContactGravityBody, planet, high);
    EXPECT_TRUE(high->flags & SceneFlag::InGravityWell);
    EXPECT_FALSE(high->flags & SceneFlag::InAtmosphere);
    EXPECT_EQ(gWorldDamageState.dunGravityImpacts, 1);
}

// A shell of mass 10000 pushes the player ship, 60 away, radially and queues a view shake for it.
TEST_F(ContactTest, TheRepulsionShellPushesAndShakesThePlayer) {
    SceneItem *shell = Body(0, 0, 0, 30.0f);
    shell->sim->mass = 10000.0f;
    SceneItem *player = ShipAt(60, 0.0f);
    player->sim->radius = 20.0f;
    player->sim->mass = 50.0f;  // below 100: counts as 100
    gWorldObjectsState.dunPlayerShip = player;
    gCoreState.frame.dunFrameSeconds = 0.1f;
    Touch(dunContactProjectile, shell, player);
    // f = (300000 - 60) / 15000 = 19.996 x 1, capped at 1000, times 0.1.
    const float f = float((300000.0 - 60.0) / 15000.0) * 0.1f;
    // The expected push is f x 150 x 2000 / the mass of 100, which is about 599.9 along +x.
    EXPECT_NEAR(player->sim->velocity.x, f * 150.0f * 2000.0f / 100.0f, 0.01f);
    EXPECT_EQ(TypesFor(player), std::vector<uint16_t>{MsgViewShake});
    // A partnered object is not pushed.
    player->sim->velocity = {};
    // Once the shell is the player's partner the same touch leaves the velocity at zero.
    player->avatar->partner = shell;
    Touch(dunContactProjectile, shell, player);
    EXPECT_EQ(player->sim->velocity.x, 0.0f);
    gWorldObjectsState.dunPlayerShip = nullptr;
}

// The stun from an exploding round shrinks as the ship gets bigger: 3000 cs at radius 100 and at
// radius 0, 2000 at 11700, none at 117000.
TEST_F(ContactTest, TheStunLastsByTheShipsSize) {
    struct Case {
        float radius;
        int ms;  // the stun in centiseconds, 0 for none
    };
    const Case cases[] = {{100.0f, 3000}, {11700.0f, 2000}, {117000.0f, 0}, {0.0f, 3000}};
    for (const Case &c : cases) {
        fakes.calls.clear();
        SceneItem *round = Body(0, 0, 0, 5.0f);
        SceneItem *ship = ShipAt(10, 0.0f);
        ship->sim->radius = c.radius;
        // The clock is fixed at 100 so the release time can be checked exactly.
        gCoreState.frame.dunGameClock = 100;
        Touch(dunContactExplode, round, ship);
        EXPECT_EQ((ship->sim->flags & SimFlag::AiPaused) != 0, c.ms > 0) << c.radius;
        EXPECT_EQ(fakes.Count("createParticleSystem"), c.ms > 0 ? 1 : 0) << c.radius;
        if (c.ms > 0) {
            EXPECT_EQ(fakes.Find("createParticleSystem")->b, c.ms);
            // The release message is not readable one centisecond early, and arrives exactly at
            // 100 plus the stun.
            gCoreState.frame.dunGameClock = 100 + c.ms - 1;
            MsgRecord m;
            EXPECT_FALSE(dunMsgReceive(ship->receiverId, &m));
            gCoreState.frame.dunGameClock = 100 + c.ms;
            ASSERT_TRUE(dunMsgReceive(ship->receiverId, &m));
            EXPECT_EQ(m.header.type, MsgRelease);
        }
        // The round is removed whether or not it stunned.
        EXPECT_EQ(TypesFor(round), std::vector<uint16_t>{MsgRemove});
    }
}

// An impacting round gives its root part to the ship and frees the parts below it.
TEST_F(ContactTest, AnImpactHandsItsPartOverAndReleasesTheRest) {
    SceneItem *round = Body(0, 0, 50, 5.0f);
    TDP *part = round->avatar->root;
    // Two levels of children under the round's root, to check that the whole subtree is freed, not
    // just the direct child.
    TDP *below = dunAddChildTDP(part, nullptr, 1, 0, 0);
    TDP *belowThat = dunAddChildTDP(below, nullptr, 1, 0, 0);
    SceneItem *ship = ShipAt(0, 0.0f);
    // An existing child on the ship: the handed-over part must be linked as its sibling.
    TDP *existing = dunAddChildTDP(ship->avatar->root, nullptr, 0, 0, 0);
    Touch(dunContactImpact, round, ship);
    EXPECT_EQ(round->avatar->root, nullptr);
    EXPECT_EQ(existing->sibling, part);
    EXPECT_EQ(part->owner, ship);
    EXPECT_EQ(part->child, nullptr);
    EXPECT_EQ(part->sibling, nullptr);
    // The part keeps the round's height of 50 as its offset on the ship.
    EXPECT_FLOAT_EQ(part->offset.z, 50.0f);
    EXPECT_FALSE(below->flags & TDPFlag::InUse);
    EXPECT_FALSE(belowThat->flags & TDPFlag::InUse);
    EXPECT_TRUE(ship->avatar->flags16 & AvatarState::DoubledSpeed);
    EXPECT_EQ(TypesFor(round), std::vector<uint16_t>{MsgRemove});
    // Deleting both releases everything: the pool is whole again.
    dunDeleteSceneItem(round);
    dunDeleteSceneItem(ship);
    int inUse = 0;
    for (const TDP &n : gWorldPoolsState.dunTDPPool) inUse += (n.flags & TDPFlag::InUse) != 0;
    EXPECT_EQ(inUse, 0);
}

TEST_F(ContactTest, DestroyAndEffectHandlers) {
    SceneItem *mine = Body(0, 0, 0, 5.0f);
    SceneItem *ship = ShipAt(10, 300.0f);
    ship->sim->mass = 777.0f;
    // The destroy handler clears itself from the mine, so a later touch cannot fire it again.
    mine->avatar->contactHandler = dunContactDestroy;
    Touch(dunContactDestroy, mine, ship);
    EXPECT_EQ(mine->avatar->contactHandler, nullptr);
    MsgRecord m;
    ASSERT_TRUE(dunMsgReceive(mine->receiverId, &m));
    DamageRecord r;
    ASSERT_TRUE(dunReadDamageRecord(&m, &r));
    EXPECT_EQ(m.header.type, MsgDestroyed);
    // The destroy record carries the mine's root part, the ship's position, velocity and mass, and
    // the ship as attacker.
    EXPECT_EQ(dunNodeFromHandle(r.word0), mine->avatar->root);
    EXPECT_EQ(r.point.x, 10.0f);
    EXPECT_EQ(r.velocity.x, 300.0f);
    EXPECT_EQ(r.mass, 777.0f);
    EXPECT_EQ(dunItemFromHandle(r.attacker), ship);

    // A beam round hitting a target is removed, and one nav light flash is recorded.
    SceneItem *beam = Body(0, 0, 0, 5.0f);
    beam->avatar->flags |= AvatarFlag::BeamRound;
    SceneItem *target = Body(0, 0, 0, 40.0f);
    int16_t handled = 0;
    float point[3] = {0, 3, 4};
    // The effect handler is called directly so the contact point (0, 3, 4) can be set.
    dunContactEffect(target, target->avatar->root, beam, beam->avatar->root, &handled, point);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(TypesFor(beam), std::vector<uint16_t>{MsgRemove});
    ASSERT_EQ(fakes.Count("flashNavLight"), 1);
    EXPECT_FLOAT_EQ(fakes.Find("flashNavLight")->point.z, 32.0f);
}

// A bay of radius 600 carries a ship that touches its inside part, and ends the docking of the
// port's partner.
TEST_F(ContactTest, ABayCarriesWhatTouchesItsInside) {
    SceneItem *bay = Body(0, 0, 0, 600.0f);
    SceneItem *shuttle = ShipAt(50, 0.0f);
    SceneItem *docked = ShipAt(5000, 0.0f);
    // Static so it outlives the test body while the ship info points at it; it is cleared each run
    // because it keeps its value between runs.
    static DockingPort port;
    port = {};
    port.partner = docked;
    bay->sim->shipInfo = dunAllocShipInfo();
    bay->sim->shipInfo->ports = &port;
    // The same 0x1000 part mask that the bounce uses; the scripted handler also clears it after
    // use.
    bay->avatar->contactPartMask = 0x1000;
    EXPECT_EQ(Touch(dunContactScripted, bay, shuttle), 1);
    EXPECT_EQ(shuttle->sim->host, bay);
    EXPECT_TRUE(shuttle->sim->flags & SimFlag::Carried);
    EXPECT_EQ(TypesFor(docked), std::vector<uint16_t>{MsgDestroyed});
    EXPECT_EQ(bay->avatar->contactPartMask, 0u);
    // A ray part is not carried.
    SceneItem *bolt = Body(20, 0, 0, 1.0f);
    // A part flagged as a ray is not carried: the handler returns 0 and no host is set.
    bolt->avatar->root->flags |= TDPFlag::RayNode;
    EXPECT_EQ(Touch(dunContactScripted, bay, bolt), 0);
    EXPECT_EQ(bolt->sim->host, nullptr);
}

// Touching a body whose star code differs from the current one arms the capsule jump to that code
// and logs the body.
TEST_F(ContactTest, TouchingAnotherStarsBodyArmsTheCapsuleJump) {
    SceneItem *body = Body(0, 0, 0, 1000.0f);
    body->avatar->starCode = 7;
    SceneItem *player = ShipAt(10, 0.0f);
    // The flight figures point at the ship info's current set, with a nonzero tail value, which
    // the handler reads for the player.
    player->sim->flight = &player->sim->shipInfo->current;
    player->sim->flight->tail[2] = 100.0f;
    gWorldObjectsState.dunPlayerShip = player;
    gWorldFlightState.dunCapsuleJumpSwitch = 1;
    gWorldFlightState.dunCurrentStarCode = 3;
    gWorldFlightState.dunCapsuleStarCode = 0;
    // The expected log text keeps the trailing "%s%n" literally, so the text is never passed as a
    // format.
    fakes.starLogFormat = "Star %s %s%n";  // a data text: never a format
    EXPECT_EQ(Touch(dunContactLogBody, body, player), 1);
    EXPECT_EQ(gWorldFlightState.dunLastTouchedBody, body);
    EXPECT_EQ(gWorldFlightState.dunCapsuleStarCode, 7);
    ASSERT_EQ(fakes.Count("missionLogAddText"), 1);
    EXPECT_EQ(fakes.Find("missionLogAddText")->text, "Star  %s%n");
    EXPECT_TRUE(player->flags & SceneFlag::TouchingBody);
    // Not in systems 21 and 26, nor for a ship that cannot jump.
    player->flags &= ~SceneFlag::TouchingBody;
    // System 21 blocks the touch. The flag is cleared first so a second touch cannot leave it set.
    body->systemNumber = 21;
    Touch(dunContactLogBody, body, player);
    EXPECT_FALSE(player->flags & SceneFlag::TouchingBody);
    body->systemNumber = 0;
    // Capsule value 64 blocks the touch as well.
    player->sim->shipInfo->capsule = 64;
    Touch(dunContactLogBody, body, player);
    EXPECT_FALSE(player->flags & SceneFlag::TouchingBody);
    // Globals changed here are set back for later tests.
    gWorldObjectsState.dunPlayerShip = nullptr;
    gWorldFlightState.dunCapsuleJumpSwitch = 0;
    gWorldFlightState.dunCurrentStarCode = gWorldFlightState.dunCapsuleStarCode = 0;
    gWorldFlightState.dunLastTouchedBody = nullptr;
}

TEST_F(ContactTest, UnseenObjectsAreRemovedTheSeenPlayerIsNot) {
    SceneItem *far = ShipAt(0, 0.0f);
    // Far in front of the view the ship is too small to see, and damage removes it.
    far->avatar->root->viewPosition.z = 100000.0f;  // 100 x 900 / 1e5 = 0.9: too small
    DamageRecord r = {};
    dunApplyDamage(far, &r);
    EXPECT_EQ(TypesFor(far), std::vector<uint16_t>{MsgRemove});
    SceneItem *player = ShipAt(0, 0.0f);
    gWorldObjectsState.dunPlayerShip = player;
    // The player is not removed even with the same empty damage record.
    dunApplyDamage(player, &r);
    EXPECT_TRUE(TypesFor(player).empty());
    gWorldObjectsState.dunPlayerShip = nullptr;
}
