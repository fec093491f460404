/*
 * Defines the widgets' record; its reset closes both films and frees the page before overwriting
 * their pointers.
 */
#include "gui/widgets/widgets_state.h"

#include <cstdlib>

#include "platform/video.h"

GuiWidgetsState gGuiWidgetsState;

void ResetGuiWidgetsState() {
    GuiWidgetsState &w = gGuiWidgetsState;
    if (w.docFilm) VideoClose(w.docFilm);
    if (w.pulseClip) VideoClose(w.pulseClip);
    std::free(w.docViewer.page);
    w = GuiWidgetsState{};
}
