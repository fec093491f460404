// The command station's read-outs, load-out buttons, briefing player, contact
// card and the dialogue's speaker list and reply buttons.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "RES/draw/gfx2d.h"
#include "ai/combat/contacts.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "core/options.h"
#include "gui/cockpit/cockpit.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/cockpit/keys.h"
#include "gui/cockpit/nav.h"
#include "gui/feed.h"
#include "gui/gui.h"
#include "gui/screen.h"
#include "gui/widgets/gadgets.h"
#include "gui/widgets/widgets_state.h"
#include "gui/widgets/window.h"
#include "hud/hud_state.h"
#include "hud/maps/maps.h"
#include "platform/joystick.h"
#include "platform/keyboard.h"
#include "platform/platform_state.h"
#include "script/interp/interp.h"
#include "script/mission/mission.h"
#include "script/script.h"
#include "script/script_state.h"
#include "script/statements/ships.h"
#include "script/story/briefing.h"
#include "script/story/dialogue.h"

namespace {

// Height in pixels of one speaker row. It sets how many names fit in the list gadget and maps a
// click's y to a row. A gadget from top 0 to bottom 99 holds 100 / 14 = 7 rows.
constexpr int kSpeakerRow = 14;
// Replies longer than this run along their button.
constexpr size_t kShortReply = 14;
constexpr int kReplyScroll = 40;  // pixels a second

// Reads a script symbol and treats its value as a resource handle for a font. Callers fall back to
// another font when this gives null.
const BitmapFont *NamedFont(const char *name) {
    return guiFont(static_cast<ResourceHandle *>(GetScriptSymbolValue(name)));
}
// The window's own font comes first, and the script's GFont only when the window has none.
const BitmapFont *WindowFont(const GuiWindow *w) {
    const BitmapFont *f = guiFont(w->font);
    return f ? f : NamedFont("GFont");
}

// ---- Read-outs -------------------------------------------------------------------------

int8_t FpsUpdate(GuiWindow *w) {
    // A max above 100 selects the per-second reading. guiBuildComPanels gives FPSMeter a max of
    // 250 and FPSMeterN a max of 100, so the two meters read differently from the same frame step.
    w->value = float(guiFpsMeterValue(gCoreState.frame.dunFrameStep, w->max > 100.0f));
    return guiDefaultHandler(w);
}

int8_t ClockUpdate(GuiWindow *w) {
    // The scale is reset on every update so the bar's full width matches the clamp in
    // guiClockMeterValue.
    w->max = kGuiClockMeterMax;
    w->value = guiClockMeterValue(gCoreState.frame.dunGameClock);
    return guiDefaultHandler(w);
}

int8_t AnalogueUpdate(GuiWindow *w) {
    static const JoyAxis kAxes[4] = {JOY_X, JOY_Y, JOY_RUDDER, JOY_THROTTLE};
    // The low two bits of state pick the axis, so any state value indexes inside the table.
    // guiBuildComPanels sets Anal0 to Anal3 to states 0 to 3.
    w->value = float(gPlatformState.JoystickAxes[kAxes[w->state & 3]]);
    return guiDefaultHandler(w);
}

// ---- Load-out ----------------------------------------------------------------------------

void LoadoutButton(GuiWindow *w) { guiPressLoadoutButton(int(w->value)); }

// The load-out panel's own face: the mission's standing (its objectives and
// score) under the racks.
constexpr int kLoadoutStatusRow = 22;
// The bold font falls back to the normal one. With no font at all, only the background is drawn.
void DrawLoadoutPanel(GuiWindow *w) {
    guiDrawBackground(w);
    const BitmapFont *normal = WindowFont(w), *bold = NamedFont("HFont");
    if (!bold) bold = normal;
    if (normal) guiDrawMissionStatus(w, normal, bold, normal, true, kLoadoutStatusRow);
}

// ---- Briefing player ---------------------------------------------------------------------

void BriefPlay(GuiWindow *) { gScriptBriefingState.briefingPaused = 0; }
// Pause toggles, while Play only clears the pause.
void BriefPause(GuiWindow *) { gScriptBriefingState.briefingPaused = !gScriptBriefingState.briefingPaused; }
// Back raises both skip and back, whereas Forward raises skip alone. Both restart the text feed
// and clear any pause.
void BriefBack(GuiWindow *) {
    guiResetTextFeed();
    gScriptBriefingState.briefingSkip = gScriptBriefingState.briefingBack = 1;
    gScriptBriefingState.briefingPaused = 0;
}
void BriefForward(GuiWindow *) {
    guiResetTextFeed();
    gScriptBriefingState.briefingSkip = 1;
    gScriptBriefingState.briefingPaused = 0;
}

// ---- Dialogue ------------------------------------------------------------------------------

void ChooseSpeaker(const char *name) {
    // Switches the arm from the speaker list to the reply buttons. It also hands the name to the
    // portrait and to the dialogue, then reloads the list window so it redraws in its new mode.
    guiSetSpeaker(name);
    gGuiCockpitState.guiChoicesShown = 1;
    dunSelectDialogueSpeaker(name);
    if (gGuiCockpitState.guiChoiceWindow) guiReload(gGuiCockpitState.guiChoiceWindow);
}

// Fills the rectangle with colour 0. Nothing happens when there is no screen.
void ClearRect(const ClipRect &r) {
    if (Surface *s = guiScreen()) FillRect(s, 0, r.left, r.top, r.right, r.bottom);
}

}  // namespace

