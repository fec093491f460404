// The player's control routine: keys, stick and joystick into turn commands
// and thrust, firing and targeting. The world's control entry
// (dunControlPlayer) hands each step of the controlled object to it.
#pragma once

struct SceneItem;

void guiControlPlayer(SceneItem *item);
void dunReadPlayerFlightInput(SceneItem *item);
// Fires the current weapon at the goal, or at what lies along the aim.
void dunLockTarget(SceneItem *item);
void dunTargetLockSound();
