// Films inside GUI window rectangles: opened or reused by a window, stepped
// by its draw routine, held on a stop frame, closed at their end.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "RES/res_state.h"
#include "platform/hooks.h"
#include "platform/platform_state.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "platform/video_detail.h"

namespace film {

namespace {

// The 3D-card driver at 16 bits decodes window films as RGB 5:6:5 (its
// pixelmap); every other case keeps 8-bit indices.
bool WideBuffer(Kind kind) { return kind == Kind::Card && Rgb(); }

// Copies the window video's buffer into the screen at the rectangle, centred,
// and never beyond the film or the screen.
// The film scaled up by a whole factor into the rectangle, centred on it
// (nearest pixel; keyed pixels left out as at its own size).
void CopyScaled(Kind kind, const VideoBuffer *b, int k, const int16_t rect[4], Surface *s) {
    // `k` was chosen so that `w` and `h` fit the rectangle. For example, a 140x100 film with k = 3
    // in a rectangle from 0,0 to 799,599 is 420x300, with x0 = (800-420)/2 = 190 and y0 =
    // (600-300)/2 = 150.
    const int w = int(b->width) * k, h = int(b->height) * k;
    const int x0 = rect[0] + (rect[2] - rect[0] + 1 - w) / 2, y0 = rect[1] + (rect[3] - rect[1] + 1 - h) / 2;
    const bool wide = WideBuffer(kind);
    // Only the screen's edges clip here, because the scaled film already lies inside the
    // rectangle. Each screen pixel takes the source pixel at ((x-x0)/k, (y-y0)/k).
    for (int y = std::max(0, y0); y < std::min<int>(y0 + h, s->height); ++y) {
        const int sy = (y - y0) / k;
        uint8_t *dst = s->pixels + ptrdiff_t(y) * s->pitch;
        for (int x = std::max(0, x0); x < std::min<int>(x0 + w, s->width); ++x) {
            const size_t at = size_t(sy) * b->width + size_t((x - x0) / k);
            if (wide) {
                const uint16_t v = uint16_t(b->pixels[2 * at] | b->pixels[2 * at + 1] << 8);
                // In the 16-bit buffer the key value is 0x07FF. `keyed` is one shared flag, set by
                // the last `OpenInWindow`.
                if (gPlatformState.video.keyed && v == 0x07FF) continue;
                dst[2 * x] = uint8_t(v);
                dst[2 * x + 1] = uint8_t(v >> 8);
                continue;
            }
            const uint8_t c = b->pixels[at];
            if (gPlatformState.video.keyed && c == 0) continue;
            // An 8-bit index on a 16-bit screen is converted through the game's current palette,
            // not the film's.
            if (Rgb()) {
                const uint16_t v = PaletteToRgb565(gRes.CurrentPalette, c);
                dst[2 * x] = uint8_t(v);
                dst[2 * x + 1] = uint8_t(v >> 8);
            } else {
                dst[x] = c;
            }
        }
    }
}

// Does nothing without a buffer, without screen pixels, or with an empty or inverted rectangle.
void CopyToRect(Kind kind, Smack *smk, const int16_t rect[4]) {
    VideoBuffer *b = static_cast<VideoBuffer *>(smk->extra);
    Surface *s = Screen();
    if (!b || !b->pixels || !s->pixels) return;
    const int rw = rect[2] - rect[0] + 1, rh = rect[3] - rect[1] + 1;
    if (rw <= 0 || rh <= 0) return;
    // For example, a 320x240 film in an 800x600 rectangle gives k = min(2, 2) = 2, and in 1024x768
    // it gives k = 3. When k is below 2, the film is drawn at its own size.
    if (gPlatformState.video.fit && b->width > 0 && b->height > 0) {
        const int k = std::min(rw / int(b->width), rh / int(b->height));
        if (k >= 2) {
            CopyScaled(kind, b, k, rect, s);
            return;
        }
    }
    // The film's centre lies on the rectangle's; what shows is its part
    // inside both the rectangle and the screen.
    const int64_t fx = int64_t(rect[0]) - (int(b->width) - rw) / 2;
    const int64_t fy = int64_t(rect[1]) - (int(b->height) - rh) / 2;
    // The rectangle cut to the screen. Nothing of the film is drawn outside this box.
    const PixelBox box{std::max<int>(rect[0], 0), std::max<int>(rect[1], 0), std::min<int>(rect[2], s->width - 1),
                       std::min<int>(rect[3], s->height - 1)};
    CopySpan sp;
    // `sp` gives the source offset, the screen position and the size of the visible part; false
    // leaves the screen untouched.
    if (!ClipCopy(fx, fy, b->width, b->height, box, &sp)) return;
    const int sx = sp.sx, sy = sp.sy, dx = sp.dx, dy = sp.dy, w = sp.w, h = sp.h;
    if (WideBuffer(kind)) {
        // The card's 16-bit copy: keyed films leave out 0x07FF.
        for (int y = 0; y < h; ++y) {
            const uint8_t *src = b->pixels + (size_t(sy + y) * b->width + size_t(sx)) * 2;
            uint8_t *dst = s->pixels + ptrdiff_t(dy + y) * s->pitch + ptrdiff_t(dx) * 2;
            for (int x = 0; x < w; ++x) {
                uint16_t v = uint16_t(src[2 * x] | src[2 * x + 1] << 8);
                if (gPlatformState.video.keyed && v == 0x07FF) continue;
                dst[2 * x] = uint8_t(v);
                dst[2 * x + 1] = uint8_t(v >> 8);
            }
        }
        return;
    }
    // In the 8-bit buffer the key is index 0. The screen is written one or two bytes per pixel,
    // following its depth.
    for (int y = 0; y < h; ++y) {
        const uint8_t *src = b->pixels + size_t(sy + y) * b->width + size_t(sx);
        uint8_t *dst = s->pixels + ptrdiff_t(dy + y) * s->pitch;
        for (int x = 0; x < w; ++x) {
            uint8_t c = src[x];
            if (gPlatformState.video.keyed && c == 0) continue;
            if (Rgb()) {
                uint16_t v = PaletteToRgb565(gRes.CurrentPalette, c);
                dst[2 * (dx + x)] = uint8_t(v);
                dst[2 * (dx + x) + 1] = uint8_t(v >> 8);
            } else {
                dst[dx + x] = c;
            }
        }
    }
}

}  // namespace

bool OpenInWindow(Kind kind, Smack **holder, const char *path, int16_t start, int16_t stop, uint8_t keyed,
                  int32_t spare) {
    if (!holder) return false;
    // All of these fields are one shared set. Opening any window film resets them, and the
    // settings of the last open apply to every window film.
    gPlatformState.video.firstFrame = true;
    gPlatformState.video.held = true;
    gPlatformState.video.currentFrame = 1;
    gPlatformState.video.started = false;
    gPlatformState.video.startFrame = gPlatformState.video.stopFrame = -1;
    Smack *smk = *holder;
    // A live film is reused and only moved to `start` when `start` is 2 or more. With `start`
    // below 2, or a stale or null holder, a fresh film is opened.
    if (start < 2 || !Live(smk)) {
        Smack *fresh = SmackOpen(path, kSmackAllTracks, -1);
        // On failure the holder keeps its old film, but the shared state above is already reset.
        if (!fresh) return false;
        // A film the holder still had open is closed rather than lost.
        if (Live(smk) && smk != gPlatformState.video.full) {
            VideoBuffer *b = static_cast<VideoBuffer *>(smk->extra);
            if (b) std::free(b->pixels);
            delete b;
            SmackClose(smk);
            std::erase(gPlatformState.video.windowVideos, smk);
        }
        smk = fresh;
        // The buffer is zero-filled. Only the 16-bit buffer is attached to the film here; the
        // 8-bit one is attached at each decode in `FrameToRect`.
        size_t bpp = WideBuffer(kind) ? 2 : 1;
        VideoBuffer *b = new VideoBuffer{static_cast<uint8_t *>(std::calloc(size_t(smk->Width) * smk->Height * bpp, 1)),
                                         uint16_t(smk->Width), uint16_t(smk->Height)};
        smk->extra = b;
        if (bpp == 2)
            SmackToBuffer(smk, 0, 0, int32_t(smk->Width) * 2, int32_t(smk->Height), b->pixels, kSmackBufferRgb565);
        gPlatformState.video.windowVideos.push_back(smk);
    }
    if (start > 0) {
        gPlatformState.video.startFrame = start;
        SmackGoto(smk, uint32_t(start));
    }
    if (stop > 0) gPlatformState.video.stopFrame = stop;
    else if (up::PanelOpen()) gPlatformState.video.stopFrame = int16_t(smk->Frames - 1);
    gPlatformState.video.keyed = keyed;
    gPlatformState.video.spare = spare;
    *holder = smk;
    return true;
}

bool FrameToRect(Kind kind, Smack *smk, const int16_t rect[4]) {
    // `held` is cleared on each call and set again only on the paths that hold or close the film.
    // A null rect or a stale film returns false.
    gPlatformState.video.held = false;
    if (!smk || !rect || !Live(smk)) return false;
    bool stopReached = gPlatformState.video.stopFrame > 0 && int(smk->FrameNum) >= gPlatformState.video.stopFrame;
    // On DDraw a film at its stop frame returns without drawing anything.
    if (kind == Kind::DDraw && stopReached) {
        gPlatformState.video.held = true;
        return true;
    }
    // A frame that is not yet due redraws the last decoded one. Frame 0, and the frame before
    // `startFrame`, decode at once whatever the timing. Frozen clips redraw without advancing.
    if ((SmackWait(smk) && smk->FrameNum != 0 && int(smk->FrameNum) != gPlatformState.video.startFrame - 1) ||
        up::ClipsFrozen()) {
        CopyToRect(kind, smk, rect);
        return true;
    }
    if (stopReached) {
        CopyToRect(kind, smk, rect);
        gPlatformState.video.held = true;
        return true;
    }
    VideoBuffer *b = static_cast<VideoBuffer *>(smk->extra);
    // The palette is remapped only for 8-bit decoding of films that are not keyed.
    if (smk->NewPalette && !gPlatformState.video.keyed && (kind != Kind::Card || !Rgb()) && gRes.CurrentPalette)
        SmackColorRemap(smk, gRes.CurrentPalette, 256, 4);
    if (WideBuffer(kind)) {
        SmackToBuffer(smk, 0, 0, int32_t(smk->Width) * 2, int32_t(smk->Height), b ? b->pixels : nullptr,
                      kSmackBufferRgb565);
        SmackDoFrame(smk);
        // The 140-wide clips carry magenta where the card shows black.
        if (b && smk->Width == 140)
            for (size_t i = 0; i < size_t(b->width) * b->height; ++i)
                if ((b->pixels[2 * i] | b->pixels[2 * i + 1] << 8) == 0xF81F)
                    b->pixels[2 * i] = b->pixels[2 * i + 1] = 0;
    } else {
        // A film without a buffer decodes with a null target.
        SmackToBuffer(smk, 0, 0, int32_t(smk->Width), int32_t(smk->Height), b ? b->pixels : nullptr, 0);
        SmackDoFrame(smk);
    }
    CopyToRect(kind, smk, rect);
    // Counts the frames decoded since the open, starting from 1.
    ++gPlatformState.video.currentFrame;
    // For example, with `Frames` = 50 the film closes after drawing frame 49. The holder keeps the
    // closed pointer, and `VideoWindowOpen` then reports it false.
    if (smk->FrameNum + 1 >= smk->Frames || smk->broken) {
        if (kind == Kind::DDraw && gPlatformState.video.keyed) {
            // DDraw presents the last keyed frame, then draws it again after the new frame begins,
            // before the film closes.
            Present();
            BeginFrame();
            CopyToRect(kind, smk, rect);
        }
        CloseWindowVideo(kind, smk);
        return false;
    }
    SmackNextFrame(smk);
    return true;
}

void CloseWindowVideo(Kind, Smack *smk) {
    // The kind is not used. A null or stale handle returns at once, so a second close of the same
    // handle does nothing.
    if (!smk || !Live(smk)) return;
    // Only window films have their `VideoBuffer` freed; the full-screen film's `extra` is left
    // alone.
    if (smk != gPlatformState.video.full) {
        VideoBuffer *b = static_cast<VideoBuffer *>(smk->extra);
        if (b) std::free(b->pixels);
        delete b;
    }
    std::erase(gPlatformState.video.windowVideos, smk);
    if (smk == gPlatformState.video.full) gPlatformState.video.full = nullptr;
    SmackClose(smk);
    // Clears `keyed` for every window film, not only this one.
    gPlatformState.video.keyed = 0;
    gPlatformState.video.held = true;
    // Only a started film that the main loop plays clears the screen, restores the game's palette
    // and asks for a redraw.
    if (gPlatformState.VideoPlaying && gPlatformState.video.started) {
        Clear();
        Present();
        DisplayLoadPalette(gRes.CurrentPalette);
        up::MarkRedraw();
    }
    SoundResumeAll();
    // Cleared on every close that passes the live check, whether or not this film was the one the
    // main loop played.
    gPlatformState.VideoPlaying = 0;
}

}  // namespace film
