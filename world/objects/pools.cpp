#include "world/objects/pools.h"

#include <cstdlib>
#include <cstring>

#include "RES/res_state.h"
#include "RES/util.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "core/log.h"
#include "render/vantor.h"
#include "world/objects/objects_state.h"
#include "world/shared_state.h"

namespace {

// The rotating-cursor search shared by every pool: from the record after the
// cursor, wrapping, every record but the one under the cursor at the start.
// A free record under the cursor therefore counts as exhaustion.
template <class T, int N, class Busy>
int take(T (&pool)[N], int &at, Busy busy) {
    const int start = at;
    for (;;) {
        ++at;
        if (at == start) return -1;
        if (at >= N) {
            at = -1;
            continue;
        }
        if (!busy(pool[at])) return at;
    }
}

template <class T, int N>
T *takeZeroed(T (&pool)[N], int &at, uint16_t *gen, const char *exhausted, bool (*busy)(const T &)) {
    int i = take(pool, at, busy);
    if (i < 0) {
        dunFatalError(exhausted);
    }
    std::memset(static_cast<void *>(&pool[i]), 0, sizeof(T));
    if (gen) {
        if (++gen[i] == 0) gen[i] = 1;
    }
    return &pool[i];
}

bool flagsBusy(const auto &r) { return (r.flags & 1) != 0; }

}  // namespace

SceneItem *dunAllocSceneItem() {
    // A record released in this frame is not handed out again until the
    // frame counter moves on, so a walker holding it stays harmless.
    SceneItem *item = takeZeroed(
        gWorldPoolsState.dunSceneItemPool, gWorldObjectsState.cursor.sceneItem, gWorldObjectsState.genSceneItem,
        "Exceeded max SceneItems",
        +[](const SceneItem &r) { return (r.flags & 1) != 0 || r.releaseFrame == gCoreState.frame.dunFrameCounter; });
    item->flags = SceneFlag::InUse;
    item->systemNumber = gWorldSharedState.dunCurrentSystem;
    return item;
}

Avatar *dunAllocAvatar() {
    Avatar *a = takeZeroed(
        gWorldPoolsState.dunAvatarPool, gWorldObjectsState.cursor.avatar, gWorldObjectsState.genAvatar,
        "Exceeded max Avatars", +[](const Avatar &r) { return (r.flags16 & 1) != 0; });
    a->flags16 = AvatarState::InUse;
    return a;
}

Action *dunAllocAction() {
    Action *a = takeZeroed(
        gWorldPoolsState.dunActionPool, gWorldObjectsState.cursor.action, gWorldObjectsState.genAction,
        "Exceeded max Actions", +[](const Action &r) { return flagsBusy(r); });
    a->flags = ActionFlag::InUse;
    return a;
}

Sim *dunAllocSim() {
    Sim *s = takeZeroed(
        gWorldPoolsState.dunSimPool, gWorldObjectsState.cursor.sim, gWorldObjectsState.genSim, "Exceeded max Sims",
        +[](const Sim &r) { return flagsBusy(r); });
    s->flags = SimFlag::InUse;
    s->hull = 100;
    return s;
}

Weapon *dunAllocWeapon() {
    Weapon *w = takeZeroed(
        gWorldPoolsState.dunWeaponPool, gWorldObjectsState.cursor.weapon, gWorldObjectsState.genWeapon,
        "Exceeded max Weapons", +[](const Weapon &r) { return flagsBusy(r); });
    w->flags = WeaponFlag::InUse;
    return w;
}

TDP *dunAllocTDP() {
    TDP *t = takeZeroed(
        gWorldPoolsState.dunTDPPool, gWorldObjectsState.cursor.tdp, gWorldObjectsState.genTDP, "Exceeded max TDPs",
        +[](const TDP &r) { return flagsBusy(r); });
    t->flags = TDPFlag::InUse;
    return t;
}

ShipInfo *dunAllocShipInfo() {
    ShipInfo *s = takeZeroed(
        gWorldPoolsState.dunShipInfoPool, gWorldObjectsState.cursor.shipInfo, gWorldObjectsState.genShipInfo,
        "Exceeded max ShipInfos", +[](const ShipInfo &r) { return flagsBusy(r); });
    s->flags = ShipFlag::InUse;
    return s;
}

HUD *dunAllocBigHUD() {
    HUD *h = takeZeroed(
        gWorldPoolsState.dunBigHUDPool, gWorldObjectsState.cursor.bigHud, nullptr, "Exceeded max big HUDs",
        +[](const HUD &r) { return flagsBusy(r); });
    h->flags = 1;
    return h;
}

DockingPort *dunAllocDockingPort() {
    DockingPort *p = takeZeroed(
        gWorldPoolsState.dunDockingPortPool, gWorldObjectsState.cursor.port, nullptr, "Exceeded max DockingPorts",
        +[](const DockingPort &r) { return flagsBusy(r); });
    p->flags = PortFlag::InUse;
    return p;
}

