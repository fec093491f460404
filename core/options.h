// Process-wide option flags and values set from the command line, fields of
// the core's record (core/core_state.h). A flag byte is 0xFF when set and 0
// when clear; it counts as set when not 0.
#pragma once

#include <cstdint>

#include "core/core_state.h"

// Restores every option to its start value (for tests and a fresh start).
void ResetOptions();
