#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "RES/vecmath.h"
#include "collision_fixture.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "world/damage/contact.h"
#include "world/damage/removal.h"
#include "world/flight/flight_state.h"
#include "world/objects/eventhooks.h"
#include "world/objects/objects_state.h"
#include "world/world_state.h"

using ruvotest::FatalError;

namespace {

std::vector<std::string> gTrace;
std::vector<std::pair<SceneItem *, SceneItem *>> gContacts;

void Recorder(SceneItem *self, TDP *, SceneItem *other, TDP *, int16_t *handled, float *) {
    gContacts.push_back({self, other});
    gTrace.push_back("handler " + std::to_string(self->avatar->colourIndex) + (*handled ? " after" : ""));
    *handled = 1;
}

std::set<std::pair<SceneItem *, SceneItem *>> Pairs() {
    std::set<std::pair<SceneItem *, SceneItem *>> out;
    for (auto [a, b] : gContacts) out.insert({std::min(a, b), std::max(a, b)});
    return out;
}

class CollisionPass : public CollisionTest {
protected:
    void SetUp() override {
        CollisionTest::SetUp();
        gTrace.clear();
        gContacts.clear();
    }
    // A body that touches everything near it (spheres only) and records it.
    static SceneItem *Ball(double x, float r = 10.0f, uint32_t flags = 0) {
        SceneItem *it = Body(x, 0, 0, r, flags);
        it->avatar->root->flags |= TDPFlag::SpheresOnly;
        it->avatar->contactHandler = Recorder;
        return it;
    }
};

}  // namespace

TEST_F(CollisionPass, AppendedObjectsAreNeverPairedWithEachOther) {
    SceneItem *a = Ball(0), *b = Ball(1);
    SceneItem *c = Ball(2, 10.0f, SceneFlag::Appended), *d = Ball(3, 10.0f, SceneFlag::Appended);
    SceneItem *bodiless = Ball(4);
    bodiless->avatar->root = nullptr;
    SceneItem *e = Ball(5);  // ordinary, linked before the appended ones
    dunCollisionPass();
    using P = std::pair<SceneItem *, SceneItem *>;
    std::set<P> want;
    for (SceneItem *x : {a, b, e})
        for (SceneItem *y : {a, b, c, d, e})
            if (x != y) want.insert({std::min(x, y), std::max(x, y)});
    EXPECT_EQ(Pairs(), want);
    EXPECT_EQ(want.count({std::min(c, d), std::max(c, d)}), 0u);
}

// The length estimate behind the proximity orders the three offsets each
// way, ties among them.
TEST_F(CollisionPass, ProximityEstimatesTheLengthWhicheverAxisIsLongest) {
    const Vec3d offsets[] = {{30, 20, 10}, {10, 30, 20}, {20, 10, 30}, {-10, -20, 30},
                             {20, 20, 10}, {10, 20, 20}, {25, 0, 25},  {0, 0, -40}};
    for (const Vec3d &o : offsets) {
        dunResetWorld();
        SceneItem *a = Body(0, 0, 0, 10.0f, SceneFlag::RecordsNearest);
        SceneItem *b = Body(o.x, o.y, o.z, 10.0f, 0);
        dunCollisionPass();
        const float ratio = float(VecLengthApproxDouble(o) / 100.0);
        EXPECT_EQ(b->avatar->proximity, ratio * ratio) << o.x << " " << o.y << " " << o.z;
        EXPECT_EQ(b->avatar->nearest, a);
    }
}

TEST_F(CollisionPass, PartnersNeitherCollideNorBecomeNearest) {
    SceneItem *a = Ball(0, 10.0f, SceneFlag::RecordsNearest);
    SceneItem *b = Ball(5, 10.0f, SceneFlag::RecordsNearest);
    a->avatar->partner = b;
    b->avatar->partner = a;
    dunCollisionPass();
    EXPECT_TRUE(gContacts.empty());
    EXPECT_EQ(a->avatar->nearest, nullptr);
    EXPECT_EQ(b->avatar->nearest, nullptr);
    EXPECT_EQ(a->avatar->proximity, 2000000.0f);
}

