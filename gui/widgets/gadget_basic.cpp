// Frames, boxes, bitmaps, switches, strings, buttons and text windows, and
// the helpers every gadget shares.
#include <algorithm>
#include <cstring>

#include "RES/draw/gfx2d.h"
#include "RES/draw/text.h"
#include "RES/fonts/font.h"
#include "RES/pictures/picture.h"
#include "RES/store/resman.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "core/options.h"
#include "gui/screen.h"
#include "gui/widgets/gadgets.h"
#include "gui/widgets/widgets_state.h"
#include "gui/widgets/window.h"
#include "platform/display.h"
#include "platform/platform_state.h"
#include "platform/video.h"
#include "script/mission/mission.h"
#include "script/script_state.h"

namespace {

int ScreenW() { return guiScreen() ? guiScreen()->width : 640; }
int ScreenH() { return guiScreen() ? guiScreen()->height : 480; }

}  // namespace

// Copies the window's rectangle once guiWindowRect accepts the window, and returns false when
// guiWindowRect fails or the corners are reversed. A one-pixel window (left equal to right) still
// passes, and every drawing routine here returns early on false.
bool guiGadgetRect(GuiWindow *window, ClipRect *rect) {
    if (!guiWindowRect(window, nullptr, nullptr)) return false;
    *rect = {window->rect[0], window->rect[1], window->rect[2], window->rect[3]};
    return rect->right >= rect->left && rect->bottom >= rect->top;
}

// A null handle gives null without reaching the resource manager; otherwise the loaded resource is
// taken to be a Raster.
Raster *guiRaster(ResourceHandle *picture) {
    if (!picture) return nullptr;
    return static_cast<Raster *>(resmanLoad(picture));
}

// Draws text in one font. The font-number table is all zeros, so every character picks fonts[0],
// the only font given. x and y go by pointer, so each chunk carries on where the previous one
// stopped. A null surface, text or font draws nothing.
void guiDrawFontText(Surface *surface, int x, int y, const char *text, const BitmapFont *font, const ClipRect *clip) {
    if (!surface || !text || !font) return;
    static const uint8_t kFirstFont[256] = {};
    const BitmapFont *const fonts[5] = {font, nullptr, nullptr, nullptr, nullptr};
    // The font-number table covers 255 characters at a time.
    char chunk[256];
    // Each chunk holds at most 255 characters plus the terminator, which fits the 256-byte buffer.
    // For example, 600 characters go out as 255, 255 and 90.
    for (size_t at = 0, n = std::strlen(text); at < n; at += 255) {
        size_t len = std::min<size_t>(255, n - at);
        std::memcpy(chunk, text + at, len);
        chunk[len] = 0;
        dunDrawTextColoured(surface, &x, &y, chunk, kFirstFont, fonts, clip);
    }
}

// Gives 0 for a null text or font; the measured height is dropped.
int guiTextWidth(const char *text, const BitmapFont *font) {
    int w = 0, h = 0;
    if (text && font) dunMeasureText(text, font, &w, &h);
    return w;
}

// At ResolutionMode 0 the position stays as it is. Otherwise it moves by half the gap between the
// bitmap's scaled size and its own size, which centres the unscaled bitmap in its scaled place.
// For example, on an 800-wide screen a 100-wide bitmap scales to 800*100/640 = 125, so x moves
// (125-100)/2 = 12 pixels.
void guiBitmapCentre(int *x, int *y, int bw, int bh) {
    if (gCoreState.options.ResolutionMode == 0) return;
    *x += (ScreenW() * bw / 640 - bw) / 2;
    *y += (ScreenH() * bh / 480 - bh) / 2;
}

// Text that fits in boxWidth is drawn still and resets the window's marquee offset. Longer text
// scrolls left, drawn twice with the second copy 15 pixels after the first. Both copies are
// clipped to the box cut down to clip's horizontal range, so clip must be non-null whenever the
// text scrolls.
void guiDrawMarquee(GuiWindow *window, Surface *surface, int x, int y, int boxWidth, const char *text,
                    const BitmapFont *font, const ClipRect *clip) {
    const int width = guiTextWidth(text, font);
    if (width <= boxWidth) {
        window->marquee = 0;
        guiDrawFontText(surface, x, y, text, font, clip);
        return;
    }
    // 50 pixels a second: half the frame's centiseconds.
    int offset = window->marquee + gCoreState.frame.dunFrameStep / 2;
    // Once offset reaches width + 15, the second copy stands where the first began, so going back
    // to 0 shows no jump. For example, with width 100 an offset of 115 becomes 0.
    if (offset >= width + 15) offset = 0;
    window->marquee = (int16_t)offset;
    ClipRect box = {(int16_t)std::max<int>(x, clip->left), clip->top,
                    (int16_t)std::min<int>(x + boxWidth - 1, clip->right), clip->bottom};
    guiDrawFontText(surface, x - offset, y, text, font, &box);
    guiDrawFontText(surface, x - offset + width + 15, y, text, font, &box);
}

