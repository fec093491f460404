#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "RES/res_state.h"
#include "RES/store/resman.h"
#include "RES/util.h"
#include "asc_golden.h"
#include "common/temp_dir.h"
#include "os/files/paths.h"
#include "universe_fixture.h"
#include "world/flight/flight.h"
#include "world/mission_state.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/objects/pools.h"
#include "world/shared_state.h"
#include "world/simplace.h"
#include "world/universe/asteroids.h"
#include "world/universe/universe_state.h"
#include "world/world_state.h"

using ruvotest::FatalError;
using unitest::Body;

namespace {

std::string ReadText(const char *path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class SolarSystem : public UniverseTest {
protected:
    // Objects in the list with that name, of any system.
    static int Named(const char *name) {
        int n = 0;
        SceneItem *head = dunSceneListHead();
        for (SceneItem *o = head->next; o != head; o = o->next)
            n += o->avatar && o->avatar->waypointName && !std::strcmp(o->avatar->waypointName, name);
        return n;
    }
    static int WithFlags(uint32_t flags) {
        int n = 0;
        SceneItem *head = dunSceneListHead();
        for (SceneItem *o = head->next; o != head; o = o->next) n += (o->flags & flags) == flags;
        return n;
    }
    static int Parked() {
        int n = 0;
        SceneItem *head = dunParkedListHead();
        for (SceneItem *o = head->next; o != head; o = o->next) ++n;
        return n;
    }
    static void Jump(const char *star, const char *body) {
        ASSERT_TRUE(MoveToSystem(star, body));
        const Vec3d none = {0, 0, 0};
        dunClearSystemObjects(gWorldSharedState.dunCurrentSystem, &none, &none);
    }
};

}  // namespace

TEST_F(SolarSystem, PlanetTextureNames) {
    const struct {
        int appearance;
        const char *name;
    } cases[] = {{1, "mars"}, {3, "earth"}, {20, "midw"}, {21, "mars"}, {41, "mars"}, {0, "random"}};
    for (const auto &c : cases) EXPECT_STREQ(dunPlanetTextureName(c.appearance), c.name) << c.appearance;
}

// The arrival at a Lagrange point: the bodies, the belt and its asteroids,
// the player 50,000 out along the point's Z axis, the sky and the map.
TEST_F(SolarSystem, ArrivalBuildsTheSystem) {
    SceneItem *player = Player();
    player->sim->goal = player->sim->target = MakeObject();
    ASSERT_TRUE(MoveToSystem("Kelvar", "L4"));
    EXPECT_EQ(gWorldSharedState.dunCurrentSystem, 1);
    for (const char *name : {"Kelvar", "Tamsin", "L4", "L5", "Pell", "Orrin"}) EXPECT_EQ(Named(name), 1) << name;
    EXPECT_EQ(Named("Drift"), 0);  // a belt is a ring, not an object
    EXPECT_EQ(gWorldUniverseState.dunBeltCount, 1);
    EXPECT_EQ(WithFlags(SceneFlag::Asteroid), 25);
    EXPECT_EQ(gWorldUniverseState.dunBeltObjectCount, 1);
    EXPECT_EQ(gWorldUniverseState.dunSunObject, Body(1)->object);
    // Markers for every body but the Lagrange stations.
    EXPECT_EQ(fakes.Count("addMarker"), 4);
    SceneItem *l4 = dunFindNamedBody("L4");
    ASSERT_NE(l4, nullptr);
    EXPECT_TRUE(l4->flags & SceneFlag::KeepAcrossSystems);
    EXPECT_EQ(l4->sim->radius, 600000.0f);
    // The arrival body sits at the world's origin; the ship 50,000 out along
    // its Z axis, with its matrix.
    EXPECT_NEAR(l4->sim->position.x, 0.0, 1e-6);
    const Vec3 z = dunMatRow(l4->sim->matrix, 2);
    EXPECT_NEAR(player->sim->position.x, z.x * 50000.0, 0.01);
    EXPECT_NEAR(player->sim->position.y, z.y * 50000.0, 0.01);
    EXPECT_NEAR(player->sim->position.z, z.z * 50000.0, 0.01);
    EXPECT_EQ(player->sim->goal, nullptr);
    EXPECT_EQ(player->sim->target, nullptr);
    EXPECT_EQ(player->systemNumber, 1);
    EXPECT_EQ(fakes.Count("navStartProgram"), 1);
    EXPECT_EQ(fakes.Find("setSkyForSystem")->a, 1);
    EXPECT_EQ(gWorldSharedState.systemArrivalPending, 0xFF);
    EXPECT_TRUE(gWorldUniverseState.dunStars[0].flags & StarFlag::Visited);
    EXPECT_EQ(fakes.Find("zoomToStar")->text, "Kelvar");
    gWorldSharedState.systemArrivalPending = 0;
}

// Planets, moons and "G" bodies carry their textures by appearance, or a
// generated one seeded by their name's hash.
TEST_F(SolarSystem, BodyTextures) {
    ResourceManager saved = gRes.RESMAN;
    for (int i = 0; i < 256; ++i) gRes.RESMAN.hashTable[i] = uint32_t(i * 3);
    Player();
    ASSERT_TRUE(MoveToSystem("Kelvar", "L4"));
    const struct {
        int id;
        const char *texture;
        int32_t type;
    } cases[] = {{2, "earth", 0}, {5, "mars", 0}, {6, "random", 0}};
    for (const auto &c : cases) {
        SceneItem *o = Body(c.id)->object;
        ASSERT_NE(o, nullptr) << c.id;
        const TDP *child = o->avatar->root->child;
        ASSERT_NE(child, nullptr) << c.id;
        EXPECT_STREQ(child->materialName, c.texture) << c.id;
        EXPECT_EQ(o->avatar->standoff, c.type) << c.id;
        EXPECT_TRUE(o->avatar->flags & AvatarFlag::PlanetBody) << c.id;
    }
    int32_t seed = 0;
    for (const char *c = "Orrin"; *c; ++c) seed += int32_t(*c) * 3;
    EXPECT_EQ(Body(6)->object->avatar->planetSeed, seed);
    gRes.RESMAN = saved;
}

// Lagrange stations are made on the first visit only and parked across a
// change; the other bodies go and come back.
TEST_F(SolarSystem, SecondVisitKeepsItsStations) {
    Player();
    Jump("Kelvar", "L4");
    Jump("Vessar", "Relay");
    EXPECT_EQ(gWorldSharedState.dunCurrentSystem, 2);
    EXPECT_EQ(Named("Tamsin"), 0);
    EXPECT_EQ(Named("Brannock"), 1);
    EXPECT_EQ(Parked(), 2);                     // Kelvar's two stations
    EXPECT_EQ(dunFindNamedBody("3"), nullptr);  // "L4" lies in another system
    EXPECT_EQ(WithFlags(SceneFlag::Asteroid), 0);
    Jump("Kelvar", "L4");
    EXPECT_EQ(Named("L4"), 1);
    EXPECT_EQ(Named("L5"), 1);
    EXPECT_EQ(Named("Tamsin"), 1);
    EXPECT_EQ(dunFindNamedBody("3"), dunFindNamedBody("L4"));
    EXPECT_EQ(gWorldObjectsState.dunPlayerShip->systemNumber, 1);
    gWorldSharedState.systemArrivalPending = 0;
}

// A body record remembers its station's slot; once the slot holds another
// object of that system, the arriving ship is not put beside that object.
TEST_F(SolarSystem, ARetakenStationSlotIsNoArrival) {
    SceneItem *player = Player();
    Jump("Kelvar", "L4");
    Jump("Vessar", "Relay");
    SceneItem *slot = Body(3)->object;
    ASSERT_NE(slot, nullptr);
    slot->avatar->waypointName = "Decoy";
    slot->sim->position = {7e6, 0, 0};
    player->sim->position = {1, 2, 3};
    player->sim->arrivalOffset = {0, 0, 0};
    Jump("Kelvar", "L4");
    EXPECT_EQ(player->sim->position.x, 1.0);
    EXPECT_EQ(player->sim->position.z, 3.0);
    EXPECT_EQ(player->sim->arrivalOffset.z, 0.0f);
    gWorldSharedState.systemArrivalPending = 0;
}

// A belt or a Lagrange point whose parent is missing from the table is left
// out of the system with a log line; the rest of the system is built.
TEST_F(SolarSystem, OrphanBeltAndStationAreLeftOut) {
    ruvotest::TempDir dir;
    Player();
    const std::string text =
        "a,b,c,d,e,f,g,h,i,j,k,l,m\n"
        "1,Sol,0,S,1,0,1.99e30,300,0,0,0,0,0\n"
        "2,Ring,77,B,0,0,0,0,6000000,0,0,0,0\n"
        "3,Lp,77,L4,0,0,0,0,0,0,0,0,0\n"
        "4,Rock,1,P,2,0,0,100,900000,0,10,0,0\n";
    dunParseBodies(text.data(), text.size());
    dunCompleteBodies();
    ASSERT_EQ(dunBuildSystemBodyTable(1), 4);
    dunCreateSolarSystem(nullptr);
    EXPECT_EQ(Named("Sol"), 1);
    EXPECT_EQ(Named("Rock"), 1);
    EXPECT_EQ(Named("Lp"), 0);
    EXPECT_EQ(gWorldUniverseState.dunBeltCount, 0);
    EXPECT_EQ(WithFlags(SceneFlag::Asteroid), 0);
    const std::string log = ReadText("debug.txt");
    EXPECT_NE(log.find("Belt Ring: its parent has no object"), std::string::npos);
    EXPECT_NE(log.find("Lagrange point Lp: its parent has no object"), std::string::npos);
}

// Moving to the current star skips the map's focus but builds the system.
TEST_F(SolarSystem, MovingToTheCurrentStar) {
    Player();
    ASSERT_TRUE(MoveToSystem("Kelvar", "L4"));
    const int zooms = fakes.Count("zoomToStar");
    ASSERT_TRUE(MoveToSystem("Kelvar", "L4"));
    EXPECT_EQ(fakes.Count("zoomToStar"), zooms);
    EXPECT_EQ(Named("Tamsin"), 2);
    EXPECT_EQ(Named("L4"), 1);  // visited: no second station
    gWorldSharedState.systemArrivalPending = 0;
}

// A move that cannot happen leaves the world as it was; only an unknown
// star is fatal. Without its arrival body the star is still visited, the
// map's current and selected star, and its system's table is built.
TEST_F(SolarSystem, AMoveThatCannotHappenChangesNothing) {
    ruvotest::TempDir dir;
    Player();
    SceneItem *other = MakeObject();
    EXPECT_FALSE(MoveToSystem("Vessar", "Nowhere"));
    EXPECT_EQ(gWorldSharedState.dunCurrentSystem, 1);
    EXPECT_TRUE(gWorldUniverseState.dunStars[1].flags & StarFlag::Visited);
    EXPECT_EQ(gWorldUniverseState.dunStarMap.currentStar, &gWorldUniverseState.dunStars[1]);
    EXPECT_EQ(gWorldUniverseState.dunStarMap.selectedStar, &gWorldUniverseState.dunStars[1]);
    EXPECT_EQ(gWorldUniverseState.dunStarMap.shownSystem, 2);
    EXPECT_GT(gWorldUniverseState.dunStarMap.entryCount, 0);
    EXPECT_EQ(fakes.Find("zoomToStar")->text, "Vessar");
    EXPECT_EQ(fakes.Count("setSkyForSystem"), 0);
    gWorldUniverseState.dunStarMap.mode = 'I';  // the map is flying out to the galaxy
    EXPECT_FALSE(MoveToSystem("Thule", "Hollow"));
    EXPECT_EQ(gWorldSharedState.dunCurrentSystem, 1);
    EXPECT_EQ(gWorldUniverseState.dunStarMap.currentStar, &gWorldUniverseState.dunStars[2]);  // the map's part is done
    EXPECT_EQ(gWorldUniverseState.dunStarMap.shownSystem, 2) << "no table while the map flies";
    EXPECT_TRUE(other->flags & SceneFlag::InUse);
    EXPECT_EQ(Named("Brannock"), 0);
    EXPECT_EQ(Named("Hollow"), 0);
    const std::string log = ReadText("debug.txt");
    EXPECT_NE(log.find("no body \"Nowhere\" on the map of system 2"), std::string::npos);
    EXPECT_NE(log.find("mode I"), std::string::npos);
    try {
        MoveToSystem("Atlantis", "L4");
        FAIL() << "an unknown star returned";
    } catch (const FatalError &e) {
        EXPECT_STREQ(e.what(), "MoveToSystem could not identify target star");
    }
}

// A mission's marks: the star, then its planet; the star keeps its mark
// when the planet is not found.
TEST_F(SolarSystem, MissionMarksTheStarBeforeItsPlanet) {
    ruvotest::TempDir dir;
    struct Case {
        const char *star, *planet;
        int starIndex;  // -1 none
        int body;       // 0 none
    } cases[] = {{"Vessar", "Brannock", 1, 101}, {"Thule", "Nowhere", 2, 0}, {"Atlantis", "Tamsin", -1, 0}};
    for (const Case &c : cases) {
        for (StarRecord &s : gWorldUniverseState.dunStars) s.flags &= ~StarFlag::MissionStar;
        for (BodyRecord &b : gWorldUniverseState.dunBodies) b.flags &= ~BodyFlag::MissionBody;
        MissionifyPlanet(c.star, c.planet);
        for (int i = 0; i < gWorldUniverseState.dunNamedStarCount; ++i)
            EXPECT_EQ((gWorldUniverseState.dunStars[i].flags & StarFlag::MissionStar) != 0, i == c.starIndex)
                << c.star << " " << i;
        for (const BodyRecord &b : gWorldUniverseState.dunBodies)
            EXPECT_EQ((b.flags & BodyFlag::MissionBody) != 0, b.id == c.body) << c.planet << " " << b.id;
    }
    const std::string log = ReadText("debug.txt");
    size_t failures = 0;
    for (size_t at = log.find("MissionifyPlanet failure"); at != std::string::npos;
         at = log.find("MissionifyPlanet failure", at + 1))
        ++failures;
    EXPECT_EQ(failures, 2u);
}

// The map's re-centring on a body: every other object moves by the body's
// offset, except the ships of the player's own rank (both 0 or more).
TEST_F(SolarSystem, ReCentringKeepsThePlayersRankWithTheShip) {
    SceneItem *player = Player();
    ASSERT_TRUE(MoveToSystem("Kelvar", "L4"));
    player->sim->shipInfo->rank = 3;
    player->sim->shipInfo->side = -1;
    struct Ship {
        int16_t rank, side;
        bool moves;
    } ships[] = {{3, 1, false}, {3, -1, false}, {2, 1, true}, {-1, 1, true}};
    SceneItem *made[4];
    for (int i = 0; i < 4; ++i) {
        made[i] = MakeObject();
        made[i]->sim->shipInfo = dunAllocShipInfo();
        made[i]->sim->shipInfo->rank = ships[i].rank;
        made[i]->sim->shipInfo->side = ships[i].side;
        made[i]->sim->position = {1000, 0, 0};
    }
    // The same rank below 0 is no kind of the player's.
    SceneItem *odd = MakeObject();
    odd->sim->shipInfo = dunAllocShipInfo();
    odd->sim->shipInfo->rank = -1;
    odd->sim->position = {1000, 0, 0};
    BodyRecord *tamsin = Body(2);
    ASSERT_NE(tamsin->mapPosition, nullptr);
    const Vec3d d = {(tamsin->mapPosition->x - gWorldUniverseState.dunArrivalOrigin->x) * 10.0, 0, 0};
    ASSERT_GT(std::fabs(d.x), 1.0);
    dunPlaceMapModel(player, tamsin);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(made[i]->sim->position.x, ships[i].moves ? 1000 - d.x : 1000, 1e-3 * std::fabs(d.x)) << i;
    player->sim->shipInfo->rank = -1;
    const double before = odd->sim->position.x;
    dunPlaceMapModel(player, Body(3));
    EXPECT_NE(odd->sim->position.x, before) << "a rank below 0 moves with the world";
    EXPECT_EQ(gWorldUniverseState.dunArrivalOrigin, Body(3)->mapPosition);
    gWorldSharedState.systemArrivalPending = 0;
}

// Objects of other systems go: parked with flag 0x10, spared with 0x20,
// deleted otherwise; parked objects of the new system come back.
TEST_F(SolarSystem, ClearingTheOldSystem) {
    gWorldSharedState.dunCurrentSystem = 1;
    SceneItem *plain = MakeObject(), *kept = MakeObject(), *spared = MakeObject();
    kept->flags |= SceneFlag::KeepAcrossSystems;
    spared->flags |= SceneFlag::SparedBySystemClear;
    gWorldSharedState.dunCurrentSystem = 2;
    SceneItem *local = MakeObject(), *returning = MakeObject();
    returning->flags |= SceneFlag::KeepAcrossSystems;
    dunParkSceneItem(returning, 0, 0, 0);
    kept->sim->position = {100, 0, 0};
    const Vec3d park = {10, 0, 0}, restore = {0, 5, 0};
    gRes.WorldOriginOffset = {1, 2, 3};
    dunClearSystemObjects(2, &park, &restore);
    EXPECT_FALSE(plain->flags & SceneFlag::InUse);
    EXPECT_TRUE(kept->flags & SceneFlag::InUse);
    EXPECT_FALSE(dunIsInSceneList(kept));
    EXPECT_EQ(kept->sim->position.x, 90.0);
    EXPECT_TRUE(dunIsInSceneList(spared));
    EXPECT_TRUE(dunIsInSceneList(local));
    EXPECT_TRUE(dunIsInSceneList(returning));
    EXPECT_EQ(returning->sim->position.y, 5.0);
    EXPECT_EQ(fakes.Count("removeOffSystemMarkers"), 1);
    EXPECT_EQ(gRes.WorldOriginOffset.x, 0.0);
}

// "105" names body 105, which is then looked for among the objects of the
// current system only.
TEST_F(SolarSystem, NamedBodiesByNumber) {
    Player();
    Jump("Vessar", "Relay");
    EXPECT_EQ(dunFindNamedBody("101"), Body(101)->object);
    EXPECT_EQ(dunFindNamedBody("Brannock"), Body(101)->object);
    EXPECT_EQ(dunFindNamedBody("2"), nullptr);  // Tamsin is not built
    EXPECT_EQ(dunFindNamedBody("7777"), nullptr);
    gWorldSharedState.systemArrivalPending = 0;
}

// The map's letter keys: a star (galaxy) or body (system) by its first
// letter, cyclically after the selection.
TEST_F(SolarSystem, LetterKeysOnTheMap) {
    gWorldUniverseState.dunStarMap.mode = 'G';
    const struct {
        int scan;
        int result;
        int selected;  // star index, -1 none
    } galaxy[] = {
        {2, 0, -1},   // "1" is not a letter: not handled
        {47, -1, 1},  // "v": Vessar
        {44, -1, 1},  // "z": no star, the selection stays
        {30, -1, 1},  // "a": Aldine does not pass the filter (130)
        {37, -1, 0},  // "k": Kelvar
        {20, -1, 2},  // "t": Thule
    };
    for (const auto &c : galaxy) {
        EXPECT_EQ(dunSelectBodyByKey(c.scan), c.result) << c.scan;
        EXPECT_EQ(gWorldUniverseState.dunStarMap.selectedStar
                      ? int(gWorldUniverseState.dunStarMap.selectedStar - gWorldUniverseState.dunStars)
                      : -1,
                  c.selected)
            << c.scan;
    }
    gWorldUniverseState.dunStarMap.mode = 'S';
    dunBuildSystemBodyTable(1);
    EXPECT_EQ(dunSelectBodyByKey(25), -1);  // "p": Pell
    ASSERT_GE(gWorldUniverseState.dunStarMap.selectedEntry, 0);
    EXPECT_STREQ(gWorldUniverseState.dunStarMap.entries[gWorldUniverseState.dunStarMap.selectedEntry].body->name,
                 "Pell");
    EXPECT_EQ(fakes.Find("centreOnEntry")->a, gWorldUniverseState.dunStarMap.selectedEntry);
    gWorldUniverseState.dunStarMap.mode = 'T';
    EXPECT_EQ(dunSelectBodyByKey(25), -1);
    EXPECT_EQ(dunSelectBodyByKey(2), 0);
}

TEST_F(SolarSystem, AscMeshGolden) {
    ruvotest::TempDir dir;
    Vec3 rings[33];
    for (int k = 0; k < 33; ++k) rings[k] = {float(k) * 62500.0f, 1.5e6f, float(k) * 31250.0f};
    char path[64];
    dunAscMeshPath("Kelvar Prime", path, sizeof path);
    EXPECT_STREQ(path, "debug\\SolarSystems\\Kelvar_Prime.asc");
    std::system("mkdir -p debug/SolarSystems");
    osFlushPathCache();
    ASSERT_TRUE(dunWriteAscMesh(rings, 1, path));
    EXPECT_EQ(ReadText("debug/SolarSystems/Kelvar_Prime.asc"), kAscOneRing);
}

// A write killed part way leaves the old mesh whole: it goes to a
// temporary file that is renamed into place.
TEST_F(SolarSystem, AscMeshKilledWhileWriting) {
    ruvotest::TempDir dir;
    std::system("mkdir -p debug/SolarSystems");
    osFlushPathCache();
    Vec3 small[33] = {}, large[33 * 40] = {};
    for (Vec3 &p : large) p = {1e6f, 2e6f, 3e6f};
    const char *path = "debug\\SolarSystems\\m.asc";
    ASSERT_TRUE(dunWriteAscMesh(small, 1, path));
    const std::string first = ReadText("debug/SolarSystems/m.asc");
    ASSERT_TRUE(dunWriteAscMesh(large, 40, path));
    const std::string second = ReadText("debug/SolarSystems/m.asc");
    for (int round = 0; round < 10; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int v = 0;; v ^= 1) dunWriteAscMesh(v ? small : large, v ? 1 : 40, path);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(300 + 700 * round));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        const std::string now = ReadText("debug/SolarSystems/m.asc");
        EXPECT_TRUE(now == first || now == second) << "a torn mesh in round " << round;
    }
}

