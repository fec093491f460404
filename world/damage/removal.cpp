#include "world/damage/removal.h"

#include "RES/store/resman.h"
#include "RES/util.h"
#include "RES/vecmath.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "core/log.h"
#include "platform/sound.h"
#include "world/damage/msghandler.h"
#include "world/flight/docking.h"
#include "world/flight/flight.h"
#include "world/flight/flight_state.h"
#include "world/flight/step.h"
#include "world/mission_state.h"
#include "world/objects/eventhooks.h"
#include "world/objects/messages.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/objects/pools.h"
#include "world/objroutines.h"
#include "world/services.h"
#include "world/shared_state.h"
#include "world/universe/belts.h"

namespace {

// `letGo`: the controlled object drops its pointers to the object here; a
// removal leaves them to the destruction it records next.
SceneItem *deleteSceneItem(SceneItem *item, bool letGo) {
    dunSceneListHead();
    if (!item) return nullptr;
    if (gWorldObjectsState.dunCurrentItem == item)
        gWorldObjectsState.dunCurrentItem = item->next ? item->next : &gWorldObjectsState.sceneHead;
    if (item->linkRecord) static_cast<void **>(item->linkRecord)[1] = nullptr;
    if (item == gWorldObjectsState.dunPlayerShip) dunCreatePlayerWreck(item);
    if (!(item->flags & SceneFlag::InUse)) {
        dunFatalError("Can't delete non-current SceneItem");
    }
    // A turret the player steers, taken in by a dock or cleared with its
    // system, gives the player his ship back before its record is free for
    // the next object.
    if (item == gWorldFlightState.dunRemoteLinked) dunLeaveRemoteControl();
    ++gWorldObjectsState.dunDeletedObjectCount;
    for (SceneItem *it = gWorldObjectsState.sceneHead.next; it != &gWorldObjectsState.sceneHead; it = it->next) {
        if (it->avatar && it->avatar->attacker == item) {
            it->avatar->attacker = nullptr;
            it->avatar->attackCount = 0;
        }
    }
    if (item->systemNumber == gWorldSharedState.dunCurrentSystem) {
        if ((item->flags & SceneFlag::BeltTracked) && item->sim && item->sim->shipInfo) {
            dunRecycleBeltObject(item);
            return nullptr;
        }
        if (item->flags & SceneFlag::Asteroid) dunCreateAsteroid();
    }
    dunCall(dunAi().removeContact, item);
    // The controlled object lets the object go with the player's choices:
    // its record may be given to the next object made.
    if (SceneItem *c = gWorldObjectsState.dunControlledObject; letGo && c && c->sim) {
        Sim *s = c->sim;
        if (s->goal == item) s->goal = nullptr;
        if (s->target == item) s->target = nullptr;
        if (s->autopilotTarget == item) s->autopilotTarget = nullptr;
    }
    // A parked object is out of the world: it stays parked with its records
    // and comes back when its system does.
    if (!dunIsInSceneList(item)) return nullptr;
    if (item->flags & SceneFlag::Counted) --gWorldSharedState.dunMissionCounter;
    if (item->flags & SceneFlag::Tracked) dunUntrackObject(item);

    dunUnlinkSceneItem(item);
    // Its hooks would otherwise stay taken from the Action pool (30 records)
    // until the mission ends.
    dunReleaseEventHooks(item);
    item->flags &= ~SceneFlag::InUse;
    item->releaseFrame = gCoreState.frame.dunFrameCounter;
    if (item->avatar) item->avatar->flags16 &= ~AvatarState::InUse;
    if (item->sim) item->sim->flags &= ~SimFlag::InUse;

    if (item->sim && item->sim->shipInfo) {
        ShipInfo *ship = item->sim->shipInfo;
        dunUndockAll(item);
        dunCall(dunAi().clearWeapons, item);
        ship->flags &= ~ShipFlag::InUse;
        if (ship->flags & ShipFlag::GroupHolder) {
            uint32_t score = item->avatar ? item->avatar->scoreRecord : 0;
            dunMsgBroadcast(item->receiverId, 4, 26, 4, &score);
        }
        // Type codes come from scripts: past the table they weigh nothing.
        const float kill = ship->typeCode < kKillValueCount ? dunKillValues[ship->typeCode] : 0.0f;
        const double ratio = item->sim->radius / 5000.0;
        const double weight = ratio * ratio > 1.0 ? ratio * ratio : 1.0;
        // A huge radius weighs a great deal, but the total saturates rather
        // than wrap round to a negative score.
        const double total =
            double(gWorldSharedState.dunDestructionTotal) + (kill * weight < 2e9 ? int32_t(kill * weight) : 2000000000);
        gWorldSharedState.dunDestructionTotal = total < 2147483647.0 ? int32_t(total) : INT32_MAX;
    }
    if (item->avatar && item->avatar->root) dunReleaseTree(item, item->avatar->root);

    dunMsgFreeReceiver(item->receiverId);
    dunCall(dunScript().cancelDialogue, item);
    if (item->avatar && item->avatar->engineSound) {
        EngineSoundSlot *engine = item->avatar->engineSound;
        engine->owner = nullptr;
        engine->distance = 1e24f;
        if (engine->slot) SoundSetVolume(engine->slot, -10000);
    }
    return item;
}

}  // namespace

