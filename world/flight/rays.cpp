/*
 * Traces rays against the box-shaped hit volumes of model parts, picks the object nearest a
 * weapon's aim axis, and finds the flagged part nearest a point. dunRayHitsNode rejects parts with
 * a cheap test in the ray's own axes, moves the ray start into the owner's axes and hands it to
 * dunRayToNodeFrame, which turns the ray direction into those axes, asks dunRayHitsHitBoxes for
 * the first face crossing and maps it back to world axes. dunRayHitsObject scores every scene
 * object with dunAimScore, and dunFindObjectByFlags runs dunNearestFlaggedNode over each object's
 * part tree with one shared best distance.
 */
#include "world/flight/rays.h"

#include <cfloat>
#include <cmath>

#include "world/flight/docking.h"
#include "world/objects/objlist.h"
#include "world/services.h"

namespace {

// Coordinate by index; any k other than 0 or 1 means z.
float axis(const Vec3 &v, int k) { return k == 0 ? v.x : k == 1 ? v.y : v.z; }
void setAxis(Vec3 &v, int k, float value) { (k == 0 ? v.x : k == 1 ? v.y : v.z) = value; }

// The other two coordinates of a point on a face plane lie strictly inside
// the face.
bool insideFace(const Vec3 &q, const HitBox &box, int k) {
    for (int j = 0; j < 3; ++j) {
        if (j == k) continue;
        // Strict bounds: a point exactly on an edge or corner of the face is not inside.
        if (!(axis(box.lower, j) < axis(q, j) && axis(q, j) < axis(box.upper, j))) return false;
    }
    return true;
}

}  // namespace

uint8_t dunRayHitsHitBoxes(const Vec3 *p, TDP *n, const Vec3 *v, Vec3 *out) {
    if (!n || !n->collision) return 0;
    Vec3 local;
    // Without an out pointer a local holds the best hit, since the comparisons below read it.
    if (!out) out = &local;
    bool stored = false;
    uint32_t mask = 0;
    for (const HitBox *box = n->collision->boxes; box; box = box->next) {
        bool met = false;
        for (int k = 0; k < 3; ++k) {
            const float vk = axis(*v, k);
            // Parallel to the faces of this axis: they are never met.
            if (vk == 0.0f) continue;
            // Only the entry face of each axis is tried: the lower face when moving up that axis,
            // the upper when moving down. t is not limited in sign or size, so the whole line
            // through p is tested; e.g. p.x 0, v.x 2 and lower.x 10 give t 5.
            const float face = vk > 0.0f ? axis(box->lower, k) : axis(box->upper, k);
            const float t = (face - axis(*p, k)) / vk;
            Vec3 q = {p->x + v->x * t, p->y + v->y * t, p->z + v->z * t};
            // The face coordinate is written exactly so rounding in t cannot push q off the plane
            // before the inside test.
            setAxis(q, k, face);
            if (!insideFace(q, *box, k)) continue;
            met = true;
            // Keeps the crossing met first along this axis's direction: the smaller coordinate
            // when moving up, the larger when moving down.
            if (!stored || (vk > 0.0f ? axis(q, k) < axis(*out, k) : axis(q, k) > axis(*out, k))) {
                *out = q;
                stored = true;
            }
        }
        // Every box the line meets adds its flags, whether or not it gave the kept point; the mask
        // reaches the owner's contactPartMask only on a hit.
        if (met) mask |= box->flags;
    }
    if (!stored) return 0;
    if (n->owner && n->owner->avatar) n->owner->avatar->contactPartMask = mask;
    return 0xFF;
}

uint8_t dunRayToNodeFrame(const Mat4 *rayMatrix, const Mat4 *ownerMatrix, TDP *node, float x, float y, float z,
                          Vec3 *point) {
    // The ray runs along the third column (elements 8–10) of its matrix; the start x, y, z is
    // already relative to the part and in the owner's axes.
    const Vec3 forward = {rayMatrix->m[8], rayMatrix->m[9], rayMatrix->m[10]};
    Vec3 direction;
    MatTransformPoint(direction, forward, *ownerMatrix);
    const Vec3 origin = {x, y, z};
    Vec3 hit;
    if (!dunRayHitsHitBoxes(&origin, node, &direction, &hit)) return 0;
    if (point) {
        Vec3 world;
        // The hit returns to world axes through the transposed owner matrix, then the part's world
        // position is added.
        MatTransformPointTransposed(world, hit, *ownerMatrix);
        *point = {world.x + node->worldPosition.x, world.y + node->worldPosition.y, world.z + node->worldPosition.z};
    }
    return 0xFF;
}

TDP *dunRayHitsNode(SceneItem *ray, TDP *n, Vec3 *point) {
    if (!ray || !ray->sim || !ray->avatar || !n) return nullptr;
    if ((n->flags & TDPFlag::SkyWorld) || !(n->flags & TDPFlag::Collidable)) return nullptr;
    const Vec3 world = {float(ray->sim->position.x - n->worldPosition.x),
                        float(ray->sim->position.y - n->worldPosition.y),
                        float(ray->sim->position.z - n->worldPosition.z)};
    Vec3 e;
    MatTransformPoint(e, world, ray->sim->matrix);
    // In the ray's axes e.z is the depth along the ray: the part must lie within rayLength of the
    // ray start along it and within 1.2 × its radius by VecLengthApprox2 before any box work.
    if (!(std::fabs(e.z) < ray->avatar->rayLength && VecLengthApprox2(e) < n->radius * 1.2f)) return nullptr;
    SceneItem *owner = n->owner;
    if (!owner || !owner->sim) return nullptr;
    MatTransformPoint(e, world, owner->sim->matrix);
    // Parts flagged SpheresOnly count as hit once the bound test passes, with the ray's own
    // position as the contact point.
    if (n->flags & TDPFlag::SpheresOnly) {
        if (point) *point = {float(ray->sim->position.x), float(ray->sim->position.y), float(ray->sim->position.z)};
        return n;
    }
    return dunRayToNodeFrame(&ray->sim->matrix, &owner->sim->matrix, n, e.x, e.y, e.z, point) ? n : nullptr;
}

