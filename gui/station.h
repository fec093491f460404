// What the films ask of the GUI. Leaving a station is the cockpit's
// (gui/cockpit/cockpit.h), the current screen's root window and a window's
// flags the widgets' (gui/widgets/window.h); the engineering station's own
// step and the flags that hold or freeze film clips are named here.
#pragma once

// The engineering station's own step when the player leaves a station.
void guiEngLeaveStation();

// The flags the films read are the rooms' records': guiHidden (the GUI is
// not drawn) the shared one's (gui/shared_state.h), comClipsFrozen (the COM
// screen holds its clips on their last frame) the cockpit's
// (gui/cockpit/cockpit_state.h), and guiFilmSkipFrame (the frame counter
// when a skip key ended a film: the options screen ignores keys for a while
// after it) the front end's (gui/front/front_state.h).