TEST_F(CollisionPass, ProximityByDistanceAgainstTheSumOfRadii) {
    struct Case {
        double x;  // of the second object; radii 10 + 10
        float proximity;
        bool nearest;
    };
    const Case cases[] = {
        {100.0, 2000000.0f, false}, {99.0, 0.99f * 0.99f, true}, {20.0, 0.04f, true}, {19.0, 0.0f, true}};
    for (const Case &c : cases) {
        dunResetWorld();
        SceneItem *a = Ball(0, 10.0f, SceneFlag::RecordsNearest);
        SceneItem *b = Ball(c.x, 10.0f);
        dunCollisionPass();
        EXPECT_FLOAT_EQ(b->avatar->proximity, c.proximity) << c.x;
        EXPECT_EQ(b->avatar->nearest, c.nearest ? a : nullptr) << c.x;
        // Only an object that records the nearest is recorded.
        EXPECT_EQ(a->avatar->nearest, nullptr);
    }
    // Equal proximities keep the earlier holder.
    dunResetWorld();
    SceneItem *near1 = Ball(-50, 10.0f, SceneFlag::RecordsNearest);
    SceneItem *near2 = Ball(50, 10.0f, SceneFlag::RecordsNearest);
    SceneItem *mid = Ball(0, 10.0f);
    dunCollisionPass();
    EXPECT_EQ(mid->avatar->nearest, near1);
    (void)near2;
}

TEST_F(CollisionPass, AnAlwaysHitPartIsHitAtAnyDistance) {
    SceneItem *a = Ball(0);
    SceneItem *b = Body(5, 0, 0, 10.0f);
    b->avatar->contactHandler = Recorder;
    b->avatar->root->flags &= ~TDPFlag::Collidable;
    TDP *far = dunAddChildTDP(b->avatar->root, nullptr, 1e6f, 0, 0);
    far->flags |= TDPFlag::Particle;
    dunUpdateNodeTransforms(b);
    dunCollisionPass();
    ASSERT_EQ(gContacts.size(), 2u);
    EXPECT_TRUE(far->flags & TDPFlag::HitThisStep);
    EXPECT_TRUE(a->avatar->root->flags & TDPFlag::HitThisStep);
    EXPECT_FALSE(b->avatar->root->flags & TDPFlag::HitThisStep);
}

TEST_F(CollisionPass, EventsFirstThenHandlersByPriorityTiesInListOrder) {
    struct Case {
        int8_t first, second;  // priorities in list order
        std::vector<std::string> trace;
    };
    const Case cases[] = {
        {0, 0, {"event 1", "event 2", "handler 1", "handler 2 after"}},
        {0, 5, {"event 1", "event 2", "handler 2", "handler 1 after"}},
        {5, 0, {"event 1", "event 2", "handler 1", "handler 2 after"}},
    };
    for (const Case &c : cases) {
        dunResetWorld();
        gTrace.clear();
        SceneItem *a = Ball(0), *b = Ball(5);
        a->avatar->colourIndex = 1;
        b->avatar->colourIndex = 2;
        a->avatar->collisionPriority = c.first;
        b->avatar->collisionPriority = c.second;
        for (SceneItem *it : {a, b})
            dunAddEventHook(it, HookEvent::Collision, ActionFlag::PointerGiven | ActionFlag::CallRoutine,
                            {.routine = [](SceneItem *self, const HookArgument *arg) {
                                ASSERT_NE(arg->other, self);
                                gTrace.push_back("event " + std::to_string(self->avatar->colourIndex));
                            }});
        dunCollisionPass();
        EXPECT_EQ(gTrace, c.trace) << int(c.first) << " " << int(c.second);
    }
}

TEST_F(CollisionPass, HullPointsInSolidBoxesButNotInHollowsHit) {
    // A large hull with a solid box and a hollow carved from it, turned so
    // that its X axis is the world's Z axis.
    SceneItem *hull = Body(0, 0, 0, 100.0f);
    hull->avatar->contactHandler = Recorder;
    Mat4 &m = hull->sim->matrix;
    m.m[0] = 0, m.m[1] = 0, m.m[2] = 1;
    m.m[8] = -1, m.m[9] = 0, m.m[10] = 0;
    CollisionModel *shape = Shape(hull->avatar->root, {});
    AddBox(shape, {-60, -5, -5}, {60, 5, 5}, 0x100);
    AddBox(shape, {-20, -6, -6}, {20, 6, 6}, 4 | 0x200);
    struct Case {
        Vec3 at;  // the probe's world position; its one hull point is its centre
        bool hit;
        uint32_t hullMask, probeMask;
    };
    const Case cases[] = {
        {{0, 0, 40}, true, 0x100, 0x10},  // along the hull's X axis, in solid only
        {{0, 0, 10}, false, 0x300, 0},    // in the hollow too
        {{40, 0, 0}, false, 0, 0},        // the world's X is the hull's -Z: outside
        {{0, 0, 60}, false, 0, 0},        // on the face: not strictly inside
    };
    for (const Case &c : cases) {
        gContacts.clear();
        SceneItem *probe = Body(c.at.x, c.at.y, c.at.z, 1.0f);
        probe->avatar->contactHandler = Recorder;
        Shape(probe->avatar->root, {{0, 0, 0}});
        AddBox(probe->avatar->root->collision, {-1, -1, -1}, {1, 1, 1});
        hull->avatar->contactPartMask = probe->avatar->contactPartMask = 0xDEAD;
        dunCollideTrees(hull->avatar->root, probe->avatar->root);
        EXPECT_EQ(!gContacts.empty(), c.hit) << c.at.x << "," << c.at.z;
        EXPECT_EQ(hull->avatar->contactPartMask, c.hullMask) << c.at.x << "," << c.at.z;
        EXPECT_EQ(probe->avatar->contactPartMask, c.probeMask) << c.at.x << "," << c.at.z;
        dunDeleteSceneItem(probe);
    }
}

