#pragma once
#include "world/step_state.h"
