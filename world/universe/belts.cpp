// Asteroid belts as rings the player's ship may fly in, the asteroids that
// follow the ship, the rock and mine fields and free objects of the scripts.
#include <cmath>

#include "RES/store/resman.h"
#include "RES/util.h"
#include "core/log.h"
#include "world/damage/contact.h"
#include "world/damage/msghandler.h"
#include "world/flight/collision.h"
#include "world/flight/flight.h"
#include "world/flight/step.h"
#include "world/objects/messages.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/objects/pools.h"
#include "world/objroutines.h"
#include "world/services.h"
#include "world/shared_state.h"
#include "world/universe/asteroids.h"
#include "world/universe/belts.h"
#include "world/universe/universe.h"
#include "world/universe/universe_state.h"

namespace {

// A model file and the radius that dunLoadAsteroidModels scales it to.
struct AsteroidShape {
    const char *file;
    float radius;
};
// Loaded in this order, so class numbers follow load order. A file that fails to load shifts the
// later classes down.
constexpr AsteroidShape kAsteroidShapes[kAsteroidClasses] = {
    {"vek\\resource\\shapes\\SmallAsteroidBumpy.lwo", 3000.0f},
    {"vek\\resource\\shapes\\MediumAsteroidBumpy.lwo", 45000.0f},
    {"vek\\resource\\shapes\\LargeAsteroid_RTO.lwo", 200000.0f},
};
constexpr const char *kMineShape = "vek\\resource\\shapes\\newmine2.lwo";
// Caps both the leash that sizeLimit gives and the piece size of a field.
constexpr float kMaxObjectSize = 5e6f;

// Live means the item is in use and has a simulator.
bool live(const SceneItem *item) { return item && (item->flags & SceneFlag::InUse) && item->sim; }

// How far a belt object may stray from what it follows: its model radius
// against the view scale (taken as 320 when it is 320 or less).
int32_t sizeLimit(float radius) {
    float scale = dunCall(dunPresent().viewProjectionScale);
    if (scale <= 320.0f) scale = 320.0f;
    // For example, at scale 320 a radius of 3000 gives 192000. A radius of 200000 gives 12.8e6,
    // which is capped at 5e6.
    const float size = radius * scale / 5.0f;
    return int32_t(size > kMaxObjectSize ? kMaxObjectSize : size);
}

// The class of a draw 0..99 among the loaded ones: the three classes take
// 56, 30 and 14 of each hundred; fewer share the hundred evenly.
int classOf(int r) {
    // With three classes, draws 0..55 give 0, 56..85 give 1 and 86..99 give 2. With two classes,
    // 0..49 give 0; with one, every draw gives 0.
    if (gWorldUniverseState.dunAsteroidClassCount == kAsteroidClasses) return r < 56 ? 0 : r < 86 ? 1 : 2;
    return r * gWorldUniverseState.dunAsteroidClassCount / 100;
}

// Sets the double position and the matrix translation together.
void setPosition(Sim *s, const Vec3d &p) {
    s->position = p;
    s->matrix.m[12] = float(p.x);
    s->matrix.m[13] = float(p.y);
    s->matrix.m[14] = float(p.z);
}

// A spawned object of a field or belt: receiver, handler, simulator, draw
// routines and a root part that collides.
SceneItem *spawnedObject(uint32_t linkFlags) {
    // The message handler, simulator and draw routines are attached before the root part. The root
    // part is flagged so it both acts and collides.
    SceneItem *o = dunCreateSceneItem();
    dunLinkSceneItem(o, linkFlags);
    dunSetMessageHandler(o, dunHandleMessages);
    dunAttachSim(o, dunSimSpawnedNode);
    dunSetDrawRoutines(o, dunCopySimToModel, dunPresent().presentation);
    TDP *root = dunAttachTDP(o);
    root->flags |= TDPFlag::HasActor | TDPFlag::Collidable;
    return o;
}

void makeRock(SceneItem *o) {
    // The model comes from the script's "Rock" symbol. With no such symbol, the rock has no model.
    void *handle = dunCall(dunScript().symbolValue, "Rock");
    TDP *root = o->avatar->root;
    root->model = handle ? resmanLoad(static_cast<ResourceHandle *>(handle)) : nullptr;
    o->flags |= SceneFlag::RecordsNearest;
    o->avatar->flags |= AvatarFlag::FreeBody;
    // Rocks move between the cloud's points through dunAimAtGoal, not by free flight.
    o->control = dunAimAtGoal;
    o->simulator = dunSimRock;
    // Integer division gives whole spins from -2 to 2. A draw of 16384 gives 65536/32767 = 2, so
    // the spin is 0.
    o->yawSpin = float(dunRand15() * 4 / 32767 - 2);
    o->pitchSpin = float(dunRand15() * 4 / 32767 - 2);
    o->sim->mass = 35000.0f;
    o->sim->hull = 3000;
}

void makeMine(SceneItem *o) {
    // The mine model is loaded once and kept until dunForgetAsteroidModels clears it.
    if (!gWorldUniverseState.mineModel) gWorldUniverseState.mineModel = dunCall(dunPresent().loadModel, kMineShape);
    Sim *s = o->sim;
    Avatar *a = o->avatar;
    a->root->model = gWorldUniverseState.mineModel;
    o->flags |= SceneFlag::RecordsNearest | SceneFlag::SolarBody;
    s->goal = nullptr;
    ShipInfo *info = dunAllocShipInfo();
    s->shipInfo = info;
    info->name = "Mine";
    info->className = "MX-0";
    info->typeCode = 11;
    a->contactHandler = nullptr;
    a->flags |= 0x50;
    dunCall(dunAi().setUpMineOrders, o);
    // Sets the nominal flight values, then copies them to current. The sim flies by the copy, so
    // changes to current leave nominal intact.
    dunInitFlightParams(&info->nominal, 4800.0f, 0.0f, 0, 0, 240.0f, 240.0f, 240.0f, 90000.0f);
    info->current = info->nominal;
    s->flight = &info->current;
    s->fuel = 5000;
    info->damage.armour = 35;
    info->damage.maximum = 40;
    info->damage.damage = 0;
    info->repairValues[0] = 30;
    dunCall(dunPresent().addNavLights, o, 11);
    a->root->flags |= TDPFlag::Collidable;
    o->control = dunAi().thinkSimple;
    o->simulator = dunFlyShip;
}

}  // namespace

