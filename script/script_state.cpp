/*
 * Defines the script system's state records and resets each to its default, first releasing what a
 * record holds outside itself: compiler buffers, objective texts, an open briefing video and the
 * dialogue queue. ResetScriptState runs every part's reset in turn, the career's last.
 */
#include "script/script_state.h"

#include "platform/video.h"
#include "script/career/career_state.h"
#include "script/script.h"

// Not constinit: the record holds strings, which not every compiler's
// library can constant-initialise.
ScriptCompilerState gScriptCompilerState;
constinit ScriptInterpState gScriptInterpState;
constinit ScriptMissionState gScriptMissionState;
constinit ScriptBriefingState gScriptBriefingState;
constinit ScriptDialogueState gScriptDialogueState;
// Not constinit: the record holds strings, which not every compiler's
// library can constant-initialise.
ScriptCheckpointState gScriptCheckpointState;

void ResetScriptCompilerState() {
    FreeScriptBuffers();
    gScriptCompilerState = ScriptCompilerState{};
}

void ResetScriptInterpState() { gScriptInterpState = ScriptInterpState{}; }

void ResetScriptMissionState() {
    // The objective texts are freed first, because replacing the record afterwards drops the only
    // pointers to them.
    dunResetObjectives();
    gScriptMissionState = ScriptMissionState{};
}

void ResetScriptBriefingState() {
    // The briefing video is closed only when its window is open, before the record naming it is
    // replaced.
    if (VideoWindowOpen(gScriptBriefingState.briefingVideo)) VideoClose(gScriptBriefingState.briefingVideo);
    gScriptBriefingState = ScriptBriefingState{};
}

void ResetScriptDialogueState() {
    dunResetDialogueQueue();
    gScriptDialogueState = ScriptDialogueState{};
}

void ResetScriptCheckpointState() { gScriptCheckpointState = ScriptCheckpointState{}; }

void ResetScriptState() {
    ResetScriptCompilerState();
    ResetScriptInterpState();
    ResetScriptMissionState();
    ResetScriptBriefingState();
    ResetScriptDialogueState();
    ResetScriptCheckpointState();
    ResetScriptCareerState();
}
