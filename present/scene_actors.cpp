// Parts and their library actors: making, rebuilding and freeing them, the
// models an object shows, particle-effect parts leaving their trees, the
// screen rectangles the renderer reports, and the shared "one point" model.
#include "RES/util.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "core/log.h"
#include "core/options.h"
#include "present/effects/particle_draw.h"
#include "present/frame_passes.h"
#include "present/p3d.h"
#include "present/present_state.h"
#include "present/scene.h"
#include "render/vantor.h"
#include "world/flight/docking.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/objects/pools.h"
#include "world/records.h"

namespace {

// The custom draw routine of the "one point" model. It leaves the frame untouched, so a part
// switched to that model costs an actor but draws nothing.
void DrawNothing(vt_actor *, vt_model *, vt_material *, vt_order_table *, vt_uint_8, vt_token) {}

// Slot 0 is the high detail, 1 the middle and 2 the low detail, as TDPSelectDetail reads them.
// Filling all three with one model means the level never changes until the callers replace slots 1
// and 2.
void SetSlots(TDP *tdp, void *model) { tdp->savedModel[0] = tdp->savedModel[1] = tdp->savedModel[2] = model; }

// Custom-drawn models are the only ones a sky part links, into the star world. Both builders skip
// detail set-up for them, so all three slots keep the same model.
bool CustomDrawn(const vt_model *m) { return m && (m->flags & VT_MODF_CUSTOM); }

// The bounds callback fills this rectangle when the part is drawn. A new actor starts at zero
// until its first drawing.
void ClearScreenRect(TDP *tdp) {
    tdp->screenRect[0] = tdp->screenRect[1] = tdp->screenRect[2] = tdp->screenRect[3] = 0;
}

// A model actor for the part: its material found by name, its back pointer
// to the part.
vt_actor *PartActor(TDP *tdp, vt_model *model) {
    vt_actor *actor = VtActorAllocate(VT_ACTOR_MODEL, nullptr);
    if (!actor) return nullptr;
    actor->model = model;
    // The material is looked up by name each time an actor is made. A part with no name gets no
    // material.
    actor->material = tdp->materialName ? VtMaterialFind(tdp->materialName) : nullptr;
    actor->t.type = VT_TRANSFORM_MATRIX34;
    actor->user = tdp;
    if (tdp->flags & TDPFlag::Particle) actor->type_data = tdp->particleOrMaterial;
    // With the wire option set, every new actor draws as edges. P3DBuildActorTree can still
    // override this with the part's own flags.
    if (gCoreState.options.optWire) actor->render_style = VT_RSTYLE_EDGES;
    return actor;
}

// Links the actor into the main world; a sky object goes into the star
// world when its model draws itself, and nowhere otherwise.
void LinkActor(TDP *tdp, vt_actor *actor) {
    vt_actor *parent = gPresentState.p3d.mainWorld;
    // A sky part whose model does not draw itself gets a null parent. It is then only taken out of
    // whatever world held it.
    if (tdp->flags & TDPFlag::SkyWorld) parent = CustomDrawn(actor->model) ? gPresentState.p3d.starWorld : nullptr;
    // Re-linking into the same world is a no-op, so the rebuild can call this for every part.
    if (actor->parent == parent && parent) return;
    if (actor->parent) VtActorRemove(actor);
    if (parent) VtActorAdd(parent, actor);
}

}  // namespace

vt_model *P3DMakeOnePointModel() {
    // Made once per set-up and cached. P3DForgetSharedModels drops the cache so the next set-up
    // registers a new one.
    if (gPresentState.onePoint) return gPresentState.onePoint;
    vt_model *m = VtModelAllocate("one point", 1, 1);
    if (!m) return nullptr;
    m->flags |= 0x26;
    m->custom = DrawNothing;
    gPresentState.onePoint = VtModelAdd(m);
    return gPresentState.onePoint;
}

// Only the pointer is dropped, nothing is freed. The next P3DMakeOnePointModel call allocates and
// registers a new model.
void P3DForgetSharedModels() { gPresentState.onePoint = nullptr; }

bool P3DCockpitCamera() {
    // True only while a player camera exists and its control routine is CameraPlayer.
    return gWorldObjectsState.dunPlayerCamera && gWorldObjectsState.dunPlayerCamera->control == CameraPlayer;
}

