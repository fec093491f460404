/*
 * Keeps each object's hooks as a singly linked list of pooled Action records on its Sim. Adding
 * resolves the action (a given routine or video, or a script's row of HookActionTable) and appends
 * it; running walks the list and calls each hook of the event; releasing clears every record's
 * in-use flag and empties the list. An object without a Sim takes no hooks and runs none.
 */
#include "world/objects/eventhooks.h"

#include "RES/library/libmodel.h"
#include "RES/store/resman.h"
#include "core/core_state.h"
#include "core/options.h"
#include "platform/platform_state.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "world/objects/messages.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/objects/pools.h"
#include "world/objroutines.h"
#include "world/services.h"

bool dunAddEventHook(SceneItem *item, uint32_t eventId, uint32_t flags, HookActionRef action) {
    if (!item || !item->sim) return false;
    HookAction routine = nullptr;
    const ResourceHandle *video = nullptr;
    if (flags & ActionFlag::PointerGiven) {
        if (flags & ActionFlag::CallRoutine) routine = action.routine;
        else video = action.video;
    } else {
        // The index comes from a script: a row the table does not have
        // would call through whatever lies beyond it.
        if (!action.index || *action.index < 0 || *action.index >= kHookActionCount) return false;
        routine = HookActionTable[*action.index];
    }
    Action *a = dunAllocAction();
    if (!a) return false;
    a->flags |= flags;
    a->eventId = eventId;
    a->routine = routine;
    a->video = video;
    // Appending at the tail keeps hooks running in the order they were added.
    Action **tail = &item->sim->hooks;
    while (*tail) tail = &(*tail)->next;
    *tail = a;
    return true;
}

int16_t dunRunEventHooks(SceneItem *item, uint32_t eventId, const HookArgument *argument) {
    if (!item || !item->sim) return 0;
    int16_t count = 0;
    for (Action *a = item->sim->hooks, *next; a; a = next) {
        // next is read before the call because a hook may change the list.
        next = a->next;
        if (a->eventId != eventId) continue;
        ++count;
        if (a->flags & ActionFlag::CallRoutine) {
            // A CallRoutine hook with no routine still counts as matched.
            if (a->routine) a->routine(item, argument);
        } else {
            // Any other hook plays its video, passing a null name when it has none, and records
            // whether playback started.
            gPlatformState.VideoPlaying = PlayVideo(a->video ? a->video->name : nullptr) ? 1 : 0;
        }
        // A hook may remove its own object; its list went with it.
        if (!(item->flags & SceneFlag::InUse) || !item->sim) break;
    }
    return count;
}

void dunReleaseEventHooks(SceneItem *item) {
    if (!item || !item->sim) return;
    for (Action *a = item->sim->hooks, *next; a; a = next) {
        // next is saved first because the record's link is cleared below, which returns it to the
        // pool unlinked.
        next = a->next;
        a->flags &= ~ActionFlag::InUse;
        a->next = nullptr;
    }
    item->sim->hooks = nullptr;
}