SceneItem *dunDeleteSceneItem(SceneItem *item) { return deleteSceneItem(item, true); }

SceneItem *dunDeleteRemovedSceneItem(SceneItem *item) { return deleteSceneItem(item, false); }

SceneItem *dunCreatePlayerWreck(SceneItem *ship) {
    // The script names the model's resource; the resource manager has its data.
    void *symbol = dunCall(dunScript().symbolValue, "CorpseMd");
    void *model = symbol ? resmanLoad(static_cast<ResourceHandle *>(symbol)) : nullptr;
    SceneItem *wreck = dunCreateSceneItem();
    dunLinkSceneItem(wreck, 0);
    dunSetControlRoutine(wreck, nullptr);
    Sim *sim = dunAttachSim(wreck, dunSimSpawnedNode);
    dunSetDrawRoutines(wreck, dunCopySimToModel, dunPresent().presentation);
    TDP *root = dunAttachTDP(wreck);

    // The remains take the motion of the ship that was destroyed (not of
    // whatever the player controls at the moment, a turret for one).
    const Sim *from = ship && ship->sim ? ship->sim
                      : gWorldObjectsState.dunControlledObject && gWorldObjectsState.dunControlledObject->sim
                          ? gWorldObjectsState.dunControlledObject->sim
                          : nullptr;
    if (from) {
        sim->matrix = from->matrix;
        sim->previous = from->previous;
        sim->velocity = from->velocity;
        sim->position = from->position;
    }
    if (VecLengthApprox(sim->velocity) < 2000.0f) {
        sim->velocity = {sim->matrix.m[8] * 2000.0f, sim->matrix.m[9] * 2000.0f, sim->matrix.m[10] * 2000.0f};
    }

    root->flags = (root->flags | TDPFlag::HasActor) & ~TDPFlag::Collidable;
    wreck->yawSpin = float(dunRand15() % 50 - 25);
    wreck->pitchSpin = float(dunRand15() % 50 - 25);
    sim->speed = 50.0f;
    root->model = model;
    dunSetMessageHandler(wreck, dunHandleMessages);
    dunCall(dunPresent().addToScene, root, model, 2, 0);
    // Without the model (or its collision shape) the radius comes from the
    // model's vertices, or the default.
    if (model && root->collision) root->radius = root->collision->size;
    else dunComputeModelRadius(root);
    sim->radius = root->radius;

    if (!sim->shipInfo) {
        sim->shipInfo = dunAllocShipInfo();
        sim->flight = &sim->shipInfo->current;
    }
    ShipInfo *info = sim->shipInfo;
    info->typeCode = 4;
    info->wreckWords[0] = 3;
    info->wreckWords[1] = 0;
    dunCall(dunScript().defaultShipClassSetup, wreck, "Debris");
    info->className = "Body";
    info->name = "CNV-301";
    dunInitFlightParams(&info->current, 10.0f, 10.0f, 0, 0, 0, 0, 0, 200000.0f);

    dunCall(dunGui().playerShipLost);
    gWorldObjectsState.dunPlayerShip = wreck;
    gWorldObjectsState.dunControlledObject = wreck;
    dunCall(dunGui().followWreck, wreck);
    dunCall(dunPresent().eventCamera, wreck, nullptr, 5);
    gWorldObjectsState.dunPlayerDestroyed = 1;
    gWorldSharedState.dunMissionSuccess = 0;
    gWorldSharedState.dunMissionEndCountdown = 1000;
    gWorldSharedState.dunMissionEndWord = 0;
    dunCall(dunScript().clearDialogue);
    gCoreState.frame.dunTimeScale = 1.0f;
    if (ship && ship->avatar && ship->avatar->engineSound && ship->avatar->engineSound->slot)
        SoundSetVolume(ship->avatar->engineSound->slot, -10000);
    return wreck;
}