int P3DAddToScene(TDP *tdp, void *modelArgument, int mode, int) {
    if (!tdp) return 0;
    auto *model = static_cast<vt_model *>(modelArgument);
    if (mode == 1) {
        // The particle system goes with the part; the part shows the
        // particle stand-in.
        tdp->particleOrMaterial = modelArgument;
        model = P3DParticleDummyModel();
        tdp->model = model;
    }
    // The flag is set before the scene check. With no world yet the part still returns 1, and
    // P3DBuildActorTree or TDPSelectDetail makes its actor later.
    tdp->flags |= TDPFlag::HasActor;
    // The part waits when there is no main world. The exception is a sky part while the planet
    // world exists: with mainWorld null, a sky part and planetWorld set, it carries on.
    if (!gPresentState.p3d.mainWorld && (!(tdp->flags & TDPFlag::SkyWorld) || !gPresentState.p3d.planetWorld)) return 1;
    // The slots take the part's current model, which is the dummy in mode 1. The argument model
    // only replaces tdp->model further down.
    SetSlots(tdp, tdp->model);
    vt_actor *actor = PartActor(tdp, model);
    if (!actor) return 0;
    // The old actor is freed only after the new one was allocated, so a failed allocation leaves
    // the part as it was.
    if (tdp->actor) P3DRemoveActor(tdp);
    tdp->actor = actor;
    LinkActor(tdp, actor);
    if (!CustomDrawn(model)) {
        // The dummy and modes 1 to 3 skip detail models. Mode 2 gets one point as its middle, the
        // others repeat slot 0 there, and all of them get one point as their low slot.
        if ((model && model == P3DParticleDummyModel()) || mode != 0) {
            tdp->savedModel[1] = mode == 2 ? static_cast<void *>(P3DMakeOnePointModel()) : tdp->savedModel[0];
            tdp->savedModel[2] = P3DMakeOnePointModel();
        } else {
            P3DSetUpDetailModels(tdp);
        }
    }
    ClearScreenRect(tdp);
    // A particle part keeps the dummy as its model and its collision model. Other parts take the
    // argument, its collision model and freshly placed docking ports.
    if (mode != 1) {
        tdp->model = model;
        tdp->collision = dunFindCollisionModel(model);
        if (tdp->owner) dunPlaceDockingPorts(tdp->owner);
    }
    return 1;
}

void P3DBuildActorTree(TDP *tdp) {
    if (!tdp) return;
    P3DBuildActorTree(tdp->sibling);
    P3DBuildActorTree(tdp->child);
    // Only parts flagged by P3DAddToScene get actors. Collision models and ports are refreshed
    // even for parts that already have one.
    if (!(tdp->flags & TDPFlag::HasActor)) return;
    const Avatar *avatar = tdp->owner ? tdp->owner->avatar : nullptr;
    // Parts of a planet body are skipped unless they are particle effects.
    if (avatar && (avatar->flags & AvatarFlag::PlanetBody) && !(tdp->flags & TDPFlag::Particle)) return;
    auto *model = static_cast<vt_model *>(tdp->model);
    tdp->collision = dunFindCollisionModel(model);
    if (tdp->owner) dunPlaceDockingPorts(tdp->owner);
    if (!tdp->actor) {
        vt_actor *actor = PartActor(tdp, model);
        if (!actor) return;
        // Both flags set gives bounding faces, since the later assignment wins. Either flag
        // overrides the wire option.
        if (tdp->flags & TDPFlag::Edges) actor->render_style = VT_RSTYLE_EDGES;
        if (tdp->flags & TDPFlag::BoundingEdges) actor->render_style = VT_RSTYLE_BOUNDING_FACES;
        tdp->actor = actor;
        ClearScreenRect(tdp);
        SetSlots(tdp, model);
        if (!CustomDrawn(model)) {
            // Unlike P3DAddToScene, the dummy keeps itself as its middle detail; only its low slot
            // becomes one point.
            if (model && model == P3DParticleDummyModel()) tdp->savedModel[2] = P3DMakeOnePointModel();
            else P3DSetUpDetailModels(tdp);
        }
    }
    // An existing actor is kept and only moved into the worlds of the rebuilt scene.
    LinkActor(tdp, tdp->actor);
}

void P3DSetObjectModel(SceneItem *item, void *model) {
    TDP *root = item && item->avatar ? item->avatar->root : nullptr;
    if (!root) return;
    // The actor shows the new model at once. TDPSelectDetail may pick another slot on the next
    // update.
    if (root->actor) root->actor->model = static_cast<vt_model *>(model);
    root->model = model;
    root->savedModel[0] = model;
    P3DSetUpDetailModels(root);
}

