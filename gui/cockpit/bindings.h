// Key and joystick bindings: set by the key-binding script, read by the
// cockpit's key handler, the look-around and the flight controls.
#pragma once

#include <cstdint>

#include "present/cameras.h"

constexpr int kBindModifiers = 3;  // none, left Shift, left Ctrl
constexpr int kBindKeys = 256;
// The command of each modifier and scan code, 0 unbound, is KeyBindingTable
// (the cockpit's record's).

// The six look commands' keys are the look-around's (lookKeys,
// present/cameras.h).

// The two thrust keys the flight polls are the world's (dunThrustKeys,
// world/flight/flight.h); BINDKEYTHR sets them.

// Joystick axis roles (role to axis of the axis array, joyAxisRole) and the
// inversion flag of each role (joyAxisInvert), the cockpit's record's.
constexpr int kJoyRoles = 7;

// The first key bound to a command: modifier rows 0 then 1, scan codes in
// order; false when none is.
bool guiFindKeyBinding(uint16_t command, int *modifier, int *scan);

// Whether the key-binding script bound any command to a key.
bool guiAnyKeyBound();

// Everything back to the start values (tests, a fresh start).
void ResetBindings();
