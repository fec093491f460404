// The developer font builder: renders a scalable face into a bitmap font
// whose glyphs hold intensities (0 empty, up to 252 full).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "RES/draw/gfx2d.h"
#include "RES/fonts/font.h"
#include "RES/res_state.h"
#include "core/log.h"
#include "os/media/glyphs.h"
#include "platform/display.h"
#include "platform/platform_state.h"

namespace {

// Built fonts live until the program ends: a resource may hold any of them.
std::vector<void *> &Owned() {
    // The list is allocated once and never destroyed, so the pointers it keeps stay valid through
    // program shutdown.
    static std::vector<void *> *owned = new std::vector<void *>;
    return *owned;
}

void *Keep(size_t bytes) {
    // Zeroed memory matters: a new font starts with every glyph pointer null and every advance 0,
    // which fontBuildFromFace later relies on to find codes that never rendered.
    void *p = std::calloc(1, bytes);
    if (!p) dunFatalError("Out of memory building a font");
    Owned().push_back(p);
    return p;
}

Surface *NewGlyph(int width, int height) {
    // Header and pixels share one block, with the pixels right after the header. A 5x7 glyph takes
    // sizeof(Surface) + 35 bytes.
    uint8_t *p = (uint8_t *)Keep(sizeof(Surface) + (size_t)width * height);
    Surface *g = (Surface *)p;
    g->pixels = p + sizeof(Surface);
    g->width = (int16_t)width;
    g->height = (int16_t)height;
    g->pitch = (int16_t)width;
    g->bytesPerPixel = 1;
    return g;
}

// Maps coverage 0..63 to 0..252 in steps of 4, and saturates anything higher: 10 gives 40, 63
// gives 252, 200 gives 252.
uint8_t Intensity(uint8_t v) { return v < 64 ? (uint8_t)(v * 4) : 252; }

// One glyph from its rendering. The picture is widened to an even width; a
// picture whose top lies below the baseline gets blank rows down to it, so
// that its height above the baseline is never negative.
Surface *MakeGlyph(const GlyphImage &img, bool alt, int extraAdvance, uint16_t *advance) {
    // Rounds up to even (7 becomes 8) so the halving below always has a pair of columns. The added
    // column stays 0.
    int w = (img.width + 1) & ~1;
    // Example: originY -3 and height 4 give 3 blank rows on top, h 7 and originY 0.
    int top = img.originY < 0 ? -img.originY : 0;
    int h = img.height + top;
    std::vector<uint8_t> pic((size_t)w * h, 0);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            pic[(size_t)(y + top) * w + x] = Intensity(img.pixels[(size_t)y * img.width + x]);
    int originY = img.originY + top;

    // The normal font halves each side: each output pixel is the mean of a 2x2 block. When h is
    // odd the last row has only one source row but is still divided by 4, so two 252s there give
    // 126.
    if (!alt) {
        int hw = w / 2, hh = (h + 1) / 2;
        Surface *g = NewGlyph(hw, hh);
        for (int y = 0; y < hh; ++y)
            for (int x = 0; x < hw; ++x) {
                int sum = 0;
                for (int dy = 0; dy < 2; ++dy)
                    if (2 * y + dy < h)
                        sum += pic[(size_t)(2 * y + dy) * w + 2 * x] + pic[(size_t)(2 * y + dy) * w + 2 * x + 1];
                g->pixels[(size_t)y * hw + x] = (uint8_t)(sum / 4);
            }
        // hotY is the halved baseline rounded up (originY 9 gives 5). The advance is the half
        // width plus extraAdvance plus a one-pixel gap.
        g->hotX = 0;
        g->hotY = (int16_t)((originY + 1) / 2);
        *advance = (uint16_t)(hw + extraAdvance + 1);
        return g;
    }

    // The alt font keeps full size. The copy is skipped when the picture is empty, which happens
    // for zero width or height.
    Surface *g = NewGlyph(w, h);
    if (!pic.empty()) std::memcpy(g->pixels, pic.data(), pic.size());
    // first and last are the leftmost and rightmost columns with some pixel above 144. Each
    // column's scan stops at its first such pixel.
    int first = -1, last = -1;
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
            if (pic[(size_t)y * w + x] > 144) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    // The hotspot moves the first strong column onto the pen. Columns 2..6 give hotX 2 and advance
    // 5 + extraAdvance + 1. With no strong pixel, hotX is 0 and the advance is extraAdvance + 1.
    g->hotX = (int16_t)(first < 0 ? 0 : first);
    g->hotY = (int16_t)originY;
    *advance = (uint16_t)((first < 0 ? 0 : last - first + 1) + extraAdvance + 1);
    return g;
}

// Shows each new glyph on the screen as it is made, left to right in rows.
struct Preview {
    bool alt;
    // Row step for the alt font. The normal font instead steps by the height of the glyph that
    // overran the row.
    int textHeight;
    // Pen position on screen for the next preview glyph.
    int x = 20, y = 20;
    void Show(const Surface *g) {
        Surface *screen = &gPlatformState.ScreenSurface;
        // Nothing is drawn without a screen or for an empty glyph, and the pen does not move.
        if (!screen->pixels || g->width <= 0 || g->height <= 0) return;
        Surface at = *g;
        // The hotspot is zeroed on a copy so the glyph's top-left lands at the pen while the
        // font's glyph is left as it is.
        at.hotX = at.hotY = 0;
        ClipRect clip = {0, 0, (int16_t)(screen->width - 1), (int16_t)(screen->height - 1)};
        BlitGlyphClipped(screen, &at, &clip, x, y, 1);
        x += g->width + (alt ? 1 : 2);
        // The wrap comes after drawing, so a glyph crossing the right edge is first drawn clipped.
        if (x > screen->width) {
            x = alt ? 0 : 20;
            y += (alt ? textHeight : g->height) + 2;
        }
    }
};

}  // namespace

