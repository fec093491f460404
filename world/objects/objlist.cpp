/*
 * Keeps the world's objects in two circular doubly linked rings with sentinel heads, the scene
 * ring and the parked ring, and builds each object's tree of TDP nodes out of the pools. The ring
 * helpers count every link change in dunSceneListChanges, and the public calls run ensureRings
 * first, so a zeroed head becomes an empty ring before it is used. dunCurrentItem marks an
 * insertion point: plain links go before it, while Appended objects go to the tail and may become
 * it. Parking takes an object out of the scene, shifts it and drops its actors. Translating adds
 * the actors back and links it again. Deletion walks node trees and releases their display
 * resources through the presentation service.
 */
#include "world/objects/objlist.h"

#include "RES/res_state.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "RES/store/resman.h"
#include "RES/util.h"
#include "RES/vecmath.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "core/log.h"
#include "platform/sound.h"
#include "world/mission_state.h"
#include "world/objects/eventhooks.h"
#include "world/objects/messages.h"
#include "world/objects/objects_state.h"
#include "world/objects/pools.h"
#include "world/objroutines.h"
#include "world/services.h"
#include "world/shared_state.h"

const float dunKillValues[kKillValueCount] = {7.5f, 4.5f, 5.0f, 0.0f, 3.0f, 5.0f, 6.0f, 1.0f, 1.0f, 5.5f,
                                              0.0f, 0.0f, 0.0f, 3.0f, 6.5f, 4.0f, 0.0f, 0.0f, 0.0f, 0.0f};

