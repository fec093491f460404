#include "core/options.h"

void ResetOptions() { gCoreState.options = CoreOptions{}; }