void fontSetChoice(const char *faceName, int tenthsOfPoint) {
    gRes.choiceFace = faceName ? faceName : "";
    gRes.choiceTenths = tenthsOfPoint;
}

GlyphFace *fontChoose() {
    // In place of the font dialog a developer may name the face and size in
    // the environment: RUVO_FONT_CHOICE="Face Name:tenths of a point".
    if (const char *env = std::getenv("RUVO_FONT_CHOICE")) {
        std::string choice = env;
        // The last colon splits the string, so a face name may contain colons. "Arial:120" gives
        // face "Arial" at 120 tenths. A size that is not positive leaves the earlier choice
        // unchanged.
        size_t colon = choice.rfind(':');
        if (colon != std::string::npos && std::atoi(choice.c_str() + colon + 1) > 0)
            fontSetChoice(choice.substr(0, colon).c_str(), std::atoi(choice.c_str() + colon + 1));
    }
    GlyphFace *face = osGlyphFaceOpen(gRes.choiceFace.c_str(), gRes.choiceTenths);
    if (!face) {
        dunDebugPrintf("fontChoose: no face for \"%s\"", gRes.choiceFace.c_str());
        return nullptr;
    }
    // Built only when the face opens, so fontChosenFileName keeps the last successful choice.
    // "Arial" at 120 gives "...Arial12.fon". snprintf truncates at the array's size.
    std::snprintf(gRes.chosenName, sizeof gRes.chosenName, "vek\\resource\\fonts\\%s%d.fon", gRes.choiceFace.c_str(),
                  gRes.choiceTenths / 10);
    return face;
}

const char *fontChosenFileName() { return gRes.chosenName; }

