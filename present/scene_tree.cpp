// Each object's tree of parts kept in step with its library actors once per
// view and frame: world matrices, positions relative to the viewer, the
// level of detail from the projected size, and the actors' matrices.
#include <cmath>

#include "core/core_state.h"
#include "core/frame.h"
#include "core/options.h"
#include "present/effects/particle_draw.h"
#include "present/effects/particles.h"
#include "present/frame_passes.h"
#include "present/p3d.h"
#include "present/present_state.h"
#include "present/scene.h"
#include "present/views.h"
#include "render/vantor.h"
#include "world/flight/docking.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/records.h"

namespace {

// The highest stretch factor, whatever the speed.
constexpr float kStretchCap = 20.0f;

// The stretch along the direction of travel of light-drive flight: of the
// controlled object, or of its partner while it docks.
float StretchFactor(const TDP *tdp, Vec3 *direction) {
    // Uses the controlled object's own light drive. If that drive is off, it uses a partner in
    // light drive, but only while the object docks. Otherwise the factor is 0.
    const SceneItem *c = gWorldObjectsState.dunControlledObject;
    const Sim *s = c ? c->sim : nullptr;
    if (!s) return 0;
    if (!(s->flags & SimFlag::Lds)) {
        const SceneItem *partner = c->avatar ? c->avatar->partner : nullptr;
        if (c->simulator != dunUpdateDocking || !partner || !partner->sim || !(partner->sim->flags & SimFlag::Lds))
            return 0;
        s = partner->sim;
    }
    *direction = {s->matrix.m[8], s->matrix.m[9], s->matrix.m[10]};
    // The factor is ((speed − 100000) / 10) / radius. At speed 150000, radius 500 gives 10; radius
    // 200 gives 25, capped to 20. Slower speeds give negatives, which TDPSyncActor ignores.
    const float factor = tdp->radius > 0 ? ((s->speed - 100000) / 10) / tdp->radius : 0;
    return factor < kStretchCap ? factor : kStretchCap;
}

vt_model *Slot(const TDP *tdp, int level) { return static_cast<vt_model *>(tdp->savedModel[level]); }

}  // namespace

void P3DUpdatePresentation(SceneItem *item) {
    // Objects without an avatar or a root part are skipped.
    if (item && item->avatar && item->avatar->root) TDPUpdateTree(item->avatar->root, &item->avatar->matrix);
}

void TDPUpdateTree(TDP *tdp, const Mat4 *parent) {
    // Siblings share this part's parent matrix. Children get this part's world matrix.
    if (tdp->sibling) TDPUpdateTree(tdp->sibling, parent);
    Mat4 world = tdp->local;
    MatPreMultiply(world, *parent);
    if (tdp->child) TDPUpdateTree(tdp->child, &world);
    tdp->worldPosition = {world.m[12], world.m[13], world.m[14]};
    Vec3 relative = tdp->worldPosition;
    // Without a viewer object, the view position is the world position. Otherwise it is the offset
    // from the viewer, turned by the viewer's avatar matrix.
    if (const SceneItem *viewer = gPresentState.p3d.viewObject; viewer && viewer->sim && viewer->avatar) {
        const Vec3 d = {float(tdp->worldPosition.x - viewer->sim->position.x),
                        float(tdp->worldPosition.y - viewer->sim->position.y),
                        float(tdp->worldPosition.z - viewer->sim->position.z)};
        MatTransformPoint(relative, d, viewer->avatar->matrix);
    }
    tdp->viewPosition = relative;
    // The detail needs the view position just set. The node routine then syncs the actor.
    TDPSelectDetail(tdp);
    if (tdp->routine) tdp->routine(tdp, &world);
}

