/*
 * Tests how a sound's placement is derived from an object's position in the player camera's frame.
 * With no camera the call returns 0 and leaves the volume alone. With an identity camera matrix,
 * an object 5000 to the left gives distance 5000, volume -10, full-left pan -10000, a direction
 * with x of -1 and frequency 22050 at factor 1. With the player ship in another system, the
 * distance becomes 1e11 and the volume -10000.
 */
#include "world/universe/sound_place.h"

#include <gtest/gtest.h>

#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/records.h"

namespace {

TEST(SoundPosition, ObjectsSeenFromThePlayerCamera) {
    SceneItem cam{}, ship{}, obj{};
    Avatar camAv{}, obj_av{};
    // Setting diagonal entries 0, 5, 10 and 15 makes the camera's axes the world's, so the object
    // at x -5000 stays on the left.
    camAv.matrix.m[0] = camAv.matrix.m[5] = camAv.matrix.m[10] = camAv.matrix.m[15] = 1;
    cam.avatar = &camAv;
    obj.avatar = &obj_av;
    obj_av.position = {-5000, 0, 0};
    int32_t vol = 7, pan = 7, freq = 7;
    gWorldObjectsState.dunPlayerCamera = nullptr;
    EXPECT_EQ(SoundPositionFromCamera(&obj, &vol, &pan), 0);
    EXPECT_EQ(vol, 7);
    gWorldObjectsState.dunPlayerCamera = &cam;
    SceneItem *oldShip = gWorldObjectsState.dunPlayerShip;
    gWorldObjectsState.dunPlayerShip = &ship;
    EXPECT_DOUBLE_EQ(SoundPositionFromCamera(&obj, &vol, &pan), 5000);
    EXPECT_EQ(vol, -10);
    EXPECT_EQ(pan, -10000);
    Vec3 dir{};
    SoundPositionFromCameraAlt(&obj, &vol, &pan, &dir);
    EXPECT_FLOAT_EQ(dir.x, -1.0f);
    SoundParamsForObject(&obj, &freq, 1.0f);
    EXPECT_EQ(freq, 22050);
    ship.systemNumber = 2;  // the player ship is elsewhere
    EXPECT_DOUBLE_EQ(SoundPositionFromCamera(&obj, &vol, &pan), 1e11);
    EXPECT_EQ(vol, -10000);
    gWorldObjectsState.dunPlayerShip = oldShip;
    gWorldObjectsState.dunPlayerCamera = nullptr;
}

}  // namespace