HUD *dunAllocHUD() {
    HUD *h = takeZeroed(
        gWorldPoolsState.dunHUDPool, gWorldObjectsState.cursor.hud, nullptr, "Exceeded max HUDs",
        +[](const HUD &r) { return flagsBusy(r); });
    h->flags = 1;
    return h;
}

// The particle pools are not cleared: the record keeps its array and its
// other words; only the flags and the points' lives (and sizes) are set.
ParticleSystem *dunAllocLargeParticleSystem() {
    int i = take(gWorldPoolsState.dunLargeParticlePool, gWorldObjectsState.cursor.largePs,
                 [](const ParticleSystem &r) { return flagsBusy(r); });
    if (i < 0) return nullptr;
    ParticleSystem *ps = &gWorldPoolsState.dunLargeParticlePool[i];
    ps->flags = 1;
    for (int p = 0; p < kLargeParticleCount; ++p) {
        ps->points[p].size = 0.5f;
        ps->points[p].life = 0;
    }
    return ps;
}

int dunParticleCapacity(const ParticleSystem *system) {
    if (system >= gWorldPoolsState.dunLargeParticlePool &&
        system < gWorldPoolsState.dunLargeParticlePool + kMaxLargeParticleSystems)
        return kLargeParticleCount;
    if (system >= gWorldPoolsState.dunSmallParticlePool &&
        system < gWorldPoolsState.dunSmallParticlePool + kMaxSmallParticleSystems)
        return kSmallParticleCount;
    return 0;
}

ParticleSystem *dunAllocSmallParticleSystem() {
    int i = take(gWorldPoolsState.dunSmallParticlePool, gWorldObjectsState.cursor.smallPs,
                 [](const ParticleSystem &r) { return flagsBusy(r); });
    if (i < 0) return nullptr;
    ParticleSystem *ps = &gWorldPoolsState.dunSmallParticlePool[i];
    ps->flags = 1;
    for (int p = 0; p < kSmallParticleCount; ++p) ps->points[p].life = 0;
    return ps;
}

namespace {

// The records are found by their model's address: a model that goes takes
// its records' key with it, so that a model made later at the same address
// does not find the boxes of the one before. The records themselves stay
// (parts may still point at them) until the pools' reset frees them.
void forgetFreedModel(vt_model *model) {
    for (CollisionModel *m = gWorldObjectsState.collisionModels; m; m = m->next)
        if (m->id == model) m->id = nullptr;
}

// Each scene database starts without the hook: it is installed again
// wherever a record may be keyed or looked for.
void watchModels() { VtModelFreeHook(forgetFreedModel); }

}  // namespace

CollisionModel *dunAllocCollisionModel() {
    watchModels();
    auto *model = static_cast<CollisionModel *>(std::calloc(1, sizeof(CollisionModel)));
    if (!model) return nullptr;
    model->next = gWorldObjectsState.collisionModels;
    gWorldObjectsState.collisionModels = model;
    return model;
}

CollisionModel *dunFindCollisionModel(const void *model) {
    watchModels();
    // Records not keyed yet, or whose model went, belong to no model.
    if (!model) return nullptr;
    for (CollisionModel *m = gWorldObjectsState.collisionModels; m; m = m->next)
        if (m->id == model) return m;
    return nullptr;
}

// Frees a box chain from its end.
void dunFreeCollisionBoxes(HitBox *box) {
    if (!box) return;
    dunFreeCollisionBoxes(box->next);
    std::free(box);
}

void dunFreeCollisionModels() {
    while (gWorldObjectsState.collisionModels) {
        CollisionModel *next = gWorldObjectsState.collisionModels->next;
        dunFreeCollisionBoxes(gWorldObjectsState.collisionModels->boxes);
        std::free(gWorldObjectsState.collisionModels);
        gWorldObjectsState.collisionModels = next;
    }
}

void dunFreeWireframeNode(WireframeNode *node) { std::free(node); }

WireframeNode *dunAllocWireframeNode() { return static_cast<WireframeNode *>(std::calloc(1, sizeof(WireframeNode))); }

