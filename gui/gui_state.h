// The GUI's state: one record per room (the front end's, the cockpit's and
// the widgets') and one for the files the rooms share, each with its reset.
#pragma once

#include "gui/cockpit/cockpit_state.h"
#include "gui/front/front_state.h"
#include "gui/shared_state.h"
#include "gui/widgets/widgets_state.h"

// The whole GUI as a fresh process has it: each room's reset in turn, the
// rooms above the widgets first (their windows are the widgets' pool's).
void ResetGuiState();
