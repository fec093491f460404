/*
 * Puts the options back by assigning a fresh CoreOptions to the core record.
 */
#include "core/options.h"
#include "core/core_state.h"

void ResetOptions() { gCoreState.options = CoreOptions{}; }