// A zero or negative step gives 100 and avoids a division by zero. Per frame, a step of 4 gives
// 100 / 4 = 25. Per second, the same step gives 1000 / 4 = 250, and a step of 2 gives 500, which
// is clamped to 250.
int guiFpsMeterValue(int frameCentiseconds, bool perSecond) {
    if (frameCentiseconds <= 0) return 100;
    if (!perSecond) return 100 / frameCentiseconds;
    const int fps = 1000 / frameCentiseconds;
    return fps > 250 ? 250 : fps;
}

// Records the press and then runs the main script at once, when one is loaded, so the script can
// read the flag and the button number.
void guiPressLoadoutButton(int number) {
    gGuiCockpitState.guiLoadoutPressed = 1;
    gGuiCockpitState.guiLoadoutButton = number;
    if (gScriptInterpState.mainScriptPc) ScriptProcessor(&gScriptInterpState.mainScriptPc, 1);
}

// Collects the distinct addressees of the choice list in list order, compared without case, and
// skips choices that have none. Choices to Helm, helm and Comms give 2 names, "Helm" and "Comms".
// The pointers belong to the choices and are not copied. A new name found after max is reached
// ends the scan.
int guiDialogueSpeakers(const char *names[], int max) {
    int n = 0;
    for (DialogueChoice *c = gScriptDialogueState.dialogueChoices; c; c = c->next) {
        if (!c->addressee) continue;
        bool seen = false;
        for (int i = 0; i < n && !seen; ++i) seen = !strcasecmp(names[i], c->addressee);
        if (seen) continue;
        if (n >= max) break;
        names[n++] = c->addressee;
    }
    return n;
}

// Remembers this window as the choice window. While the replies are shown it only clears its area,
// because the reply buttons hold the choices then. Otherwise it lists the speakers and highlights
// the one under the mouse.
void guiDrawDialogueSpeakers(GuiWindow *window) {
    ClipRect r;
    if (!window || !guiGadgetRect(window, &r)) return;
    gGuiCockpitState.guiChoiceWindow = window;
    ClearRect(r);
    if (gGuiCockpitState.guiChoicesShown) {
        // The choices may all have gone with a reply or a cleared dialogue.
        if (gScriptDialogueState.dialogueChoiceCount == 0 && !gScriptDialogueState.dialogueChoices)
            gGuiCockpitState.guiChoicesShown = 0;
        return;
    }
    const char *names[16];
    // The names array holds 16, so a taller gadget still lists at most 16 rows.
    const int rows = (r.bottom - r.top + 1) / kSpeakerRow;
    const int n = guiDialogueSpeakers(names, rows < 16 ? rows : 16);
    // A single speaker is chosen without a click. With no speakers, nothing is drawn.
    if (n == 1) {
        ChooseSpeaker(names[0]);
        return;
    }
    gGuiCockpitState.guiHoverSpeaker = -1;
    const BitmapFont *normal = WindowFont(window), *highlight = NamedFont("HFont");
    if (!highlight) highlight = normal;
    for (int i = 0; i < n; ++i) {
        const int top = r.top + i * kSpeakerRow;
        // The x test includes both edges. The y test is half-open, so the border between two rows
        // belongs to only one of them.
        const bool hot = gPlatformState.mouse.x >= r.left && gPlatformState.mouse.x <= r.right &&
                         gPlatformState.mouse.y >= top && gPlatformState.mouse.y < top + kSpeakerRow;
        if (hot) gGuiCockpitState.guiHoverSpeaker = int8_t(i);
        const BitmapFont *f = hot ? highlight : normal;
        // The baseline sits 3 pixels above the row's bottom, and the text is clipped to the
        // gadget.
        if (f) guiDrawFontText(guiScreen(), r.left + 2, top + kSpeakerRow - 3, names[i], f, &r);
    }
    // The list reloads each time it is drawn so the highlight follows the mouse.
    guiReload(window);
}