void P3DRemoveActor(TDP *tdp) {
    if (!tdp || !tdp->actor) return;
    vt_actor *actor = tdp->actor;
    // The part forgets its actor before any library call, so nothing reaches the freed actor
    // through the part.
    tdp->actor = nullptr;
    // The main camera rides on the viewing object's actor: it stays when
    // the object goes.
    if (gPresentState.p3d.mainCamera && gPresentState.p3d.mainCamera->parent == actor) {
        VtActorRemove(gPresentState.p3d.mainCamera);
        if (gPresentState.p3d.mainWorld) VtActorAdd(gPresentState.p3d.mainWorld, gPresentState.p3d.mainCamera);
    }
    if (actor->parent) VtActorRemove(actor);
    VtActorFree(actor);
}

void RemoveParticleSystem(TDP *tdp) {
    // Both checks stop the game. The part must belong to an object and be in use.
    if (!tdp->owner) dunFatalError("RemoveParticleSystem - ScenePtr==NULL");
    if (!(tdp->flags & TDPFlag::InUse)) dunFatalError("RemoveParticleSystem - not 3DP_CURRENT");
    Avatar *avatar = tdp->owner->avatar;
    TreeNode **link = nullptr;
    // The slot pointing at the part is found before the tree changes. A root part needs none.
    if (avatar && avatar->root != tdp)
        TreeFindLinkSlot(nullptr, reinterpret_cast<TreeNode *>(avatar->root), reinterpret_cast<TreeNode *>(tdp), &link);
    if (auto *ps = static_cast<ParticleSystem *>(tdp->particleOrMaterial)) {
        dunFree(ps->extras);
        ps->extras = nullptr;
        // The system's extras are freed and flag bit 1 is cleared, but the system itself stays
        // with the caller.
        ps->flags &= ~1u;
    }
    // The actor flags go first, so P3DRemoveActor frees a part that no longer claims an actor.
    tdp->flags &= ~(TDPFlag::HasActor | TDPFlag::Particle);
    P3DRemoveActor(tdp);
    tdp->flags &= ~TDPFlag::InUse;
    tdp->routine = TDPSyncActor;
    TDP *child = tdp->child, *sibling = tdp->sibling;
    // The next sibling takes the part's place, or the first child when there is no sibling. A root
    // part with neither leaves the root as it was.
    TDP *replacement = sibling ? sibling : child;
    if (avatar && avatar->root == tdp) {
        if (replacement) avatar->root = replacement;
    } else if (link) {
        *link = reinterpret_cast<TreeNode *>(replacement);
    }
    // With both, the child goes down the sibling chain: to the first node
    // without a child, or after the first one without a sibling.
    if (child && sibling) {
        // For example, with siblings S1 (with a child) and S2 (without one), the child becomes
        // S2's child. If S1 has a child but no sibling, the child follows S1 as its sibling.
        TDP *node = sibling;
        while (node->child && node->sibling) node = node->sibling;
        if (!node->child) node->child = child;
        else node->sibling = child;
    }
}

void P3DRecordScreenBounds(vt_actor *actor, vt_model *, vt_material *, vt_order_table *, uint8_t, const vt_matrix4 *,
                           const int32_t bounds[4]) {
    auto *tdp = actor ? static_cast<TDP *>(actor->user) : nullptr;
    if (!tdp) return;
    // The bounds are narrowed to 16 bits.
    for (int k = 0; k < 4; ++k) tdp->screenRect[k] = int16_t(bounds[k]);
    // The frame counter records when the part was last drawn.
    tdp->drawnFrame = gCoreState.frame.dunFrameCounter;
    int16_t *dirty = gPresentState.p3d.viewDirty;
    // Parts without a model, or frames without a dirty rectangle, only record their own rectangle.
    if (!tdp->model || !dirty) return;
    // Entries 0 and 1 can only shrink and 2 and 3 only grow. For example, dirty {100,100,200,200}
    // with a part at {50,120,180,260} becomes {50,100,200,260}.
    for (int k = 0; k < 2; ++k)
        if (tdp->screenRect[k] < dirty[k]) dirty[k] = tdp->screenRect[k];
    for (int k = 2; k < 4; ++k)
        if (tdp->screenRect[k] > dirty[k]) dirty[k] = tdp->screenRect[k];
}

bool P3DModelVertex(const void *modelArgument, int i, Vec3 *out) {
    const auto *model = static_cast<const vt_model *>(modelArgument);
    // False for a null model, no vertex array, or an index outside 0 to nvertices-1.
    if (!model || !model->vertices || i < 0 || i >= model->nvertices) return false;
    const vt_vector3 &p = model->vertices[i].p;
    *out = {p.v[0], p.v[1], p.v[2]};
    return true;
}
