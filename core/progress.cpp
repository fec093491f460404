/*
 * Forwards each loading step to the installed display, and drops it when none is installed.
 */
#include "core/progress.h"
#include "core/core_state.h"

void SetLoadProgressDisplay(LoadProgressDisplay display) { gCoreState.progressDisplay = display; }

void LoadProgressStep(const char *text) {
    if (gCoreState.progressDisplay) gCoreState.progressDisplay(text);
}
