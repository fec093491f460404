// Collision shapes as the model loaders fill them, from arbitrary bytes: part
// trees with their flags, offsets and radii, hull points (with a point count
// that may say anything), bounds and hit-box lists, on objects placed and
// turned by the input, each with a contact handler of the input's choice.
// The collision pass, the ray and aim queries and the messages the contacts
// post then run over them: nothing may crash or hang.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/core_state.h"
#include "core/frame.h"
#include "fuzz_files.h"
#include "world/damage/contact.h"
#include "world/damage/msghandler.h"
#include "world/flight/collision.h"
#include "world/flight/rays.h"
#include "world/flight/step.h"
#include "world/objects/messages.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/objects/pools.h"
#include "world/world_state.h"

namespace {

// Pulls values off the front of the input; once the bytes run out every read yields zero, so the
// readers below may ask for as much as they like and a short input just leaves the remaining
// fields zeroed.
struct Reader {
    const uint8_t *p;
    size_t n;
    uint8_t U8() {
        if (!n) return 0;
        --n;
        return *p++;
    }
    uint32_t U32() {
        uint32_t v = 0;
        // Little-endian: the bytes 01 02 03 04 give 0x04030201.
        for (int i = 0; i < 4; ++i) v |= uint32_t(U8()) << (8 * i);
        return v;
    }
    float F32() {
        const uint32_t bits = U32();
        float f;
        // The bits are copied as they are, so NaNs, infinities and denormals reach the collision
        // code unchanged.
        std::memcpy(&f, &bits, 4);
        return f;
    }
    Vec3 V3() {
        const float x = F32(), y = F32();
        return {x, y, F32()};
    }
};

// Entry 0 leaves an object with no contact handler; readObject picks an entry by an input byte
// modulo the 13 entries, so byte 14 picks dunCollideShips.
const ContactHandler kHandlers[] = {
    nullptr,
    dunCollideShips,
    dunContactBounce,
    dunContactPlasmaBall,
    dunContactProjectile,
    dunContactGravityBody,
    dunContactLogBody,
    dunContactScripted,
    dunContactImpact,
    dunContactEffect,
    dunContactExplode,
    dunContactDestroy,
    dunDestroyOnContact,
};

// Gives a part a collision model: hull points, bounds, then a chain of hit boxes.
void readShape(Reader &in, TDP *node) {
    CollisionModel *m = dunAllocCollisionModel();
    m->size = in.F32();
    m->pointCount = int8_t(in.U8());
    // The stored count stays as read, signed, so it may claim anything from -128 to 127; only up
    // to 16 points are filled. Byte 0xC8 stores -56 and reads no points; byte 40 reads 16.
    const int points = m->pointCount < 0 ? 0 : m->pointCount > 16 ? 16 : m->pointCount;
    for (int i = 0; i < points; ++i) {
        m->points[i] = in.V3();
        m->pointMasks[i] = in.U32();
    }
    m->boundsLower = in.V3();
    m->boundsUpper = in.V3();
    // From 0 to 8 boxes.
    const int boxes = in.U8() % 9;
    // Each box is appended at the end through this pointer, so the list keeps input order; calloc
    // zeroes next, so the last box ends the list.
    HitBox **tail = &m->boxes;
    for (int i = 0; i < boxes; ++i) {
        auto *b = static_cast<HitBox *>(std::calloc(1, sizeof(HitBox)));
        b->upper = in.V3();
        b->lower = in.V3();
        b->flags = in.U32();
        *tail = b;
        tail = &b->next;
    }
    node->collision = m;
}

// The kind byte chooses by bits: bit 0 links with RecordsNearest, bit 1 calls
// dunMoveNextToCurrent, bit 2 gives ship info.
SceneItem *readObject(Reader &in) {
    const uint8_t kind = in.U8();
    SceneItem *it = dunCreateSceneItem();
    dunLinkSceneItem(it, (kind & 1) ? SceneFlag::RecordsNearest : 0);
    if (kind & 2) dunMoveNextToCurrent(it);
    Sim *sim = dunAttachSim(it, nullptr);
    dunSetMessageHandler(it, dunHandleMessages);
    // Only objects with ship info get a flight pointer, aimed at that ship info's own current
    // block.
    if (kind & 4) {
        sim->shipInfo = dunAllocShipInfo();
        sim->shipInfo->ramMass = int32_t(in.U32());
        sim->shipInfo->ramBonus = int16_t(in.U32());
        sim->shipInfo->hullStrength = int32_t(in.U32());
        sim->flight = &sim->shipInfo->current;
    }
    // The input's flags are ORed in with InUse masked off, so the input can never set that bit.
    sim->flags |= in.U32() & ~SimFlag::InUse;
    it->avatar->flags = in.U32();
    const Vec3 at = in.V3();
    sim->position = {at.x, at.y, at.z};
    // The twelve rotation entries come raw from the input; the translation entries 12 to 14 are
    // then set to the position so matrix and position agree.
    for (int i = 0; i < 12; ++i) sim->matrix.m[i] = in.F32();
    sim->matrix.m[12] = at.x, sim->matrix.m[13] = at.y, sim->matrix.m[14] = at.z;
    it->avatar->position = sim->position;
    sim->velocity = in.V3();
    sim->radius = in.F32();
    sim->mass = in.F32();
    it->avatar->rayLength = in.F32();
    it->avatar->collisionPriority = int8_t(in.U8());
    // One input byte chooses the handler, with the table size as modulus.
    it->avatar->contactHandler = kHandlers[in.U8() % (sizeof kHandlers / sizeof kHandlers[0])];
    // A tree: every new part hangs as the child or the next sibling of an
    // earlier one, so the links can never loop.
    TDP *nodes[8];
    // Between 1 and 8 parts.
    const int count = 1 + in.U8() % 8;
    for (int i = 0; i < count; ++i) {
        const uint8_t link = in.U8();
        // The first part becomes the object's root; each later part is reachable only through the
        // link made just below.
        TDP *n = i == 0 ? dunAttachTDP(it) : dunNewTDP();
        n->owner = it;
        if (i > 0) {
            // link % i picks an earlier part: link 0x85 at i = 3 gives 133 % 3 = 1, so part 1; bit
            // 0x80 is set, so the new part is spliced in as part 1's next sibling, ahead of its
            // old one.
            TDP *at = nodes[link % i];
            if (link & 0x80) {
                n->sibling = at->sibling;
                at->sibling = n;
            } else {
                n->sibling = at->child;
                at->child = n;
            }
        }
        // The ownership and Particle bits are masked out of the input's flags and InUse is forced
        // on.
        n->flags = (in.U32() & ~(TDPFlag::OwnsModel | TDPFlag::OwnsMaterial | TDPFlag::Particle)) | TDPFlag::InUse;
        n->offset = in.V3();
        // The offset is mirrored into the local matrix's translation.
        n->local.m[12] = n->offset.x, n->local.m[13] = n->offset.y, n->local.m[14] = n->offset.z;
        n->radius = in.F32();
        n->viewPosition.z = in.F32();
        if (in.U8() & 1) readShape(in, n);
        nodes[i] = n;
    }
    // Transforms first, then the object radius that is computed over them.
    dunUpdateNodeTransforms(it);
    dunComputeObjectRadius(it);
    return it;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzzfiles::EnterDataRoot();
    // The message system is set up once per process; the world is reset for every input.
    static bool started = false;
    if (!started) {
        started = true;
        dunMsgInit();
    }
    dunResetWorld();
    // A fixed clock and frame step, so each input runs the same frames.
    gCoreState.frame.dunGameClock = 1000;
    gCoreState.frame.dunFrameCounter = 1;
    gCoreState.frame.dunFrameStep = 10;
    gCoreState.frame.dunFrameSeconds = 0.1f;
    Reader in{data, size};
    SceneItem *objects[4];
    for (SceneItem *&it : objects) it = readObject(in);
    gWorldObjectsState.dunPlayerShip = objects[0];
    // Any of the four objects by the low two bits, so it may also be the player ship.
    gWorldObjectsState.dunControlledObject = objects[in.U8() & 3];
    // EnterDataRoot installs a hook that throws Fatal on fatal errors, so a pool running out
    // unwinds to here.
    try {
        // Two frames: collide, advance the clock, deliver the messages the contacts posted, end
        // the frame.
        for (int step = 0; step < 2; ++step) {
            dunResetFrameFlags();
            dunCollisionPass();
            gCoreState.frame.dunGameClock += 4;
            dunRunMessageHandlers();
            dunMsgEndFrame();
        }
        SceneItem *head = dunSceneListHead();
        // The scene list is circular around its head, so the walk ends on returning to it.
        for (SceneItem *a = head->next; a != head; a = a->next) {
            float distance;
            dunRayHitsObject(a, nullptr, in.U32(), in.U32(), &distance, nullptr);
            for (SceneItem *b = head->next; b != head; b = b->next) {
                // Self pairs and objects without a root part are skipped.
                if (a == b || !a->avatar->root || !b->avatar->root) continue;
                Vec3 point;
                dunRayHitsNode(a, b->avatar->root, &point);
                dunCollideTrees(a->avatar->root, b->avatar->root);
            }
        }
        dunFindObjectByFlags(in.U32(), in.U32(), in.F32(), in.F32(), in.F32(), in.F32());
        // Only while object 1 is still in use; it spawns from the root's first child if there is
        // one, else from the root.
        if (objects[1]->flags & SceneFlag::InUse && objects[1]->avatar->root)
            dunSpawnScene(objects[1],
                          objects[1]->avatar->root->child ? objects[1]->avatar->root->child : objects[1]->avatar->root);
        dunRefreshAllModelRadii();
        dunRefreshSceneTransforms();
    } catch (const fuzzfiles::Fatal &) {
        // The pools' and the buffer's own limits: a clean stop.
    }
    // Cleared so that no global refers to this input's objects after it returns.
    gWorldObjectsState.dunPlayerShip = gWorldObjectsState.dunControlledObject = nullptr;
    return 0;
}