// ---- Belts ---------------------------------------------------------------------------------

void dunRegisterBelt(float radius, SceneItem *centre, bool aroundRoot) {
    // A negative count is raised to 0. When the table is full, new belts are dropped.
    if (gWorldUniverseState.dunBeltCount < 0) gWorldUniverseState.dunBeltCount = 0;
    if (gWorldUniverseState.dunBeltCount >= kMaxBelts) return;
    // A ring's half-width is a sixth of its radius: 6e9 gives 1e9, as do radii of 1e10 and over.
    // The half-thickness is a tenth of that. In system 2 the width is 1e17, and aroundRoot sets
    // both to 5e11.
    float w = radius < 1e10f ? radius / 6.0f : 1e9f;
    if (gWorldSharedState.dunCurrentSystem == 2) w = 1e17f;
    float v = w / 10.0f;
    if (aroundRoot) w = v = 5e11f;
    gWorldUniverseState.dunBelts[gWorldUniverseState.dunBeltCount++] = Belt{centre, radius, w, v, 0};
}

// Finds the belt whose ring is nearest the item, measured as the distance to the centre minus the
// radius, taken absolute. It returns the belt's index, or -1 when none is live. It also records
// the distance and, if asked, the vector from the item to the centre.
int dunNearestBelt(const SceneItem *item, uint8_t *inside, Vec3 *towards) {
    float best = 1e30f;
    int result = -1;
    *inside = 0;
    if (!item || !item->sim) return -1;
    const int count = gWorldUniverseState.dunBeltCount < kMaxBelts ? gWorldUniverseState.dunBeltCount : kMaxBelts;
    for (int i = 0; i < count; ++i) {
        const Belt &b = gWorldUniverseState.dunBelts[i];
        if (!live(b.centre)) continue;
        const Vec3 v = {float(b.centre->sim->position.x - item->sim->position.x),
                        float(b.centre->sim->position.y - item->sim->position.y),
                        float(b.centre->sim->position.z - item->sim->position.z)};
        const float d = std::fabs(float(VecLength(v)) - b.radius);
        // A later belt wins only when it is more than 2e7 nearer. If the best is 5e8, a belt at
        // 4.9e8 is passed over because it is not below 4.8e8. A NaN distance is never taken.
        if (!(d < best - 2e7f)) continue;
        // Y is tested as an absolute coordinate, not relative to the belt's centre.
        if (d < b.halfWidth && std::fabs(float(item->sim->position.y)) < b.halfThickness) *inside = 255;
        best = d;
        gWorldUniverseState.dunNearestBeltDistance = d;
        result = i;
        if (towards) *towards = v;
    }
    return result;
}

