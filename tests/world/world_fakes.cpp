/*
 * Installs recording fakes for the five hook tables the world calls through: presentation, AI,
 * script, GUI and HUD. Most filled-in hooks append a FakeCall under their own name, holding the
 * objects and up to two integers they got, and sometimes a point, velocity, damage record or text.
 * Hooks that answer read that answer from the active WorldFakes. Constructing a WorldFakes sets
 * the file-scope pointer the hooks use and installs the tables; destroying it takes them out and
 * clears the pointer. With their flags set, the two damage senders and the ship-hit hook pass hits
 * on to the real damage message path instead of only recording them.
 */
#include "world_fakes.h"

#include "world/cockpit_state.h"
#include "world/damage/damage.h"
#include "world/damage/msghandler.h"
#include "world/mission_state.h"
#include "world/objects/handle.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/objects/pools.h"
#include "world/objroutines.h"
#include "world/services.h"
#include "world/shared_state.h"
#include "world/universe/universe.h"

namespace {

// The one active recorder. The constructor sets it and the destructor clears it unconditionally,
// so only one WorldFakes may live at a time: a second one takes over recording, and destroying
// either clears the pointer and the tables for both.
WorldFakes *gFakes = nullptr;

// Forwards to the active recorder. The reference points into its calls vector and stays valid only
// until the next Record, because push_back may reallocate.
FakeCall &Record(const char *name, SceneItem *item = nullptr, SceneItem *other = nullptr, int a = 0, int b = 0) {
    return gFakes->Record(name, item, other, a, b);
}

// Records the send with damage in a and the second term in b, and copies both into the record. The
// message is posted only when postDamage is set, and then sender->sim and receiver->avatar must
// both be non-null.
bool SendDamage(const char *name, SceneItem *sender, SceneItem *receiver, int32_t second, int32_t damage,
                bool attacker) {
    FakeCall &c = Record(name, sender, receiver, damage, second);
    c.record.damage = damage;
    c.record.secondTerm = second;
    // Without postDamage the send reports success and nothing reaches the message handler.
    if (!gFakes->postDamage) return true;
    // Zero-initialised, so any field not set below reaches the handler as zero.
    DamageRecord r = {};
    // The hit point is half the offset from the receiver's avatar position to the sender's matrix
    // translation. For example, a sender at x 10 and a receiver at x 4 give point.x 3.
    r.point = {(sender->sim->matrix.m[12] - float(receiver->avatar->position.x)) * 0.5f,
               (sender->sim->matrix.m[13] - float(receiver->avatar->position.y)) * 0.5f,
               (sender->sim->matrix.m[14] - float(receiver->avatar->position.z)) * 0.5f};
    r.velocity = sender->sim->velocity;
    r.damage = damage;
    r.secondTerm = second;
    r.mass = sender->sim->mass;
    // Only sendRelativePosition passes true, so only that hook names the sender as the attacker;
    // sendRelativePosition2 posts kNoHandle.
    r.attacker = attacker ? dunHandleOf(sender) : kNoHandle;
    // The hook's result is whatever posting the record returns.
    return dunPostDamageRecord(sender->receiverId, receiver->receiverId, 4, MsgHit, &r);
}

// What the combat code does with a hit on a ship: the damage block takes it
// and the hit that destroys posts the destruction.
void BookHit(SceneItem *ship, const DamageRecord *r) {
    // Requires ship->sim->shipInfo to be non-null; the hit is applied to that ship's own damage
    // block.
    ShipDamage &d = ship->sim->shipInfo->damage;
    // Only a return of -1 counts as destroying. The destruction is then recorded and MsgDestroyed
    // is posted from the ship to itself; any other return leaves the damage booked with nothing
    // posted.
    if (dunDamageSubsystems(ship, &d, r->damage, &r->point) == -1) {
        dunRecordDestruction(ship, r);
        dunPostDamageRecord(ship->receiverId, ship->receiverId, 0, MsgDestroyed, r);
    }
}

// C++20 designated initialisers must follow the member order of WorldPresentHooks. Entries left
// out or set to nullptr are null in the table.
const WorldPresentHooks kPresent = {
    .presentation = [](SceneItem *item) { Record("presentation", item); },
    .addToScene = [](TDP *node, void *, int mode, int) -> int {
        // Marks the node as having an actor and answers 1; the mode is recorded in a and the owner
        // in item.
        node->flags |= TDPFlag::HasActor;
        Record("addToScene", node->owner, nullptr, mode);
        return 1;
    },
    .addHullRupture =
        [](SceneItem *item, int kind, int subKind, const Vec3 *point, int size) {
            // Kind goes in a, size in b and the point in point; subKind is dropped.
            FakeCall &c = Record("addHullRupture", item, nullptr, kind, size);
            c.point = *point;
            (void)subKind;
        },
    .addMinorExplosion = [](SceneItem *item, int kind, int,
                            const Vec3 *point) { Record("addMinorExplosion", item, nullptr, kind).point = *point; },
    .placeExplosion = [](SceneItem *item) { Record("placeExplosion", item); },
    .spawnDepartureBurst = [](SceneItem *item) { Record("spawnDepartureBurst", item); },
    .spawnSparks = [](SceneItem *item, int r1, int, int, int, int, int) { Record("spawnSparks", item, nullptr, r1); },
    .spawnDestructionExplosion = [](SceneItem *wreck, const DamageRecord *,
                                    SceneItem *item) { Record("spawnDestructionExplosion", wreck, item); },
    .wreckBreakUpControl = [](SceneItem *wreck) { Record("wreckBreakUpControl", wreck); },
    .createParticleSystem = [](SceneItem *item, const Mat4 *, int kind, uint32_t flags, uint16_t life, int, int, float,
                               int32_t, float) -> TDP * {
        // Kind goes in a and life in b; the flags are kept as decimal text. Returning null means
        // the caller gets no particle node.
        Record("createParticleSystem", item, nullptr, kind, life).text = std::to_string(flags);
        return nullptr;
    },
    .buildColourRamp = [](const uint8_t *, uint8_t *, int r0, int, int, int r1, int,
                          int) { Record("buildColourRamp", nullptr, nullptr, r0, r1); },
    .flashNavLight =
        [](SceneItem *item, int light, int duration, const Vec3 *position) {
            Record("flashNavLight", item, nullptr, light, duration).point = *position;
        },
    .eventCamera = [](SceneItem *item, SceneItem *other, int event) { Record("eventCamera", item, other, event); },
    .viewShake = [](int32_t time, int32_t strength) { Record("viewShake", nullptr, nullptr, time, strength); },
    .setFlashBrightness = [](int32_t brightness) { Record("setFlashBrightness", nullptr, nullptr, brightness); },
    .plasmaModel = []() -> void * {
        // A static gives a non-null model pointer that is the same on every call; this call is not
        // recorded.
        static int model;
        return &model;
    },
    .scaleModelToRadius = [](void *, float radius) { Record("scaleModelToRadius", nullptr, nullptr, int(radius)); },
    .setupPlasmaBall = [](SceneItem *item, int a, int b,
                          const char *name) { Record("setupPlasmaBall", item, nullptr, a, b).text = name; },
    .setupGasShell = [](SceneItem *item, const char *name) { Record("setupGasShell", item).text = name; },
    .cameraZoom = [] { return gFakes->cameraZoom; },
    .viewProjectionScale = [] { return gFakes->projectionScale; },
    .spawnLdsTrail = [](SceneItem *item) { Record("spawnLdsTrail", item); },
    .setObjectModel = [](SceneItem *item, void *model) { Record("setObjectModel", item).text = model ? "model" : ""; },
    .followCameras = [](SceneItem *player, SceneItem *other) { Record("followCameras", player, other); },
    .addFlashAtObject =
        [](SceneItem *item, const Vec3 *direction, int size, uint32_t colour) {
            Record("addFlashAtObject", item, nullptr, size, int(colour)).point = *direction;
        },
    .addThermalExplosion = [](SceneItem *item, const Vec3 *point) -> TDP * {
        Record("addThermalExplosion", item).point = *point;
        return nullptr;
    },
    .makeWreck = [](SceneItem *item) { Record("makeWreck", item); },
    .loadModel = [](const char *name) -> void * {
        Record("loadModel").text = name;
        // Sixteen distinct dummy models, picked by how many loads this recorder has seen.
        static int models[16];
        // The count already includes the call just recorded. The first load gets models[1], the
        // fifteenth models[15] and the sixteenth models[0], after which the pointers repeat.
        return &models[gFakes->Count("loadModel") % 16];
    },
    .addNavLight =
        [](SceneItem *item, const Vec3 *position, float size, int32_t flags, int on, int off, int) {
            // Flags go in a and the position in point; velocity carries size and the on and off
            // ticks as floats.
            FakeCall &c = Record("addNavLight", item, nullptr, int(flags));
            c.point = *position;
            // Size, on and off ticks.
            c.velocity = {size, float(on), float(off)};
        },
    .setStarGateEdge = [](SceneItem *gate, int colour) { Record("setStarGateEdge", gate, nullptr, colour); },
    .lookUpdate = nullptr,  // the tests set the pilot's demands themselves
    // The library's actors, the cameras and the per-step passes are the
    // presentation's own business.
    .removeActor = nullptr,
    .removeAndFreeNodeModel = nullptr,
    .removeAndFreeNodeMaterial = nullptr,
    .syncActor = nullptr,
    .modelVertex = nullptr,
    .resetCameraWords = nullptr,
    .updateLights = nullptr,
    .actionCameraUpdate = nullptr,
    .spawnDebrisBurst = [](SceneItem *item, int life) { Record("spawnDebrisBurst", item, nullptr, life); },
    .placeSkyBody = [](SceneItem *item) { Record("placeSkyBody", item); },
    .createStarDummy = []() -> void * {
        // Always the same non-null static dummy.
        Record("createStarDummy");
        static int dummy;
        return &dummy;
    },
    .loadPlanetTextures = [] { Record("loadPlanetTextures"); },
    .clearSystemBodyModels = [] { Record("clearSystemBodyModels"); },
    .freeSkyResources = [] { Record("freeSkyResources"); },
    .setSkyForSystem = [](int16_t system) { Record("setSkyForSystem", nullptr, nullptr, system); },
    .spawnParticleCloud = [](float x, float y, float z, float a, float, float, float, int count,
                             ParticleSystem *) -> ParticleSystem * {
        // Count goes in a and the first float, truncated, in b. Unlike most fakes, this one
        // returns a real system taken from the large particle pool.
        FakeCall &c = Record("spawnParticleCloud", nullptr, nullptr, count, int(a));
        c.point = {x, y, z};
        return dunAllocLargeParticleSystem();
    },
    .softParticles = FakeSoftParticles,
    .addNavLights = [](SceneItem *item, int kind) { Record("addNavLights", item, nullptr, kind); },
};

// The AI hooks, in the member order of WorldAiHooks.
const WorldAiHooks kAi = {
    .shipHit =
        [](SceneItem *ship, const DamageRecord *r) {
            // The whole damage record is copied into the call. The hit is booked against the
            // ship's damage block only when shipHitBooksDamage is set.
            Record("shipHit", ship, nullptr, r->damage).record = *r;
            if (gFakes->shipHitBooksDamage) BookHit(ship, r);
        },
    .scoreKill = [](uint32_t score) { Record("scoreKill", nullptr, nullptr, int(score)); },
    .scoreSummary =
        [](SceneItem *item) {
            Record("scoreSummary", item);
            return gFakes->scoreSummary;
        },
    .passGroupFlag = [](SceneItem *ship) { Record("passGroupFlag", ship); },
    .removeContact = [](SceneItem *item) { Record("removeContact", item); },
    .pickTargetFiltered = [] { Record("pickTargetFiltered"); },
    .assignFixedAttack = [](SceneItem *ship) { Record("assignFixedAttack", ship); },
    .impactGeometry =
        [](SceneItem *ship, const Vec3 *point, const Vec3 *velocity, uint32_t word) {
            FakeCall &c = Record("impactGeometry", ship, nullptr, int(word));
            c.point = *point;
            c.velocity = *velocity;
        },
    .impactFromCollision = [](SceneItem *ship, SceneItem *other,
                              const Vec3 *direction) { Record("impactFromCollision", ship, other).point = *direction; },
    .fireSpecialWeapon = [](SceneItem *ship, SceneItem *missile) { Record("fireSpecialWeapon", ship, missile); },
    .findScoreRecord = [](uint32_t key) -> const uint32_t * {
        // The key is recorded in a.
        Record("findScoreRecord", nullptr, nullptr, int(key));
        // Answers the address of scoreRecordWord, so a test can set the word the caller reads;
        // answers null while hasScoreRecord is false.
        return gFakes->hasScoreRecord ? &gFakes->scoreRecordWord : nullptr;
    },
    .sendRelativePosition =
        [](SceneItem *s, SceneItem *r, int32_t second, int32_t damage) {
            // The attacker variant: the posted record names the sender.
            return SendDamage("sendRelativePosition", s, r, second, damage, true);
        },
    .sendRelativePosition2 =
        [](SceneItem *s, SceneItem *r, int32_t second, int32_t damage) {
            // Same as sendRelativePosition except that the posted record carries no attacker.
            return SendDamage("sendRelativePosition2", s, r, second, damage, false);
        },
    .think =
        [](SceneItem *ship) {
            Record("think", ship);
            // The think is recorded before the test's autopilot runs, so the calls onThink makes
            // come after it in the log.
            if (gFakes->onThink) gFakes->onThink(ship);
        },
    .updateWeaponsNoOwner = [](SceneItem *ship) { Record("updateWeaponsNoOwner", ship); },
    .setShipTarget = [] { Record("setShipTarget"); },
    .fireWeapon =
        [](SceneItem *ship, Weapon *weapon, float range, float rate) {
            // The weapon's target goes in other, or null for a null weapon. Range and rate are
            // truncated into a and b, so a rate of 0.5 records 0.
            FakeCall &c = Record("fireWeapon", ship, weapon ? weapon->target : nullptr, int(range), int(rate));
            // The rate is kept untruncated in point.x.
            c.point = {rate, 0, 0};
            // Every shot answers the same test-set fireResult.
            return gFakes->fireResult;
        },
    .setOrder =
        [](SceneItem *ship, int slot, const char *name, int priority, int state, SceneItem *object) {
            // Slot goes in a and priority in b; the order name goes in text and the state in
            // record.damage.
            FakeCall &c = Record("setOrder", ship, object, slot, priority);
            c.text = name;
            c.record.damage = state;
        },
    .startOrder = [](SceneItem *ship, int slot) { Record("startOrder", ship, nullptr, slot); },
    .flareDecoyMessage = [](SceneItem *flare, SceneItem *linked) { Record("flareDecoyMessage", flare, linked); },
    .randomPointOnSubNode =
        [](SceneItem *item, Vec3 *point) {
            // The test-set point is written out on every call.
            Record("randomPointOnSubNode", item);
            *point = gFakes->subNodePoint;
        },
    .steerAlongVector =
        [](SceneItem *ship, Vec3 direction, const FlightParams *) {
            // Records the direction and answers 0.
            Record("steerAlongVector", ship).point = direction;
            return 0.0f;
        },
    .steerTowards =
        [](SceneItem *ship, Vec3 point, const Vec3 *velocity, const Vec3 *, SpeedLimitFn) {
            FakeCall &c = Record("steerTowards", ship);
            c.point = point;
            // A null velocity is recorded as the zero vector.
            c.velocity = velocity ? *velocity : Vec3{};
            // onSteer gets the address of this lambda's own copy of the point, so any change it
            // makes does not reach the caller.
            if (gFakes->onSteer) gFakes->onSteer(ship, &point);
            return 0.0f;
        },
    .registerScoreObject = [](SceneItem *item) { Record("registerScoreObject", item); },
    .createPBCLite = [](SceneItem *item, float range, const char *name, int32_t strength) -> Weapon * {
        // Range is truncated into a and strength goes in b.
        Record("createPBCLite", item, nullptr, int(range), strength).text = name;
        // Allocates a real weapon and pushes it onto the front of the item's weapon list, so
        // item->sim must exist. The name pointer is stored as given, not copied.
        Weapon *w = dunAllocWeapon();
        w->name = name;
        w->range = range;
        w->next = item->sim->weapons;
        item->sim->weapons = w;
        return w;
    },
    .aimsAtSubTarget = [] { return gFakes->aimsAtSubTarget; },
    .subTargetCentre =
        [](SceneItem *, Vec3 *centre) {
            *centre = gFakes->subTargetCentre;
            // Always reports a centre, and the call is not recorded.
            return true;
        },
    .nearestShipByFlags =
        [](uint32_t mask, SceneItem *exclude) {
            // The excluded item is recorded in item and the mask in a. The answer is the test-set
            // ship whatever the arguments.
            Record("nearestShipByFlags", exclude, nullptr, int(mask));
            return gFakes->nearestShip;
        },
    .selectWaypointTarget = [](SceneItem *item) { Record("selectWaypointTarget", item); },
    .clearWeapons = [](SceneItem *ship) { Record("clearWeapons", ship); },
    // The brain's per-step words, the side counts and the contact list are
    // the AI's own business.
    .clearStepWords = nullptr,
    .countShipsPerSide = nullptr,
    .refreshContacts = nullptr,
    .placeNearNavPoint = [](SceneItem *item, double *, int, int) { Record("placeNearNavPoint", item); },
    .thinkFree = [](SceneItem *ship) { Record("thinkFree", ship); },
    .resetContactClock = [] { Record("resetContactClock"); },
    .setUpMineOrders = [](SceneItem *mine) { Record("setUpMineOrders", mine); },
    .thinkSimple = FakeThinkSimple,
};

// The script hooks, in the member order of WorldScriptHooks.
const WorldScriptHooks kScript = {
    .clearDialogue = [] { Record("clearDialogue"); },
    .createWaypoint = [](double x, double y, double z, int system, const char *name) -> SceneItem * {
        // The system goes in a, the position narrowed to floats in point, and the name in text; no
        // waypoint is created and the answer is null.
        FakeCall &c = Record("createWaypoint", nullptr, nullptr, system);
        c.point = {float(x), float(y), float(z)};
        c.text = name;
        return nullptr;
    },
    .removeVitalObject = [](SceneItem *item) { Record("removeVitalObject", item); },
    .missileHitPlayer = [](int typeCode) { Record("missileHitPlayer", nullptr, nullptr, typeCode); },
    .launchStockShips =
        [](TrackNode *node) {
            // Records the node's object, or null when there is no node, and counts one mission
            // launch in the shared state.
            Record("launchStockShips", node ? node->object : nullptr);
            ++gWorldSharedState.dunMissionCounter;
        },
    .symbolValue = [](const char *name) -> void * {
        // Every symbol looks up as null.
        Record("symbolValue").text = name;
        return nullptr;
    },
    .symbolObject = nullptr,  // symbols are the script's: no object is named
    .cancelDialogue = [](SceneItem *owner) { Record("cancelDialogue", owner); },
    .resetDialogueQueue = nullptr,  // every world reset empties the dialogue queue
    .dialoguePlaying = [](const SceneItem *) { return gFakes->dialoguePlaying; },
    .runStockDialogue = [] { Record("runStockDialogue"); },
    .defaultShipClassSetup = [](SceneItem *item,
                                const char *name) { Record("defaultShipClassSetup", item).text = name; },
    .selectCurrentObjective = nullptr,  // the objectives are the script's own business
    .countScriptHit = [](SceneItem *item) { Record("countScriptHit", item); },
    .objectNamed = nullptr,  // the symbols are the script's: no name holds an object
    .nameOfObject = nullptr,
};

// The GUI hooks, in the member order of WorldGuiHooks.
const WorldGuiHooks kGui = {
    // The player's control is the cockpit's: a test of it hands it in.
    .controlPlayer =
        [](SceneItem *item) {
            // This call is never recorded; it is only handed to the test's routine, when one is
            // set.
            if (gFakes->controlPlayer) gFakes->controlPlayer(item);
        },
    .dockedCockpit = [] { Record("dockedCockpit"); },
    .closeComArm = [] { Record("closeComArm"); },
    .navStartProgram = [](int a, int b) { Record("navStartProgram", nullptr, nullptr, a, b); },
    .postPendingFeedText = [](int colourSet) { Record("postPendingFeedText", nullptr, nullptr, colourSet); },
    .displayMessage = [](const char *text,
                         int ticks) { Record("displayMessage", nullptr, nullptr, ticks).text = text; },
    .proximityWarningText = [] { return gFakes->proximityText; },
    .starLogFormat = [] { return gFakes->starLogFormat; },
    .setInterference = [](int32_t value) { Record("setInterference", nullptr, nullptr, value); },
    .playerShipLost = [] { Record("playerShipLost", gWorldObjectsState.dunPlayerShip); },
    .followWreck = [](SceneItem *wreck) { Record("followWreck", wreck, gWorldObjectsState.dunPlayerShip); },
    .remoteLinkEnded = [] { Record("remoteLinkEnded"); },
    .takeRemoteControl = [](SceneItem *player, SceneItem *turret) { Record("takeRemoteControl", player, turret); },
    .popFullScreen = [] { Record("popFullScreen"); },
    .setHitFlash = [](int32_t value) { Record("setHitFlash", nullptr, nullptr, value); },
    .cockpitText = [](int index) -> const char * {
        // The index goes in a, and every index answers the same test-set text.
        Record("cockpitText", nullptr, nullptr, index);
        return gFakes->cockpitText;
    },
    .postFeedText = [](const char *text,
                       int colourSet) { Record("postFeedText", nullptr, nullptr, colourSet).text = text; },
    .setWeaponView = [](int on) { Record("setWeaponView", nullptr, nullptr, on); },
    .setWidgetColour = [](void *, int colour) { Record("setWidgetColour", nullptr, nullptr, colour); },
};

// The HUD hooks, in the member order of WorldHudHooks.
const WorldHudHooks kHud = {
    .missionLogAdd =
        [](SceneItem *item, SceneItem *other, int kind, const char *name, const char *otherName) {
            FakeCall &c = Record("missionLogAdd", item, other, kind);
            // Both names are joined with a slash, and a null name becomes empty; a first name "A"
            // with a null second gives "A/".
            c.text = std::string(name ? name : "") + "/" + (otherName ? otherName : "");
        },
    .missionLogAddText = [](const char *text) { Record("missionLogAddText").text = text; },
    .clearList = [] { ++gFakes->hudClears; },
    .shiftPositions = [](float, float, float) { ++gFakes->hudShifts; },
    .moveHudRecord = [](SceneItem *from, SceneItem *to) { Record("moveHudRecord", from, to); },
    .listMissile = [](SceneItem *missile, SceneItem *goal,
                      int32_t time) { Record("listMissile", missile, goal, time); },
    .removeOffSystemMarkers = [] { Record("removeOffSystemMarkers"); },
    .addMarker =
        [](HUD *, const char *label, SceneItem *item, double x, double y, double z) {
            FakeCall &c = Record("addMarker", item);
            c.text = label ? label : "";
            c.point = {float(x), float(y), float(z)};
        },
    .buildOrbitRing =
        [](float x, float y, float z, float radius) {
            // The radius is recorded in units of 1e15 and truncated, so 2.5e15 records 2.
            FakeCall &c = Record("buildOrbitRing", nullptr, nullptr, int(radius / 1e15f));
            c.point = {x, y, z};
        },
    .layoutBodies = [] { Record("layoutBodies"); },
    .buildSystemMeshes = [](int system) { Record("buildSystemMeshes", nullptr, nullptr, system); },
    .zoomToStar = [](StarRecord *star) { Record("zoomToStar").text = star ? star->name : ""; },
    .centreOnEntry = [](int entry) { Record("centreOnEntry", nullptr, nullptr, entry); },
    .clearHighlights = [] { Record("clearHighlights"); },
    .initPerimeterBox = nullptr,
};

}  // namespace