// Does nothing when interference is zero or less, or when the window is flagged NoInterference.
// Otherwise it jitters the window's rectangle with strength interference/10 (35 gives 3) and then
// calls guiReload on the window.
void guiInterfere(GuiWindow *window) {
    if (gGuiWidgetsState.guiInterference <= 0 || (window->flags & GuiFlag::NoInterference)) return;
    JitterRect(guiScreen(), gGuiWidgetsState.guiInterference / 10, window->rect[0], window->rect[1], window->rect[2],
               window->rect[3]);
    guiReload(window);
}

void guiDrawFrame(Surface *surface, int colour, int x0, int y0, int x1, int y1) {
    DrawBoxSides(surface, x0, y0, x1, y1, colour);
}

// Uses only the low byte of the window's colour; a byte of 0 falls back to Highlight.
void guiDrawBox(GuiWindow *window) {
    ClipRect r;
    if (!guiGadgetRect(window, &r)) return;
    const int c = window->colour & 0xFF;
    guiDrawFrame(guiScreen(), c ? c : GuiColour::Highlight, r.left, r.top, r.right, r.bottom);
}

// The root window is filled edge to edge with no frame. Any other window gets its interior filled
// one pixel in, skipped when it is under three pixels wide or high. Its frame is Outline, or
// HotOutline when hot, or Highlight when both hot and held.
void guiDrawRect(GuiWindow *window) {
    ClipRect r;
    if (!guiGadgetRect(window, &r)) return;
    Surface *s = guiScreen();
    const int c = window->colour & 0xFF;
    if (window == gGuiWidgetsState.guiRoot) {
        FillRect(s, c, r.left, r.top, r.right, r.bottom);
        return;
    }
    if (r.right - r.left >= 2 && r.bottom - r.top >= 2)
        FillRect(s, c, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
    int frame = GuiColour::Outline;
    if (window->flags & GuiFlag::Hot)
        frame = (window->flags & GuiFlag::Held) ? GuiColour::Highlight : GuiColour::HotOutline;
    guiDrawFrame(s, frame, r.left, r.top, r.right, r.bottom);
}

namespace {

// Copies a bitmap at the window's place, centred at larger resolutions in
// the place a scaled window of its size would take. The window takes that
// whole place, so that its rectangle holds all it draws: what lies over the
// picture is drawn again with it.
void BlitCentred(GuiWindow *window, const Raster *bitmap, int dy) {
    // The window's size is set before guiWindowRect is called, so the rectangle it reports covers
    // the scaled place. dy moves only the blit, never the window. For example, at 800x600 a
    // 200x100 bitmap gives a 250x125 window and is drawn 25 pixels right and 12 pixels down.
    if (!bitmap) return;
    const bool scaled = gCoreState.options.ResolutionMode != 0;
    window->w = (int16_t)(scaled ? ScreenW() * bitmap->width / 640 : bitmap->width);
    window->h = (int16_t)(scaled ? ScreenH() * bitmap->height / 480 : bitmap->height);
    int x, y;
    guiWindowRect(window, &x, &y);
    guiBitmapCentre(&x, &y, bitmap->width, bitmap->height);
    BlitSurface(guiScreen(), AsSurface(bitmap), x, y + dy);
}

// A station's console is a strip the layout's full width under the view:
// at a larger screen it fills its scaled place, as the buttons on it grow,
// instead of standing small in the middle of it.
bool IsConsoleStrip(const Raster *bitmap) {
    // Only a bitmap exactly 640 wide and shorter than the full 480 layout counts, and only when
    // scaling is on.
    return gCoreState.options.ResolutionMode != 0 && bitmap->width == 640 && bitmap->height < 480;
}

// The picture stretched to w x h at (x, y), each screen pixel from its
// nearest picture pixel; false when the two depths differ.
bool BlitStretched(Surface *screen, const Surface *picture, int x, int y, int w, int h) {
    // Each screen pixel takes its nearest picture pixel, and the target is clipped to the screen.
    // The products are taken in 64 bits so that large sizes cannot overflow. For example, a
    // 640-wide picture stretched to 800 maps screen column x+400 to 400*640/800 = 320. Missing
    // pixels or a non-positive size also give false.
    if (!screen || !screen->pixels || !picture->pixels || w <= 0 || h <= 0) return false;
    const int bpp = SurfaceBytesPerPixel(screen);
    if (bpp != SurfaceBytesPerPixel(picture)) return false;
    const int x0 = std::max(0, x), x1 = std::min<int>(screen->width, x + w);
    const int y0 = std::max(0, y), y1 = std::min<int>(screen->height, y + h);
    for (int sy = y0; sy < y1; ++sy) {
        const int py = int(int64_t(sy - y) * picture->height / h);
        const uint8_t *row = picture->pixels + size_t(py) * picture->pitch;
        uint8_t *out = screen->pixels + size_t(sy) * screen->pitch;
        for (int sx = x0; sx < x1; ++sx) {
            const int px = int(int64_t(sx - x) * picture->width / w);
            std::memcpy(out + size_t(sx) * bpp, row + size_t(px) * bpp, size_t(bpp));
        }
    }
    return true;
}

}  // namespace

void guiDrawBackground(GuiWindow *window) {
    // The gadget drawing over it applies the interference once, at its end.
    const int32_t interference = gGuiWidgetsState.guiInterference;
    gGuiWidgetsState.guiInterference = 0;
    guiDrawRect(window);
    gGuiWidgetsState.guiInterference = interference;
}

void guiDrawRaster(GuiWindow *window) {
    // The picture comes from userData; when that is null it is loaded through the window's font
    // handle.
    const Raster *bitmap = static_cast<const Raster *>(window->userData);
    if (!bitmap) bitmap = guiRaster(window->font);
    if (!bitmap) return;
    bool drawn = false;
    // A console strip is stretched to the full screen width and its scaled height. When the
    // stretch fails, for example because the depths differ, the centred copy is drawn instead.
    if (IsConsoleStrip(bitmap)) {
        window->w = int16_t(ScreenW());
        window->h = int16_t(ScreenH() * bitmap->height / 480);
        int x, y;
        guiWindowRect(window, &x, &y);
        // A place that ends at the layout's bottom meets the screen's bottom
        // whatever the rounding of its top and height (a pixel each); one
        // higher up (a strip at the top of a screen) keeps its height.
        const int gap = ScreenH() - (y + window->h);
        // For example, on a 600-high screen with y 500 and a height of 99, the gap is 1, so the
        // strip is drawn 100 high and reaches the bottom. A gap of 0, or of more than 2, keeps the
        // window's height.
        const int h = gap > 0 && gap <= 2 ? ScreenH() - y : window->h;
        drawn = BlitStretched(guiScreen(), AsSurface(bitmap), x, y, window->w, h);
    }
    if (!drawn) BlitCentred(window, bitmap, 0);
    guiInterfere(window);
}

void guiDrawSwitch(GuiWindow *window) {
    // The second picture shows only while the switch is held with the pointer still over it;
    // dragging off it shows the first picture again.
    const bool pressed = (window->flags & GuiFlag::Held) && (window->flags & GuiFlag::Hot);
    BlitCentred(window, static_cast<const Raster *>(pressed ? window->imageAlt : window->image), 0);
    guiInterfere(window);
}

void guiDrawImageButton(GuiWindow *window) {
    // Here text is a pointer to a byte flag (guiLightByFlag stores it there), and a non-zero byte
    // selects imageAlt.
    const uint8_t *on = static_cast<const uint8_t *>(window->text);
    BlitCentred(window, static_cast<const Raster *>(on && *on ? window->imageAlt : window->image), 0);
    guiInterfere(window);
}

// While the flag is set and the script is not paused, the window plays abpulse.smk in its
// rectangle. The one clip kept in the shared widget state is opened on first use. When a frame
// cannot be shown the clip is closed and nulled, so the next call with the flag still set opens it
// again. Otherwise the still image is drawn 2 pixels higher.
void guiDrawPulseButton(GuiWindow *window) {
    const uint8_t *on = static_cast<const uint8_t *>(window->text);
    if (on && *on && !gScriptMissionState.scriptPause) {
        if (!gGuiWidgetsState.pulseClip) VideoOpenInWindow(&gGuiWidgetsState.pulseClip, "abpulse.smk", 0, 0, 0, 0);
        if (gGuiWidgetsState.pulseClip) {
            ClipRect r;
            if (guiGadgetRect(window, &r)) {
                // The clip's rectangle moves one pixel right under DirectDraw and one pixel left
                // otherwise.
                const int16_t shift = gPlatformState.DirectDrawActive ? 1 : -1;
                const int16_t rect[4] = {(int16_t)(r.left + shift), r.top, (int16_t)(r.right + shift), r.bottom};
                if (!VideoFrameToRect(gGuiWidgetsState.pulseClip, rect)) {
                    VideoClose(gGuiWidgetsState.pulseClip);
                    gGuiWidgetsState.pulseClip = nullptr;
                }
            }
            guiReload(window);
            return;
        }
    }
    BlitCentred(window, static_cast<const Raster *>(window->image), -2);
    guiInterfere(window);
}

namespace {

// clear fills the interior with colour 0 first. The baseline centres the line in the window: a top
// of 100, a height of 20 and a line height of 10 give 115. The text starts 2 pixels in.
void DrawStringLike(GuiWindow *window, bool clear) {
    ClipRect r;
    if (!guiGadgetRect(window, &r)) return;
    Surface *s = guiScreen();
    if (clear && r.right - r.left >= 2 && r.bottom - r.top >= 2)
        FillRect(s, 0, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
    const BitmapFont *font = guiFont(window->font);
    if (font) {
        const int baseline = r.top + window->h / 2 + font->lineHeight / 2;
        guiDrawFontText(s, r.left + 2, baseline, static_cast<const char *>(window->text), font, &r);
    }
    guiInterfere(window);
}

// The text is centred across the window, but it never starts left of the left edge, so a text
// wider than the window shows its beginning and loses its end. For example, left 10, right 110 and
// a width of 40 start the text at 40.
void DrawButtonWith(GuiWindow *window, const BitmapFont *font) {
    ClipRect r;
    if (!guiGadgetRect(window, &r)) return;
    const char *text = static_cast<const char *>(window->text);
    guiDrawBackground(window);
    if (font && text) {
        int x = (r.left + r.right) / 2 - guiTextWidth(text, font) / 2;
        if (x < r.left) x = r.left;
        const int baseline = (r.top + r.bottom) / 2 + font->lineHeight / 2;
        guiDrawFontText(guiScreen(), x, baseline, text, font, &r);
    }
    guiInterfere(window);
}

}  // namespace

// String gadgets clear their interior; system labels, below, draw over what is already there.
void guiDrawString(GuiWindow *window) { DrawStringLike(window, true); }

void guiDrawSystemLabel(GuiWindow *window) { DrawStringLike(window, false); }

void guiDrawButton(GuiWindow *window) { DrawButtonWith(window, guiFont(window->font)); }

void guiDrawTextButton(GuiWindow *window) {
    // Windows without a font of their own show the main font.
    const BitmapFont *font = guiFont(window->font);
    // The fallback font is whatever the script symbol RFont holds.
    if (!font) font = guiFont(static_cast<ResourceHandle *>(GetScriptSymbolValue("RFont")));
    DrawButtonWith(window, font);
}

void guiDrawLitButton(GuiWindow *window) {
    guiDrawButton(window);
    // The frame shows when the stored state is set or when the lit flag reads non-zero.
    if (window->state || (window->lit && *window->lit))
        guiDrawFrame(guiScreen(), GuiColour::Highlight, window->rect[0], window->rect[1], window->rect[2],
                     window->rect[3]);
}

namespace {

// Copies the flag into state and calls guiReload only when the value changes, then returns the
// default handler's result.
int8_t LitUpdate(GuiWindow *window) {
    const uint8_t lit = window->lit && *window->lit ? 1 : 0;
    if (lit != window->state) {
        window->state = lit;
        guiReload(window);
    }
    return guiDefaultHandler(window);
}

}  // namespace

// Returns null when no window could be bound. The flag is read on every update and draw, so it
// must outlive the window.
GuiWindow *guiLightByFlag(const char *name, const uint8_t *flag) {
    GuiWindow *w = guiBindUpdate(name, LitUpdate);
    if (!w) return nullptr;
    w->lit = flag;
    w->state = 0;
    // A switch of two pictures shows its second while lit; a text button is
    // framed.
    if (w->image && w->imageAlt) {
        w->text = flag;
        w->draw = guiDrawImageButton;
    } else {
        w->draw = guiDrawLitButton;
    }
    return w;
}

// Unlike guiDrawMarquee, the window keeps elapsed centiseconds and the offset in pixels is worked
// out from them. A negative frame step adds nothing, and a non-positive speed draws the text
// still. For example, with a width of 200 the loop is 215 pixels; at 50 pixels a second elapsed
// goes back to 0 once 430 centiseconds have passed. Drawing is clipped one pixel inside each side.
void guiDrawDialogueText(GuiWindow *window, const char *text, const BitmapFont *font, int pixelsPerSecond) {
    ClipRect r;
    if (!window || !text || !font || !guiGadgetRect(window, &r)) return;
    const int box = r.right - r.left - 3;
    const int width = guiTextWidth(text, font);
    const int baseline = (r.top + r.bottom) / 2 + font->lineHeight / 2;
    if (width <= box || pixelsPerSecond <= 0) {
        window->marquee = 0;
        guiDrawFontText(guiScreen(), r.left + 2, baseline, text, font, &r);
        return;
    }
    // The window keeps the centiseconds the line has run; a whole loop is
    // the text and a gap of 15 pixels.
    const int loop = width + 15;
    int elapsed = window->marquee + (gCoreState.frame.dunFrameStep > 0 ? gCoreState.frame.dunFrameStep : 0);
    if (elapsed * pixelsPerSecond / 100 >= loop) elapsed = 0;
    window->marquee = int16_t(elapsed);
    const int offset = elapsed * pixelsPerSecond / 100;
    ClipRect inside = {int16_t(r.left + 1), r.top, int16_t(r.right - 1), r.bottom};
    guiDrawFontText(guiScreen(), r.left + 2 - offset, baseline, text, font, &inside);
    guiDrawFontText(guiScreen(), r.left + 2 - offset + loop, baseline, text, font, &inside);
}

// The DropOutline frame reaches one pixel past the right and bottom edges; guiMarkOverlapping then
// runs whether or not the frame was drawn.
void guiDrawFramedButton(GuiWindow *window) {
    guiDrawButton(window);
    if (window->flags & GuiFlag::DropOutline)
        guiDrawFrame(guiScreen(), GuiColour::Highlight, window->rect[0], window->rect[1], window->rect[2] + 1,
                     window->rect[3] + 1);
    guiMarkOverlapping(window);
}

void guiDrawHelpNote(GuiWindow *window) {
    ClipRect r;
    if (!guiGadgetRect(window, &r)) return;
    guiDrawRect(window);
    const BitmapFont *font = guiFont(window->font);
    const char *text = static_cast<const char *>(window->text);
    if (font && text) {
        // The first baseline sits one line height plus 2 pixels below the top, and dunDrawText
        // carries the position on from there in the NoteText colour.
        int x = r.left + 2, y = r.top + font->lineHeight + 2;
        dunDrawText(guiScreen(), &x, &y, text, font, GuiColour::NoteText, &r);
    }
    guiMarkOverlapping(window);
    guiInterfere(window);
}

void guiDrawText(GuiWindow *window) {
    ClipRect r;
    if (!guiGadgetRect(window, &r)) return;
    guiDrawBackground(window);
    // Here text holds a resource handle, not a string, and the text is loaded through it on every
    // draw.
    auto *resource = static_cast<ResourceHandle *>(const_cast<void *>(window->text));
    const char *text = resource ? static_cast<const char *>(resmanLoad(resource)) : nullptr;
    const BitmapFont *font = guiFont(window->font);
    if (text && font) {
        // The scroll offset counts whole characters and never runs past the end.
        size_t skip = window->max > 0 ? (size_t)window->max : 0;
        const size_t len = std::strlen(text);
        // max serves as the number of characters to skip. For example, a 50-character text with
        // max 80 skips all 50 and draws nothing.
        if (skip > len) skip = len;
        dunDrawTextWrapped(guiScreen(), text + skip, font, &r);
    }
    guiInterfere(window);
}

void guiDrawMenuItem(GuiWindow *window) {
    ClipRect r;
    if (!guiGadgetRect(window, &r)) return;
    Surface *s = guiScreen();
    if (r.right - r.left >= 2 && r.bottom - r.top >= 2)
        FillRect(s, 0, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
    // Hovered items show the front end's highlight font.
    const BitmapFont *font = nullptr;
    // The hover font is whatever the script symbol FrontB holds; without it the window's own font
    // is used.
    if (window->flags & GuiFlag::Hot) font = guiFont(static_cast<ResourceHandle *>(GetScriptSymbolValue("FrontB")));
    if (!font) font = guiFont(window->font);
    if (font) {
        const int baseline = (r.top + r.bottom) / 2 + font->lineHeight / 2;
        guiDrawFontText(s, r.left + 2, baseline, static_cast<const char *>(window->text), font, &r);
    }
    guiInterfere(window);
}
