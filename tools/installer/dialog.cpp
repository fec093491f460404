/*
 * Lays out, draws and drives the launcher's dialog from the kDialog102 table. Each control's
 * dialog-unit rectangle is scaled to pixels when needed, and hit tests, focus moves and drawing
 * all walk that table in its order. All state lives in gInstaller: the mouse and key handlers
 * change the dialog part (focus, pressed button, open list, Shift), while enabled controls, the
 * renderer choice and the actions belong to the launcher, reached through LauncherControlEnabled,
 * OnRendererChange and LauncherCommand. RunDialog loads the resources before opening the window,
 * and calls OnInitDialog before DialogReset so the first focus skips controls the install state
 * disables. Its loop drains the pending messages, then redraws and presents the whole surface only
 * if there were any.
 */
#include "tools/installer/dialog.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "RES/draw/gfx2d.h"
#include "RES/draw/text.h"
#include "RES/fonts/font.h"
#include "RES/pictures/picture.h"
#include "RES/res_state.h"
#include "core/core_state.h"
#include "core/options.h"
#include "os/display/display.h"
#include "os/display/window.h"
#include "os/input/events.h"
#include "os/machine/clock.h"
#include "tools/installer/installer_state.h"
#include "tools/installer/launcher.h"

namespace {

enum ControlKind { kButton, kCombo, kPicture };

// Dialog 102 in dialog units, in its tab order.
const struct ControlTemplate {
    int id;
    ControlKind kind;
    int x, y, w, h;
    const char *caption;
} kDialog102[] = {
    {IDC_INSTALL, kButton, 10, 20, 110, 30, "Installer Vantrell"},
    {IDC_UNINSTALL, kButton, 10, 60, 110, 30, "D\xE9sinstaller Vantrell"},
    {IDC_README, kButton, 10, 100, 110, 30, "Lisez le fichier Lisez-moi.txt"},
    {IDC_DIRECTX, kButton, 10, 140, 110, 30, "Installer DirectX 6.1"},
    {IDC_DIRECTX_MEDIA, kButton, 10, 180, 110, 30, "Installer DirectX Media"},
    {IDC_LAUNCH, kButton, 300, 20, 110, 30, "Lancer Vantrell"},
    {IDC_RENDERER, kCombo, 300, 60, 110, 14, nullptr},
    {IDC_INTRO, kButton, 300, 100, 110, 30, "Lancer l'animation d'intro"},
    {IDC_WEB_SITE, kButton, 300, 140, 110, 30, "Consulter le Site Web"},
    {IDCANCEL, kButton, 150, 190, 120, 20, "Annuler"},
    {kDialogPictureId, kPicture, 130, 10, 160, 170, nullptr},
};

// Dialog units to pixels for an 8-point font: 6 / 4 across, 13 / 8 down,
// rounded as the other system's MulDiv rounds.
int MulDiv(int v, int num, int den) { return (v * num + den / 2) / den; }
// For x 10, y 20, w 110, h 30: x = (60 + 2) / 4 = 15, y = (260 + 4) / 8 = 33, w = (660 + 2) / 4 =
// 165, h = (390 + 4) / 8 = 49.
DialogRect ToPixels(const ControlTemplate &c) {
    return {MulDiv(c.x, 6, 4), MulDiv(c.y, 13, 8), MulDiv(c.w, 6, 4), MulDiv(c.h, 13, 8)};
}

// Returns a pointer into the static table, or null for an id that is not in it.
const ControlTemplate *Find(int id) {
    for (const auto &c : kDialog102)
        if (c.id == id) return &c;
    return nullptr;
}

// Half-open: the pixels at x + w and y + h are outside.
bool Inside(const DialogRect &r, int x, int y) { return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h; }

// Which controls can take focus follows the install state, because disabled controls are skipped.
bool Focusable(const ControlTemplate &c) { return c.kind != kPicture && LauncherControlEnabled(c.id); }

// ---- Colours: palette indices of the dialog's own palette -------------------

enum Colour { kInk, kWhite, kFace, kShadow, kLight, kSelection, kDarkShadow };

// Fills the first seven four-byte palette entries in Colour enum order, three colour bytes each
// with a zero fourth byte. Every other entry stays zero.
void BuildPalette() {
    static const uint8_t kRgb[][3] = {
        {0, 0, 0}, {255, 255, 255}, {192, 192, 192}, {128, 128, 128}, {223, 223, 223}, {0, 0, 128}, {64, 64, 64},
    };
    std::memset(gInstaller.palette, 0, sizeof gInstaller.palette);
    for (size_t i = 0; i < sizeof kRgb / sizeof kRgb[0]; ++i) std::memcpy(gInstaller.palette + 4 * i, kRgb[i], 3);
}

// ---- Resources ----------------------------------------------------------------

// The list's rows hang below the combo box.
int RowHeight() { return (gInstaller.font ? gInstaller.font->lineHeight : 13) + 3; }
// The list is as wide as the combo and starts at its bottom edge. It has one row per renderer and
// a one-pixel border above and below. With a line height of 13, a row is 16 pixels and the list is
// 16 * 3 + 2 = 50.
DialogRect ListRect() {
    DialogRect c = DialogControlRect(IDC_RENDERER);
    return {c.x, c.y + c.h, c.w, RowHeight() * kRendererCount + 2};
}

// ---- Drawing ----------------------------------------------------------------

void HLine(Surface *s, int colour, int x0, int x1, int y) { FillRect(s, colour, x0, y, x1, y); }
void VLine(Surface *s, int colour, int x, int y0, int y1) { FillRect(s, colour, x, y0, x, y1); }

// A two-pixel frame: the colours of the outer line's upper-left and
// lower-right sides, then the inner line's.
void Frame(Surface *s, const DialogRect &r, int outerLight, int outerDark, int innerLight, int innerDark) {
    // l, t, rt and b are inclusive edge pixels. The light sides stop one pixel short, so the dark
    // lines own the lower-left and upper-right corners.
    int l = r.x, t = r.y, rt = r.x + r.w - 1, b = r.y + r.h - 1;
    HLine(s, outerLight, l, rt - 1, t);
    VLine(s, outerLight, l, t, b - 1);
    HLine(s, outerDark, l, rt, b);
    VLine(s, outerDark, rt, t, b);
    HLine(s, innerLight, l + 1, rt - 2, t + 1);
    VLine(s, innerLight, l + 1, t + 1, b - 2);
    HLine(s, innerDark, l + 1, rt - 1, b - 1);
    VLine(s, innerDark, rt - 1, t + 1, b - 1);
}

// The raised edge of a button, or its pushed-in form.
void Edge(Surface *s, const DialogRect &r, bool pushed) {
    // Pushed means a black outer line all round, with shadow inside at the top-left. Raised means
    // white and black outside, light and shadow inside.
    if (pushed) Frame(s, r, kInk, kInk, kShadow, kFace);
    else Frame(s, r, kWhite, kInk, kLight, kShadow);
}

// A sunken field's edge (the combo box).
void Sunken(Surface *s, const DialogRect &r) { Frame(s, r, kShadow, kWhite, kDarkShadow, kLight); }

// The dotted focus frame.
void FocusFrame(Surface *s, int l, int t, int r, int b) {
    // Every second pixel along each side, counted from the top-left corner.
    for (int x = l; x <= r; x += 2) {
        PutPixel(s, kInk, x, t);
        PutPixel(s, kInk, x, b);
    }
    for (int y = t; y <= b; y += 2) {
        PutPixel(s, kInk, l, y);
        PutPixel(s, kInk, r, y);
    }
}

// The 'A' glyph's hotY serves as the ascent. It is 9 when there is no font or no such glyph.
int Ascent() {
    const Surface *a = gInstaller.font ? gInstaller.font->glyph['A'] : nullptr;
    return a ? a->hotY : 9;
}

int TextWidth(const std::string &text) {
    int w = 0, h = 0;
    dunMeasureText(text.c_str(), gInstaller.font, &w, &h);
    return w;
}

// dunDrawText receives pointers to local copies, so the caller's x and baseline stay unchanged.
void Text(Surface *s, const std::string &text, int x, int baseline, int colour, const ClipRect &clip) {
    int cx = x, cy = baseline;
    dunDrawText(s, &cx, &cy, text.c_str(), gInstaller.font, colour, &clip);
}

// A caption cut into the lines that fit `width`, at blanks.
std::vector<std::string> Lines(const char *caption, int width) {
    std::vector<std::string> lines;
    std::string line, word;
    std::string text = std::string(caption) + ' ';
    for (char ch : text) {
        if (ch != ' ') {
            word += ch;
            continue;
        }
        std::string joined = line.empty() ? word : line + ' ' + word;
        if (!line.empty() && TextWidth(joined) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = joined;
        }
        word.clear();
    }
    // An empty caption leaves line empty here, so it yields no lines at all.
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// Fills the face and draws the edge, then centres the wrapped lines as one block. While the button
// is pushed, the text moves one pixel right and down. The text wraps at the width less 8 and is
// clipped two pixels inside the rectangle.
void DrawButton(Surface *s, const ControlTemplate &c) {
    DialogRect r = ToPixels(c);
    bool enabled = LauncherControlEnabled(c.id);
    bool pushed = gInstaller.dialog.pressed == c.id && gInstaller.dialog.pressedIn;
    FillRect(s, kFace, r.x, r.y, r.x + r.w - 1, r.y + r.h - 1);
    Edge(s, r, pushed);
    std::vector<std::string> lines = Lines(c.caption, r.w - 8);
    int lh = gInstaller.font->lineHeight;
    // For two lines of height 13 in a 49-pixel button, top = r.y + (49 - 26) / 2 = r.y + 11.
    int top = r.y + (r.h - lh * int(lines.size())) / 2 + (pushed ? 1 : 0);
    ClipRect clip{int16_t(r.x + 2), int16_t(r.y + 2), int16_t(r.x + r.w - 3), int16_t(r.y + r.h - 3)};
    for (size_t i = 0; i < lines.size(); ++i) {
        int x = r.x + (r.w - TextWidth(lines[i])) / 2 + (pushed ? 1 : 0);
        // The baseline is the line's top plus the ascent, plus half the spare height, less 1. With
        // an ascent of 9 and a line height of 13 that is top + 9 + 2 - 1 = top + 10.
        int base = top + int(i) * lh + Ascent() + (lh - Ascent()) / 2 - 1;
        if (enabled) {
            Text(s, lines[i], x, base, kInk, clip);
        } else {
            // Grey, with the white of an engraving below it.
            Text(s, lines[i], x + 1, base + 1, kWhite, clip);
            Text(s, lines[i], x, base, kShadow, clip);
        }
    }
    // A disabled button never shows the focus dots, even when focus names it.
    if (gInstaller.dialog.focus == c.id && enabled) FocusFrame(s, r.x + 4, r.y + 4, r.x + r.w - 5, r.y + r.h - 5);
}

void DrawArrow(Surface *s, int cx, int cy, int colour) {
    // Four rows of width 7, 5, 3 and 1 form a downward triangle from cy - 1 to cy + 2.
    for (int i = 0; i < 4; ++i) HLine(s, colour, cx - 3 + i, cx + 3 - i, cy - 1 + i);
}

void DrawCombo(Surface *s, const ControlTemplate &c) {
    DialogRect r = ToPixels(c);
    bool enabled = LauncherControlEnabled(c.id);
    FillRect(s, enabled ? kWhite : kFace, r.x, r.y, r.x + r.w - 1, r.y + r.h - 1);
    Sunken(s, r);
    // The drop button on the right.
    int bw = 16;
    // The 16-pixel drop button sits inside the two-pixel sunken frame at the right edge. It is
    // drawn pushed while the list is open.
    DialogRect button{r.x + r.w - 2 - bw, r.y + 2, bw, r.h - 4};
    FillRect(s, kFace, button.x, button.y, button.x + button.w - 1, button.y + button.h - 1);
    Edge(s, button, gInstaller.dialog.listOpen);
    DrawArrow(s, button.x + bw / 2, button.y + button.h / 2, enabled ? kInk : kShadow);
    // The chosen entry.
    DialogRect field{r.x + 3, r.y + 3, r.w - 6 - bw, r.h - 6};
    // The selection colour and the focus dots appear only while the combo is focused, enabled and
    // closed.
    bool focused = gInstaller.dialog.focus == c.id && enabled && !gInstaller.dialog.listOpen;
    if (focused) FillRect(s, kSelection, field.x, field.y, field.x + field.w - 1, field.y + field.h - 1);
    int choice = gInstaller.launcher.rendererChoice;
    // A choice out of range leaves the field empty instead of reading past kRendererNames.
    if (choice >= 0 && choice < kRendererCount) {
        ClipRect clip{int16_t(field.x), int16_t(field.y), int16_t(field.x + field.w - 1),
                      int16_t(field.y + field.h - 1)};
        int base = field.y + (field.h + Ascent()) / 2 - 1;
        Text(s, kRendererNames[choice], field.x + 2, base, focused ? kWhite : enabled ? kInk : kShadow, clip);
    }
    if (focused) FocusFrame(s, field.x, field.y, field.x + field.w - 1, field.y + field.h - 1);
}

// DialogDraw calls this last, so the list covers the controls below it. The highlighted row is
// listRow, not the renderer choice, so the highlight follows the mouse and the arrow keys before
// anything is chosen.
void DrawList(Surface *s) {
    DialogRect r = ListRect();
    FillRect(s, kWhite, r.x, r.y, r.x + r.w - 1, r.y + r.h - 1);
    HLine(s, kInk, r.x, r.x + r.w - 1, r.y);
    HLine(s, kInk, r.x, r.x + r.w - 1, r.y + r.h - 1);
    VLine(s, kInk, r.x, r.y, r.y + r.h - 1);
    VLine(s, kInk, r.x + r.w - 1, r.y, r.y + r.h - 1);
    ClipRect clip{int16_t(r.x + 1), int16_t(r.y + 1), int16_t(r.x + r.w - 2), int16_t(r.y + r.h - 2)};
    for (int i = 0; i < kRendererCount; ++i) {
        int top = r.y + 1 + i * RowHeight();
        bool chosen = i == gInstaller.dialog.listRow;
        if (chosen) FillRect(s, kSelection, r.x + 1, top, r.x + r.w - 2, top + RowHeight() - 1);
        Text(s, kRendererNames[i], r.x + 3, top + (RowHeight() + Ascent()) / 2 - 1, chosen ? kWhite : kInk, clip);
    }
}

// For this control the rectangle is 195, 16 and 240 by 276 pixels. area views that part of s with
// s's pitch and 2 bytes per pixel, so the blit is bounded by the control. The offsets centre the
// picture in the control.
void DrawPicture(Surface *s, const ControlTemplate &c) {
    if (!gInstaller.picture) return;
    DialogRect r = ToPixels(c);
    // The picture centred in its control, which it does not leave.
    Surface area{
        s->pixels + size_t(r.y) * size_t(s->pitch) + size_t(r.x) * 2, int16_t(r.w), int16_t(r.h), 0, 0, s->pitch, 2};
    BlitSurface(&area, AsSurface(gInstaller.picture), (r.w - gInstaller.picture->width) / 2,
                (r.h - gInstaller.picture->height) / 2);
}

// ---- Focus and the controls' actions ----------------------------------------------

void MoveFocus(int step) {
    // The search starts just past the current control and wraps around; ((i % n) + n) % n keeps
    // backward steps in range. With no focus and a step of 1, at is -1, so index 0 is tried first.
    // With a step of -1, at is 0, so index 10 (the picture, skipped) is tried first, then 9
    // (Cancel). If nothing can take focus, focus stays as it was.
    const int n = int(sizeof kDialog102 / sizeof kDialog102[0]);
    int at = step > 0 ? -1 : 0;  // without a focus: from the first control
    for (int i = 0; i < n; ++i)
        if (kDialog102[i].id == gInstaller.dialog.focus) at = i;
    for (int k = 1; k <= n; ++k) {
        const ControlTemplate &c = kDialog102[((at + step * k) % n + n) % n];
        if (Focusable(c)) {
            gInstaller.dialog.focus = c.id;
            return;
        }
    }
}

// Rows out of range change nothing: a miss (-1) and steps past either end. The launcher is told
// only when the row differs from its current choice.
void Choose(int row) {
    if (row < 0 || row >= kRendererCount) return;
    gInstaller.dialog.listRow = row;
    if (row != gInstaller.launcher.rendererChoice) OnRendererChange(row);
}

// Both opening and closing reset the highlight to the current choice.
void OpenList(bool open) {
    gInstaller.dialog.listOpen = open;
    gInstaller.dialog.listRow = gInstaller.launcher.rendererChoice;
}

}  // namespace

DialogRect DialogControlRect(int id) {
    const ControlTemplate *c = Find(id);
    return c ? ToPixels(*c) : DialogRect{0, 0, 0, 0};
}

// The first control in table order that holds the point wins. The picture is never hit.
int DialogControlAt(int x, int y) {
    for (const auto &c : kDialog102)
        if (c.kind != kPicture && Inside(ToPixels(c), x, y)) return c.id;
    return 0;
}

int DialogListRowAt(int x, int y) {
    if (!gInstaller.dialog.listOpen) return -1;
    DialogRect r = ListRect();
    // The top border pixel is excluded, so with 16-pixel rows y = r.y + 1 is row 0. The bottom
    // border pixel divides to 3, which gives -1.
    if (!Inside(r, x, y) || y < r.y + 1) return -1;
    int row = (y - r.y - 1) / RowHeight();
    return row < kRendererCount ? row : -1;
}

// Frees whatever an earlier load left, so it can be called again. The font's block is kept in
// fontBlock and freed later, even if parsing fails. The picture's block is freed at once on
// failure; otherwise it is freed later through gInstaller.picture. Only the font decides the
// result.
bool DialogLoadResources() {
    DialogFreeResources();
    BuildPalette();
    uint32_t size = FonFontSize(kDialogFont);
    if (size) {
        gInstaller.fontBlock = std::malloc(size);
        uint32_t capacity = size;
        gInstaller.font = static_cast<BitmapFont *>(LoadFonFont(kDialogFont, gInstaller.fontBlock, &capacity));
    }
    size = PcxRasterSize(kDialogPicture);
    if (size) {
        void *block = std::malloc(size);
        uint32_t capacity = size;
        gInstaller.picture = static_cast<Raster *>(LoadPcxRaster(kDialogPicture, block, &capacity));
        if (!gInstaller.picture) std::free(block);
    }
    return gInstaller.font != nullptr;
}

// free ignores null, and the pointers are cleared, so a second call, or a call before any load,
// does nothing.
void DialogFreeResources() {
    std::free(gInstaller.fontBlock);
    std::free(gInstaller.picture);
    gInstaller.fontBlock = nullptr;
    gInstaller.font = nullptr;
    gInstaller.picture = nullptr;
}

// Clears all dialog state, then moves focus forward from none. It lands on Install when there is
// no installation and on Uninstall when there is one, so OnInitDialog must already have set
// launcher.installed.
void DialogReset() {
    gInstaller.dialog = DialogState{};
    gInstaller.dialog.focus = 0;
    MoveFocus(1);
}

void DialogMouseDown(int x, int y) {
    if (gInstaller.dialog.listOpen) {
        // A click while the list is down picks a row or only closes it.
        int row = DialogListRowAt(x, y);
        gInstaller.dialog.listOpen = false;
        Choose(row);
        return;
    }
    int id = DialogControlAt(x, y);
    // A click on empty space or on a disabled control neither takes focus nor presses anything.
    if (!id || !LauncherControlEnabled(id)) return;
    gInstaller.dialog.focus = id;
    // The combo opens on the press itself and is never marked pressed.
    if (id == IDC_RENDERER) {
        OpenList(true);
        return;
    }
    gInstaller.dialog.pressed = id;
    gInstaller.dialog.pressedIn = true;
}

void DialogMouseMove(int x, int y) {
    // pressedIn drives the pushed drawing, so the button looks pushed only while the pointer is
    // over it.
    if (gInstaller.dialog.pressed) gInstaller.dialog.pressedIn = DialogControlAt(x, y) == gInstaller.dialog.pressed;
    // Hovering over the open list moves its highlight without choosing.
    int row = DialogListRowAt(x, y);
    if (row >= 0) gInstaller.dialog.listRow = row;
}

void DialogMouseUp(int x, int y) {
    int id = gInstaller.dialog.pressed;
    // The press is cleared before the test, so releasing the button off the control cancels it.
    gInstaller.dialog.pressed = 0;
    gInstaller.dialog.pressedIn = false;
    // A press counts where it is let go over the same button.
    if (id && DialogControlAt(x, y) == id) LauncherCommand(id);
}

void DialogKeyDown(int scanCode, bool alt) {
    enum {
        kEscape = 0x01,
        kTab = 0x0F,
        kEnter = 0x1C,
        kLeftShift = 0x2A,
        kRightShift = 0x36,
        kSpace = 0x39,
        kF4 = 0x3E,
        kUp = 0x48,
        kDown = 0x50
    };
    // Shift is tracked from its own down and up events so that Tab can step backward.
    if (scanCode == kLeftShift || scanCode == kRightShift) {
        gInstaller.dialog.shift = true;
        return;
    }
    // The open list takes every key. Up and Down move the highlight within the rows, Enter and F4
    // close the list and choose, and Escape only closes it.
    if (gInstaller.dialog.listOpen) {
        switch (scanCode) {
        case kUp:
            if (gInstaller.dialog.listRow > 0) --gInstaller.dialog.listRow;
            break;
        case kDown:
            if (gInstaller.dialog.listRow < kRendererCount - 1) ++gInstaller.dialog.listRow;
            break;
        case kEnter:
        case kF4:
            gInstaller.dialog.listOpen = false;
            Choose(gInstaller.dialog.listRow);
            break;
        case kEscape: gInstaller.dialog.listOpen = false; break;
        default: break;
        }
        return;
    }
    // With focus on an enabled combo, Enter and Space do nothing. F4, or Alt with an arrow, opens
    // the list. A plain arrow steps the choice at once, and Choose's range check stops it at
    // either end.
    bool onCombo = gInstaller.dialog.focus == IDC_RENDERER && LauncherControlEnabled(IDC_RENDERER);
    switch (scanCode) {
    case kTab: MoveFocus(gInstaller.dialog.shift ? -1 : 1); break;
    case kEscape: LauncherCommand(IDCANCEL); break;
    case kEnter:
    case kSpace:
        // A focus of 0 means no control. LauncherCommand checks again that the control is enabled.
        if (!onCombo && gInstaller.dialog.focus) LauncherCommand(gInstaller.dialog.focus);
        break;
    case kF4:
        if (onCombo) OpenList(true);
        break;
    case kUp:
    case kDown:
        if (onCombo && alt) OpenList(true);
        else if (onCombo) Choose(gInstaller.launcher.rendererChoice + (scanCode == kUp ? -1 : 1));
        break;
    default: break;
    }
}

void DialogKeyUp(int scanCode) {
    if (scanCode == 0x2A || scanCode == 0x36) gInstaller.dialog.shift = false;
}

// The dialog's palette replaces gRes.CurrentPalette only while drawing, so the Colour indices map
// through it; the old palette is then put back. Without a font, only the background and the
// picture are drawn.
void DialogDraw(Surface *surface) {
    const uint8_t *oldPalette = gRes.CurrentPalette;
    gRes.CurrentPalette = gInstaller.palette;
    FillRect(surface, kFace, 0, 0, surface->width - 1, surface->height - 1);
    for (const auto &c : kDialog102) {
        if (c.kind == kPicture) DrawPicture(surface, c);
        else if (!gInstaller.font) continue;
        else if (c.kind == kButton) DrawButton(surface, c);
        else DrawCombo(surface, c);
    }
    if (gInstaller.dialog.listOpen && gInstaller.font) DrawList(surface);
    gRes.CurrentPalette = oldPalette;
}

int RunDialog() {
    osInstallQuitSignals();
    gCoreState.options.PixelDepth = 16;
    gCoreState.options.BytesPerPixel = 2;
    if (!DialogLoadResources()) {
        std::fprintf(stderr, "installer: the dialog's font %s is missing\n", kDialogFont);
        return 1;
    }
    // Each failure path undoes, in reverse order, what was done before it.
    if (!osInitVideo() || !osCreateMainWindow(kDialogCaption, OS_WINDOW_FRAMED, kDialogWidth, kDialogHeight)) {
        DialogFreeResources();
        return 1;
    }
    osDisplayUseWindow(osMainWindowHandle());
    if (osDisplayOpen({kDialogWidth, kDialogHeight, 16, false, false}) != OsDisplayResult::Ok) {
        osDestroyMainWindow();
        DialogFreeResources();
        return 1;
    }
    OnInitDialog();
    DialogReset();
    // The 16-bit back buffer has two bytes per pixel and a pitch of kDialogWidth * 2: 633 * 359 *
    // 2 = 454494 bytes.
    std::vector<uint8_t> pixels(size_t(kDialogWidth) * kDialogHeight * 2);
    Surface screen{pixels.data(), kDialogWidth, kDialogHeight, 0, 0, kDialogWidth * 2, 2};
    bool redraw = true;
    // Every message marks a redraw. The inner loop stops as soon as quit is set, so nothing is
    // handled or drawn after the dialog ends. The 10 ms sleep keeps the idle loop from spinning.
    while (!gInstaller.launcher.quit) {
        OsMessage m;
        while (!gInstaller.launcher.quit && osPeekMessage(&m)) {
            redraw = true;
            switch (m.type) {
            case OSM_QUIT: gInstaller.launcher.quit = true; break;
            case OSM_CLOSE: LauncherCommand(IDCANCEL); break;
            case OSM_LBUTTONDOWN:
            case OSM_LBUTTONDBLCLK: DialogMouseDown(m.x, m.y); break;
            case OSM_MOUSEMOVE: DialogMouseMove(m.x, m.y); break;
            case OSM_LBUTTONUP: DialogMouseUp(m.x, m.y); break;
            // The low byte of keyData is taken as the scan code. A system key-down is passed on
            // with alt set.
            case OSM_KEYDOWN: DialogKeyDown(m.keyData & 0xFF, false); break;
            case OSM_SYSKEYDOWN: DialogKeyDown(m.keyData & 0xFF, true); break;
            case OSM_KEYUP:
            case OSM_SYSKEYUP: DialogKeyUp(m.keyData & 0xFF); break;
            default: break;
            }
        }
        if (redraw && !gInstaller.launcher.quit) {
            DialogDraw(&screen);
            osDisplayPresent(pixels.data(), kDialogWidth * 2, nullptr);
            redraw = false;
        }
        osSleep(10);
    }
    osDisplayClose();
    osDestroyMainWindow();
    DialogFreeResources();
    return 0;
}
