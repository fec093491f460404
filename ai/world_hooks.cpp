// The AI's side of the world's calls.
#include "ai/brain/brain.h"
#include "ai/combat/combat.h"
#include "ai/combat/contacts.h"
#include "ai/scores/scores.h"
#include "ai/steering/steering.h"
#include "ai/weapons/weapons.h"
#include "world/services.h"

// A mine of a field: it pulls out at intruders within 240,000 and otherwise
// sits still.
void dunai_SetUpMineOrders(SceneItem *mine) {
    // Any null link from the mine to its ship info ends setup with no orders given.
    ShipInfo *info = mine && mine->sim ? mine->sim->shipInfo : nullptr;
    if (!info) return;
    // The slots are reset first, and order 1 is started only after both orders have been named,
    // set and given their state.
    dunai_ResetOrders(info);
    dunai_NameOrder(info, 1, "DismantleIntruders");
    // The last argument, 240000, is the intruder range at which the mine pulls out. This order is
    // judged by dunai_EvalPullOut, while order 2 below uses dunai_EvalDefault.
    dunai_SetOrder(info, 1, 0, 0, 0, 60, dunai_EvalPullOut, 1, 240000);
    dunai_SetOrderState(info, 1, 66, 1, 2, 3);
    dunai_NameOrder(info, 2, "SitOnYerHands");
    dunai_SetOrder(info, 2, 0, 0, 0, 60, dunai_EvalDefault, 30, 0);
    dunai_SetOrderState(info, 2, 62, 4, 16, 1800000);
    // Starting the order takes the mine itself rather than its ship info, so the mine must be the
    // one checked above.
    dunai_StartOrder(mine, 1);
}

// Builds the single table of callbacks through which the world reaches the AI, score, contact,
// weapon and steering code, and hands it to the world. Several entries are small lambdas that
// reshape the world's arguments into the ones the AI functions take.
void dunai_InstallWorldHooks() {
    // Being a static local, the table is built once, on the first call, and its address stays
    // valid for the rest of the process.
    static const WorldAiHooks hooks = {
        .shipHit = dunShipHit,
        .scoreKill = dunScoreKill,
        .scoreSummary = [](SceneItem *item) { return int(dunScoreSummary(0, 0, reinterpret_cast<intptr_t>(item))); },
        .passGroupFlag = dunPassGroupFlag,
        .removeContact = dunRemoveContact,
        .pickTargetFiltered = dunPickTargetAndSubTarget,
        .assignFixedAttack = dunAssignFixedAttack,
        .impactGeometry = dunImpactGeometry,
        .impactFromCollision = dunImpactFromCollision,
        .fireSpecialWeapon = dunFireSpecialWeapon,
        .findScoreRecord = [](uint32_t key) -> const uint32_t * {
            // The world gets a pointer to the matching record's key field, or null when no record
            // has that key.
            const ScoreRecord *r = dunFindScoreRecord(key);
            return r ? &r->key : nullptr;
        },
        .sendRelativePosition = dunSendRelativePosition,
        .sendRelativePosition2 = dunSendRelativePosition2,
        .think = dunai_ThinkShip,
        .updateWeaponsNoOwner = dunUpdateWeaponsNoOwner,
        .setShipTarget = dunSetShipTarget,
        // The world gives no target: the controlled ship fires at its goal.
        .fireWeapon =
            [](SceneItem *ship, Weapon *weapon, float, float) {
                // The two float arguments are dropped. A null ship, or a ship without a sim, gives
                // dunFireWeapon a null goal.
                return int(dunFireWeapon(ship && ship->sim ? ship->sim->goal : nullptr, ship, weapon));
            },
        .setOrder = dunai_SetNamedOrder,
        .startOrder = dunai_StartOrder,
        .flareDecoyMessage = dunFlareDecoyMessage,
        .randomPointOnSubNode = dunRandomPointOnSubNode,
        .steerAlongVector = dunai_SteerAlongVector,
        .steerTowards = dunai_SteerTowards,
        .registerScoreObject = [](SceneItem *item) { dunRegisterScoreObject(item); },
        .createPBCLite = [](SceneItem *item, float ahead, const char *name,
                            int32_t code) { return dunCreatePBCLite(item, 0.0f, 0.0f, ahead, name, uint16_t(code)); },
        .aimsAtSubTarget = dunAimsAtSubTarget,
        .subTargetCentre = dunSubTargetCentre,
        .nearestShipByFlags = [](uint32_t mask,
                                 SceneItem *exclude) { return dunNearestShipByFlags(nullptr, mask, 0, exclude, 0.0f); },
        .selectWaypointTarget = dunSelectWaypointTarget,
        .clearWeapons = dunClearWeapons,
        .clearStepWords = dunClearHeadOnValues,
        .countShipsPerSide = dunCountShipsPerSide,
        .refreshContacts = dunRefreshContacts,
        .placeNearNavPoint = [](SceneItem *item, double *distance, int retry,
                                int) { dunPlaceNearNavPoint(item, distance ? *distance : 0.0, retry != 0); },
        .thinkFree = dunai_ThinkFree,
        .resetContactClock = dunResetContactClock,
        .setUpMineOrders = dunai_SetUpMineOrders,
        .thinkSimple = dunai_ThinkSimple,
    };
    WorldSetAiHooks(&hooks);
}
