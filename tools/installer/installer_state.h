// The launcher program's mutable state in one record: the dialog's focus
// and list, the launcher's choice, the machine it asks (tests put fakes in
// its place) and the dialog's resources. ResetInstallerState() gives back
// what a fresh process has.
#pragma once

#include <cstdint>

#include "RES/fonts/font.h"
#include "RES/pictures/picture.h"
#include "tools/installer/dialog.h"
#include "tools/installer/launcher.h"

struct InstallerState {
    DialogState dialog = {};
    LauncherState launcher = {kDefaultRenderer, false, false};
    LauncherHost launcherHost = kMachineLauncherHost;
    // The dialog's own palette and its resources.
    uint8_t palette[1024] = {};
    BitmapFont *font = nullptr;
    void *fontBlock = nullptr;
    Raster *picture = nullptr;

    bool operator==(const InstallerState &) const = default;
};
extern InstallerState gInstaller;

// Frees the dialog's resources and gives back a fresh process's state.
void ResetInstallerState();