// Stars and asteroids carry the presentation's models, which go with the
// presentation at a mission's end: a later mission's systems (the deep
// patrol flown again) ask for new ones instead of keeping the freed ones.
TEST_F(SolarSystem, EachMissionsSystemsAskForTheirOwnModels) {
    Player();
    ASSERT_TRUE(MoveToSystem("Kelvar", "L4"));
    EXPECT_EQ(fakes.Count("createStarDummy"), 1);
    const int asteroidLoads = fakes.Count("loadModel");
    EXPECT_GT(asteroidLoads, 0);
    // The mission's end, then the next mission's start in the first system.
    dunResetWorld();
    dunResetUniverseState();
    dunForgetPresentationModels();
    gWorldSharedState.dunCurrentSystem = 0;
    Player();
    ASSERT_TRUE(MoveToSystem("Kelvar", "L4"));
    EXPECT_EQ(fakes.Count("createStarDummy"), 2);
    EXPECT_EQ(fakes.Count("loadModel"), 2 * asteroidLoads);
}

// The player's approach to the Lagrange-point destination, as five bits; a
// destination elsewhere, or none, gives none; the mission's end forgets it
// and the bodies' objects.
TEST_F(SolarSystem, TheApproachToTheLagrangePointDestination) {
    SceneItem *p = Player();
    ASSERT_TRUE(MoveToSystem("Kelvar", "L4"));
    gWorldSharedState.dunTargetLpBody = dunFindBody(1, "L5");
    ASSERT_NE(gWorldSharedState.dunTargetLpBody, nullptr);
    SceneItem *point = gWorldSharedState.dunTargetLpBody->object;
    ASSERT_NE(point, nullptr);
    // Facing the point from 1,000,000 away along its z axis.
    Sim *s = p->sim;
    MatIdentity(s->matrix);
    p->systemNumber = point->systemNumber;
    s->position = {point->sim->position.x, point->sim->position.y, point->sim->position.z - 1000000.0};
    s->velocity = {0, 0, 0};
    dunUpdateLpStatus(p);
    EXPECT_EQ(gWorldUniverseState.dunLpStatus, LpStatus::Slow | LpStatus::Aligned | LpStatus::InRange);
    // In the drive at 1,000,000 a second: there within the second.
    s->flags |= SimFlag::Lds;
    s->thrust = {0, 0, 1000000};
    dunUpdateLpStatus(p);
    EXPECT_EQ(gWorldUniverseState.dunLpStatus,
              LpStatus::Drive | LpStatus::Fast | LpStatus::Aligned | LpStatus::InRange);
    // Turned away, and far.
    s->flags &= ~SimFlag::Lds;
    s->position.z = point->sim->position.z + 5000000.0;
    s->velocity = {0, 0, 200000};
    dunUpdateLpStatus(p);
    EXPECT_EQ(gWorldUniverseState.dunLpStatus, 0);
    // A destination in another system shows nothing.
    p->systemNumber = uint16_t(point->systemNumber + 1);
    s->position.z = point->sim->position.z - 1000000.0;
    dunUpdateLpStatus(p);
    EXPECT_EQ(gWorldUniverseState.dunLpStatus, 0);
    // The mission's end: the bodies lose their objects, the destination goes.
    dunResetWorld();
    dunResetUniverseState();
    for (const BodyRecord &b : gWorldUniverseState.dunBodies) EXPECT_EQ(b.object, nullptr) << b.name;
    EXPECT_EQ(gWorldSharedState.dunTargetLpBody, nullptr);
    dunUpdateLpStatus(nullptr);
    EXPECT_EQ(gWorldUniverseState.dunLpStatus, 0);
}
