/*
 * Defines the one global installer state, and a reset that frees resources first.
 */
#include "tools/installer/installer_state.h"

InstallerState gInstaller;

void ResetInstallerState() {
    DialogFreeResources();
    gInstaller = InstallerState{};
}
