/*
 * Zero-filled heap blocks, two random generators, link search in two-link trees and world
 * re-centring. Re-centring works only through the hook table that WorldSetRecentreHooks copies
 * into gRes: the player hook gives the position, the object and HUD hooks move by one delta, and
 * gRes.WorldOriginOffset records the shift.
 */
#include "RES/util.h"

#include <cmath>
#include <cstdlib>

#include "RES/res_state.h"
#include "os/machine/system.h"
#include "os/os.h"

// A zero size asks for one byte, so an empty request still gets a block of its own.
void *dunAlloc(size_t n) { return std::calloc(1, n ? n : 1); }

void dunFree(void *p) { std::free(p); }

uint32_t dunRandom32() {
    // Starts from the stored state plus one. Each round feeds the XOR of bits 31, 6, 4, 2, 1 and 0
    // into the top as the state shifts right, and collects the new low bit; the shift after the
    // last round leaves bit 0 clear.
    uint32_t state = gRes.dunRandomState + 1;
    uint32_t result = 0;
    for (int round = 0; round < 32; ++round) {
        uint32_t bit = ((state >> 31) ^ (state >> 6) ^ (state >> 4) ^ (state >> 2) ^ (state >> 1) ^ state) & 1;
        state = (bit << 31) | (state >> 1);
        result = (result | (state & 1)) << 1;
    }
    gRes.dunRandomState = state;
    return result;
}

int dunRand15() {
    // Seed 1 gives 1 x 214013 + 2531011 = 2745024, whose bits 16-30 are 41.
    gRes.dunRand15State = gRes.dunRand15State * 214013u + 2531011u;
    return static_cast<int>((gRes.dunRand15State >> 16) & 0x7FFF);
}

void dunSeedRand15(uint32_t seed) { gRes.dunRand15State = seed; }

TreeNode *TreeFindLinkSlot(void *context, TreeNode *node, const TreeNode *target, TreeNode ***linkOut) {
    return TreeFindLinkSlotOf<TreeNode, &TreeNode::first, &TreeNode::second>(context, node, target, linkOut);
}

TreeNode *TreeFindLinkingNode(void *context, TreeNode *node, const TreeNode *target, TreeNode ***linkOut) {
    if (node->first == target || node->second == target) return node;
    TreeNode *found = nullptr;
    if (node->first) found = TreeFindLinkSlot(context, node->first, target, linkOut);
    if (!found && node->second) found = TreeFindLinkSlot(context, node->second, target, linkOut);
    return found;
}

namespace {

void ShiftObject(WorldPositionRef object, void *context) {
    const Vec3d &d = *static_cast<const Vec3d *>(context);
    if (object.position) {
        object.position->x += d.x;
        object.position->y += d.y;
        object.position->z += d.z;
    }
    if (object.positionFloat) {
        object.positionFloat->x += static_cast<float>(d.x);
        object.positionFloat->y += static_cast<float>(d.y);
        object.positionFloat->z += static_cast<float>(d.z);
    }
}

}  // namespace

void WorldSetRecentreHooks(const WorldRecentreHooks *hooks) {
    // A null table clears every hook, after which WorldRecentre returns at once.
    gRes.recentreHooks = hooks ? *hooks : WorldRecentreHooks{};
}

void WorldRecentre() {
    if (!gRes.recentreHooks.playerPosition) return;
    Vec3d p{};
    bool fastDrive = false;
    if (!gRes.recentreHooks.playerPosition(&p, &fastDrive)) return;
    double m = fastDrive ? 1e9 : 1e8;
    // fmod keeps the position's sign, so the delta removes whole multiples towards zero: x = 2.5e8
    // with m = 1e8 gives delta -2e8 and leaves 0.5e8, while x = -2.5e8 gives +2e8.
    Vec3d delta{std::fmod(p.x, m) - p.x, std::fmod(p.y, m) - p.y, std::fmod(p.z, m) - p.z};
    // A position that is not finite has no whole multiples to remove; moving
    // every object by NaN would lose the whole world.
    if (!std::isfinite(delta.x)) delta.x = 0;
    if (!std::isfinite(delta.y)) delta.y = 0;
    if (!std::isfinite(delta.z)) delta.z = 0;
    if (delta.x == 0 && delta.y == 0 && delta.z == 0) return;
    if (gRes.recentreHooks.forEachObject) gRes.recentreHooks.forEachObject(ShiftObject, &delta);
    if (gRes.recentreHooks.shiftHud)
        gRes.recentreHooks.shiftHud(static_cast<float>(delta.x), static_cast<float>(delta.y),
                                    static_cast<float>(delta.z));
    // Subtracting the delta keeps offset plus position equal to the unshifted coordinate; the
    // first example above adds 2e8.
    gRes.WorldOriginOffset.x -= delta.x;
    gRes.WorldOriginOffset.y -= delta.y;
    gRes.WorldOriginOffset.z -= delta.z;
}

void WorldRecentreStep() { WorldRecentre(); }

void CopyTextToClipboard(const char *text) { osSetClipboardText(text ? text : ""); }

uint32_t FreeMemoryBytes() {
    uint64_t n = osFreeMemoryBytes();
    return n > 0xFFFFFFFFull ? 0xFFFFFFFFu : (uint32_t)n;
}
