// The briefing statements: a briefing's declarations run once, its
// sections wait for their text, pauses and film, and the player's next,
// back and pause requests move through them; its end opens the objectives
// and lets the world go on.
#include "script/story/briefing.h"

#include <cstring>

#include "RES/res_state.h"
#include "RES/store/resman.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "core/options.h"
#include "platform/display.h"
#include "platform/smack.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "script/compile/compiler.h"
#include "script/compile/symbols.h"
#include "script/interp/conditions.h"
#include "script/interp/interp.h"
#include "script/mission/objectives.h"
#include "script/mission/settings.h"
#include "script/screens.h"
#include "script/script_state.h"
#include "script/statements/statements.h"
#include "world/services.h"

namespace {

constexpr int32_t kPauseStep = 200;
constexpr int32_t kObjectivesShowTime = 1000;

// The briefing a statement belongs to: the row whose declaration and end
// hold it, else the one requested.
int BriefingOf(uint32_t token) {
    for (int b = 0; b < kBriefingCount; ++b)
        if (gScriptCompilerState.briefingDeclare[b] && gScriptCompilerState.briefingDeclare[b] <= token &&
            token < gScriptCompilerState.briefingEnd[b])
            return b;
    return gScriptInterpState.briefingNumber >= 0 && gScriptInterpState.briefingNumber < kBriefingCount
               ? gScriptInterpState.briefingNumber
               : -1;
}

// Runs the statement again next turn; the section's pause runs down
// meanwhile (to 0: a long wait for text does not eat a later pause).
void Wait(ScriptRun &run) {
    gScriptBriefingState.briefingPauseTimer =
        gScriptBriefingState.briefingPauseTimer > gCoreState.frame.dunFrameStep
            ? gScriptBriefingState.briefingPauseTimer - gCoreState.frame.dunFrameStep
            : 0;
    run.pc = run.statement;
    gScriptInterpState.scriptRunStatus = ScriptStatus::Yield;
}

bool TextTyped() { return !dunCall(ScriptGui().feedTyping); }

bool SectionFinished() {
    return TextTyped() && gScriptBriefingState.briefingPauseTimer <= 0 && !BriefingVideoRunning();
}

void CloseVideo() {
    if (VideoWindowOpen(gScriptBriefingState.briefingVideo)) VideoClose(gScriptBriefingState.briefingVideo);
    gScriptBriefingState.briefingVideo = nullptr;
    gScriptBriefingState.briefingVideoShowing = 0;
}

// The step back: to the start of a section (0 below 0); one never
// recorded, or out of the table, starts the briefing again. Counted wide:
// two back from the least 32-bit section is no 32-bit number.
void JumpToSection(ScriptRun &run, int64_t section) {
    gScriptBriefingState.briefingPauseTimer = 0;
    gScriptBriefingState.briefingBack = 0;
    if (section < 0) section = 0;
    uint32_t target = section < kBriefingSections ? gScriptBriefingState.briefingSectionStart[section] : 0;
    if (!target) {
        const int b = BriefingOf(run.statement);
        target = b >= 0 ? gScriptCompilerState.briefingBegin[b] : 0;
    }
    if (target) run.pc = target;
}

void StDeclare(ScriptRun &run) {
    const int b = BriefingOf(run.statement);
    if (b < 0) return;
    // The declarations after it run once a mission; later requests of the
    // briefing start at its BRF_BEGIN.
    if (!gScriptBriefingState.briefingDeclared[b]) {
        gScriptBriefingState.briefingDeclared[b] = 1;
        return;
    }
    if (gScriptCompilerState.briefingBegin[b]) run.pc = gScriptCompilerState.briefingBegin[b];
}

void StBegin(ScriptRun &) { gScriptBriefingState.briefingPauseTimer = 0; }

// A briefing's section is any 32-bit number (one outside the table is kept
// but has no place to go back to); its film's place is a 16-bit screen
// place.
constexpr ScriptRange kSection = ScriptAnyInteger("section");
constexpr ScriptRange kFilmPlace{"place", -32768, 32767, "a film's 16-bit place"};

void StSection(ScriptRun &run) {
    const int32_t n = CheckedInteger(run, kSection);
    if (run.refused) return;
    if (gScriptInterpState.briefingLeave && gScriptInterpState.scriptStackDepth >= 0) {
        BriefingLeaveToEnd(run);
        return;
    }
    gScriptBriefingState.briefingSection = n;
    if (n >= 0 && n < kBriefingSections) gScriptBriefingState.briefingSectionStart[n] = run.statement;
    if (gScriptBriefingState.briefingPaused || gScriptBriefingState.briefingPauseTimer > 0) {
        if (TextTyped()) gScriptBriefingState.briefingTextShown = 1;
        Wait(run);
        return;
    }
    if (!gScriptBriefingState.briefingSkip) {
        if (!SectionFinished()) {
            Wait(run);
            return;
        }
    } else {
        CloseVideo();
    }
    gScriptBriefingState.briefingSkip = 0;
    if (gScriptBriefingState.briefingBack) JumpToSection(run, int64_t(n) - 2);
}

void StVideo(ScriptRun &run) {
    if (BriefingVideoRunning()) {
        Wait(run);
        return;
    }
    if (gScriptInterpState.briefingLeave && gScriptInterpState.scriptStackDepth >= 0) {
        BriefingLeaveToEnd(run);
        dunCall(ScriptGui().resetTextFeed);
        return;
    }
    ScriptSymbol *film = DecodeSymbolOperand(run, SymKind::Resource | SymKind::MustExist);
    int32_t x = OptionalCheckedInteger(run, kFilmPlace);
    int32_t y = OptionalCheckedInteger(run, kFilmPlace);
    if (run.refused) return;
    if (y <= 0) y = -1;
    if (x <= 0) {
        CloseVideo();
        x = -1;
    }
    const ResourceHandle *h = ScriptSymbolResource(film);
    if (!h || !VideoOpenInWindow(&gScriptBriefingState.briefingVideo, h->name, 0, 0, 0, 0) ||
        !gScriptBriefingState.briefingVideo) {
        gScriptBriefingState.briefingVideo = nullptr;
        return;
    }
    gScriptBriefingState.briefingVideoShowing = 1;
    gScriptBriefingState.briefingVideoX = int16_t(x);
    gScriptBriefingState.briefingVideoY = int16_t(y);
}

void StPause(ScriptRun &run) {
    if (!gScriptBriefingState.briefingPauseMode) {
        gScriptBriefingState.briefingPauseTimer += kPauseStep;
        return;
    }
    if (gScriptBriefingState.briefingBack) return;
    if (gScriptBriefingState.briefingPauseTimer > 0 || (!gScriptBriefingState.briefingSkip && !SectionFinished())) {
        Wait(run);
        return;
    }
    if (!gScriptBriefingState.briefingSkip) gScriptBriefingState.briefingPaused = 1;
}

void StWaitText(ScriptRun &run) {
    if (!gScriptBriefingState.briefingSkip && (gScriptBriefingState.briefingPauseTimer > 0 || !TextTyped())) {
        Wait(run);
        return;
    }
    gScriptBriefingState.briefingSkip = 1;
}

void StWaitVideo(ScriptRun &run) {
    if (!gScriptBriefingState.briefingSkip && BriefingVideoRunning()) {
        Wait(run);
        return;
    }
    gScriptBriefingState.briefingSkip = 1;
}

void StEnd(ScriptRun &run) {
    if (!gScriptBriefingState.briefingSkip && !SectionFinished()) {
        Wait(run);
        return;
    }
    CloseVideo();
    gScriptBriefingState.briefingSkip = 0;
    if (gScriptBriefingState.briefingBack) {
        JumpToSection(run, int64_t(gScriptBriefingState.briefingSection) - 1);
        return;
    }
    gScriptInterpState.briefingOpen = 0;
    gScriptInterpState.briefingRequest = 0;
    gScriptMissionState.objectivesPanelCountdown = kObjectivesShowTime;
    dunCall(ScriptGui().openObjectives);
    gCoreState.frame.dunFrozen = 0;
    // The sounds paused as the briefing began play on with the world.
    SoundResumeAll();
    dunCall(ScriptGui().resetTextFeed);
    DisplaySetPalette(gRes.CurrentPalette);
    dunCall(ScriptGui().markRedraw);
}

}  // namespace