TEST_F(CollisionPass, ABoxHitTakesTheSmallerObjectsPositionAsTheContactPoint) {
    static Vec3 point;
    SceneItem *big = Body(0, 0, 0, 100.0f);
    AddBox(Shape(big->avatar->root, {}), {-50, -50, -50}, {50, 50, 50});
    SceneItem *small = Body(0, 30, 0, 5.0f);
    AddBox(Shape(small->avatar->root, {{0, 0, 0}}), {-1, -1, -1}, {1, 1, 1});
    small->avatar->contactHandler = [](SceneItem *, TDP *, SceneItem *, TDP *, int16_t *, float *p) {
        point = {p[0], p[1], p[2]};
    };
    dunCollisionPass();
    EXPECT_EQ(point.y, 30.0f);
}

TEST_F(CollisionPass, TheWarningRepeatsAtMostOncePerHoldOff) {
    gWorldFlightState.dunProximityWarningOption = 0xFF;
    gWorldFlightState.dunProximityHoldOff = 0;
    SceneItem *player = Body(0, 0, 0, 1000.0f);
    SceneItem *rock = Body(8000, 0, 0, 1000.0f, SceneFlag::RecordsNearest);
    for (SceneItem *it : {player, rock}) {
        CollisionModel *m = Shape(it->avatar->root, {});
        m->boundsLower = {-500, -500, -500};
        m->boundsUpper = {500, 500, 500};
        it->sim->mass = 1000.0f;
    }
    player->sim->velocity = {6000.0f, 0, 0};
    gWorldObjectsState.dunPlayerShip = player;
    gCoreState.frame.dunFrameStep = 10;
    int steps = 0;
    for (; steps < 60; ++steps) {
        gWorldFlightState.dunProximityWarning = 0;
        dunCollisionPass();
        ASSERT_EQ(gWorldFlightState.dunProximityWarning, 0xFF) << steps;
    }
    EXPECT_EQ(fakes.Count("displayMessage"), 2);  // at 0 and 500 centiseconds
    EXPECT_EQ(fakes.Find("displayMessage")->text, "PROXIMITY");
    EXPECT_EQ(fakes.Find("displayMessage")->a, 200);

    struct Case {
        const char *name;
        void (*change)(SceneItem *player, SceneItem *rock);
    };
    const Case quiet[] = {
        {"much heavier than the rock", [](SceneItem *p, SceneItem *) { p->sim->mass = 3001.0f; }},
        {"in the LDS drive", [](SceneItem *p, SceneItem *) { p->sim->flags |= SimFlag::Lds; }},
        {"on autopilot", [](SceneItem *p, SceneItem *) { p->sim->flags |= SimFlag::Autopilot; }},
        {"slower than 5000", [](SceneItem *p, SceneItem *) { p->sim->velocity.x = 4999.0f; }},
        {"moving away", [](SceneItem *p, SceneItem *) { p->sim->velocity.x = -6000.0f; }},
        {"passing wide", [](SceneItem *, SceneItem *r) { Place(r, 8000, 2100, 0); }},  // two full box heights
        {"switched off", [](SceneItem *, SceneItem *) { gWorldFlightState.dunProximityWarningOption = 0; }},
    };
    for (const Case &c : quiet) {
        SceneItem saved = *player;
        Sim savedSim = *player->sim;
        c.change(player, rock);
        gWorldFlightState.dunProximityWarning = 0;
        dunCollisionPass();
        EXPECT_EQ(gWorldFlightState.dunProximityWarning, 0) << c.name;
        *player->sim = savedSim;
        Place(rock, 8000, 0, 0);
        gWorldFlightState.dunProximityWarningOption = 0xFF;
        (void)saved;
    }
    gWorldObjectsState.dunPlayerShip = nullptr;
}

namespace {
SceneItem *gVictim;
// Every handler tells the other side of the contact by message.
void Telling(SceneItem *self, TDP *, SceneItem *other, TDP *, int16_t *, float *) {
    gContacts.push_back({self, other});
    dunMsgPost(self->receiverId, other->receiverId, 0, MsgHit, 0, nullptr);
}
}  // namespace

