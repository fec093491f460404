/*
 * Bridges scene objects to the SoundPlace arithmetic. Each entry point turns the object and the
 * player camera into SoundPlace values through their avatars. It takes the player ship's star
 * system as the reference, or the camera's when there is no ship, and passes all three to
 * SoundPlacePosition or SoundPlaceParams.
 */
#include "world/universe/sound_place.h"

#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/records.h"

namespace {

// An object's place as the sound arithmetic takes it: its Avatar's position,
// motion and orientation, and its star system.
bool PlaceOf(const SceneItem *item, SoundPlace *out) {
    // An object without an avatar has no place, so the callers return before writing any output.
    if (!item || !item->avatar) return false;
    out->position = item->avatar->position;
    out->velocity = item->avatar->velocity;
    out->orientation = item->avatar->matrix;
    out->starSystem = item->systemNumber;
    return true;
}

// With no player ship, the camera's own system is the reference, so an object in the camera's
// system counts as near.
int32_t PlayerSystem(const SoundPlace &camera) {
    return gWorldObjectsState.dunPlayerShip ? int32_t(gWorldObjectsState.dunPlayerShip->systemNumber)
                                            : camera.starSystem;
}

}  // namespace

double SoundPositionFromCameraAlt(SceneItem *object, int32_t *volume, int32_t *pan, Vec3 *direction) {
    SoundPlace src, cam;
    // If either place is missing, the result is 0 and volume and pan are left unwritten.
    if (!PlaceOf(object, &src) || !PlaceOf(gWorldObjectsState.dunPlayerCamera, &cam)) return 0.0;
    return SoundPlacePosition(&src, &cam, PlayerSystem(cam), volume, pan, direction);
}

double SoundPositionFromCamera(SceneItem *object, int32_t *volume, int32_t *pan) {
    return SoundPositionFromCameraAlt(object, volume, pan, nullptr);
}

void SoundParamsForObject(SceneItem *object, int32_t *frequency, float scale) {
    SoundPlace src, cam;
    if (!PlaceOf(object, &src) || !PlaceOf(gWorldObjectsState.dunPlayerCamera, &cam)) return;
    // The last flag tells SoundPlaceParams whether the sound comes from the camera itself.
    SoundPlaceParams(&src, &cam, PlayerSystem(cam), object == gWorldObjectsState.dunPlayerCamera, frequency, scale);
}
