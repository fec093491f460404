/*
 * Builds station pieces and links them. dunBuildCommandSection splits the player's ship into two
 * objects. The old object keeps flying under the AI with the hull model. A new scene item gets the
 * command-section model, the Com Module set-up, nav lights and a docking port, and takes over the
 * player-ship and controlled-object slots, the cameras and the HUD record. Both models are cached
 * in the universe state until dunResetStations clears them. The link functions set partner,
 * carrier and follow pointers, and dunRelayJumpToPartners forwards a jump along an object's
 * docking-port chain.
 */
#include "world/universe/stations.h"

#include <cstring>

#include "core/bytes.h"
#include "core/core_state.h"
#include "core/options.h"
#include "world/damage/contact.h"
#include "world/damage/msghandler.h"
#include "world/flight/collision.h"
#include "world/flight/docking.h"
#include "world/flight/flight.h"
#include "world/flight/step.h"
#include "world/objects/handle.h"
#include "world/objects/messages.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/objects/pools.h"
#include "world/objroutines.h"
#include "world/records.h"
#include "world/services.h"
#include "world/universe/sound_place.h"
#include "world/universe/universe_state.h"

namespace {

// The two models are loaded once and kept for every later build.
void *keptModel(const char *name, void **slot) {
    // The model is loaded on first use only. A load that returns null leaves the slot empty, so it
    // is tried again on the next build.
    if (!*slot) *slot = dunCall(dunPresent().loadModel, name);
    return *slot;
}

void postReleased(SceneItem *item, SceneItem *other) {
    uint8_t payload[4];
    dunPayloadPutU32(payload, 0, dunHandleOf(other));
    // Posted from the item to its own receiver after 500, with the other object's handle as the
    // four-byte payload.
    dunMsgPost(item->receiverId, item->receiverId, 500, MsgPartnerReleased, 4, payload);
}

void navLights(SceneItem *c) {
    struct Light {
        Vec3 at;
        float size;
        uint32_t flags;
    };
    static const Light kSoftware[] = {{{-9.05f, 0.0f, -15.0f}, 0.25f, 6}, {{9.05f, 0.0f, -15.0f}, 0.25f, 6}};
    static const Light kCard[] = {{{-9.05f, 0.0f, -13.8f}, 0.15f, 6},
                                  {{-9.05f, 0.0f, -20.8f}, 0.001f, 0x80103},
                                  {{9.05f, 0.0f, -13.8f}, 0.15f, 6},
                                  {{9.05f, 0.0f, -20.8f}, 0.001f, 0x80103}};
    // The count chosen below must match the length of the table chosen here.
    const Light *lights = gCoreState.options.CardMode ? kCard : kSoftware;
    const int count = gCoreState.options.CardMode ? 4 : 2;
    for (int i = 0; i < count; ++i)
        dunCall(dunPresent().addNavLight, c, &lights[i].at, lights[i].size, int32_t(lights[i].flags), 80, 0, 0);
}

}  // namespace

