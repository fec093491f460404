// The effects of ships arriving, leaving and being destroyed: ring bursts
// along the hull, the destruction explosion sized by the camera's distance,
// and the wreck that blows its parts off one by one before it goes.
#include <cmath>

#include "RES/util.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "core/numbers.h"
#include "core/options.h"
#include "present/effects.h"
#include "present/effects/effects_state.h"
#include "present/effects/particles.h"
#include "present/frame_passes.h"
#include "present/p3d.h"
#include "present/present_state.h"
#include "present/scene.h"
#include "world/damage/hook_actions.h"
#include "world/damage/msghandler.h"
#include "world/objects/eventhooks.h"
#include "world/objects/messages.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/records.h"
#include "world/universe/sound_place.h"

namespace {

constexpr int kGasShellSound = 9;
constexpr int kExplosionSound = 10;
constexpr int kBurstSound = 26;
constexpr int kPartSound = 46;
constexpr int kExplosionSpread = 8000;

// Volume and pan come from the object's place relative to the camera, and spread is passed on as
// the varied play's last argument; an installed observer is then told "sound" with the slot.
void PlaceSound(SceneItem *object, int slot, int spread) {
    int32_t volume = 0, pan = 0;
    SoundPositionFromCamera(object, &volume, &pan);
    SoundPlayVaried(slot, volume, 0, pan, 0, spread);
    if (gPresentEffectsState.effectObserver) gPresentEffectsState.effectObserver("sound", object, slot);
}

// Prefers the simulation's radius, then the avatar's root part's; with neither it gives 0, which
// makes every size derived from it below shrink to its constant term.
float Radius(const SceneItem *item) {
    if (item->sim) return item->sim->radius;
    return item->avatar && item->avatar->root ? item->avatar->root->radius : 0;
}

// The owner and each in-use object on its ship's attached list get the same particle system. The
// two callers differ only in life (150 or 75) and the sign of speed.
void RingBurst(SceneItem *owner, uint16_t life, float speed) {
    PlaceSound(owner, kBurstSound, 0);
    PlaceExplosion(owner);
    CreateParticleSystem(owner, nullptr, 0, 0x4000, life, 250, 700, speed, 600, 360);
    const ShipInfo *info = owner->sim ? owner->sim->shipInfo : nullptr;
    for (const AttachedNode *n = info ? info->attached : nullptr; n; n = n->next)
        if (n->object && (n->object->flags & SceneFlag::InUse))
            CreateParticleSystem(n->object, nullptr, 0, 0x4000, life, 250, 700, speed, 600, 360);
}

// Where the view is seen from: the object the last view was drawn for.
const SceneItem *Viewer() {
    // The view object counts only while it is in use; otherwise the camera, then the player ship.
    // The result can be null.
    if (gPresentState.p3d.viewObject && (gPresentState.p3d.viewObject->flags & SceneFlag::InUse))
        return gPresentState.p3d.viewObject;
    return gWorldObjectsState.dunPlayerCamera ? gWorldObjectsState.dunPlayerCamera : gWorldObjectsState.dunPlayerShip;
}

// The next part of a wreck to blow off after a part: its next sibling that
// is no particle part.
TDP *NextPart(TDP *part) {
    // A null part gives null, and so does a chain made only of particle parts.
    TDP *n = part ? part->sibling : nullptr;
    while (n && (n->flags & TDPFlag::Particle)) n = n->sibling;
    return n;
}

}  // namespace

void SpawnArrivalBurst(SceneItem *owner) {
    if (owner && owner->avatar) RingBurst(owner, 150, 15000);
}

void SpawnDepartureBurst(SceneItem *owner) {
    if (owner && owner->avatar) RingBurst(owner, 75, -15000);
}