bool BriefingVideoRunning() {
    if (!gScriptBriefingState.briefingVideoShowing || !VideoWindowOpen(gScriptBriefingState.briefingVideo))
        return false;
    return gScriptBriefingState.briefingVideo->Frames > 0 &&
           gScriptBriefingState.briefingVideo->FrameNum < gScriptBriefingState.briefingVideo->Frames;
}

void dunDrawBriefingVideo(const int16_t rect[4]) {
    if (!gScriptBriefingState.briefingVideoShowing || !gScriptBriefingState.briefingVideo) return;
    if (!VideoWindowOpen(gScriptBriefingState.briefingVideo)) {
        gScriptBriefingState.briefingVideo = nullptr;
        return;
    }
    const int w = int(gScriptBriefingState.briefingVideo->Width), h = int(gScriptBriefingState.briefingVideo->Height);
    const int x = gScriptBriefingState.briefingVideoX < 0 ? (rect[0] + rect[2] + 1 - w) / 2
                                                          : rect[0] + gScriptBriefingState.briefingVideoX;
    const int y = gScriptBriefingState.briefingVideoY < 0 ? (rect[1] + rect[3] + 1 - h) / 2
                                                          : rect[1] + gScriptBriefingState.briefingVideoY;
    const int16_t place[4] = {int16_t(x), int16_t(y), int16_t(x + w - 1), int16_t(y + h - 1)};
    // The film closes itself after its last frame.
    if (!VideoFrameToRect(gScriptBriefingState.briefingVideo, place)) gScriptBriefingState.briefingVideo = nullptr;
}

void BriefingLeaveToEnd(ScriptRun &run) {
    const int b = BriefingOf(run.statement);
    if (b >= 0 && gScriptCompilerState.briefingEnd[b]) run.pc = gScriptCompilerState.briefingEnd[b];
    gScriptInterpState.briefingLeave = 0;
}

void ResetBriefingSection() {
    gScriptBriefingState.briefingSection = 0;
    std::memset(gScriptBriefingState.briefingSectionStart, 0, sizeof gScriptBriefingState.briefingSectionStart);
    gScriptBriefingState.briefingSkip = gScriptBriefingState.briefingBack = gScriptBriefingState.briefingPaused =
        gScriptBriefingState.briefingTextShown = 0;
    gScriptBriefingState.briefingPauseMode = gCoreState.options.optBrfPause ? 1 : 0;
    gScriptBriefingState.briefingPauseTimer = 0;
    CloseVideo();
}

const ScriptStatementRow kBriefingStatements[] = {SCRIPT_STATEMENT_ROWS(Briefing){0, nullptr}};
