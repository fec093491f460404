#include "core/core_state.h"

CoreState gCoreState;

void ResetCoreState() {
    // The floor holds nothing outside the record: its sets go with it.
    gCoreState = CoreState{};
}