namespace {

// A ring holding only its head points both links at the head. It counts as a change because any
// walker's copy of the order is now stale.
void emptyRing(SceneItem *head) {
    ++gWorldObjectsState.dunSceneListChanges;
    head->next = head;
    head->prev = head;
}

// Splices only when both links are set, so an object in no ring just stays unlinked. The links are
// nulled afterwards, and inRing relies on that to reject an object that is in no ring.
void unlink(SceneItem *item) {
    ++gWorldObjectsState.dunSceneListChanges;
    if (item->next && item->prev) {
        item->prev->next = item->next;
        item->next->prev = item->prev;
    }
    item->next = nullptr;
    item->prev = nullptr;
}

// pos must already be in a ring. When pos is a head, the item lands at that ring's tail: head,A,B
// plus C before head gives head,A,B,C.
void insertBefore(SceneItem *pos, SceneItem *item) {
    ++gWorldObjectsState.dunSceneListChanges;
    item->next = pos;
    item->prev = pos->prev;
    pos->prev->next = item;
    pos->prev = item;
}

// A head with a null next is one of the zero records a fresh state has. The current item defaults
// to the scene head, which makes plain links land at the tail.
void ensureRings() {
    if (!gWorldObjectsState.sceneHead.next) emptyRing(&gWorldObjectsState.sceneHead);
    if (!gWorldObjectsState.parkedHead.next) emptyRing(&gWorldObjectsState.parkedHead);
    if (!gWorldObjectsState.dunCurrentItem) gWorldObjectsState.dunCurrentItem = &gWorldObjectsState.sceneHead;
}

bool inRing(const SceneItem *head, const SceneItem *item) {
    // Every member of a ring has a successor (the rings are made and unmade
    // only here, and an object leaves one with none): an object without one,
    // as each shot is when it is fired, needs no walk of the whole list.
    if (!item || (item != head && !item->next)) return false;
    // The guard caps the walk at kMaxSceneItems+1 steps, so a ring that never returns to its head
    // ends with false.
    int guard = 0;
    for (const SceneItem *it = head->next; it && it != head && guard <= kMaxSceneItems; it = it->next, ++guard)
        if (it == item) return true;
    return false;
}

// The offset and the local matrix get the same translation. The owner is passed down from the
// parent, so a whole tree shares one owner.
TDP *newNodeAt(void *model, float x, float y, float z, SceneItem *owner) {
    TDP *n = dunNewTDP();
    n->offset = {x, y, z};
    MatTranslate(x, y, z, n->local);
    n->model = model;
    n->owner = owner;
    return n;
}

// Each link is read before its node is freed, because the memory is gone afterwards.
void freeChannels(TDP *node) {
    NodeChannel *c = node->channels;
    while (c) {
        NodeChannel *next = c->next;
        std::free(c);
        c = next;
    }
    node->channels = nullptr;
}

// The display resources of one node, as deletion releases them.
void releaseNode(TDP *node) {
    // A particle node frees its system's extras and clears the system's low flag bit. Its actor is
    // removed whether or not HasActor was set.
    if (node->flags & TDPFlag::Particle) {
        auto *ps = static_cast<ParticleSystem *>(node->particleOrMaterial);
        if (ps) {
            dunFree(ps->extras);
            ps->extras = nullptr;
            ps->flags &= ~1u;
        }
        node->flags &= ~TDPFlag::HasActor;
        dunCall(dunPresent().removeActor, node);
    } else if (node->flags & TDPFlag::HasActor) {
        // The model is freed only when the node owns it; otherwise only the actor goes.
        if (node->flags & TDPFlag::OwnsModel) dunCall(dunPresent().removeAndFreeNodeModel, node);
        dunCall(dunPresent().removeActor, node);
    }
    if (node->flags & TDPFlag::OwnsMaterial) dunCall(dunPresent().removeAndFreeNodeMaterial, node);
    // Channels are heap nodes of this node alone; they go with it.
    freeChannels(node);
    // dunReleaseTree stops at nodes without InUse, so a released node's links are not followed
    // again.
    node->flags &= ~TDPFlag::InUse;
}

// What the per-frame re-centring of the world needs of the object list.
bool recentrePlayer(Vec3d *position, bool *fastDrive) {
    // With no player ship, or one without a sim, this gives false and leaves both outputs
    // untouched.
    if (!gWorldObjectsState.dunPlayerShip || !gWorldObjectsState.dunPlayerShip->sim) return false;
    *position = gWorldObjectsState.dunPlayerShip->sim->position;
    *fastDrive = (gWorldObjectsState.dunPlayerShip->sim->flags & SimFlag::Lds) != 0;
    return true;
}

void recentreEach(void (*visit)(WorldPositionRef object, void *context), void *context) {
    for (SceneItem *it = gWorldObjectsState.sceneHead.next, *next; it && it != &gWorldObjectsState.sceneHead;
         it = next) {
        // The successor is read before the visit, so the walk does not depend on the visited
        // object's links afterwards.
        next = it->next;
        if (it->sim)
            visit(WorldPositionRef{&it->sim->position, reinterpret_cast<Vec3 *>(&it->sim->matrix.m[12])}, context);
    }
}

void shiftHud(float dx, float dy, float dz) { dunCall(dunHud().shiftPositions, dx, dy, dz); }

// dunEmptyObjectLists installs these hooks through WorldSetRecentreHooks.
const WorldRecentreHooks recentreHooks = {
    .playerPosition = recentrePlayer, .forEachObject = recentreEach, .shiftHud = shiftHud};

}  // namespace

void dunFreeRoundFlights() {
    // Frees the chain from its head and leaves roundFlights null.
    while (gWorldObjectsState.roundFlights) {
        RoundFlight *next = gWorldObjectsState.roundFlights->next;
        std::free(gWorldObjectsState.roundFlights);
        gWorldObjectsState.roundFlights = next;
    }
}

SceneItem *dunSceneListHead() {
    ensureRings();
    return &gWorldObjectsState.sceneHead;
}

SceneItem *dunParkedListHead() {
    ensureRings();
    return &gWorldObjectsState.parkedHead;
}

bool dunIsInSceneList(const SceneItem *item) {
    ensureRings();
    return inRing(&gWorldObjectsState.sceneHead, item);
}