void TDPSelectDetail(TDP *tdp) {
    // Particle parts keep their model, which their node routine sets.
    if (tdp->flags & TDPFlag::Particle) return;
    const float depth = tdp->viewPosition.z;
    // For example, radius 50 at depth 3000 gives a size of 15.
    float size = tdp->radius * kTDPProjection / std::fabs(depth);
    if (gPresentState.viewZoomRequest) size *= gPresentState.p3d.zoomFactor;
    if (!(tdp->flags & TDPFlag::SkyWorld)) {
        const float farLimit = gPresentState.p3d.mainCamera
                                   ? static_cast<vt_camera *>(gPresentState.p3d.mainCamera->type_data)->yon_z
                                   : 10000000 / kP3DWorldDivisor;
        // Past the far limit, or more than two radii behind the viewer, the size is 0, so the
        // lowest detail applies.
        if (depth > farLimit || depth < -2 * tdp->radius) size = 0;
    }
    if ((tdp->flags & TDPFlag::HasActor) && !tdp->actor) {
        // An actor deferred at a time with no scene is made once the size exceeds 20. The negated
        // test also returns on a NaN size.
        if (!(size > kTDPActorSize)) return;
        P3DAddToScene(tdp, tdp->model, 0, 0);
    }
    vt_actor *actor = tdp->actor;
    if (!actor) return;
    if (tdp->flags & TDPFlag::DrawnFromOutside) {
        // A shock wave grows over the ships near it: from inside, its faces
        // covered the whole view for seconds (flat grey at 8 bits, white on
        // the card), where the view's flash stands for it.
        const Vec3 &v = tdp->viewPosition;
        // Inside the wave's radius the actor shows nothing. Outside, slot 0 comes back if the
        // model was cleared.
        if (v.x * v.x + v.y * v.y + v.z * v.z < tdp->radius * tdp->radius) {
            actor->model = nullptr;
            return;
        }
        if (!actor->model) actor->model = Slot(tdp, 0);
    }
    // With the LOD option, the viewed object seen from outside the cockpit always shows slot 0.
    if (gCoreState.options.optLodFix && size > 0 && tdp->owner && tdp->owner == gPresentState.P3DViewedObject &&
        !P3DCockpitCamera()) {
        actor->model = Slot(tdp, 0);
        return;
    }
    // A hidden actor (null model) stays hidden.
    if (!actor->model) return;
    const vt_model *middle = Slot(tdp, 1);
    const float high = middle && middle->nfaces < 12 ? kTDPSmallModelHigh : gPresentState.p3d.detailHigh;
    const float low = gPresentState.p3d.detailLow;
    vt_model *onePoint = gCoreState.options.CardMode ? P3DMakeOnePointModel() : nullptr;
    // On the card, a part leaving one point above size 7 restarts from the low slot.
    if (gCoreState.options.CardMode && size > kTDPOnePointSize && actor->model == onePoint) actor->model = Slot(tdp, 2);
    // Down-steps need the threshold minus the margin, up-steps only the threshold. With high 60,
    // low 20 and margin 2, slot 0 holds until below 58, and the middle returns to slot 0 above 60.
    // A size of 10 drops from slot 0 to slot 2 in one call.
    if (actor->model == Slot(tdp, 0)) {
        if (size < high - gPresentState.p3d.detailMargin) actor->model = Slot(tdp, 1);
        if (size < low - gPresentState.p3d.detailMargin) actor->model = Slot(tdp, 2);
    } else if (actor->model == Slot(tdp, 2)) {
        if (size > low) actor->model = Slot(tdp, 1);
        if (size > high) actor->model = Slot(tdp, 0);
    } else {
        if (size < low - gPresentState.p3d.detailMargin) actor->model = Slot(tdp, 2);
        if (size > high) actor->model = Slot(tdp, 0);
    }
    // On the card, a size below 7 forces one point over every rule above.
    if (gCoreState.options.CardMode && size < kTDPOnePointSize) actor->model = onePoint;
}

void TDPSyncActor(TDP *tdp, const Mat4 *world) {
    vt_actor *actor = tdp->actor;
    if (!actor || !(tdp->flags & TDPFlag::HasActor)) return;
    actor->t.type = VT_TRANSFORM_MATRIX34;
    vt_matrix34 &m = actor->t.t.mat;
    // The 3×3 rotation is copied row by row. The translation is divided down to library units.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m.m[r][c] = world->m[4 * r + c];
    for (int c = 0; c < 3; ++c) m.m[3][c] = world->m[12 + c] / kP3DWorldDivisor;
    // Only asteroid root parts stretch, and only while the stretch is enabled.
    if (!(tdp->flags & TDPFlag::AsteroidRoot) || !gPresentState.P3DStretchEnabled) return;
    Vec3 d{};
    const float factor = StretchFactor(tdp, &d);
    if (!(factor > 1)) return;
    // Each row gains its component along d, times the factor. For a unit d this lengthens the row
    // along d by 1+factor.
    for (int r = 0; r < 3; ++r) {
        const float along = (m.m[r][0] * d.x + m.m[r][1] * d.y + m.m[r][2] * d.z) * factor;
        m.m[r][0] += along * d.x;
        m.m[r][1] += along * d.y;
        m.m[r][2] += along * d.z;
    }
}

void TDPUpdateParticleSystem(TDP *tdp, const Mat4 *parentWorld) {
    auto *ps = static_cast<ParticleSystem *>(tdp->particleOrMaterial);
    Mat4 world = *parentWorld;
    // The frame stamp runs the system's work once a frame, however many views draw it. Later views
    // only sync the actor.
    if (ps && ps->frameStamp != gCoreState.frame.dunFrameCounter) {
        ps->frameStamp = gCoreState.frame.dunFrameCounter;
        if (ps->flags & 0x4000) {
            // A finished ring burst takes the part out of its tree and skips the sync.
            if (ParticleRingBurstUpdate(tdp, ps, &world)) {
                RemoveParticleSystem(tdp);
                return;
            }
        }
        if (ps->flags & 0x10) {
            MatIdentity(world);
            ParticleSystemUpdate(tdp, ps, &world);
        }
        if (ps->flags & 0x200000) {
            ParticleSwarmUpdate(tdp, ps, &world);
            MatIdentity(world);
        }
        if (!(ps->flags & 0x100000)) {
            if (ps->flags & 0x8) NavLightUpdate(tdp, &world);
            // The controlled object's engine effect is not seen from its cockpit.
            const SceneItem *c = gWorldObjectsState.dunControlledObject;
            const TDP *root = c && c->avatar ? c->avatar->root : nullptr;
            // Once set here, flag 0x80 is not cleared in this routine. While it is set, the
            // actor's model stays null.
            if (tdp->owner == c && root && root->child == tdp && P3DCockpitCamera()) ps->flags |= 0x80u;
            if (tdp->actor) tdp->actor->model = (ps->flags & 0x80u) ? nullptr : ps->model;
            P3DUpdateParticleGeometry(ps, &world);
        } else {
            MatIdentity(world);
            if (ps->flags & 0x4000000) P3DUpdateRibbonGeometry(ps);
            else P3DUpdateParticleGeometry(ps, &world);
        }
    }
    // The actor takes whatever world matrix the steps above left.
    TDPSyncActor(tdp, &world);
}