float dunAimScore(const Mat4 *aim, SceneItem *x, uint32_t include, uint32_t exclude, float *lateral) {
    if (!x || !x->avatar || !x->sim || !(x->avatar->flags & include) || (x->avatar->flags & exclude)) return -1e10f;
    Vec3 q = {x->sim->matrix.m[12] - aim->m[12], x->sim->matrix.m[13] - aim->m[13], x->sim->matrix.m[14] - aim->m[14]};
    MatTransformPoint(q, q, *aim);
    // The sideways offset is |x| + |y| in the aim's axes, not a true distance.
    const float side = std::fabs(q.x) + std::fabs(q.y);
    if (lateral) *lateral = side;
    // Level with the aim point: neither in front nor behind, and the worst
    // of the fallbacks (not the NaN or infinity a division would give).
    if (q.z == 0.0f) return -FLT_MAX;
    float scale = dunCall(dunPresent().viewProjectionScale);
    if (!(scale > 0.0f)) scale = 1.0f;  // no 3D view yet: unscaled
    // Positive in front, negative behind: side 200 at depth 1000 with scale 1 gives 0.2, at depth
    // −1000 gives −0.2.
    return side * scale / q.z;
}

SceneItem *dunRayHitsObject(SceneItem *o, Weapon *w, uint32_t include, uint32_t exclude, float *distance,
                            SceneItem *skip) {
    if (!o || !o->sim) return nullptr;
    Mat4 aim = o->sim->matrix;
    if (w) {
        Vec3 mount;
        // The weapon's mount offset, taken through the transposed matrix, moves the aim point off
        // the object's centre; the aim axes stay the object's.
        MatTransformPointTransposed(mount, w->mount, aim);
        aim.m[12] += mount.x;
        aim.m[13] += mount.y;
        aim.m[14] += mount.z;
    }
    SceneItem *front = nullptr, *back = nullptr;
    float frontScore = 0.0f, backScore = 0.0f, frontLateral = 0.0f, backLateral = 0.0f;
    SceneItem *head = dunSceneListHead();
    for (SceneItem *x = head->next; x && x != head; x = x->next) {
        if (x == o || x == skip || !x->avatar || (x->avatar->flags16 & AvatarState::NoContact)) continue;
        // An object docked to this one is never picked.
        if (dunGetDockedPartner(x, nullptr) == o) continue;
        float lateral = 0.0f;
        const float score = dunAimScore(&aim, x, include, exclude, &lateral);
        if (score == -1e10f) continue;
        if (score >= 0.0f) {
            // front keeps the smallest score at or ahead of the aim point, the one nearest the
            // axis for its depth; back keeps the negative score nearest zero. Only front is
            // returned: back only supplies distance when nothing is in front, and distance is left
            // unchanged when neither is found.
            if (!front || score < frontScore) front = x, frontScore = score, frontLateral = lateral;
        } else if (!back || score > backScore) {
            back = x, backScore = score, backLateral = lateral;
        }
    }
    if (distance) {
        if (front) *distance = frontLateral;
        else if (back) *distance = backLateral;
    }
    return front;
}

TDP *dunNearestFlaggedNode(uint32_t mask, uint32_t exclude, TDP *node, float x, float y, float z, float *best) {
    if (!node) return nullptr;
    TDP *found = nullptr;
    // Siblings, then children, then this part: best is shared and only shrinks, so each later find
    // is closer and may replace an earlier one; the result is the closest qualifying part in the
    // whole chain, or null if none beats the incoming best.
    if (TDP *n = dunNearestFlaggedNode(mask, exclude, node->sibling, x, y, z, best)) found = n;
    if (TDP *n = dunNearestFlaggedNode(mask, exclude, node->child, x, y, z, best)) found = n;
    if ((node->flags & mask) && !(node->flags & exclude)) {
        const Vec3 d = {node->worldPosition.x - x, node->worldPosition.y - y, node->worldPosition.z - z};
        const float dist = float(VecLength(d));
        // A part never finds itself at the point it stands on.
        if (dist > 0.01f && dist < *best) {
            *best = dist;
            found = node;
        }
    }
    return found;
}

TDP *dunFindObjectByFlags(uint32_t mask, uint32_t exclude, float x, float y, float z, float radius) {
    // best starts at radius, so only parts strictly closer than radius qualify, and one shrinking
    // best runs across all objects.
    float best = radius;
    TDP *found = nullptr;
    SceneItem *head = dunSceneListHead();
    for (SceneItem *it = head->next; it && it != head; it = it->next)
        if (it->avatar)
            if (TDP *n = dunNearestFlaggedNode(mask, exclude, it->avatar->root, x, y, z, &best)) found = n;
    return found;
}
