// The weapons station's fire command (R_FIRE): the controlled object's
// current weapon fires at the weapon target, else at the nearest hostile
// contact the targeting finds; a refusal is heard and shown by the player's
// fire routine.
#include "gui/cockpit/player_control.h"
#include "gui/gui.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/records.h"

void guiWepFire() {
    SceneItem *o = gWorldObjectsState.dunControlledObject;
    if (!o || !o->sim || !o->sim->currentWeapon) return;
    dunLockTarget(o);
}
