// Event hooks: actions a mission script attaches to events of an object
// (destroyed, damaged, docked, undocked, touched), and the table of the
// built-in actions that scripts select by index.
#pragma once

#include <cstdint>

#include "world/records.h"

namespace HookEvent {
constexpr uint32_t Destroyed = 0;
constexpr uint32_t Damaged = 1;
constexpr uint32_t Docked = 5;
constexpr uint32_t Undocked = 6;
constexpr uint32_t Collision = 7;
}  // namespace HookEvent

// What a hook is given: with flag 2 the action itself (a routine when flag 4
// is given too, else the video reference it plays), otherwise the index of
// a row of HookActionTable.
union HookActionRef {
    const int16_t *index;
    HookAction routine;
    const ResourceHandle *video;
};

constexpr int kHookActionCount = 5;
// Its rows are the built-in actions of world/damage/hook_actions.h.
extern const HookAction HookActionTable[kHookActionCount];

// Appends a hook to the object's list; false when the Action pool is out or
// the table index is not one of its rows.
bool dunAddEventHook(SceneItem *item, uint32_t eventId, uint32_t flags, HookActionRef action);
// Runs the object's hooks of the event in list order; returns how many matched.
int16_t dunRunEventHooks(SceneItem *item, uint32_t eventId, const HookArgument *argument);
// Takes every hook of the object out of use (its object is deleted).
void dunReleaseEventHooks(SceneItem *item);