// Both do nothing; the tables hold their addresses as softParticles and thinkSimple.
void FakeSoftParticles(TDP *, const Mat4 *) {}
void FakeThinkSimple(SceneItem *) {}

WorldFakes::WorldFakes() {
    // The pointer is set before the tables are installed, so hooks the world calls straight away
    // already find this recorder.
    gFakes = this;
    // The pilot sits at a station (the cockpit's state the world reads).
    gWorldSharedState.StationId = Station::Com;
    // All five tables point at this file's constants.
    WorldSetPresentHooks(&kPresent);
    WorldSetAiHooks(&kAi);
    WorldSetScriptHooks(&kScript);
    WorldSetGuiHooks(&kGui);
    WorldSetHudHooks(&kHud);
}

// Takes out all five tables and resets the station and the current mission, so the next test
// starts without them. The pointer is cleared last.
WorldFakes::~WorldFakes() {
    WorldSetPresentHooks(nullptr);
    WorldSetAiHooks(nullptr);
    WorldSetScriptHooks(nullptr);
    WorldSetGuiHooks(nullptr);
    WorldSetHudHooks(nullptr);
    gWorldSharedState.StationId = Station::None;
    gWorldSharedState.currentMission = 0;
    gFakes = nullptr;
}

// Null while no WorldFakes is alive.
WorldFakes *WorldFakes::Active() { return gFakes; }

// The call is appended in arrival order. The returned reference lets hooks fill in extra fields,
// but only until the next call is recorded.
FakeCall &WorldFakes::Record(const char *name, SceneItem *item, SceneItem *other, int a, int b) {
    FakeCall c;
    c.name = name;
    c.item = item;
    c.other = other;
    c.a = a;
    c.b = b;
    calls.push_back(c);
    return calls.back();
}

// A linear count over every call recorded so far.
int WorldFakes::Count(const std::string &name) const {
    int n = 0;
    for (const FakeCall &c : calls) n += c.name == name;
    return n;
}

// Because of short-circuiting, n is decremented only on calls with a matching name. So n 1 returns
// the second call of that name, and null means fewer than n+1 such calls exist.
const FakeCall *WorldFakes::Find(const std::string &name, int n) const {
    for (const FakeCall &c : calls)
        if (c.name == name && n-- == 0) return &c;
    return nullptr;
}

// All call names in the order they were recorded, duplicates kept.
std::vector<std::string> WorldFakes::Names() const {
    std::vector<std::string> out;
    for (const FakeCall &c : calls) out.push_back(c.name);
    return out;
}
