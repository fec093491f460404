#include "core/progress.h"

void SetLoadProgressDisplay(LoadProgressDisplay display) { gCoreState.progressDisplay = display; }

void LoadProgressStep(const char *text) {
    if (gCoreState.progressDisplay) gCoreState.progressDisplay(text);
}