// Clears and then re-sets InBelt on each tracked object. A null entry stands for the player's
// ship.
void dunUpdateBelts() {
    const int count = gWorldUniverseState.dunBeltObjectCount < kMaxTrackedBeltObjects
                          ? gWorldUniverseState.dunBeltObjectCount
                          : kMaxTrackedBeltObjects;
    for (int i = 0; i < count; ++i) {
        SceneItem *o = gWorldUniverseState.dunBeltObjects[i] ? gWorldUniverseState.dunBeltObjects[i]
                                                             : gWorldObjectsState.dunPlayerShip;
        if (!live(o)) continue;
        o->flags &= ~SceneFlag::InBelt;
        uint8_t inside = 0;
        dunNearestBelt(o, &inside, nullptr);
        if (inside) o->flags |= SceneFlag::InBelt;
    }
}

// Leaves a single null entry, which dunUpdateBelts reads as the player's ship.
void dunTrackPlayerInBelts() {
    gWorldUniverseState.dunBeltObjects[0] = nullptr;
    gWorldUniverseState.dunBeltObjectCount = 1;
}

void dunClearBeltTracking() { gWorldUniverseState.dunBeltObjectCount = 0; }

// ---- Asteroids -----------------------------------------------------------------------------

void dunLoadAsteroidModels() {
    // Runs once until dunForgetAsteroidModels. Shapes that fail to load are skipped, so the class
    // count may be lower than three.
    if (gWorldUniverseState.modelsLoaded) return;
    gWorldUniverseState.modelsLoaded = true;
    gWorldUniverseState.dunAsteroidClassCount = 0;
    for (const AsteroidShape &shape : kAsteroidShapes) {
        void *model = dunCall(dunPresent().loadModel, shape.file);
        if (!model) continue;
        dunCall(dunPresent().scaleModelToRadius, model, shape.radius);
        gWorldUniverseState.dunAsteroidClasses[gWorldUniverseState.dunAsteroidClassCount++] =
            AsteroidClass{model, shape.radius};
    }
}

// Lets the next call to dunLoadAsteroidModels load everything again, the mine model included.
void dunForgetAsteroidModels() {
    gWorldUniverseState.modelsLoaded = false;
    gWorldUniverseState.dunAsteroidClassCount = 0;
    gWorldUniverseState.mineModel = nullptr;
}

void dunCreateAsteroids(SceneItem *, int count) {
    // Asteroids are anchored to the player's ship, so a missing ship only raises a warning and
    // does not stop creation.
    if (!gWorldObjectsState.dunPlayerShip)
        dunErrorBox("Warning - Asteroid belts may not function (PLAYER should be declared before SYSTEM)",
                    "Solar System Generation");
    dunLoadAsteroidModels();
    for (int i = 0; i < count; ++i) dunCreateAsteroid();
}

SceneItem *dunCreateAsteroid() {
    dunLoadAsteroidModels();
    // Returns null when no asteroid model loaded.
    if (gWorldUniverseState.dunAsteroidClassCount == 0) return nullptr;
    SceneItem *o = spawnedObject(SceneFlag::Appended);
    dunSetControlRoutine(o, dunControlAsteroid);
    Sim *s = o->sim;
    Avatar *a = o->avatar;
    s->goal = gWorldObjectsState.dunPlayerShip;
    const int k = classOf(dunRand15() % 100);
    const AsteroidClass &c = gWorldUniverseState.dunAsteroidClasses[k];
    a->beltAnchor = gWorldObjectsState.dunPlayerShip;
    a->channelValues[0] = sizeLimit(c.radius);
    s->radius = c.radius;
    // Placed while the anchor is the player's ship: near it if the ship is in a belt, else
    // scattered far out.
    dunReplaceBeltObject(o);
    o->flags |= SceneFlag::Asteroid | SceneFlag::BeltTracked;
    // Mass grows with class: 500, 2000 and 4500 for classes 0 to 2, with hulls of 5, 20 and 45.
    s->mass = float((k + 1) * (k + 1) * 500);
    s->hull = int32_t(s->mass / 100.0f);
    if (k > 0) o->flags |= SceneFlag::RecordsNearest;
    TDP *root = a->root;
    root->model = c.model;
    root->radius = c.radius;
    root->flags |= TDPFlag::AsteroidRoot;
    a->flags |= AvatarFlag::FreeBody;
    dunCall(dunPresent().addToScene, root, c.model, 2, 0);
    return o;
}

// Reuses the object at a new place with fresh orders, no damage and no speed. It frees its
// receiver and takes a new one.
void dunRecycleBeltObject(SceneItem *item) {
    if (!item || !item->sim) return;
    dunReplaceBeltObject(item);
    item->sim->goal = nullptr;
    dunCall(dunAi().startOrder, item, 1);
    if (ShipInfo *info = item->sim->shipInfo) info->damage.damage = 0;
    if (item->avatar && item->avatar->root) item->avatar->root->flags |= TDPFlag::Collidable;
    item->sim->velocity = {0.0f, 0.0f, 0.0f};
    dunMsgFreeReceiver(item->receiverId);
    item->receiverId = dunMsgNewReceiver();
}

