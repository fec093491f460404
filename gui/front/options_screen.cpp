// The options screen: a caption and a slider or toggle per option, saving,
// the restore values and the way back; its key handler.
#include <cstdio>

#include "RES/draw/gfx2d.h"
#include "RES/fonts/font.h"
#include "RES/store/resman.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "core/options.h"
#include "gui/front/front.h"
#include "gui/front/front_state.h"
#include "gui/options.h"
#include "gui/screen.h"
#include "gui/shared_state.h"
#include "gui/station.h"
#include "gui/widgets/gadgets.h"
#include "gui/widgets/widgets_state.h"
#include "gui/widgets/window.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/platform_state.h"
#include "platform/sound.h"
#include "script/compile/symbols.h"
#include "script/mission/mission.h"
#include "world/shared_state.h"

// A film skipped by a key: the options screen ignores keys for a while
// after that frame.

namespace {

// Knob width in pixels, shared by drawing and mouse mapping: the knob travels over the rect width
// minus this, so a 100-pixel slider gives 88 pixels of travel.
constexpr int kKnobWidth = 12;

// Looks up the "GFont" script symbol on every call, so captions and toggle labels use whatever
// resource that symbol holds at the time.
ResourceHandle *StandardFont() { return static_cast<ResourceHandle *>(GetScriptSymbolValue("GFont")); }

// The option record that frontBuildOptions stored in the window; null for any window it never
// bound.
OptionRecord *WindowOption(GuiWindow *window) { return static_cast<OptionRecord *>(window->userPtr); }

// The byte that shows a key-lettered option's windows.
const uint8_t *KeyByte(char key) {
    // Keys without a case return null, and their windows keep their own visibility; callers store
    // the returned address, not the byte's value.
    switch (key) {
    case 's': return &gPlatformState.SoftwareRendering;
    case 'h': return &gCoreState.options.CardMode;
    case 'f': return &gPlatformState.inFrontEnd;
    default: return nullptr;
    }
}

// The 3D card rebuilds the whole screen: the backdrop clears what lies
// outside a 640 x 480 picture first.
void DrawBackdrop(GuiWindow *window) {
    const Surface *s = guiScreen();
    // The 640 x 480 case skips the clear because the raster covers the whole screen; with no
    // screen surface the clear is skipped and the raster still draws.
    if (s && (s->width != 640 || s->height != 480)) ClearSurface(guiScreen(), 0);
    guiDrawRaster(window);
}

void SaveActivated(GuiWindow *) { frontSaveOptions(kSettingsFile); }

void RestoreActivated(GuiWindow *) { frontRestoreOptions(); }

// Away from the options station this saves the options file and returns to the roster page; on the
// options station it only calls guiSaveSettings. Sounds resume on both paths.
void ExitActivated(GuiWindow *) {
    if (gWorldSharedState.StationId != Station::Options) {
        frontSaveOptions(kSettingsFile);
        guiSetScreen("FrontRoster");
        gGuiFrontState.frontRequestedPage = 14;
    } else {
        guiSaveSettings();
    }
    SoundResumeAll();
}

// Maps the mouse x to a value, with the knob centre kept 6 pixels (half a knob) in from each end.
// For a rect 100..200 and the mouse at 150: f = (150 - 106) / 88 = 0.5, so value = minimum + half
// the range.
void SetSliderFromMouse(GuiWindow *window, OptionRecord *o) {
    const int x0 = window->rect[0], x1 = window->rect[2];
    // A rect no wider than the knob has no travel, and the division below would be by zero or a
    // negative number.
    if (x1 - x0 <= kKnobWidth) return;
    int x = gPlatformState.mouse.x;
    if (x < x0 + 6) x = x0 + 6;
    if (x > x1 - 6) x = x1 - 6;
    const float f = float(x - (x0 + 6)) / float(x1 - x0 - kKnobWidth);
    o->value = o->minimum + (o->maximum - o->minimum) * f;
    if (o->apply) o->apply(o);
    guiReload(window);
}

}  // namespace

// The rows array ends at a record with a null name. Each row takes the restore value for the
// current renderer, and its apply callback runs so the setting takes effect at once.
void frontRestoreOptions() {
    for (OptionRecord *o = gGuiFrontState.options.rows; o->name; ++o) {
        o->value = gPlatformState.SoftwareRendering ? o->restoreSoftware : o->restoreCard;
        if (o->apply) o->apply(o);
    }
}