SceneItem *dunNextObjectWithFlags(SceneItem *item, uint32_t mask) {
    ensureRings();
    if (!item) return nullptr;
    // Walks from the item's successor to the scene head. It matches only objects with an avatar
    // whose flags hold every bit of mask, so a mask of 0 matches any object with an avatar.
    for (SceneItem *it = item->next; it && it != &gWorldObjectsState.sceneHead; it = it->next)
        if (it->avatar && (it->avatar->flags & mask) == mask) return it;
    return nullptr;
}

SceneItem *dunFirstObjectWithFlags(uint32_t mask) { return dunNextObjectWithFlags(dunSceneListHead(), mask); }

SceneItem *dunLinkSceneItem(SceneItem *item, uint32_t flags) {
    ensureRings();
    // An object already in the scene comes back unchanged and gets none of the flags.
    if (!item || inRing(&gWorldObjectsState.sceneHead, item)) return item;
    item->flags |= flags;
    if (item->flags & SceneFlag::Appended) {
        insertBefore(&gWorldObjectsState.sceneHead, item);
        if (gWorldObjectsState.dunCurrentItem == &gWorldObjectsState.sceneHead)
            gWorldObjectsState.dunCurrentItem = item;
    } else {
        // Without Appended, the object goes just before the current item: head,A,B with B current,
        // plus C, gives head,A,C,B.
        insertBefore(gWorldObjectsState.dunCurrentItem, item);
    }
    dunCheckSceneList();
    return item;
}

void dunMoveNextToCurrent(SceneItem *item) {
    ensureRings();
    // The current item moves on before the unlink, so it never points at an object out of the
    // ring.
    if (gWorldObjectsState.dunCurrentItem == item) gWorldObjectsState.dunCurrentItem = item->next;
    unlink(item);
    item->flags |= SceneFlag::Appended;
    if (gWorldObjectsState.dunCurrentItem == &gWorldObjectsState.sceneHead) {
        insertBefore(&gWorldObjectsState.sceneHead, item);
        gWorldObjectsState.dunCurrentItem = item;
    } else {
        // The object lands right after the current item. In the other branch the current item is
        // the head, so the object goes to the tail and becomes the current item.
        insertBefore(gWorldObjectsState.dunCurrentItem->next, item);
    }
    dunCheckSceneList();
}

void dunMoveToFront(SceneItem *item) {
    ensureRings();
    // Appended objects and the object already first keep their places.
    if ((item->flags & SceneFlag::Appended) || gWorldObjectsState.sceneHead.next == item) return;
    unlink(item);
    insertBefore(gWorldObjectsState.sceneHead.next, item);
    dunCheckSceneList();
}

bool dunCheckSceneList() {
    // Rings that have not been made yet count as intact.
    if (!gWorldObjectsState.sceneHead.next) return true;
    // A ring that never comes back to the head is as broken as a null link.
    int steps = 0;
    for (SceneItem *it = gWorldObjectsState.sceneHead.next; it != &gWorldObjectsState.sceneHead; it = it->next) {
        // More than kMaxSceneItems+1 steps means the ring loops without reaching the head.
        if (!it || ++steps > kMaxSceneItems + 1) {
            dunFatalError("SceneList has lost its integrity");
        }
    }
    return true;
}

void dunReleaseTreeActors(TDP *node) {
    // Releases the actors bottom-up through child subtrees and sibling chains and nulls each
    // node's actor. The flags stay as they were, so addActors can add the actors back.
    if (!node) return;
    dunReleaseTreeActors(node->child);
    dunReleaseTreeActors(node->sibling);
    if (node->actor) dunCall(dunPresent().removeActor, node);
    node->actor = nullptr;
}

