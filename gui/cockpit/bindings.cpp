/*
 * Resets and searches the key and joystick binding tables kept in the cockpit, presentation and
 * flight state records. ResetBindings clears every bound key and look key, then writes the default
 * thrust keys and axis roles. guiAnyKeyBound and guiFindKeyBinding only read KeyBindingTable, so
 * they see whatever the key-binding script set after the last reset.
 */
#include "gui/cockpit/bindings.h"

#include <cstring>

#include "gui/cockpit/cockpit_state.h"
#include "present/present_state.h"
#include "world/flight/flight.h"
#include "world/flight/flight_state.h"

void ResetBindings() {
    // Default role-to-axis mapping: role 2 reads axis 3, role 3 axis 2, role 6 axis 4; the other
    // roles keep their own index.
    static const int32_t kRoles[kJoyRoles] = {0, 1, 3, 2, 5, 6, 4};
    std::memset(gGuiCockpitState.KeyBindingTable, 0, sizeof gGuiCockpitState.KeyBindingTable);
    std::memset(gPresentState.lookKeys, 0, sizeof gPresentState.lookKeys);
    gWorldFlightState.dunThrustKeys[0] = 57;
    gWorldFlightState.dunThrustKeys[1] = 54;
    std::memcpy(gGuiCockpitState.joyAxisRole, kRoles, sizeof kRoles);
    std::memset(gGuiCockpitState.joyAxisInvert, 0, sizeof gGuiCockpitState.joyAxisInvert);
}

bool guiAnyKeyBound() {
    for (const auto &row : gGuiCockpitState.KeyBindingTable)
        for (uint16_t command : row)
            if (command) return true;
    return false;
}

bool guiFindKeyBinding(uint16_t command, int *modifier, int *scan) {
    // Only modifier rows 0 and 1 are searched, row 0 first, so a command bound in both rows
    // reports its unmodified key.
    for (int row = 0; row < 2; ++row)
        for (int key = 0; key < kBindKeys; ++key)
            if (gGuiCockpitState.KeyBindingTable[row][key] == command) {
                // Either out-pointer may be null when the caller only needs the yes or no.
                if (modifier) *modifier = row;
                if (scan) *scan = key;
                return true;
            }
    return false;
}