// While the replies are shown, any click goes back to the speaker list. Otherwise the list is
// rebuilt in the same order as when it was drawn, and the clicked row picks a name from it.
void guiClickDialogueSpeakers(GuiWindow *window) {
    if (gGuiCockpitState.guiChoicesShown) {
        gGuiCockpitState.guiChoicesShown = 0;
        if (window) guiReload(window);
        return;
    }
    if (!window) return;
    const int row = (gPlatformState.mouse.y - window->rect[1]) / kSpeakerRow;
    const char *names[16];
    const int n = guiDialogueSpeakers(names, 16);
    if (row < 0 || row >= n) return;
    // Mode 1 starts the countdown in guiNextSpeakerClip. After its start count runs out, the
    // portrait moves to clip 1.
    gGuiCockpitState.speakerClipMode = 1;
    ChooseSpeaker(names[row]);
}

void guiDrawDialogueChoice(GuiWindow *window) {
    if (!window) return;
    // The value holds the button's slot number, 0 to 4, as set in guiBindComArmSet.
    const int index = int(window->value);
    const bool shown = gGuiCockpitState.guiChoicesShown && index >= 0 &&
                       index < gScriptDialogueState.dialogueChoiceCount &&
                       gScriptDialogueState.dialogueChoiceSlots[index];
    const DialogueNode *node = shown ? gScriptDialogueState.dialogueChoiceSlots[index]->node : nullptr;
    // The button prefers the node's short text. An empty or hidden slot draws only the background.
    const char *text = node ? (node->shortText ? node->shortText : node->text) : nullptr;
    // A window without a font is given GFont, so later draws of this button use it too.
    if (!window->font) window->font = static_cast<ResourceHandle *>(GetScriptSymbolValue("GFont"));
    guiDrawBackground(window);
    // A reply too long for a plain line runs along its button.
    if (text) guiDrawDialogueText(window, text, WindowFont(window), std::strlen(text) > kShortReply ? kReplyScroll : 0);
    // Marks this reply as hovered. guiClearDialogueChoice then shows its full text.
    if (shown && gPlatformState.mouse.x >= window->rect[0] && gPlatformState.mouse.x <= window->rect[2] &&
        gPlatformState.mouse.y >= window->rect[1] && gPlatformState.mouse.y <= window->rect[3])
        gGuiCockpitState.guiHoverChoice = index;
    // The buttons change with the dialogue: they draw every frame.
    guiReload(window);
}

// Draws the hovered reply's full text, scrolling, in this gadget. With no hovered reply it draws
// four spaces instead. The hover is reset to -1 even without a window, so a button must set it
// again on each draw.
void guiClearDialogueChoice(GuiWindow *window) {
    ClipRect r;
    if (window && guiGadgetRect(window, &r)) {
        ClearRect(r);
        const int i = gGuiCockpitState.guiHoverChoice;
        const DialogueNode *node =
            i >= 0 && i < gScriptDialogueState.dialogueChoiceCount && gScriptDialogueState.dialogueChoiceSlots[i]
                ? gScriptDialogueState.dialogueChoiceSlots[i]->node
                : nullptr;
        const char *text = node && node->text ? node->text : "    ";
        guiDrawDialogueText(window, text, WindowFont(window), kReplyScroll);
        guiReload(window);
    }
    gGuiCockpitState.guiHoverChoice = -1;
}

// Uses the same checks as the button's draw, and returns false for a hidden list or an empty slot.
// The speaker changes to the addressee only when the reply has text.
bool guiChooseDialogueReply(int index) {
    if (!gGuiCockpitState.guiChoicesShown || index < 0 || index >= gScriptDialogueState.dialogueChoiceCount ||
        !gScriptDialogueState.dialogueChoiceSlots[index])
        return false;
    DialogueChoice *choice = gScriptDialogueState.dialogueChoiceSlots[index];
    if (choice->node && choice->node->text) guiSetSpeaker(choice->addressee);
    // The reply frees every waiting line of its dialogue.
    gGuiCockpitState.guiChoicesShown = 0;
    dunPlayDialogueChoice(choice);
    // The hover is cleared after the choice plays, so the clear gadget does not keep showing the
    // chosen reply.
    gGuiCockpitState.guiHoverChoice = -1;
    return true;
}

void guiClickDialogueChoice(GuiWindow *window) {
    if (window) guiChooseDialogueReply(int(window->value));
}

// Clamps the clock to the meter's maximum.
float guiClockMeterValue(uint32_t clock) {
    return clock >= uint32_t(kGuiClockMeterMax) ? kGuiClockMeterMax : float(clock);
}

