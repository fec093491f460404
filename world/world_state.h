// The world's state: one record per room (the objects' with the pools
// beside it, the flight's, the universe's and the damage's) and one for the
// words the rooms share, each with its reset.
#pragma once

#include "world/damage/damage_state.h"
#include "world/flight/flight_state.h"
#include "world/objects/objects_state.h"
#include "world/shared_state.h"
#include "world/universe/universe_state.h"

// The whole world as a fresh process has it: what the rooms hold on the
// heap is freed, and nothing above the world is called. The hook tables of
// world/services.h are not the world's state but the floors above's
// installation: they stay as they are.
void ResetWorldState();

// The object lists of a new mission: the rings emptied, and with them the
// rooms' words that point into the lists (the engineering ship, the belts'
// tracked objects, the flight controls, the stations' models) given back.
void dunResetObjectLists();
// A new world: the pools, the lists, the messages, the origin, the HUD's
// list and the cameras' words.
void dunResetWorld();
