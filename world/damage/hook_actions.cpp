/*
 * Implements the event-hook actions that scripts pick from HookActionTable, plus the gas-shell
 * launcher and the colour cycling behind the toggle. Both launchers build their shot through
 * launchProjectile, which creates a scene item with a simulator, a model node and a contact
 * handler, copies the launcher's matrix, and posts a delayed remove message to the shot itself so
 * it expires. Each launcher also sets its own secondHandler to dunDestroySelf, and the plasma
 * launcher leaves its ball in dunLastPlasmaBall so the long variant can lengthen its life. Docking
 * on contact only works with the player ship when the two z axes are close to parallel or
 * antiparallel.
 */
#include "world/damage/hook_actions.h"

#include "RES/library/libmodel.h"
#include "RES/store/resman.h"
#include "core/core_state.h"
#include "core/options.h"
#include "platform/platform_state.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "world/damage/contact.h"
#include "world/damage/msghandler.h"
#include "world/flight/docking.h"
#include "world/flight/step.h"
#include "world/objects/eventhooks.h"
#include "world/objects/messages.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/objects/pools.h"
#include "world/objroutines.h"
#include "world/services.h"

// Scripts select rows by position (0 rupture, 1 plasma ball, 2 dock, 3 colour toggle, 4 long
// plasma ball), so reordering the rows changes what existing scripts do; the gas shell has no row.
const HookAction HookActionTable[kHookActionCount] = {
    dunHookHullRupture, dunLaunchPlasmaBall, dunHookDockOnContact, dunHookToggleColour, dunHookLongPlasmaBall,
};

void dunHookHullRupture(SceneItem *item, const HookArgument *argument) {
    // The rupture is placed at the argument's point, so a call without an argument has nowhere to
    // put it.
    if (!argument) return;
    dunCall(dunPresent().addHullRupture, item, 14, 4, &argument->point, 1500);
}

namespace {

// A projectile of a launcher: an ordinary object with the standard handler
// and draw routines, showing its model, flying on the launcher's matrix.
SceneItem *launchProjectile(SceneItem *launcher, SimulatorRoutine simulator, void *model, ContactHandler contact,
                            uint32_t removeAfter) {
    const WorldPresentHooks &present = dunPresent();
    SceneItem *shot = dunCreateSceneItem();
    dunLinkSceneItem(shot, 0);
    dunSetMessageHandler(shot, dunHandleMessages);
    dunSetControlRoutine(shot, nullptr);
    Sim *sim = dunAttachSim(shot, simulator);
    dunSetDrawRoutines(shot, dunCopySimToModel, present.presentation);
    TDP *root = dunAttachTDP(shot);
    root->model = model;
    root->flags |= TDPFlag::HasActor | TDPFlag::Collidable | TDPFlag::SpheresOnly;
    dunCall(present.addToScene, root, model, 3, 0);
    root->savedModel[0] = root->savedModel[1] = root->savedModel[2] = model;
    if (launcher->avatar->root) launcher->avatar->root->radius = 100000.0f;
    // Without a launcher simulator the shot keeps the matrix of its freshly attached simulator.
    if (launcher->sim) sim->matrix = launcher->sim->matrix;
    shot->avatar->matrix = sim->matrix;
    shot->avatar->contactHandler = contact;
    // The self-addressed remove message is what ends the shot after removeAfter (550 for the ball,
    // 400 for the shell).
    dunMsgPost(shot->receiverId, shot->receiverId, removeAfter, MsgRemove, 0, nullptr);
    sim->radius = 30.0f;
    shot->avatar->lifetime = 120000;
    // With a hull this large, the hull subtraction in handleHit keeps the value far above 0 under
    // ordinary hits, so it does not destroy the shot.
    sim->hull = 2000000000;
    // The collision pass works on double positions; the ball's simulator
    // keeps them on the float position from here on.
    sim->position = {sim->matrix.m[12], sim->matrix.m[13], sim->matrix.m[14]};
    shot->avatar->position = sim->position;
    // The timer is 16-bit; the delays used here (550, 400) fit.
    sim->timer = int16_t(removeAfter);
    return shot;
}

}  // namespace