// Binds handlers by window name. Each step checks the window it gets back, so a screen missing any
// window simply skips it.
void guiBuildComPanels() {
    guiBindUpdate("FPSMeter", FpsUpdate);
    // FPSMeter is found again after binding to get the 250 max that puts it in per-second mode.
    if (GuiWindow *w = guiFindWindow("FPSMeter")) w->max = 250.0f;
    if (GuiWindow *w = guiBindUpdate("FPSMeterN", FpsUpdate)) w->max = 100.0f;
    guiBindUpdate("SpeedMeter", ClockUpdate);
    guiBindUpdate("SpeedNum", ClockUpdate);
    guiBindUpdate("CMseX", guiNavMouseXUpdate);
    guiBindUpdate("CMseY", guiNavMouseYUpdate);
    static const char *const kAnalogue[4] = {"Anal0", "Anal1", "Anal2", "Anal3"};
    for (int i = 0; i < 4; ++i)
        if (GuiWindow *w = guiBindUpdate(kAnalogue[i], AnalogueUpdate)) w->state = uint8_t(i);
    guiBindContactPanel("C", 0);
    // The fill beside ALIEN shows while the alien flag is up.
    if (GuiWindow *w = guiBindUpdate("AlFill", guiDefaultHandler)) {
        w->visible = &gScriptMissionState.alienDevice;
        w->flags |= GuiFlag::Visibility;
    }

    // The load-out panels show with the overlay panel.
    static const char *const kPanels[] = {"LdWin",       "LdWinRM",     "LdWinLM",     "LdWinCM", "LdWinSubRM0",
                                          "LdWinSubRM1", "LdWinSubRM2", "LdWinSubRM3", "LdWinGun"};
    // Each of these windows shows through its visible pointer, which only takes effect with the
    // Visibility flag set.
    for (const char *name : kPanels)
        if (GuiWindow *w = guiFindWindow(name)) {
            w->visible = &gHud.mapOverlayOpen;
            w->flags |= GuiFlag::Visibility;
        }
    // The panel never takes hits, so clicks reach the buttons over it.
    if (GuiWindow *w = guiBindDraw("LdWin", DrawLoadoutPanel)) w->hitTest = guiNeverHit;
    // The racks: a row of one cell each, with no weapon ("N/A ") in it.
    for (const char *name : {"LdWinSubRM0", "LdWinSubRM1", "LdWinSubRM2", "LdWinSubRM3"})
        if (GuiWindow *w = guiBindDraw(name, guiDrawCellRow)) {
            w->max = 1.0f;
            w->value = 0.0f;
            w->state = 0;
            // A text the window already has is kept.
            if (!w->text) w->text = "N/A ";
        }
    for (const char *name : {"LdWinLM", "LdWinRM", "LdWinCM"})
        if (GuiWindow *w = guiBindDraw(name, guiDrawWireIcon))
            w->font = static_cast<ResourceHandle *>(GetScriptSymbolValue("MD2_OUTER"));
    static const char *const kButtons[7] = {"LdBt1", "LdBt2", "LdBt3", "LdBt4", "LdBt5", "LdBox", "LdBt0"};
    for (int i = 0; i < 7; ++i) {
        GuiWindow *w = guiBindEvent(kButtons[i], LoadoutButton);
        if (!w) continue;
        if (i < 5) w->draw = guiDrawTextButton;
        // LdBt1 to LdBt5 pass 1 to 5, LdBox passes 6 and LdBt0 passes 7. Only the first five draw
        // as text buttons.
        w->value = float(i + 1);
        w->flags |= GuiFlag::Visibility;
        // LdBt0 follows the mirror flag, and the others follow the overlay.
        w->visible = i == 6 ? &gGuiCockpitState.guiLoadoutMirrorShown : &gHud.mapOverlayOpen;
    }

    guiBindActivate("BRFCPlay", BriefPlay);
    guiBindActivate("BRFCPse", BriefPause);
    guiBindActivate("BRFCBck", BriefBack);
    guiBindActivate("BRFCFwd", BriefForward);
    for (const char *name : {"BRFCPlay", "BRFCPse", "BRFCBck", "BRFCFwd"})
        if (GuiWindow *w = guiFindWindow(name)) {
            w->visible = &gScriptInterpState.briefingOpen;
            w->flags |= GuiFlag::Visibility;
        }

    // Starts with the speaker list showing and no row or reply hovered.
    gGuiCockpitState.guiChoicesShown = 0;
    gGuiCockpitState.guiHoverSpeaker = -1;
    gGuiCockpitState.guiHoverChoice = -1;
}
