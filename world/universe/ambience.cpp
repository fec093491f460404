// The ambient chatter and the cockpit's view flags.
#include "RES/util.h"
#include "RES/vecmath.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "platform/platform_state.h"
#include "platform/sound.h"
#include "world/cockpit_state.h"
#include "world/damage/msghandler.h"
#include "world/flight/docking.h"
#include "world/flight/flight.h"
#include "world/objects/messages.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/objroutines.h"
#include "world/records.h"
#include "world/services.h"
#include "world/shared_state.h"
#include "world/simplace.h"

// Runs each frame. While the countdown is above 0 it only subtracts the frame step, stopping at 0,
// and plays nothing. At 0 it plays one of the 15 slots from 47 to 61 and sets the next wait.
void dunRandomAmbientEvent() {
    if (!gWorldSharedState.dunAmbienceEnabled) return;
    if (gWorldSharedState.dunAmbienceCountdown > 0) {
        gWorldSharedState.dunAmbienceCountdown -= gCoreState.frame.dunFrameStep;
        if (gWorldSharedState.dunAmbienceCountdown < 0) gWorldSharedState.dunAmbienceCountdown = 0;
        return;
    }
    const int slot = 47 + dunRand15() % 15;
    const int32_t base = gPlatformState.SoundSlots[slot].baseFrequency;
    // The pitch is the base times a factor from 1.05 down to 0.951 in steps of 0.001. For example,
    // a draw of 30 gives 1.02, so a base of 22050 plays at 22491.
    const int32_t frequency = int32_t((1.05 - (dunRand15() % 100) * 0.001) * base);
    SoundPlay(slot, gWorldSharedState.dunAmbientEventVolume, frequency, 0, 0);
    // The wait is drawn from 100 to 699. If the next draw is even, this wait stands and the next
    // event's volume is redrawn between -2100 and -2899. If it is odd, the wait is replaced below.
    gWorldSharedState.dunAmbienceCountdown = 100 + dunRand15() % 600;
    if (dunRand15() % 2 == 0) {
        gWorldSharedState.dunAmbientEventVolume = -2100 - dunRand15() % 800;
    } else {
        // The next chatter waits for this one to end.
        const int32_t rate = gPlatformState.SoundSlots[slot].baseFrequency;
        // The size is scaled by 100 over the slot's base rate: a size of 44100 at 22050 waits 200.
        // A zero rate falls back to 100.
        gWorldSharedState.dunAmbienceCountdown =
            rate != 0 ? int32_t(int64_t(gPlatformState.SoundSlots[slot].size) * 100 / rate) : 100;
    }
}

// The weapon view is on only at the weapons station, when the controlled object's current weapon
// tracks automatically. A missing object, sim or weapon turns it off.
void dunUpdateViewFlag() {
    const SceneItem *c = gWorldObjectsState.dunControlledObject;
    const Weapon *w = c && c->sim ? c->sim->currentWeapon : nullptr;
    const bool on = gWorldSharedState.StationId == Station::Wep && w && (w->flags & WeaponFlag::AutoTracking);
    dunCall(dunGui().setWeaponView, on ? 1 : 0);
}

// Puts the waypoint total and the fixed-asteroids switch back to their starting values. A zero
// countdown lets the next enabled ambience call play at once.
void dunResetObjectRoutines() {
    dunClearTargetList();
    gWorldSharedState.dunWaypointTotal = -1;
    gWorldSharedState.dunFixedAsteroids = 0;
    gWorldSharedState.dunAmbienceCountdown = 0;
}