void dunParkSceneItem(SceneItem *item, double dx, double dy, double dz) {
    ensureRings();
    // The current item is advanced first, for the same reason as in dunMoveNextToCurrent.
    if (gWorldObjectsState.dunCurrentItem == item) gWorldObjectsState.dunCurrentItem = item->next;
    if (item->sim) {
        // Only the double position moves here; the matrix keeps its old translation until
        // dunTranslateSceneItem rewrites it.
        item->sim->position.x -= dx;
        item->sim->position.y -= dy;
        item->sim->position.z -= dz;
    }
    unlink(item);
    if (item->avatar) dunReleaseTreeActors(item->avatar->root);
    // Parked objects go to the parked ring's tail, and the scene list check is skipped.
    insertBefore(&gWorldObjectsState.parkedHead, item);
}

namespace {
void addActors(TDP *node) {
    if (!node) return;
    addActors(node->child);
    addActors(node->sibling);
    // Only HasActor nodes are added. Particle nodes add their system with 1; other nodes add their
    // model with 0.
    if (node->flags & TDPFlag::HasActor) {
        if (node->flags & TDPFlag::Particle) dunCall(dunPresent().addToScene, node, node->particleOrMaterial, 1, 0);
        else dunCall(dunPresent().addToScene, node, node->model, 0, 0);
    }
}
}  // namespace

void dunTranslateSceneItem(SceneItem *item, double dx, double dy, double dz) {
    ensureRings();
    if (Sim *s = item->sim) {
        s->position.x += dx;
        s->position.y += dy;
        s->position.z += dz;
        // The matrix translation column is refreshed from the double position. Parking with
        // (dx,dy,dz) and then translating by the same values brings the position back.
        s->matrix.m[12] = float(s->position.x);
        s->matrix.m[13] = float(s->position.y);
        s->matrix.m[14] = float(s->position.z);
    }
    if (gWorldObjectsState.dunCurrentItem == item) gWorldObjectsState.dunCurrentItem = item->next;
    // The object leaves whichever ring holds it, parked or scene. It is then relinked with no new
    // flags, so its own Appended flag decides where it goes.
    unlink(item);
    if (item->avatar) addActors(item->avatar->root);
    dunLinkSceneItem(item, 0);
}

// ---------------------------------------------------------------------------
// Creation

SceneItem *dunCreateSceneItem() {
    SceneItem *item = dunAllocSceneItem();
    if (!item) {
        dunFatalError("No more SceneItems left");
    }
    Avatar *avatar = dunAllocAvatar();
    if (!avatar) {
        // The item's InUse flag is cleared before the fatal error, so the item record is not left
        // marked in use without an avatar.
        item->flags &= ~SceneFlag::InUse;
        dunFatalError("No more Avatars left");
    }
    item->avatar = avatar;
    return item;
}

Sim *dunAttachSim(SceneItem *item, SimulatorRoutine simulator) {
    Sim *sim = dunAllocSim();
    if (!sim) dunFatalError("No more Sims left");
    // The clock is truncated to 32 bits. The identity matrix puts a new sim at the origin until
    // its position is set.
    sim->timeStamp = uint32_t(gCoreState.frame.dunGameClock);
    sim->weaponCount = 0;
    sim->weapons = nullptr;
    sim->componentCount = 0;
    sim->components = nullptr;
    MatIdentity(sim->matrix);
    item->sim = sim;
    item->simulator = simulator;
    return sim;
}

void dunSetControlRoutine(SceneItem *item, ControlRoutine routine) { item->control = routine; }

void dunSetDrawRoutines(SceneItem *item, ModelUpdateRoutine modelUpdate, PresentationRoutine presentation) {
    item->avatar->modelUpdate = modelUpdate;
    item->avatar->presentation = presentation;
}

uint32_t dunSetMessageHandler(SceneItem *item, MessageHandler handler) {
    item->messageHandler = handler;
    // A second handler must not leave the first receiver allocated.
    if (dunMsgIsReceiver(item->receiverId)) dunMsgFreeReceiver(item->receiverId);
    // Every call takes a fresh receiver id, and the item keeps it.
    item->receiverId = dunMsgNewReceiver();
    return item->receiverId;
}

