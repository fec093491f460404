/*
 * Restores each GUI room's record to its fresh-process state, widgets last.
 */
#include "gui/gui_state.h"

void ResetGuiState() {
    ResetGuiFrontState();
    ResetGuiCockpitState();
    ResetGuiSharedState();
    ResetGuiWidgetsState();
}
