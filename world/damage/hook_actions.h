// The built-in actions of the event hooks (world/objects/eventhooks.h),
// the rows of HookActionTable that scripts select by index: a hull
// rupture, the plasma ball and the gas shell launched, docking on contact
// and the colour toggle.
#pragma once

#include <cstdint>

#include "world/records.h"

void dunHookHullRupture(SceneItem *item, const HookArgument *argument);
void dunLaunchPlasmaBall(SceneItem *launcher, const HookArgument *argument);
void dunHookLongPlasmaBall(SceneItem *launcher, const HookArgument *argument);
// Only in the 3D-card mode.
void dunLaunchGasShell(SceneItem *launcher, const HookArgument *argument);
void dunHookDockOnContact(SceneItem *item, const HookArgument *argument);
void dunHookToggleColour(SceneItem *item, const HookArgument *argument);
// Steps the colour index 9 -> 10 -> 12 -> 9 (backward 9 -> 12 -> 10 -> 9)
// and shows it on the particles of the root's first child.
void dunCycleColourIndex(SceneItem *item, bool forward);
