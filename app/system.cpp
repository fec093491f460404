/*
 * Startup and shutdown helpers over the shared app and core state: drive letters A to Z are
 * scanned to fill the CD table, the film and audio folders are derived from the install path in
 * the registry, and the working folder is recorded and made current.
 */
#include "app/system.h"

#include <cctype>
#include <cstring>
#include <string>

#include "app/app_state.h"
#include "core/core_state.h"
#include "core/log.h"
#include "os/files/paths.h"
#include "os/files/registry.h"
#include "os/machine/system.h"
#include "platform/display.h"
#include "platform/joystick.h"

char FindCdDrives() {
    gAppState.cdCount = 0;
    gAppState.firstCdLetter = 0;
    // Letters are scanned in order, so firstCdLetter ends as the lowest matching letter.
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        if (osDriveType(letter) != 5) continue;
        gAppState.cdLetters[gAppState.cdCount++] = letter;
        if (!gAppState.firstCdLetter) gAppState.firstCdLetter = letter;
    }
    return gAppState.firstCdLetter;
}

int ReadInstallPaths() {
    char value[256];
    if (!osRegistryRead("SOFTWARE\\Hollowmere\\Ruvo", nullptr, value, sizeof value)) return 0;
    // Needs a drive letter and a colon; a value starting "E:" yields "E:\video" and, from its
    // first three characters, "E:\audio".
    if (value[0] == 0 || value[1] != ':') return 0;
    char film[260] = "D:\\video";
    film[0] = value[0];
    std::snprintf(gCoreState.files.filmFolder, sizeof gCoreState.files.filmFolder, "%s", film);
    // The drive root of that path, then "audio".
    std::snprintf(gCoreState.files.audioFolder, sizeof gCoreState.files.audioFolder, "%.3saudio", film);
    return 1;
}

int SetWorkingFolder(const char *path) {
    if (!path) return 0;
    // The path is recorded even when the folder change then fails.
    std::snprintf(gAppState.workingFolder, sizeof gAppState.workingFolder, "%s", path);
    if (!osChangeFolder(path)) return 0;
    // A ready volume's root: a drive letter, a colon and at most a backslash.
    size_t n = std::strlen(path);
    return n >= 2 && n <= 3 && std::isalpha((unsigned char)path[0]) && path[1] == ':' && (n == 2 || path[2] == '\\');
}

void JoystickStart() { JoystickInit(); }

void ShutdownInputAndDisplay() {
    ffRelease();
    DisplayClose();
}
