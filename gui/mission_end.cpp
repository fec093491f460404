// The mission's end as the player asks for it: from the cockpit's keys or
// the script, into the end cinematic, the debriefing of the front end, or
// back to it.
#include "core/core_state.h"
#include "core/frame.h"
#include "gui/cockpit/cockpit.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/front/front.h"
#include "gui/front/front_state.h"
#include "gui/gui.h"
#include "platform/sound.h"
#include "script/mission/mission.h"
#include "script/script_state.h"
#include "world/flight/flight.h"
#include "world/flight/flight_state.h"
#include "world/shared_state.h"

void guiEndMission() {
    if (gScriptInterpState.briefingOpen) ResetMissionFlags();
    gScriptInterpState.briefingOpen = 0;
    gGuiCockpitState.briefingStop = 1;
    dunClearDialogue();
    // A turret the player was steering is let go.
    if (gWorldFlightState.dunRemoteLinked) dunLeaveRemoteControl();
    switch (gScriptMissionState.missionEndState) {
    case 0:
        gScriptMissionState.missionScore += MissionEarnedTimeBonus();
        guiStartEndCinematic();
        break;
    case 1:
        if (gWorldSharedState.dunMissionSuccess) {
            SoundPauseAll();
            frontShowDebrief(gScriptMissionState.careerMission, gScriptMissionState.missionOutcome);
            // The end stays on while the debriefing is spoken.
            gGuiCockpitState.guiEndTimer = gGuiFrontState.debriefHoldTime;
            gCoreState.frame.dunFrozen = 1;
        } else {
            gWorldSharedState.missionOver = 1;
        }
        gScriptMissionState.missionEndState = 2;
        break;
    default:
        gWorldSharedState.missionOver = 1;
        frontPlayEndFilm(gScriptMissionState.careerMission, gWorldSharedState.dunMissionSuccess ? 1 : 0);
        break;
    }
    // A mission the player has ended is not flown on: Escape no longer takes
    // its end back to the flight, and no briefing opens over it.
    gScriptMissionState.missionEnding = 1;
}