TDP *dunNewTDP() {
    TDP *node = dunAllocTDP();
    if (!node) dunFatalError("No more TDPs left");
    MatIdentity(node->local);
    node->actor = nullptr;
    // New nodes start with no actor, the presentation's syncActor routine, InUse and Collidable
    // flags, and a white colour.
    node->routine = dunPresent().syncActor;
    node->flags = TDPFlag::InUse | TDPFlag::Collidable;
    node->colour[0] = node->colour[1] = node->colour[2] = 255;
    return node;
}

TDP *dunAttachTDP(SceneItem *item) {
    TDP *node = dunNewTDP();
    node->owner = item;
    // The new node replaces the root; the previous root is not released here.
    item->avatar->root = node;
    return node;
}

TDP *dunAddChildTDP(TDP *parent, void *model, float x, float y, float z) {
    TDP *n = newNodeAt(model, x, y, z, parent->owner);
    // The new node becomes the last child: with children A,B, the new child n gives A,B,n.
    if (!parent->child) {
        parent->child = n;
    } else {
        TDP *last = parent->child;
        while (last->sibling) last = last->sibling;
        last->sibling = n;
    }
    return n;
}

TDP *dunAddSiblingTDP(TDP *node, void *model, float x, float y, float z) {
    TDP *n = newNodeAt(model, x, y, z, node->owner);
    // The new node takes the sibling link; the old sibling chain follows it
    // rather than being lost with its pool records.
    n->sibling = node->sibling;
    node->sibling = n;
    return n;
}

TDP *dunAppendTDP(TDP *node, void *model, float x, float y, float z) {
    // Either way the new node ends up as the node's last child.
    if (node->child) {
        TDP *last = node->child;
        while (last->sibling) last = last->sibling;
        return dunAddSiblingTDP(last, model, x, y, z);
    }
    return dunAddChildTDP(node, model, x, y, z);
}

void dunScaleShipPerformance(SceneItem *item) {
    if (!item || item == gWorldObjectsState.dunPlayerShip || !item->sim || !item->sim->shipInfo) return;
    ShipInfo *s = item->sim->shipInfo;
    const double level = s->skill;
    // Example: skill 80 gives 1+30/150=1.2, skill 20 gives 1-30/200=0.85, and skill 50 gives 1.
    // Current values are always computed from nominal ones, so repeated calls do not compound.
    const double factor = level >= 50 ? 1.0 + (level - 50.0) / 150.0 : 1.0 + (level - 50.0) / 200.0;
    s->current.p1 = float(s->nominal.p1 * factor);
    for (int i = 0; i < 3; ++i) {
        s->current.turnRates[i] = float(s->nominal.turnRates[i] * factor);
        s->current.workRates[i] = float(s->nominal.workRates[i] * factor);
    }
}

// ---------------------------------------------------------------------------
// Trees and queries

int CountNodeInTree(const TDP *root, const TDP *node) {
    // Counts how often node is reached from root through child links and sibling chains, which is
    // 1 or 0 in a proper tree. Root's own siblings are searched too.
    if (!root) return 0;
    if (root == node) return 1;
    return CountNodeInTree(root->child, node) + CountNodeInTree(root->sibling, node);
}

TDP *FindNodeById(SceneItem *item, TDP *node, TDP ***slot) {
    if (slot) *slot = nullptr;
    // Without a tree, or when node is the root itself, this gives null and leaves the slot null.
    if (!item || !item->avatar || !item->avatar->root || item->avatar->root == node) return nullptr;
    return TreeFindLinkSlotOf<TDP, &TDP::child, &TDP::sibling>(nullptr, item->avatar->root, node, slot);
}

double ObjectDistance(const SceneItem *a, const SceneItem *b, Vec3 *difference) {
    // Uses the sim's matrix when there is one, otherwise the avatar's. The difference is a's
    // translation minus b's.
    const float *ma = a->sim ? a->sim->matrix.m : a->avatar->matrix.m;
    const float *mb = b->sim ? b->sim->matrix.m : b->avatar->matrix.m;
    Vec3 d = {ma[12] - mb[12], ma[13] - mb[13], ma[14] - mb[14]};
    if (difference) *difference = d;
    return VecLength(d);
}