BitmapFont *fontBuildFromFace(GlyphFace *face, bool alt, int extraAdvance, int extraLineHeight) {
    if (!face) return nullptr;
    GlyphTextMetrics tm;
    osGlyphTextMetrics(face, &tm);
    BitmapFont *font = (BitmapFont *)Keep(sizeof(BitmapFont));
    if (gPlatformState.ScreenSurface.pixels) ClearSurface(&gPlatformState.ScreenSurface, 0);
    Preview preview{alt, tm.height};
    GlyphImage img;
    // Only codes 32..255 are rendered. A code that fails to render stays null.
    for (int c = 32; c < 256; ++c) {
        if (!osGlyphRender(face, (uint8_t)c, alt ? GLYPH_GRAY : GLYPH_MONO, &img)) continue;
        font->glyph[c] = MakeGlyph(img, alt, extraAdvance, &font->advance[c]);
        preview.Show(font->glyph[c]);
    }
    if (gPlatformState.ScreenSurface.pixels && gPlatformState.CurrentDisplayDriver)
        DisplayPresent(&gPlatformState.TheDisplayMode);
    // Follows the halving of the normal font: height 15 gives 8, then extraLineHeight is added.
    font->lineHeight = (uint16_t)((alt ? tm.height : (tm.height + 1) / 2) + extraLineHeight);
    // A zero-size space guarantees that the fallback below always has a glyph to point to.
    if (!font->glyph[32]) {
        font->glyph[32] = NewGlyph(0, 0);
        font->advance[32] = 0;
    }
    // When 'e' exists, the space takes its advance in place of its own.
    if (font->glyph['e']) font->advance[32] = font->advance['e'];
    // Every code still null, including 0..31, shares the space's surface pointer and advance.
    for (int c = 0; c < 256; ++c)
        if (!font->glyph[c]) {
            font->glyph[c] = font->glyph[32];
            font->advance[c] = font->advance[32];
        }
    return font;
}

static BitmapFont *Build(bool alt, int extraAdvance, int extraLineHeight) {
    GlyphFace *face = fontChoose();
    if (!face) return nullptr;
    BitmapFont *font = fontBuildFromFace(face, alt, extraAdvance, extraLineHeight);
    // The glyphs hold their own copies of the pixels, so the face can be closed once the font is
    // built.
    osGlyphFaceClose(face);
    gRes.current = font;
    return font;
}

BitmapFont *fontBuild(int extraAdvance, int extraLineHeight) { return Build(false, extraAdvance, extraLineHeight); }
BitmapFont *fontBuildAlt(int extraAdvance, int extraLineHeight) { return Build(true, extraAdvance, extraLineHeight); }
BitmapFont *fontCurrent() { return gRes.current; }

// Plus-shaped kernel: centre weight 4 and each neighbour 1, divided by 8. Pixels outside count 0.
// An isolated 255 becomes 127 at the centre and 31 at each neighbour. src is read after earlier
// dst pixels are written, so the two must be distinct buffers.
void fontFilterBlur3(const uint8_t *src, uint8_t *dst, int width, int height) {
    auto at = [&](int x, int y) -> int {
        return (x < 0 || y < 0 || x >= width || y >= height) ? 0 : src[(size_t)y * width + x];
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            dst[(size_t)y * width + x] =
                (uint8_t)((at(x, y - 1) + at(x - 1, y) + 4 * at(x, y) + at(x + 1, y) + at(x, y + 1)) / 8);
}

// A 5x5 box that always divides by 25, even at the edges, where fewer pixels lie inside. A corner
// sums only 9, so borders fade.
void fontFilterBlur5(const uint8_t *src, uint8_t *dst, int width, int height) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int sum = 0;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    int sx = x + dx, sy = y + dy;
                    if (sx >= 0 && sy >= 0 && sx < width && sy < height) sum += src[(size_t)sy * width + sx];
                }
            dst[(size_t)y * width + x] = (uint8_t)(sum / 25);
        }
}

// Mean rounded down: 255 and 0 give 127. Each index is read before it is written, so dst may be a
// or b.
void fontFilterAverage(const uint8_t *a, const uint8_t *b, uint8_t *dst, int count) {
    for (int i = 0; i < count; ++i) {
        int v = (a[i] + b[i]) / 2;
        dst[i] = (uint8_t)(v > 255 ? 255 : v);
    }
}