TEST_F(CollisionPass, AnObjectDeletedInThePassIsSkippedAndGetsNothing) {
    SceneItem *a = Ball(0);
    gVictim = Ball(1);
    SceneItem *c = Ball(2);
    gVictim->avatar->contactHandler = Telling;
    c->avatar->contactHandler = Telling;
    const uint32_t oldId = gVictim->receiverId;
    // The first contact of the pass takes the victim in, as a docking does,
    // and a new object takes its receiver id at once.
    a->avatar->contactHandler = [](SceneItem *self, TDP *, SceneItem *other, TDP *, int16_t *, float *) {
        gContacts.push_back({self, other});
        if (other != gVictim) return;
        dunDeleteSceneItem(gVictim);
        SceneItem *heir = MakeObject();
        dunSetMessageHandler(heir, nullptr);
        heir->sim->position = {1e7, 0, 0};
    };
    dunCollisionPass();
    for (auto [x, y] : gContacts) EXPECT_NE(x, gVictim);
    EXPECT_EQ(Pairs(), (std::set<std::pair<SceneItem *, SceneItem *>>{{std::min(a, gVictim), std::max(a, gVictim)},
                                                                      {std::min(a, c), std::max(a, c)}}));
    // Nothing meant for the victim reached the object that has its id now.
    EXPECT_EQ(dunMsgPendingCount(oldId), 0);
}

TEST_F(CollisionPass, AContactThatTakesOutAnEarlierObjectLeavesTheRestOfThePairsRight) {
    static SceneItem *first;
    first = Ball(1e6);
    SceneItem *a = Ball(0, 60.0f);
    SceneItem *b = Ball(100, 60.0f);
    SceneItem *c = Ball(-50, 10.0f);
    // Touching b takes out the first object of the list: a's place in the
    // list's order moves up by one.
    a->avatar->contactHandler = [](SceneItem *self, TDP *, SceneItem *other, TDP *, int16_t *, float *) {
        gContacts.push_back({self, other});
        if (first->flags & SceneFlag::InUse) dunDeleteSceneItem(first);
    };
    dunCollisionPass();
    EXPECT_EQ(Pairs(), (std::set<std::pair<SceneItem *, SceneItem *>>{{std::min(a, b), std::max(a, b)},
                                                                      {std::min(a, c), std::max(a, c)}}));
}

namespace {
struct Move {
    char a, b;   // on the contact of these two (a's handler)
    char moved;  // this object is put at x
    double x;
    char partner = 0;  // or instead takes this one as its partner
};
std::string gPairs;
std::vector<Move> gMoves;
std::vector<SceneItem *> gNamed;

SceneItem *Named(char name) {
    for (SceneItem *it : gNamed)
        if (it->avatar->colourIndex == uint8_t(name)) return it;
    return nullptr;
}

// Writes each contact once, as its two objects in the order they were
// paired, and makes the move that the contact asks for.
void PairRecorder(SceneItem *self, TDP *, SceneItem *other, TDP *, int16_t *handled, float *) {
    if (*handled) return;
    *handled = 1;
    const char a = char(self->avatar->colourIndex), b = char(other->avatar->colourIndex);
    gPairs += std::string(gPairs.empty() ? "" : " ") + a + b;
    for (const Move &m : gMoves)
        if (m.a == a && m.b == b) {
            SceneItem *it = Named(m.moved);
            if (m.partner) {
                it->avatar->partner = Named(m.partner);
                continue;
            }
            it->sim->position = {m.x, 0, 0};
            it->sim->matrix.m[12] = float(m.x);
            dunUpdateNodeTransforms(it);
        }
}
}  // namespace