// Nothing happens unless both items have avatars. From here on the wreck's control routine blows
// its parts off one per chance, starting at the root's next non-particle sibling.
void SpawnDestructionExplosion(SceneItem *wreck, const DamageRecord *direction, SceneItem *destroyed) {
    if (!wreck || !wreck->avatar || !destroyed || !destroyed->avatar) return;
    // The hit's point lies in world axes: the explosion's part takes it in
    // the wreck's own.
    Vec3 point = direction ? direction->point : Vec3{0, 0, 0};
    MatTransformPoint(point, point, wreck->avatar->matrix);
    wreck->control = WreckBreakUpControl;
    wreck->avatar->nextBreakPart = NextPart(wreck->avatar->root);
    AddThermalExplosion(wreck, &point);

    const Vec3d &at = destroyed->avatar->position;
    const SceneItem *viewer = Viewer();
    const float R = Radius(destroyed);
    // With R = 12000: reach = 700000 and spread = 7000. The distance is capped at 0.75 × reach, so
    // f runs from 1 (the viewer at the spot) down to 0.0625. With no viewer, f is always 0.0625.
    const float reach = 500000 * R / 12000 + 200000;
    const float spread = 7000 * R / 12000;
    float d = 0.75f * reach;
    if (viewer && viewer->avatar) {
        const Vec3d &v = viewer->avatar->position;
        d = float(std::sqrt((at.x - v.x) * (at.x - v.x) + (at.y - v.y) * (at.y - v.y) + (at.z - v.z) * (at.z - v.z)));
    }
    if (d > 0.75f * reach) d = 0.75f * reach;
    const float f = (1 - d / reach) * (1 - d / reach);
    int count, rate;
    // In card mode a fast ship gets an extra system of about 80 × f points and a main count of 60
    // × f at rate 650. Otherwise the count is 200 × f held to 100..200 and the rate is ten times
    // it. For example, f = 0.0625 gives about 12, which is raised to 100, at rate 1000.
    if (gCoreState.options.CardMode && destroyed->sim && destroyed->sim->speed > 100000) {
        CreateParticleSystem(wreck, nullptr, 6, 0x4100012, 400, ClampToInt(80 * f), 250, spread / 3, 650, 360);
        count = ClampToInt(60 * f);
        rate = 650;
    } else {
        count = ClampToInt(200 * f);
        count = count < 100 ? 100 : count > 200 ? 200 : count;
        rate = 10 * count;
    }
    CreateParticleSystem(wreck, nullptr, 6, 0x100012, 1120, count, 300, spread, rate, 360);

    const Vec3 flash = {float(at.x), float(at.y), float(at.z)};
    P3DAddLightFlash(destroyed, destroyed->receiverId, &flash, 400, 0xFFFFFF);
    if (gPresentEffectsState.effectObserver) gPresentEffectsState.effectObserver("flash", destroyed, 400);
    const float mass = destroyed->sim ? destroyed->sim->mass : 0;
    // The chance in per cent is mass / 200. A mass of 10000 gives 50, about half the draws. Mass
    // 20000 or more always passes, and mass 0 never does.
    if (float(dunRand15() % 100) < mass * 100 / 20000) {
        dunLaunchGasShell(destroyed, nullptr);
        PlaceSound(destroyed, kGasShellSound, kExplosionSpread);
    } else {
        PlaceSound(destroyed, kExplosionSound, kExplosionSpread);
    }
}

// Each call blows off at most one part, with chance frameStep / 250. For example, a step of 25 is
// 1 in 10. It stops once the pending part is null or out of use.
void WreckBreakUpControl(SceneItem *wreck) {
    if (!wreck || !wreck->avatar) return;
    TDP *part = wreck->avatar->nextBreakPart;
    if (!part || !(part->flags & TDPFlag::InUse)) return;
    if (dunRand15() % 250 >= gCoreState.frame.dunFrameStep) return;
    // The part goes from the scene with its model; a burst takes its place.
    const float partRadius = part->radius;
    const TDP *root = wreck->avatar->root;
    const Vec3 from = root ? root->offset : Vec3{0, 0, 0};
    // The part's place relative to the root becomes the translation of the burst's matrix.
    const Vec3 offset = {part->offset.x - from.x, part->offset.y - from.y, part->offset.z - from.z};
    // The model is freed only when the part owns it. The flags are then cleared so no later pass
    // sees an actor or model on the part.
    if (part->flags & TDPFlag::OwnsModel) P3DRemoveAndFreeNodeModel(part);
    P3DRemoveActor(part);
    part->flags &= ~(TDPFlag::HasActor | TDPFlag::OwnsModel);
    part->model = nullptr;
    Mat4 at;
    MatIdentity(at);
    at.m[12] = offset.x;
    at.m[13] = offset.y;
    at.m[14] = offset.z;
    // Half the wreck's radius: a radius of 12000 gives 6000.
    const float speed = Radius(wreck) / 10000 * 5000;
    if (ParticleSystem *ps =
            ParticleSystemOf(CreateParticleSystem(wreck, &at, 2, 0x212, 250, 120, 700, speed, 600, 360)))
        ps->spread = partRadius / 2;
    PlaceSound(wreck, kPartSound, kExplosionSpread);
    wreck->avatar->nextBreakPart = NextPart(part);
    // After the last part, the wreck posts MsgRemove to itself.
    if (!wreck->avatar->nextBreakPart) dunMsgPost(wreck->receiverId, wreck->receiverId, 500, MsgRemove, 0, nullptr);
}
