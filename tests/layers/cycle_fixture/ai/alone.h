#pragma once
#include "world/step.h"
