// Full-screen films: opened, stepped one frame per idle turn by the main loop
// and stopped, on each display driver's kind of screen.
#include <cstring>

#include "RES/res_state.h"
#include "core/core_state.h"
#include "platform/hooks.h"
#include "platform/platform_state.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "platform/video_detail.h"

namespace film {

// ---- Palettes ---------------------------------------------------------------

// The film's colours on 10..245, the game's own on the system entries.
bool ApplyPaletteKeepingSystem() {
    Smack *smk = gPlatformState.video.full;
    if (!smk) return false;
    for (int i = 0; i < 256; ++i) {
        uint8_t *e = &gPlatformState.video.palette[4 * i];
        if (i < 10 || i > 245) {
            if (gRes.CurrentPalette) std::memcpy(e, gRes.CurrentPalette + 4 * i, 4);
            else std::memset(e, 0, 4);
        } else {
            e[0] = smk->Palette[3 * i];
            e[1] = smk->Palette[3 * i + 1];
            e[2] = smk->Palette[3 * i + 2];
            e[3] = 0;
        }
    }
    DisplayLoadPalette(gPlatformState.video.palette);
    return true;
}

bool ApplyPaletteWhole() {
    Smack *smk = gPlatformState.video.full;
    if (!smk) return false;
    for (int i = 0; i < 256; ++i) {
        gPlatformState.video.palette[4 * i] = smk->Palette[3 * i];
        gPlatformState.video.palette[4 * i + 1] = smk->Palette[3 * i + 1];
        gPlatformState.video.palette[4 * i + 2] = smk->Palette[3 * i + 2];
        gPlatformState.video.palette[4 * i + 3] = 0;
    }
    DisplayLoadPalette(gPlatformState.video.palette);
    return true;
}

// ---- Full screen ------------------------------------------------------------

namespace {

void ShowDoubled() {
    Smack *smk = gPlatformState.video.full;
    Surface *s = Screen();
    if (!s->pixels) return;
    BlitDoubled(gPlatformState.video.doubleBuffer.data(), int(smk->Width), int(smk->Height), s,
                Rgb() ? gPlatformState.video.palette : nullptr);
}

// The full-screen driver's video surface, centred on the screen, or
// stretched to twice its size from the screen's top left corner; clipped to
// the screen.
void ShowSurface() {
    Smack *smk = gPlatformState.video.full;
    Surface *s = Screen();
    if (!s->pixels) return;
    if (gPlatformState.video.doubled) {
        BlitDoubledAt(gPlatformState.video.surface.data(), int(smk->Width), int(smk->Height), s, 0, 0,
                      Rgb() ? gPlatformState.video.palette : nullptr);
        return;
    }
    const int bpp = Rgb() ? 2 : 1, w = int(smk->Width), h = int(smk->Height);
    CopySpan sp;
    if (!ClipCopy((s->width - w) / 2, (s->height - h) / 2, w, h, {0, 0, s->width - 1, s->height - 1}, &sp)) return;
    for (int y = 0; y < sp.h; ++y)
        std::memcpy(s->pixels + ptrdiff_t(sp.dy + y) * s->pitch + ptrdiff_t(sp.dx) * bpp,
                    &gPlatformState.video.surface[(size_t(sp.sy + y) * smk->Width + size_t(sp.sx)) * size_t(bpp)],
                    size_t(sp.w) * size_t(bpp));
}

}  // namespace

bool OpenFullScreen(Kind kind, const char *path) {
    gPlatformState.video.started = true;
    gPlatformState.video.firstFrame = true;
    if (kind == Kind::DDraw) gPlatformState.video.doubled = false;
    gPlatformState.video.startFrame = gPlatformState.video.stopFrame = -1;
    if (gPlatformState.video.full) {
        SmackClose(gPlatformState.video.full);
        gPlatformState.video.full = nullptr;
    }
    Smack *smk = SmackOpen(path, kSmackAllTracks, -1);
    if (!smk) return false;
    gPlatformState.video.full = smk;
    if (smk->Width == 320) gPlatformState.video.doubled = true;
    Surface *s = Screen();
    if (kind == Kind::DDraw) {
        // The video surface: at the screen's depth, or 8-bit when it is to be
        // doubled (the doubling goes through the palette).
        bool rgb = Rgb() && !gPlatformState.video.doubled;
        gPlatformState.video.surface.assign(size_t(smk->Width) * smk->Height * (rgb ? 2 : 1), 0);
        SmackToBuffer(smk, 0, 0, int32_t(smk->Width) * (rgb ? 2 : 1), int32_t(smk->Height),
                      gPlatformState.video.surface.data(), rgb ? kSmackBufferRgb565 : 0);
    } else if (!gPlatformState.video.doubled) {
        SmackToBuffer(smk, (s->width - int(smk->Width)) / 2, (s->height - int(smk->Height)) / 2, s->pitch, s->height,
                      s->pixels, Rgb() ? kSmackBufferRgb565 : 0);
    } else {
        gPlatformState.video.doubleBuffer.assign(size_t(smk->Width) * smk->Height, 0);
        SmackToBuffer(smk, 0, 0, int32_t(smk->Width), int32_t(smk->Height), gPlatformState.video.doubleBuffer.data(),
                      0);
    }
    return true;
}

bool Step(Kind kind) {
    Smack *smk = gPlatformState.video.full;
    if (!smk) return false;
    // A look-around view's film is stepped by its window while the frame is
    // drawn, and its screen's frame shows it with the strips, title and seat
    // buttons drawn over it: it neither clears the screen nor shows the
    // half-drawn frame (the full-screen driver cleared the whole screen at
    // each round of the film and showed its doubled frames over the title,
    // and a view's first frame went out with the standing-up film still all
    // round it). A film the main loop plays has the screen to itself. The
    // card's two buffers keep their turns.
    const bool mainLoop = gPlatformState.VideoPlaying != 0;
    if (gPlatformState.video.firstFrame) {
        gPlatformState.video.firstFrame = false;
        if (kind == Kind::DDraw) {
            if (mainLoop) Clear();
        } else if (!gPlatformState.video.doubled) {
            // The card shows one buffer while the game draws the other: it
            // clears, presents and begins twice, so that both are cleared.
            for (int pass = kind == Kind::Card ? 2 : 1; pass > 0; --pass) {
                Clear();
                Present();
                BeginFrame();
            }
        }
    }
    if (SmackWait(smk)) return true;
    if (kind == Kind::DDraw) {
        SmackDoFrame(smk);
        if (smk->NewPalette) ApplyPaletteWhole();
        ShowSurface();
    } else {
        if (smk->NewPalette) ApplyPaletteKeepingSystem();
        SmackDoFrame(smk);
        if (gPlatformState.video.doubled) ShowDoubled();
    }
    if (mainLoop || kind == Kind::Card) Present();
    // After the last frame, or when the film breaks off, the film ends.
    if (smk->FrameNum + 1 >= smk->Frames || smk->broken) {
        if (kind == Kind::Card) Present();
        StopFullScreen(kind);
        return false;
    }
    SmackNextFrame(smk);
    return true;
}

void StopFullScreen(Kind kind) {
    if (kind == Kind::DDraw) {
        // The full-screen driver's stop is its close of the full-screen film.
        if (gPlatformState.video.full) CloseWindowVideo(kind, gPlatformState.video.full);
        gPlatformState.video.full = nullptr;
        gPlatformState.video.surface.clear();
        gPlatformState.video.doubled = false;
        return;
    }
    if (gPlatformState.video.full) {
        SmackClose(gPlatformState.video.full);
        gPlatformState.video.full = nullptr;
        if (gPlatformState.VideoPlaying && gPlatformState.video.started) {
            bool keepPalette = false;
            if (!gPlatformState.video.doubled) {
                Clear();
            } else {
                if (GuiWindow *root = up::RootWindow()) {
                    if (kind == Kind::Card && gCoreState.options.CardMode) {
                        // The card draws its 3D view again, into each of its
                        // two buffers.
                        up::RenderSceneToView(-1);
                        Present();
                        BeginFrame();
                        up::RenderSceneToView(-1);
                    } else if (!up::GuiHidden()) {
                        up::DrawRaster(root);
                    }
                    keepPalette = (up::WindowFlags(root) & 0x10000) != 0;
                }
                gPlatformState.video.doubled = false;
                gPlatformState.video.doubleBuffer.clear();
            }
            Present();
            BeginFrame();
            if (!keepPalette) DisplayLoadPalette(gRes.CurrentPalette);
            up::MarkRedraw();
        }
    }
    gPlatformState.video.doubled = false;
    gPlatformState.video.doubleBuffer.clear();
    SoundResumeAll();
    gPlatformState.VideoPlaying = 0;
}

}  // namespace film
