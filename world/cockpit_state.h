// The cockpit's state the world reads: the screens and the view set it, the
// world's step and routines only look at it, so it lives here rather than
// behind a call up to the floors that set it.
#pragma once

#include "world/shared_state.h"
