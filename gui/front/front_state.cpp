/*
 * Holds the one front-end state record, and resets it by freeing the film, timelines and captions
 * before restoring defaults.
 */
#include "gui/front/front_state.h"

GuiFrontState gGuiFrontState;

void ResetGuiFrontState() {
    FrontClosePageFilm();
    frontFreeTimelines();
    ResetOptionCaptions();
    gGuiFrontState = GuiFrontState{};
}