// Which pairs meet and in what order, and that a pair is judged by where its
// objects stand when the pass reaches it (a contact may have moved them).
TEST_F(CollisionPass, PairsMeetInListOrderWhereTheyStandWhenReached) {
    struct Body_ {
        char name;
        double x;  // radius 10, spheres only
        uint32_t flags;
    };
    struct Case {
        const char *what;
        std::vector<Body_> bodies;  // linked in this order
        std::vector<Move> moves;
        const char *pairs;
        const char *nearest = nullptr;  // each object's in list order ('.' none), when checked
    };
    constexpr uint32_t N = SceneFlag::RecordsNearest, T = SceneFlag::Appended;
    const Case cases[] = {
        {"all touching; appended ones last and never together",
         {{'a', 0, 0}, {'b', 5, 0}, {'X', 3, T}, {'Y', 8, T}, {'c', 12, 0}},
         {},
         "ab ac aX aY bc bX bY cX cY"},
        {"the same through the nearest records",
         {{'a', 0, N}, {'b', 5, 0}, {'X', 3, T | N}, {'Y', 8, T}, {'c', 12, N}},
         {},
         "ab ac aX aY bc bX bY cX cY"},
        {"out of reach: 20 apart, or 20 along one axis",
         {{'a', 0, 0}, {'b', 20, 0}, {'c', 39.5, 0}, {'d', -19.5, N}},
         {},
         "ad bc"},
        {"a contact moves a later object away",
         {{'a', 0, 0}, {'b', 5, 0}, {'c', 10, 0}},
         {{'a', 'b', 'c', 1000}},
         "ab"},
        {"a contact brings a later object in",
         {{'a', 0, 0}, {'b', 5, 0}, {'c', 1000, 0}},
         {{'a', 'b', 'c', 8}},
         "ab ac bc"},
        {"a contact moves the first object itself away",
         {{'a', 0, N}, {'b', 5, 0}, {'c', 8, 0}},
         {{'a', 'b', 'a', 1000}},
         "ab bc",
         ".a."},
        {"a contact makes two later objects partners",
         {{'a', 0, 0}, {'b', 5, 0}, {'c', 10, 0}},
         {{'a', 'b', 'c', 0, 'b'}},
         "ab ac"},
        {"a contact brings an appended object in",
         {{'a', 0, 0}, {'X', 5, T}, {'Y', 1000, T}},
         {{'a', 'X', 'Y', -5}},
         "aX aY"},
        {"a later first object sees the moves of an earlier one's contacts",
         {{'a', 0, 0}, {'b', 5, 0}, {'c', 100, 0}, {'d', 1000, N}},
         {{'a', 'b', 'd', 105}},
         "ab cd"},
    };
    for (const Case &c : cases) {
        dunResetWorld();
        gPairs.clear();
        gNamed.clear();
        gMoves = c.moves;
        for (const Body_ &b : c.bodies) {
            SceneItem *it = Ball(b.x, 10.0f, b.flags);
            it->avatar->colourIndex = uint8_t(b.name);
            it->avatar->contactHandler = PairRecorder;
            gNamed.push_back(it);
        }
        dunCollisionPass();
        EXPECT_EQ(gPairs, c.pairs) << c.what;
        if (!c.nearest) continue;
        std::string nearest;
        for (SceneItem *it : gNamed)
            nearest += it->avatar->nearest ? char(it->avatar->nearest->avatar->colourIndex) : '.';
        EXPECT_EQ(nearest, c.nearest) << c.what;
    }
}

namespace {
// Writes every contact once, as its two objects.
std::vector<std::pair<SceneItem *, SceneItem *>> gMet;
void MetRecorder(SceneItem *self, TDP *, SceneItem *other, TDP *, int16_t *handled, float *) {
    if (*handled) return;
    *handled = 1;
    gMet.push_back({self, other});
}
}  // namespace

// The pass meets the pairs that a walk over every pair in list order meets,
// in the same order, whatever the spread of the objects (in clusters along
// each axis, and in one tight crowd) and with bolts among them.
TEST_F(CollisionPass, ThePassMeetsWhatAWalkOverEveryPairMeetsInItsOrder) {
    struct Spread {
        const char *what;
        double span[3];  // the cube the cluster centres fill
        double cluster;  // how far the members of a cluster lie from its centre
        int objects;
    };
    const Spread spreads[] = {
        {"clusters along x", {200000, 2000, 2000}, 300, 300},
        {"clusters along y", {2000, 200000, 2000}, 300, 300},
        {"clusters along z", {2000, 2000, 200000}, 300, 300},
        {"clusters in a cube", {100000, 100000, 100000}, 400, 399},
        {"one crowd", {0, 0, 0}, 200, 150},
    };
    uint32_t seed = 12345;
    auto next = [&seed](double range) {
        seed = seed * 1664525u + 1013904223u;
        return (double(seed >> 8) / double(1u << 24) - 0.5) * range;
    };
    for (const Spread &s : spreads) {
        dunResetWorld();
        std::vector<SceneItem *> items;
        double centre[3] = {};
        for (int i = 0; i < s.objects; ++i) {
            if (i % 8 == 0)
                for (int k = 0; k < 3; ++k) centre[k] = next(s.span[k]);
            SceneItem *it = Ball(0, 20.0f + float(i % 7) * 15.0f);
            Place(it, centre[0] + next(s.cluster), centre[1] + next(s.cluster), centre[2] + next(s.cluster));
            it->avatar->contactHandler = MetRecorder;
            // Every fourth a bolt: a ray part alone, traced against bodies,
            // never against another bolt.
            if (i % 4 == 1) {
                it->avatar->root->flags |= TDPFlag::RayNode;
                it->avatar->rayLength = 400.0f;
            }
            items.push_back(it);
        }
        // The walk over every pair: the pass's first tests, then the parts.
        gMet.clear();
        for (size_t i = 0; i < items.size(); ++i)
            for (size_t j = i + 1; j < items.size(); ++j) {
                const Vec3d &a = items[i]->sim->position, &b = items[j]->sim->position;
                const float sum = items[i]->sim->radius + items[j]->sim->radius;
                const bool bolts = (items[i]->avatar->root->flags & items[j]->avatar->root->flags) & TDPFlag::RayNode;
                if (std::fabs(b.x - a.x) < sum && std::fabs(b.y - a.y) < sum && std::fabs(b.z - a.z) < sum && !bolts)
                    dunCollideTrees(items[i]->avatar->root, items[j]->avatar->root);
            }
        const auto walked = gMet;
        for (SceneItem *it : items) it->avatar->root->flags &= ~TDPFlag::HitThisStep;
        gMet.clear();
        dunCollisionPass();
        EXPECT_GT(walked.size(), size_t(s.objects / 8)) << s.what;
        EXPECT_EQ(gMet, walked) << s.what;
    }
}