void dunBuildCommandSection() {
    SceneItem *h = gWorldObjectsState.dunPlayerShip;
    // Only a complete ship (type code 0) splits. The new player ship gets type code 2, so calling
    // this again on it returns here.
    if (!h || !h->sim || !h->sim->shipInfo || h->sim->shipInfo->typeCode != 0 || !h->avatar) return;
    const WorldPresentHooks &present = dunPresent();
    // The model is captured before setObjectModel replaces it, so the hull's port 2 can receive it
    // further down.
    void *formerModel = h->avatar->root ? h->avatar->root->model : nullptr;
    SceneItem *c = dunCreateSceneItem();
    dunLinkSceneItem(c, 0);

    h->control = dunAi().think;
    h->simulator = dunFlyShip;
    dunCall(present.setObjectModel, h,
            keptModel("vek\\resource\\shapes\\corvasm_sanshead.lwo", &gWorldUniverseState.hullModel));
    // The hull's first AI order depends on its flight mode: mode 1 gets STOP, and every other mode
    // gets NO PROGRAM.
    if (h->sim->flightMode == 1) dunCall(dunAi().setOrder, h, 1, "STOP", 80, 67, nullptr);
    else dunCall(dunAi().setOrder, h, 1, "NO PROGRAM", 1, 64, nullptr);
    dunCall(dunAi().startOrder, h, 1);

    // The section shares the hull's message handler but is steered by the player's control
    // routine.
    dunSetMessageHandler(c, h->messageHandler);
    dunSetControlRoutine(c, dunControlPlayer);
    Sim *s = dunAttachSim(c, dunFlyShip);
    dunSetDrawRoutines(c, dunCopySimToModel, present.presentation);
    TDP *root = dunAttachTDP(c);
    root->model = keptModel("vek\\resource\\shapes\\command_rto.lwo", &gWorldUniverseState.sectionModel);
    root->collision = dunFindCollisionModel(root->model);
    root->flags |= TDPFlag::HasActor;
    dunCall(present.addToScene, root, root->model, 0, 0);
    s->flightMode = h->sim->flightMode;
    c->avatar->contactHandler = dunCollideShips;
    // dunSetupComModule reuses this ship info, because it allocates one only when none exists.
    s->shipInfo = dunAllocShipInfo();
    s->shipInfo->typeCode = 2;
    dunCall(dunAi().setOrder, c, 1, "NO PROGRAM", 1, 63, nullptr);
    dunCall(dunAi().startOrder, c, 1);
    // The model radius is refreshed first, then the node transforms, and only then the object
    // radius that depends on them.
    dunRefreshModelRadius(root);
    dunUpdateNodeTransforms(c);
    dunComputeObjectRadius(c);
    dunSetupComModule(c);

    // The side bits of the avatar and the ship-info side are both copied, so the section stays on
    // the hull's side.
    c->avatar->flags |= h->avatar->flags & AvatarFlag::SideMask;
    s->shipInfo->side = h->sim->shipInfo->side;
    s->mass = 1200.0f;
    s->speed = 0.0f;
    navLights(c);

    // Ahead of the hull by 8000, drawing away at 1000.
    const Sim *hs = h->sim;
    // Elements 8 to 10 of the matrix are the forward axis. For example, forward (0,0,1) with the
    // hull at z=100 puts the section at z=8100 in both the position and the matrix translation,
    // moving 1000 faster along z.
    const Vec3 forward = {hs->matrix.m[8], hs->matrix.m[9], hs->matrix.m[10]};
    s->matrix = hs->matrix;
    s->position = {hs->position.x + forward.x * 8000.0, hs->position.y + forward.y * 8000.0,
                   hs->position.z + forward.z * 8000.0};
    s->matrix.m[12] = hs->matrix.m[12] + forward.x * 8000.0f;
    s->matrix.m[13] = hs->matrix.m[13] + forward.y * 8000.0f;
    s->matrix.m[14] = hs->matrix.m[14] + forward.z * 8000.0f;
    s->velocity = {hs->velocity.x + forward.x * 1000.0f, hs->velocity.y + forward.y * 1000.0f,
                   hs->velocity.z + forward.z * 1000.0f};
    dunAddDockingPort(c, PortFlag::ControlTransfer | PortFlag::Open, 1, 180.0f, 0.0f, 0.0f, 0.0f, -1.0f, -13.0f, 70);

    // The links are mutual, partner and side partner both, and each object is then told it
    // released the other.
    c->avatar->partner = h;
    h->avatar->partner = c;
    c->avatar->sidePartner = h;
    h->avatar->sidePartner = c;
    postReleased(c, h);
    postReleased(h, c);

    // The slots switch first, so the HUD record and the cameras moved next follow the new section.
    gWorldObjectsState.dunPlayerShip = c;
    gWorldObjectsState.dunControlledObject = c;
    dunCall(dunHud().moveHudRecord, h, c);
    dunCall(present.followCameras, c, h);
    // The hull's port 2, if it has one, is opened and given the hull's model from before the
    // split.
    if (DockingPort *port = dunGetDockingPort(h, 2)) {
        port->flags |= PortFlag::Open;
        port->replacement = static_cast<vt_model *>(formerModel);
    }
    SoundPlay(42, 0, 0, 0, 0);
    // The event camera runs only while the hull is slower than 50000.
    if (hs->speed < 50000.0f) dunCall(present.eventCamera, c, h, 1);
    dunCall(dunAi().registerScoreObject, c);
}