void dunComputeModelRadius(TDP *node) {
    // Particle, joint and view nodes keep their radius. A node without a model gets 13.
    if (!node || (node->flags & (TDPFlag::Particle | TDPFlag::Joint | TDPFlag::ViewNode))) return;
    if (!node->model) {
        node->radius = 13.0f;
        return;
    }
    float best = 0.0f;
    Vec3 v;
    // Takes the largest approximate vertex length until modelVertex reports no more vertices, so a
    // model without vertices gets radius 0.
    for (int i = 0; dunCall(dunPresent().modelVertex, node->model, i, &v); ++i) {
        float len = VecLengthApprox(v);
        if (len > best) best = len;
    }
    node->radius = best;
}

void dunDetachNode(TDP *node) {
    if (!node || !node->owner || !node->owner->avatar) return;
    SceneItem *owner = node->owner;
    TDP **link = nullptr;
    // The link is either the avatar's root slot or the parent's child or sibling slot that points
    // at the node.
    if (owner->avatar->root == node) link = &owner->avatar->root;
    else FindNodeById(owner, node, &link);
    TDP *replacement;
    if (node->child && node->sibling) {
        // With both a child and a sibling there is only one slot to fill, so a non-collidable
        // Joint node carries both.
        replacement = dunNewTDP();
        replacement->flags = (replacement->flags | TDPFlag::Joint) & ~TDPFlag::Collidable;
        replacement->owner = owner;
        replacement->child = node->child;
        replacement->sibling = node->sibling;
    } else if (!node->child) {
        // A leaf's sibling may be null, in which case the slot is simply emptied.
        replacement = node->sibling;
    } else {
        replacement = node->child;
    }
    // When the node is not in its owner's tree, no slot is found and the tree stays as it was, but
    // the node is still released.
    if (link) *link = replacement;
    // The links are cleared so the released node no longer points into the live tree.
    node->child = nullptr;
    node->sibling = nullptr;
    releaseNode(node);
}

// ---------------------------------------------------------------------------
// Deletion

void dunReleaseTree(SceneItem *item, TDP *node) {
    // A free node's links are not to be trusted; a node of another owner
    // stays, but the walk goes on below it.
    if (!node || !(node->flags & TDPFlag::InUse)) return;
    // Children and siblings are released before the node itself. Nodes of another owner are walked
    // but kept.
    dunReleaseTree(item, node->child);
    dunReleaseTree(item, node->sibling);
    if (node->owner == item) releaseNode(node);
}

// Only the rings are reset; the objects that were in them are not released here.
void dunEmptyObjectLists() {
    emptyRing(&gWorldObjectsState.sceneHead);
    emptyRing(&gWorldObjectsState.parkedHead);
    gWorldObjectsState.dunCurrentItem = &gWorldObjectsState.sceneHead;
    WorldSetRecentreHooks(&recentreHooks);
    gWorldObjectsState.dunPlayerShip = nullptr;
    gWorldObjectsState.dunControlledObject = nullptr;
    gWorldObjectsState.dunDeletedObjectCount = 0;
    gWorldObjectsState.dunPlayerDestroyed = 0;
    gWorldObjectsState.dunLastPlasmaBall = nullptr;
    gWorldObjectsState.dunProtectedObject = nullptr;
}

// A bare unlink: the current item is not touched and no list check runs.
void dunUnlinkSceneItem(SceneItem *item) { unlink(item); }

bool dunCheckFloat(float value) {
    // These are the two quiet-NaN patterns; real infinities pass.
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    // Any other bit pattern passes, and the function then gives true.
    if (bits == 0xFFC00000u) dunFatalError("Infinity Error -");
    if (bits == 0x7FC00000u) dunFatalError("Infinity Error +");
    return true;
}
