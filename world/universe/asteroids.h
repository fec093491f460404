// The counts of the belt tables, set to 0 at game start.
#pragma once

#include <cstdint>