void frontDrawOption(GuiWindow *window) {
    OptionRecord *o = WindowOption(window);
    ClipRect r;
    if (!o || !guiGadgetRect(window, &r)) return;
    Surface *s = guiScreen();
    FillRect(s, 0, r.left, r.top, r.right, r.bottom);
    if (o->kind == OptionKind::Toggle) {
        const BitmapFont *font = guiFont(StandardFont());
        const int v = int(o->value);
        char number[16];
        // labels[0] is the caption (see frontBuildOptions), so value v reads labels[v + 1]. A
        // negative value, one past the table or a null entry falls back to the number.
        const char *label = v >= 0 && v + 1 < kOptionLabels ? o->labels[v + 1] : nullptr;
        if (!label) {
            // Without captions the value itself shows.
            std::snprintf(number, sizeof number, "%i", v);
            label = number;
        }
        if (font) guiDrawFontText(s, r.left + 2, (r.top + r.bottom) / 2 + font->lineHeight / 2, label, font, &r);
    } else {
        const int mid = (r.top + r.bottom) / 2;
        DrawLineClipped(s, r.left, mid, r.right, mid, 95, &r);
        DrawLineClipped(s, r.left, r.top, r.left, r.bottom, 95, &r);
        DrawLineClipped(s, r.right, r.top, r.right, r.bottom, 95, &r);
        // A flat range gives 0. The test !(f >= 0) also catches NaN. For min 0, max 10 and value
        // 5, f = 0.5, and a 101-pixel rect puts the knob at left + 44.
        float f = o->maximum > o->minimum ? (o->value - o->minimum) / (o->maximum - o->minimum) : 0;
        if (!(f >= 0)) f = 0;
        if (f > 1) f = 1;
        const int width = r.right - r.left + 1;
        const int kx = r.left + int(float(width - kKnobWidth) * f);
        // The knob is filled only when its interior has width and the rect is at least 2 tall; the
        // fill colour runs from 144 at f = 0 to 175 at f = 1.
        if (kx + kKnobWidth - 1 >= kx + 2 && r.bottom - r.top >= 2)
            FillRectClipped(s, int(31 * f + 144), &r, kx + 1, r.top + 1, kx + kKnobWidth - 2, r.bottom - 1);
        guiDrawFrame(s, 154, kx, r.top, kx + kKnobWidth - 1, r.bottom);
        // Drawing also runs the update step, so a held button moves the knob.
        frontUpdateOptionSlider(window);
    }
    guiReload(window);
}

// The default handler's result is returned unchanged. Only sliders then follow the mouse, while
// the left button is down or the window is dragging, and only with the pointer inside the window.
// In card mode the window's redraw count is also decremented each call.
int8_t frontUpdateOptionSlider(GuiWindow *window) {
    if (gCoreState.options.CardMode && window->redraw > 0) --window->redraw;
    const int8_t result = guiDefaultHandler(window);
    OptionRecord *o = WindowOption(window);
    if (!o || o->kind != OptionKind::Slider) return result;
    const bool held = gPlatformState.KeyDownTable[KEY_LEFT_BUTTON] || (window->flags & GuiFlag::Dragging);
    if (held && guiPointInWindow(window, gPlatformState.mouse.x, gPlatformState.mouse.y)) SetSliderFromMouse(window, o);
    return result;
}

void frontStepOptionToggle(GuiWindow *window) {
    OptionRecord *o = WindowOption(window);
    if (o && o->kind == OptionKind::Toggle) {
        // The integer value steps up and wraps to the minimum past the maximum: for min 0 and max
        // 2 it runs 0, 1, 2, 0.
        int v = int(o->value) + 1;
        if (float(v) > o->maximum) v = int(o->minimum);
        o->value = float(v);
        if (o->apply) o->apply(o);
    }
    guiReload(window);
}

// The init table is loaded before the walk because the walk reads its rows. Each row binds a
// caption window "OptS_<name>" and a control "OptB_<name>"; a name with no window is skipped, and
// names past 63 characters are truncated by snprintf.
void frontBuildOptions() {
    if (gCoreState.options.CardMode) guiBindDraw("FrontB", DrawBackdrop);
    frontLoadInitTable();
    char name[64];
    for (OptionRecord *o = gGuiFrontState.options.rows; o->name; ++o) {
        const uint8_t *shown = KeyByte(o->key);
        std::snprintf(name, sizeof name, "OptS_%s", o->name);
        if (GuiWindow *caption = guiLiveWindow(GetTypedScriptSymbolValue(name, SymKind::Window))) {
            if (o->labels[0]) caption->text = o->labels[0];
            caption->userPtr = o;
            caption->font = StandardFont();
            if (shown) {
                caption->flags |= GuiFlag::Visibility;
                caption->visible = shown;
            }
        }
        std::snprintf(name, sizeof name, "OptB_%s", o->name);
        if (GuiWindow *control = guiBindDraw(name, frontDrawOption)) {
            control->update = frontUpdateOptionSlider;
            control->onActivate = frontStepOptionToggle;
            control->userPtr = o;
            if (shown) {
                control->flags |= GuiFlag::Visibility;
                control->visible = shown;
            }
        }
    }
    guiBindActivate("Opt_Save", SaveActivated);
    guiBindActivate("Opt_Restore", RestoreActivated);
    guiBindActivate("OptExit", ExitActivated);
    guiBindDraw("OptExit", guiDrawCornerArrow);
}

void frontOptionsKeyHandler(uint16_t key) {
    // The scan code is the key's high byte. Only escape without shift, or shift with scan 16, does
    // anything.
    const int scan = key >> 8;
    const bool shift = gPlatformState.KeyDownTable[42] != 0;
    const bool escape = scan == 1 && !shift;
    if (!escape && !(shift && scan == 16)) return;
    // The frame of the escape press is recorded, and keys are ignored for a while after it.
    if (escape) gGuiSharedState.lastEscapeFrame = gCoreState.frame.dunFrameCounter;
    if (gWorldSharedState.StationId == Station::Options) {
        guiSaveSettings();
        return;
    }
    // Only escape saves the options file before leaving; the shifted key leaves without saving.
    if (escape) frontSaveOptions(kSettingsFile);
    guiSetScreen("FrontRoster");
    gGuiFrontState.frontRequestedPage = 14;
}