// A bolt meets the parts of a body that its part walk meets and no others:
// bolts of short and long sweeps, their axes square, stretched or squeezed,
// placed in their own frame about the edge of what their test takes.
TEST_F(CollisionPass, ABoltMeetsWhatItsPartWalkMeets) {
    uint32_t seed = 777;
    auto next = [&seed](double range) {
        seed = seed * 1664525u + 1013904223u;
        return (double(seed >> 8) / double(1u << 24) - 0.5) * range;
    };
    const float sweeps[] = {5.0f, 60.0f, 400.0f};
    const float axesScale[] = {1.0f, 1.0f, 0.55f, 1.3f, 0.4f, 1.0f, 0.8f};
    for (int round = 0; round < 6; ++round) {
        dunResetWorld();
        std::vector<SceneItem *> items;
        std::vector<TDP *> parts;
        size_t firstPart = 0;  // the last body's
        for (int i = 0; i < 120; ++i) {
            if (i % 6 == 0) {
                firstPart = parts.size();
                // A body far from the others, of a root and up to three parts about it.
                SceneItem *body = Ball(0, 300.0f);
                Place(body, 5000.0 * (i / 6), next(200), next(200));
                body->avatar->contactHandler = MetRecorder;
                body->avatar->root->radius = 50.0f + float(next(60));
                for (int k = 0; k < (i / 6 + round) % 4; ++k) {
                    TDP *part = dunAddChildTDP(body->avatar->root, nullptr, float(next(300)), float(next(300)),
                                               float(next(300)));
                    part->flags |= TDPFlag::SpheresOnly;
                    part->radius = 50.0f + float(next(60));
                }
                dunUpdateNodeTransforms(body);
                TDP *n = body->avatar->root;
                parts.push_back(n);
                for (TDP *c = n->child; c; c = c->sibling) parts.push_back(c);
                items.push_back(body);
                continue;
            }
            // A bolt by one of the last body's parts; its own reach takes in
            // everything.
            const TDP *near = parts[parts.size() - 1 - size_t(i % 6 - 1) % size_t(parts.size() - firstPart)];
            SceneItem *bolt = Ball(0, 1e6f);
            bolt->avatar->contactHandler = MetRecorder;
            bolt->avatar->root->flags |= TDPFlag::RayNode;
            const float sweep = sweeps[(i + round) % 3];
            bolt->avatar->rayLength = sweep;
            Mat4 &m = bolt->sim->matrix;
            MatRotationAxis(m, float(next(2)), float(next(2)), float(next(2)), float(next(360)));
            const float scale = axesScale[(i + round) % 7];
            const int row = (i / 7) % 3;
            for (int e = 0; e < 3; ++e) m.m[4 * row + e] *= scale;
            // Where the part lies in the bolt's frame, about the edge of the
            // test; the bolt is put where its axes see the part there.
            const double angle = next(2 * M_PI), across[2] = {std::cos(angle), std::sin(angle)};
            const double estimate = std::max(std::fabs(across[0]), std::fabs(across[1])) +
                                    0.34375 * std::min(std::fabs(across[0]), std::fabs(across[1]));
            const double side = 1.2 * near->radius * (1.0 + next(0.2)) / estimate;
            float local[3] = {float(across[0] * side), float(across[1] * side), float(sweep * next(2.2))};
            local[row] /= scale * scale;
            Vec3 at;
            MatTransformPointTransposed(at, Vec3{local[0], local[1], local[2]}, m);
            Place(bolt, near->worldPosition.x + at.x, near->worldPosition.y + at.y, near->worldPosition.z + at.z);
            items.push_back(bolt);
        }
        // The walk over every pair: every pair but two bolts is near enough.
        gMet.clear();
        for (size_t i = 0; i < items.size(); ++i)
            for (size_t j = i + 1; j < items.size(); ++j) {
                const bool bolts = (items[i]->avatar->root->flags & items[j]->avatar->root->flags) & TDPFlag::RayNode;
                if (!bolts) dunCollideTrees(items[i]->avatar->root, items[j]->avatar->root);
            }
        const auto walked = gMet;
        // Twice: the second pass goes the crowded way, as the first found.
        for (int pass = 0; pass < 2; ++pass) {
            for (TDP *n : parts) n->flags &= ~TDPFlag::HitThisStep;
            for (SceneItem *it : items) it->avatar->root->flags &= ~TDPFlag::HitThisStep;
            gMet.clear();
            dunCollisionPass();
            EXPECT_EQ(gMet, walked) << "round " << round << ", pass " << pass;
        }
        EXPECT_GT(walked.size(), 20u);
        EXPECT_LT(walked.size(), 80u);
        // The bolts turned between steps, each to another's axes: the next
        // pass measures them as they are now.
        std::vector<SceneItem *> bolts;
        for (SceneItem *it : items)
            if (it->avatar->root->flags & TDPFlag::RayNode) bolts.push_back(it);
        std::vector<Mat4> axes;
        for (SceneItem *b : bolts) axes.push_back(b->sim->matrix);
        for (size_t k = 0; k < bolts.size(); ++k) {
            const Mat4 &from = axes[(k + 7) % axes.size()];
            for (int e = 0; e < 12; ++e) bolts[k]->sim->matrix.m[e] = from.m[e];
            dunUpdateNodeTransforms(bolts[k]);
        }
        gMet.clear();
        for (size_t i = 0; i < items.size(); ++i)
            for (size_t j = i + 1; j < items.size(); ++j) {
                const bool both = (items[i]->avatar->root->flags & items[j]->avatar->root->flags) & TDPFlag::RayNode;
                if (!both) dunCollideTrees(items[i]->avatar->root, items[j]->avatar->root);
            }
        const auto turned = gMet;
        for (TDP *n : parts) n->flags &= ~TDPFlag::HitThisStep;
        for (SceneItem *it : items) it->avatar->root->flags &= ~TDPFlag::HitThisStep;
        gMet.clear();
        dunCollisionPass();
        EXPECT_EQ(gMet, turned) << "round " << round << ", turned";
    }
}

