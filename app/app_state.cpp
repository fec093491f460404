#include "app/app_state.h"

#include "app/shell.h"

AppState gAppState;

void ResetAppState() {
    // The user's settings file comes back before the record forgets it was
    // moved. The main window and the random player's joystick are the
    // operating-system layer's, which closes them on its own.
    SettingsFileRestore();
    gAppState = AppState{};
}