// ---- Fields and free objects -----------------------------------------------------------------

SceneItem *dunCreateSolarBody(int kind, Vec3 centre, Vec3 extents, float spread, int density, int count) {
    // The middle object holds the particle cloud as its root part. It does not collide and
    // supplies the points that the pieces move between.
    ParticleSystem *cloud = dunCall(dunPresent().spawnParticleCloud, centre.x, centre.y, centre.z, extents.x, extents.y,
                                    extents.z, spread, density, nullptr);
    SceneItem *middle = dunCreateSceneItem();
    dunLinkSceneItem(middle, 0);
    dunSetControlRoutine(middle, nullptr);
    dunAttachSim(middle, nullptr);
    dunSetDrawRoutines(middle, dunCopySimToModel, dunPresent().presentation);
    setPosition(middle->sim, {centre.x, centre.y, centre.z});
    TDP *root = dunAttachTDP(middle);
    root->particleOrMaterial = cloud;
    root->routine = dunPresent().softParticles;
    root->flags = (root->flags | TDPFlag::HasActor | TDPFlag::Particle) & ~TDPFlag::Collidable;
    middle->avatar->beltPoints = cloud;
    if (cloud) dunCall(dunPresent().addToScene, root, cloud, 1, 0);
    dunCopySimToModel(middle);

    // The pieces' reach: the mean cube of the extents over the density's
    // share of each piece; a density or count of 0 shares nothing.
    const double cubes = (double(extents.x) * extents.x * extents.x + double(extents.y) * extents.y * extents.y +
                          double(extents.z) * extents.z * extents.z) /
                         3.0;
    // For example, extents of 1000 on each axis give cubes = 1e9. With density 8 and count 1, the
    // share is about 2.0, so the size is about 793.7.
    const double share = density > 0 && count > 0 ? std::pow(double(density) / double(count), 0.3333) : 1.0;
    // Negative extents make a negative size, held to the same bound.
    double size = std::cbrt(cubes / share);
    // The negated test also turns a NaN into the cap.
    if (!(size < kMaxObjectSize)) size = kMaxObjectSize;
    if (size < -kMaxObjectSize) size = -kMaxObjectSize;
    // Each piece is anchored to the player's ship and shares the cloud. Kind 0 makes mines; any
    // other kind makes rocks.
    for (int i = 0; i < count; ++i) {
        SceneItem *o = spawnedObject(0);
        Avatar *a = o->avatar;
        a->beltPoints = cloud;
        o->sim->goal = gWorldObjectsState.dunPlayerShip;
        a->beltAnchor = gWorldObjectsState.dunPlayerShip;
        a->channelValues[0] = int32_t(size);
        dunReplaceBeltObject(o);
        o->flags |= SceneFlag::BeltTracked;
        if (kind == 0) makeMine(o);
        else makeRock(o);
        dunCall(dunPresent().addToScene, a->root, a->root->model, 2, 0);
    }
    return middle;
}

SceneItem *dunCreateFreeObject(int, void *model) {
    SceneItem *o = dunCreateSceneItem();
    dunLinkSceneItem(o, SceneFlag::Appended);
    dunSetMessageHandler(o, dunHandleMessages);
    dunSetControlRoutine(o, nullptr);
    Sim *s = dunAttachSim(o, nullptr);
    dunSetDrawRoutines(o, dunCopySimToModel, dunPresent().presentation);
    TDP *root = dunAttachTDP(o);
    root->flags |= TDPFlag::HasActor | TDPFlag::Collidable;
    s->goal = gWorldObjectsState.dunPlayerShip;
    o->avatar->contactHandler = dunCollideShips;
    o->flags |= SceneFlag::RecordsNearest;
    root->model = model;
    o->avatar->flags |= AvatarFlag::FreeBody;
    dunCall(dunPresent().addToScene, root, model, 2, 0);
    // The model and node radius are refreshed first, so s->radius is current before the mass is
    // derived from it.
    dunRefreshModelRadius(root);
    dunUpdateNodeTransforms(o);
    dunComputeObjectRadius(o);
    const double r = double(s->radius) / 100.0;
    // With r as the radius over 100, a radius of 500 gives 125 × 17.28 ≈ 2160. A radius of 1000
    // would give about 17279, which is capped at 12000.
    double mass = r * r * r * 3.14159 * 5.5;
    if (mass > 12000.0) mass = 12000.0;
    s->mass = float(mass);
    // Always 0 as the units stand: such an object goes at its first hit.
    s->hull = int32_t(mass / 1.382e20 * 225.0);
    return o;
}