// An object whose radius reaches everywhere meets every other; one at no
// finite place, or of a radius that is not a number, meets none.
TEST_F(CollisionPass, AnEndlessRadiusMeetsEveryoneAndAPlaceNowhereMeetsNoone) {
    SceneItem *a = Ball(0), *far = Ball(1e9), *endless = Ball(5e8, INFINITY), *lost = Ball(0),
              *shapeless = Ball(1, NAN), *b = Ball(5);
    Place(lost, NAN, 0, 0);
    dunCollisionPass();
    using P = std::pair<SceneItem *, SceneItem *>;
    std::set<P> want;
    for (SceneItem *x : {a, far, b})
        if (x != endless) want.insert({std::min(x, endless), std::max(x, endless)});
    want.insert({std::min(a, b), std::max(a, b)});
    EXPECT_EQ(Pairs(), want);
    (void)shapeless;
}

// In a crowd of ships that record their nearest, bolts and other bodies, the
// pass finds the same contacts, in the same order, and leaves every object
// the same nearest and figure, whether it tests the pairs the sweep found
// one by one or walks every pair by the rows it lists, four seconds at a
// time or two.
TEST_F(CollisionPass, TheRowsLeaveOutOnlyPairsTheTestWouldEndWithNoEffect) {
    uint32_t seed = 4242;
    auto next = [&seed](double range) {
        seed = seed * 1664525u + 1013904223u;
        return (double(seed >> 8) / double(1u << 24) - 0.5) * range;
    };
    for (int round = 0; round < 4; ++round) {
        dunResetWorld();
        std::vector<SceneItem *> items;
        for (int i = 0; i < 157 + round; ++i) {
            const bool bolt = i % 3 == 1, ship = i % 3 == 0 && i % 9 != 6;
            SceneItem *it = Ball(0, bolt ? 300.0f + float(next(200)) : 20.0f + float(i % 7) * 15.0f,
                                 ship ? SceneFlag::RecordsNearest : 0);
            Place(it, next(1500), next(1500), next(1500));
            it->avatar->contactHandler = MetRecorder;
            if (bolt) {
                it->avatar->root->flags |= TDPFlag::RayNode;
                it->avatar->rayLength = 40.0f + float(i % 5) * 30.0f;
            }
            items.push_back(it);
        }
        struct Outcome {
            std::vector<std::pair<SceneItem *, SceneItem *>> met;
            std::vector<SceneItem *> nearest;
            std::vector<float> proximity;
        };
        auto run = [&](bool everyPair, int8_t fourWide) {
            for (SceneItem *it : items) it->avatar->root->flags &= ~TDPFlag::HitThisStep;
            gWorldFlightState.lastPairs = 1;
            gWorldFlightState.lastNear = everyPair;
            gWorldFlightState.rowsFourWide = fourWide;
            gMet.clear();
            dunCollisionPass();
            EXPECT_EQ(gWorldFlightState.walkEveryPair, everyPair);
            Outcome o{gMet, {}, {}};
            for (SceneItem *it : items) {
                o.nearest.push_back(it->avatar->nearest);
                o.proximity.push_back(it->avatar->proximity);
            }
            return o;
        };
        const Outcome one = run(false, 0), four = run(true, -1), two = run(true, 0);
        gWorldFlightState.rowsFourWide = -1;
        for (const Outcome *o : {&four, &two}) {
            EXPECT_EQ(o->met, one.met) << "round " << round;
            EXPECT_EQ(o->nearest, one.nearest) << "round " << round;
            EXPECT_EQ(0, std::memcmp(o->proximity.data(), one.proximity.data(), one.proximity.size() * sizeof(float)))
                << "round " << round;
        }
        // Each way was put to work: contacts, figures at nought and between.
        const auto count = [&](auto pred) { return std::count_if(one.proximity.begin(), one.proximity.end(), pred); };
        EXPECT_GT(one.met.size(), 10u) << "round " << round;
        EXPECT_GT(count([](float p) { return p == 0.0f; }), 5) << "round " << round;
        EXPECT_GT(count([](float p) { return p > 0.0f && p < 1.0f; }), 5) << "round " << round;
    }
}