void dunLaunchPlasmaBall(SceneItem *launcher, const HookArgument *) {
    if (!launcher || !launcher->avatar) return;
    const WorldPresentHooks &present = dunPresent();
    // When the launcher's own destroyed message is handled, destroyedRoutine runs this handler in
    // place of dunApplyDamage.
    launcher->avatar->secondHandler = dunDestroySelf;
    SoundPlay(38, 0, 0, 0, 0);
    dunCall(present.setFlashBrightness, 175);
    void *model = dunCall(present.plasmaModel);
    SceneItem *ball = launchProjectile(launcher, dunSimPlasmaBall, model, dunContactPlasmaBall, 550);
    dunCall(present.setupPlasmaBall, ball, 0, 255, "plasmaball");
    ball->sim->speed = 1850.0f;
    // Kept so dunHookLongPlasmaBall can reach the ball that was just made.
    gWorldObjectsState.dunLastPlasmaBall = ball;
}

void dunHookLongPlasmaBall(SceneItem *launcher, const HookArgument *argument) {
    dunLaunchPlasmaBall(launcher, argument);
    // Raises the lifetime launchProjectile set from 120000 to 1800000, fifteen times longer.
    if (gWorldObjectsState.dunLastPlasmaBall) gWorldObjectsState.dunLastPlasmaBall->avatar->lifetime = 1800000;
}

void dunLaunchGasShell(SceneItem *launcher, const HookArgument *) {
    if (!gCoreState.options.CardMode || !launcher || !launcher->avatar) return;
    const WorldPresentHooks &present = dunPresent();
    launcher->avatar->secondHandler = dunDestroySelf;
    void *&model = gWorldObjectsState.gasShellModel;
    // Loaded once and cached; after a failed load the slot stays null and the next launch tries
    // again.
    if (!model) {
        model = LoadDatModel("vantor\\dat\\gasshell.dat", nullptr, nullptr);
        if (model) dunCall(present.scaleModelToRadius, model, 50.0f);
    }
    SceneItem *shell = launchProjectile(launcher, dunSimGasShell, model, dunContactProjectile, 400);
    dunCall(present.setupGasShell, shell, "gas_shell");
    // The shell leaves at its launcher's speed, while the plasma ball always gets 1850.
    if (launcher->sim) shell->sim->speed = launcher->sim->speed;
    shell->avatar->marker = '-';
}

void dunHookDockOnContact(SceneItem *item, const HookArgument *argument) {
    SceneItem *other = argument ? argument->other : nullptr;
    if (!item || !other || other != gWorldObjectsState.dunPlayerShip || !item->sim || !other->sim) return;
    // Elements 8 to 10 of each matrix are taken as the object's z axis; for unit axes their dot
    // product is the cosine of the angle between them.
    const float *za = &item->sim->matrix.m[8];
    const float *zb = &other->sim->matrix.m[8];
    const float dot = za[0] * zb[0] + za[1] * zb[1] + za[2] * zb[2];
    // Docking goes ahead only when |dot| >= 0.9, which means the axes lie within about 25.8
    // degrees of each other, facing the same way or opposite ways.
    if (dot < 0.9f && dot > -0.9f) return;
    // Objects without a ship record or a port have nothing to dock with.
    if (!dunDockAtFirstPorts(item, other)) return;
    dunCall(dunGui().dockedCockpit);
    dunCall(dunPresent().eventCamera, item, item->sim->target, 12);
}

void dunHookToggleColour(SceneItem *item, const HookArgument *) { dunCycleColourIndex(item, true); }

void dunCycleColourIndex(SceneItem *item, bool forward) {
    if (!item || !item->avatar) return;
    Avatar *av = item->avatar;
    uint32_t next;
    // Examples: forward from 9 gives 10, from 10 gives 12, and from 12 gives 9; backward from 12
    // gives 10. Any other value starts the cycle at 9 going forward or at 10 going backward.
    switch (av->colourIndex) {
    case 9: next = forward ? 10 : 12; break;
    case 10: next = forward ? 12 : 9; break;
    case 12: next = forward ? 9 : 10; break;
    default: next = forward ? 9 : 10; break;
    }
    av->colourIndex = next;
    // Only a particle node carries the particles to colour.
    TDP *node = av->root ? av->root->child : nullptr;
    if (!node || !(node->flags & TDPFlag::Particle) || !node->particleOrMaterial) return;
    auto *ps = static_cast<ParticleSystem *>(node->particleOrMaterial);
    if (ps->points) {
        // Never paints past the system's capacity, even when count is larger.
        const int count = ps->count < dunParticleCapacity(ps) ? ps->count : dunParticleCapacity(ps);
        for (int i = 0; i < count; ++i) {
            ps->points[i].colour = uint16_t(next);
            ps->points[i].shade = 64;
        }
    }
    ps->flags = (ps->flags & ~0x2000000u) | 0x10000000u;
}
