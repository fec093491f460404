// The mission's words the simulation counts down and writes: the mission
// script gives them their meaning and resets them per mission, the world's
// step and object routines keep them going.
#pragma once

#include "world/shared_state.h"

#include <cstdint>

struct SceneItem;
struct BodyRecord;