// Right at the sum and at five times it, a hair inside and outside, with
// either or both recording their nearest, the rows list every pair whose
// figure the test lowers: both ways leave the same nearest and figures to
// the bit.
TEST_F(CollisionPass, TheRowsListThePairsAtTheEdgesOfTheSumAndFiveTimesIt) {
    struct Case {
        double edge;  // in sums
        int ulps;     // off the edge
        uint32_t first, second;
    };
    const uint32_t R = SceneFlag::RecordsNearest;
    std::vector<Case> cases;
    for (double edge : {1.0, 5.0})
        for (int ulps : {-1, 0, 1})
            for (uint32_t first : {0u, R})
                for (uint32_t second : {0u, R}) cases.push_back({edge, ulps, first, second});
    std::vector<SceneItem *> items;
    for (size_t c = 0; c < cases.size(); ++c) {
        // Each pair on its own, far from the others.
        const double y = 1e5 * double(c);
        SceneItem *a = Ball(0, 20.0f, cases[c].first), *b = Ball(0, 10.0f, cases[c].second);
        double along = cases[c].edge * double(20.0f + 10.0f);
        for (int u = 0; u < std::abs(cases[c].ulps); ++u) along = std::nextafter(along, cases[c].ulps * INFINITY);
        Place(a, 0, y, 0);
        Place(b, along, y, 0);
        items.push_back(a);
        items.push_back(b);
    }
    auto run = [&](bool everyPair, int8_t fourWide) {
        gWorldFlightState.lastPairs = 1;
        gWorldFlightState.lastNear = everyPair;
        gWorldFlightState.rowsFourWide = fourWide;
        dunCollisionPass();
        EXPECT_EQ(gWorldFlightState.walkEveryPair, everyPair);
        std::vector<std::pair<SceneItem *, float>> figures;
        for (SceneItem *it : items) figures.push_back({it->avatar->nearest, it->avatar->proximity});
        return figures;
    };
    const auto one = run(false, 0), four = run(true, -1), two = run(true, 0);
    gWorldFlightState.rowsFourWide = -1;
    for (size_t k = 0; k < items.size(); ++k) {
        const Case &c = cases[k / 2];
        for (const auto *o : {&four, &two}) {
            EXPECT_EQ((*o)[k].first, one[k].first) << "case " << k / 2 << ", object " << k % 2;
            EXPECT_EQ(0, std::memcmp(&(*o)[k].second, &one[k].second, sizeof(float)))
                << "case " << k / 2 << ", object " << k % 2;
        }
        // Inside five times the sum of one that records, an object's figure
        // came down from the pass's start, and inside the sum to nought.
        const bool partnerRecords = (k % 2 == 0 ? c.second : c.first) != 0;
        if (partnerRecords && c.ulps < 0) {
            EXPECT_EQ(one[k].second == 0.0f, c.edge == 1.0) << "case " << k / 2;
            EXPECT_LE(one[k].second, 1.0f) << "case " << k / 2;
        }
    }
}
