// The cockpit's state the world reads: the screens and the view set it, the
// world's step and routines only look at it, so it lives here rather than
// behind a call up to the floors that set it.
#pragma once

#include "world/shared_state.h"

#include <cstdint>

// The station shown: 0 none, 1 COM, 2 NAV, 3 WEP, 4 ENG, 5 the options
// screen.
inline auto &StationId = gWorldSharedState.StationId;
constexpr int32_t kOptionsStation = 5;
// The view shake's centiseconds still to run. The cockpit feels no new jolt
// before it has settled.
inline auto &gShakeCount = gWorldSharedState.gShakeCount;
