// The confirmation, credits and action screens.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "RES/draw/gfx2d.h"
#include "RES/draw/text.h"
#include "RES/fonts/font.h"
#include "core/core_state.h"
#include "core/options.h"
#include "gui/front/front.h"
#include "gui/front/front_state.h"
#include "gui/screen.h"
#include "gui/shared_state.h"
#include "gui/widgets/gadgets.h"
#include "gui/widgets/window.h"
#include "script/career/career.h"
#include "script/career/career_state.h"
#include "script/mission/mission.h"
#include "script/mission/settings.h"
#include "script/script_state.h"

namespace {

constexpr int kActionMission = 99;

// Runs the confirmation dialog, the credits exit and the action page's film. FrontRequestConfirm
// stores the question's text slot, the action and the return screen, then switches to "Confirm".
// OK runs the action once and returns, unless the action moved to "InsertCD". Cancel drops the
// action and returns. An empty return name falls back to "FrontTime".
void ReturnFromConfirm() { guiSetScreen(gGuiFrontState.confirmReturn[0] ? gGuiFrontState.confirmReturn : "FrontTime"); }

void Confirmed(GuiWindow *) {
    void (*action)() = gGuiFrontState.confirmAction;
    // The action is cleared before it runs, so it cannot run twice, and a new confirmation it
    // requests keeps its own action.
    gGuiFrontState.confirmAction = nullptr;
    if (action) action();
    // If the action switched to "InsertCD", that screen stays; in every other case the stored
    // return screen is set.
    if (!gGuiSharedState.guiScreenName || std::strcmp(gGuiSharedState.guiScreenName, "InsertCD")) ReturnFromConfirm();
}

void Cancelled(GuiWindow *) {
    gGuiFrontState.confirmAction = nullptr;
    ReturnFromConfirm();
}

// The question, centred across the window (never left of it) and wrapped
// inside it.
void DrawQuestion(GuiWindow *window) {
    ClipRect r;
    if (!guiGadgetRect(window, &r)) return;
    Surface *s = guiScreen();
    FillRect(s, 0, r.left, r.top, r.right, r.bottom);
    const BitmapFont *font = guiFont(window->font);
    const char *text = ScriptTextSlot(gGuiFrontState.frontConfirmCode);
    if (!font || !text[0]) return;
    // The x is clamped at the left edge, and the wrap width is what remains to the right of it.
    int x = std::max<int>(r.left, (r.left + r.right) / 2 - guiTextWidth(text, font) / 2);
    int y = (r.top + r.bottom) / 2 + font->lineHeight / 2;
    dunDrawTextWrapWidth(s, &x, &y, text, font, &r, r.right - x);
}

void CreditsExit(GuiWindow *) { gGuiFrontState.frontRequestedPage = 20; }

void ActionFilm(GuiWindow *window) {
    frontDrawPageFilm(window);
    // On every draw the page marks action mode, selects mission 99 with start mode 4, and takes
    // arcade from bit 0 of the slot's modeFlags.
    gGuiFrontState.frontActionMode = 1;
    gScriptMissionState.careerMission = kActionMission;
    gCoreState.options.optArcade = (gScriptCareer.captainSlot.modeFlags & 1) ? 0xFF : 0;
    gGuiFrontState.frontStartMode = 4;
}

}  // namespace

void FrontRequestConfirm(int code, void (*action)(), const char *returnScreen) {
    gGuiFrontState.frontConfirmCode = code;
    gGuiFrontState.confirmAction = action;
    // The name is cut to 31 bytes; a null return screen is stored empty, so the dialog later
    // returns to "FrontTime".
    std::snprintf(gGuiFrontState.confirmReturn, sizeof gGuiFrontState.confirmReturn, "%s",
                  returnScreen ? returnScreen : "");
    guiSetScreen("Confirm");
}

void frontBuildConfirm() {
    guiBindActivate("CnfOK", Confirmed);
    guiBindActivate("CnfCancel", Cancelled);
    guiBindDraw("CnfText", DrawQuestion);
}

void frontBuildCredits() {
    if (GuiWindow *film = guiBindDraw("CrdMov", frontDrawPageFilm)) film->hitTest = guiNeverHit;
    guiBindActivate("CrdExit", CreditsExit);
    guiBindDraw("CrdExit", guiDrawCornerArrow);
}

void frontBuildAction() { guiBindDraw("ActMov", ActionFilm); }
