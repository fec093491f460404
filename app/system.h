// System services: the install, CD-ROM and memory queries.
#pragma once

#include <cstdint>

#include "app/app_state.h"
#include "core/files.h"

// Fills the CD-ROM table; returns the first letter (0 when none).
char FindCdDrives();
// Reads the install drive from the registry; 1 when the two folders moved.
int ReadInstallPaths();
// Makes the folder current; non-zero when it is the root of a drive.
int SetWorkingFolder(const char *path);
void JoystickStart();
// Releases force feedback and the relative mouse, then closes the display.
void ShutdownInputAndDisplay();