// The models are forgotten, not freed, and the next build loads them again.
void dunResetStations() {
    gWorldUniverseState.hullModel = nullptr;
    gWorldUniverseState.sectionModel = nullptr;
}

void dunSetupComModule(SceneItem *o) {
    Sim *s = o->sim;
    // Works on any item that has a sim. It keeps existing ship info and always sets type code 2.
    if (!s) return;
    if (!s->shipInfo) s->shipInfo = dunAllocShipInfo();
    ShipInfo *info = s->shipInfo;
    info->typeCode = 2;
    // flight points into the ship info's current parameters, and nominal keeps a copy of the
    // values just set.
    s->flight = &info->current;
    dunInitFlightParams(&info->current, 7000.0f, 500.0f, 0, 0, 90.0f, 90.0f, 90.0f, 700.0f);
    info->nominal = info->current;
    // Orders and goal are cleared, so the module starts with no program.
    std::memset(info->orders, 0, sizeof info->orders);
    s->goal = nullptr;
    info->ranges[0] = 1.5e7f;
    info->ranges[1] = 1.5e6f;
    info->name = "Com Module";
    info->className = "CMD301";
    o->avatar->flags |= 0x20006;
    o->flags |= SceneFlag::SolarBody;
    o->avatar->contactHandler = dunCollideShips;
    info->hullStrength = 50;
    info->ramMass = 350;
    s->hull = 100;
    // A light beam cannon 1500 ahead of its centre, firing forward over
    // +-15 degrees.
    if (Weapon *w = dunCall(dunAi().createPBCLite, o, 1500.0f, "PBC", 0x41)) s->currentWeapon = w;
}

void dunLinkPartnerObjects(SceneItem *a, SceneItem *b, SceneItem *carrier) {
    carrier->control = dunControlCarrier;
    carrier->simulator = dunSimSpawnedNode;
    carrier->avatar->objectA = a;
    carrier->avatar->objectB = b;
    // The carried objects find their carrier in their first channel word,
    // where their simulator reads it (kept as a handle: the carrier may go).
    for (SceneItem *carried : {a, b}) {
        carried->simulator = dunSimCarried;
        carried->avatar->partner = carrier;
        // The handle is stored as an int32 in channel 0, next to the direct partner pointer.
        carried->avatar->channelValues[0] = int32_t(dunHandleOf(carrier));
    }
}

void dunLinkPartnerObject(SceneItem *a, SceneItem *b) {
    // Only a gets b as side partner; b follows a at a distance of 100000 through its simulator.
    a->avatar->partner = b;
    b->avatar->partner = a;
    a->avatar->sidePartner = b;
    b->simulator = dunSimFollowLinked;
    b->avatar->objectA = a;
    b->avatar->followDistance = 100000;
}

void dunRelayJumpToPartners(SceneItem *item, uint8_t payload[4]) {
    uint32_t number = 0;
    ReadU32Le(BytesOf(payload, 4), 0, &number);
    // The payload is negated before any check. For example, 5 becomes -5 as the u32 0xFFFFFFFB, so
    // the caller's buffer changes even when the item has no ship info.
    dunPayloadPutU32(payload, 0, uint32_t(-int64_t(int32_t(number))));
    if (!item->sim || !item->sim->shipInfo) return;
    for (const DockingPort *p = item->sim->shipInfo->ports; p; p = p->next) {
        // Ports whose partner is missing or no longer in use are skipped.
        if (!p->partner || !(p->partner->flags & SceneFlag::InUse)) continue;
        // One message per live partner, each after 60.
        dunMsgPost(item->receiverId, p->partner->receiverId, 60, MsgJumpDepart, 4, payload);
    }
}