void dunResetPools() {
    gRes.dunRandomState = 1253567;
    // The reset drops objects without deleting them; the animation channels
    // are heap nodes and would be lost with the cleared TDPs.
    for (TDP &node : gWorldPoolsState.dunTDPPool) {
        NodeChannel *c = node.channels;
        while (c) {
            NodeChannel *next = c->next;
            std::free(c);
            c = next;
        }
    }
    std::memset(static_cast<void *>(gWorldPoolsState.dunSceneItemPool), 0, sizeof gWorldPoolsState.dunSceneItemPool);
    // Records never released may be taken in any frame, the first one (0,
    // the start-up's) among them.
    for (SceneItem &item : gWorldPoolsState.dunSceneItemPool) item.releaseFrame = UINT32_MAX;
    std::memset(static_cast<void *>(gWorldPoolsState.dunAvatarPool), 0, sizeof gWorldPoolsState.dunAvatarPool);
    std::memset(static_cast<void *>(gWorldPoolsState.dunActionPool), 0, sizeof gWorldPoolsState.dunActionPool);
    std::memset(static_cast<void *>(gWorldPoolsState.dunSimPool), 0, sizeof gWorldPoolsState.dunSimPool);
    std::memset(static_cast<void *>(gWorldPoolsState.dunWeaponPool), 0, sizeof gWorldPoolsState.dunWeaponPool);
    std::memset(static_cast<void *>(gWorldPoolsState.dunTDPPool), 0, sizeof gWorldPoolsState.dunTDPPool);
    std::memset(static_cast<void *>(gWorldPoolsState.dunShipInfoPool), 0, sizeof gWorldPoolsState.dunShipInfoPool);
    std::memset(static_cast<void *>(gWorldPoolsState.dunBigHUDPool), 0, sizeof gWorldPoolsState.dunBigHUDPool);
    std::memset(static_cast<void *>(gWorldPoolsState.dunHUDPool), 0, sizeof gWorldPoolsState.dunHUDPool);
    gWorldObjectsState.dunPerimeterBox = nullptr;
    // What a system allocated for its points goes with it.
    for (ParticleSystem &ps : gWorldPoolsState.dunLargeParticlePool) dunFree(ps.extras);
    for (ParticleSystem &ps : gWorldPoolsState.dunSmallParticlePool) dunFree(ps.extras);
    std::memset(static_cast<void *>(gWorldPoolsState.dunLargeParticlePool), 0,
                sizeof gWorldPoolsState.dunLargeParticlePool);
    std::memset(static_cast<void *>(gWorldPoolsState.dunSmallParticlePool), 0,
                sizeof gWorldPoolsState.dunSmallParticlePool);
    std::memset(static_cast<void *>(gWorldPoolsState.dunDockingPortPool), 0,
                sizeof gWorldPoolsState.dunDockingPortPool);
    for (int i = 0; i < kMaxLargeParticleSystems; ++i) {
        gWorldPoolsState.dunLargeParticlePool[i].points = gWorldPoolsState.largeParticles[i];
        gWorldPoolsState.dunLargeParticlePool[i].count = kLargeParticleCount;
    }
    for (int i = 0; i < kMaxSmallParticleSystems; ++i) {
        gWorldPoolsState.dunSmallParticlePool[i].points = gWorldPoolsState.smallParticles[i];
        gWorldPoolsState.dunSmallParticlePool[i].count = kSmallParticleCount;
    }
    gWorldObjectsState.cursor = PoolCursors{};
    // The generations are kept across the reset: handles of the last mission
    // must not resolve to the records of the next.
    std::memset(gCoreState.frame.dunPrevKeyTable, 0, sizeof gCoreState.frame.dunPrevKeyTable);
    dunFreeCollisionModels();
}

void dunFreePoolHeap() {
    for (TDP &node : gWorldPoolsState.dunTDPPool) {
        NodeChannel *c = node.channels;
        while (c) {
            NodeChannel *next = c->next;
            std::free(c);
            c = next;
        }
        node.channels = nullptr;
    }
    for (ParticleSystem &ps : gWorldPoolsState.dunLargeParticlePool) {
        dunFree(ps.extras);
        ps.extras = nullptr;
    }
    for (ParticleSystem &ps : gWorldPoolsState.dunSmallParticlePool) {
        dunFree(ps.extras);
        ps.extras = nullptr;
    }
    dunFreeCollisionModels();
}

uint16_t dunPoolGeneration(PoolKind kind, int index) {
    switch (kind) {
    case PoolKind::SceneItem: return index >= 0 && index < kMaxSceneItems ? gWorldObjectsState.genSceneItem[index] : 0;
    case PoolKind::Avatar: return index >= 0 && index < kMaxAvatars ? gWorldObjectsState.genAvatar[index] : 0;
    case PoolKind::Sim: return index >= 0 && index < kMaxSims ? gWorldObjectsState.genSim[index] : 0;
    case PoolKind::TDP: return index >= 0 && index < kMaxTDPs ? gWorldObjectsState.genTDP[index] : 0;
    case PoolKind::Weapon: return index >= 0 && index < kMaxWeapons ? gWorldObjectsState.genWeapon[index] : 0;
    case PoolKind::ShipInfo: return index >= 0 && index < kMaxShipInfos ? gWorldObjectsState.genShipInfo[index] : 0;
    case PoolKind::Action: return index >= 0 && index < kMaxActions ? gWorldObjectsState.genAction[index] : 0;
    }
    return 0;
}
