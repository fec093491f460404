#pragma once
#include "ai/self.h"
