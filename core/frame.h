// Clock and flow words of the game frame that the world reads, fields of the
// core's record (core/core_state.h).
#pragma once

#include <cstdint>
