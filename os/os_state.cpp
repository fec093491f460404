/*
 * Closes every held resource, then overwrites the single state record with defaults.
 */
#include "os/os_state.h"

#include <string>

#include "os/display/window.h"
#include "os/files/instance.h"
#include "os/input/events.h"

OsState gOs;

void ResetOsState() {
    osAudioClose();
    osDisplayClose();
    osDestroyMainWindow();
    osJoystickClose();
    osVirtualJoystickDetach();
    kSdlHaptic.close();
    kSdlMouse.stop();
    osFlushMessages();
    // The name is copied because the loop ends only when the release takes this front entry out of
    // `held`.
    while (!gOs.held.empty()) {
        const std::string name = gOs.held.front().name;
        osReleaseInstanceLock(name.c_str());
    }
    gOs = OsState{};
}
