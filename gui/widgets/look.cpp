// Read-outs drawn again only when what they show changes: the look a
// read-out drew last, the places the pass drew at, and the palette its
// 16-bit colours came from.
#include <cstring>

#include "RES/res_state.h"
#include "core/core_state.h"
#include "core/options.h"
#include "gui/widgets/widgets_state.h"
#include "gui/widgets/window.h"
#include "platform/platform_state.h"

void GuiLook::Put(const void *from, size_t n) {
    if (!fits || n > size_t(kGuiLookBytes - size)) {
        fits = false;
        return;
    }
    std::memcpy(bytes + size, from, n);
    size += int(n);
}

void GuiLook::PutText(const char *text) {
    const size_t n = text ? std::strlen(text) : 0;
    Put(n);
    if (n) Put(text, n);
}

namespace {

GuiDrawnPlaces &ThisPass() { return gGuiWidgetsState.drawn[gGuiWidgetsState.lookPass % 3]; }

void Note(const GuiWindow *window, int x0, int y0, int x1, int y1) {
    GuiDrawnPlaces &p = ThisPass();
    if (p.count == kGuiDrawnPlaces) {
        p.overflow = true;
        return;
    }
    p.rects[p.count][0] = int16_t(x0);
    p.rects[p.count][1] = int16_t(y0);
    p.rects[p.count][2] = int16_t(x1);
    p.rects[p.count][3] = int16_t(y1);
    p.windows[p.count] = window;
    ++p.count;
}

// Another window (or the comms arm) drew over the place within the last
// three passes: the buffer drawn into now may hold its pixels there.
bool DrawnOver(const GuiWindow *window) {
    for (const GuiDrawnPlaces &p : gGuiWidgetsState.drawn) {
        if (p.overflow) return true;
        for (int i = 0; i < p.count; ++i)
            if (p.windows[i] != window && guiRectsOverlap(p.rects[i], window->rect)) return true;
    }
    return false;
}

// The number of the palette's entries as they are: the 16-bit colours of
// a look drawn with other entries differ. Compared once a pass, and again
// when another palette is current.
uint32_t PaletteGeneration() {
    GuiWidgetsState &g = gGuiWidgetsState;
    const uint8_t *palette = gRes.CurrentPalette;
    if (palette == g.lookPalette && g.lookPalettePass == g.lookPass) return g.lookPaletteGeneration;
    const bool same = palette == g.lookPalette &&
                      (!palette || std::memcmp(palette, g.lookPaletteCopy, sizeof g.lookPaletteCopy) == 0);
    if (!same) {
        ++g.lookPaletteGeneration;
        g.lookPalette = palette;
        if (palette) std::memcpy(g.lookPaletteCopy, palette, sizeof g.lookPaletteCopy);
    }
    g.lookPalettePass = g.lookPass;
    return g.lookPaletteGeneration;
}

}  // namespace

void guiBeginLooks() {
    ++gGuiWidgetsState.lookPass;
    GuiDrawnPlaces &p = ThisPass();
    p.count = 0;
    p.overflow = false;
}

void guiNoteDrawn(const GuiWindow *window) {
    Note(window, window->rect[0], window->rect[1], window->rect[2], window->rect[3]);
}

void guiNoteDrawnPlace(int x0, int y0, int x1, int y1) { Note(nullptr, x0, y0, x1, y1); }

bool guiMayKeep(const GuiWindow *window) {
    const GuiWidgetsState &g = gGuiWidgetsState;
    const bool pooled = window >= g.guiWindows && window < g.guiWindows + kGuiWindowCount;
    return g.lookWindow == window && pooled && !gCoreState.options.CardMode && !gPlatformState.inFrontEnd;
}

bool guiDrawsAgain(GuiWindow *window, const GuiLook &look) {
    GuiWidgetsState &g = gGuiWidgetsState;
    if (!guiMayKeep(window) || !look.fits) {
        guiReload(window);
        return true;
    }
    GuiLookRecord &last = g.looks[window - g.guiWindows];
    const uint32_t palette = PaletteGeneration();
    if (last.size != look.size || last.paletteGeneration != palette ||
        std::memcmp(last.bytes, look.bytes, size_t(look.size)) != 0) {
        std::memcpy(last.bytes, look.bytes, size_t(look.size));
        last.size = int16_t(look.size);
        last.paletteGeneration = palette;
        last.pending = uint8_t(g.guiRedrawReload);
    }
    // Interference jitters the read-out every frame it lasts.
    const bool jitters = g.guiInterference > 0 && !(window->flags & GuiFlag::NoInterference);
    if (g.lookAsked || jitters || DrawnOver(window)) last.pending = uint8_t(g.guiRedrawReload);
    window->redraw = kGuiLookAgain;
    if (last.pending == 0) {
        g.lookKept = true;
        return false;
    }
    --last.pending;
    return true;
}
