// The mission briefing: a slideshow of text sections and films that the
// script plays between BRF_DECLARE and BRF_END and that the player steps
// through (next, back, pause), and the state its statements share with the
// cockpit's briefing controls.
#pragma once

#include <cstdint>

struct ScriptRun;
struct Smack;

// A briefing has sections 0..31; a section number outside them is not
// recorded, and a step back to an unrecorded section starts the briefing
// again from its BRF_BEGIN.
constexpr int kBriefingSections = 32;

// The section state cleared (a briefing begins, the player leaves it).
void ResetBriefingSection();
// The film's next frame into a rectangle of the screen; it is forgotten
// when it has ended.
void dunDrawBriefingVideo(const int16_t rect[4]);
// True while the briefing's film plays and has frames to come.
bool BriefingVideoRunning();
// The routine of a briefing the player left goes on after its BRF_END.
void BriefingLeaveToEnd(ScriptRun &run);
