/*
 * Holds the one cockpit state record and its reset, which closes the arm and portrait clips and
 * frees the three pixel buffers before restoring every field's default.
 */
#include "gui/cockpit/cockpit_state.h"

#include <cstdlib>
#include <initializer_list>

#include "platform/smack.h"

GuiCockpitState gGuiCockpitState;

void ResetGuiCockpitState() {
    GuiCockpitState &c = gGuiCockpitState;
    for (Smack *clip : {c.armOpening, c.armClosing, c.portrait})
        if (clip) SmackClose(clip);
    std::free(c.armPixels);
    std::free(c.portraitPixels);
    std::free(c.speakerViewPixels);
    // Runs last, because the fresh record's null pointers would otherwise lose the clips and
    // buffers before they were closed and freed.
    c = GuiCockpitState{};
}
