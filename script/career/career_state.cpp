/*
 * Keeps the single career record and returns it to its fresh-process defaults.
 */
#include "script/career/career_state.h"

ScriptCareerState gScriptCareer;

void ResetScriptCareerState() {
    ForgetUnsavedCareer();
    // Each field takes back its default member initializer.
    gScriptCareer = ScriptCareerState{};
}
