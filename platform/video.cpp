// The films' back-end tables, one per display driver, and the front
// operations the rest of the game calls.
#include "platform/video.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "RES/res_state.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "core/log.h"
#include "os/input/events.h"
#include "platform/hooks.h"
#include "platform/keyboard.h"
#include "platform/platform_state.h"
#include "platform/sound.h"
#include "platform/video_detail.h"

namespace film {

// Checks the window-film list first and then the full-screen film. The match is by address only,
// and a null handle never matches the full-screen film.
bool Live(Smack *smk) {
    for (Smack *s : gPlatformState.video.windowVideos)
        if (s == smk) return true;
    return smk && smk == gPlatformState.video.full;
}

// Frees each window film's buffer and closes it, then closes the full-screen film. It leaves the
// screen, the palette, the sound and `VideoPlaying` as they are.
void CloseAllFilms() {
    for (Smack *smk : gPlatformState.video.windowVideos) {
        // The full-screen film can also sit in the window list. It is skipped here so that it is
        // closed once, below, and its `extra` is not freed as a `VideoBuffer`.
        if (smk == gPlatformState.video.full) continue;
        VideoBuffer *b = static_cast<VideoBuffer *>(smk->extra);
        if (b) std::free(b->pixels);
        delete b;
        SmackClose(smk);
    }
    gPlatformState.video.windowVideos.clear();
    if (gPlatformState.video.full) SmackClose(gPlatformState.video.full);
    gPlatformState.video.full = nullptr;
}

}  // namespace film

namespace {

using namespace film;

// Binds one `Kind` into static functions, so each table below holds plain function pointers that
// all lead to the shared `film::` steps.
template <Kind K>
struct Backend {
    static bool Open(const char *path) { return OpenFullScreen(K, path); }
    static bool DoStep() { return Step(K); }
    static bool OpenWin(Smack **holder, const char *path, int16_t start, int16_t stop, uint8_t keyed, int32_t spare) {
        return OpenInWindow(K, holder, path, start, stop, keyed, spare);
    }
    static bool ToRect(Smack *smk, const int16_t rect[4]) { return FrameToRect(K, smk, rect); }
    static void DoStop() { StopFullScreen(K); }
    static void DoClose(Smack *smk) { CloseWindowVideo(K, smk); }
    // Blocks until the film ends. `VideoPlaying` makes `Step` present each frame and makes the
    // stop restore the screen. `StopFullScreen` sets it back to 0, and then `Step` returns false
    // and the loop ends. No skip keys are read here, and on DDraw this does nothing.
    static void Modal(const char *path) {
        if (K == Kind::DDraw) return;
        if (!OpenFullScreen(K, path)) return;
        gPlatformState.VideoPlaying = 1;
        while (Step(K)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // DDraw loads all 256 film colours. The other drivers keep entries 0..9 and 246..255 from the
    // game's palette.
    static bool Palette() { return K == Kind::DDraw ? ApplyPaletteWhole() : ApplyPaletteKeepingSystem(); }
};

}  // namespace

// The initialiser order must follow the `VideoBackend` fields: openFullScreen, step, openInWindow,
// frameToRect, stop, close, playModal, applyPalette.
const VideoBackend VideoGdiBackend = {
    Backend<Kind::Gdi>::Open,   Backend<Kind::Gdi>::DoStep,  Backend<Kind::Gdi>::OpenWin, Backend<Kind::Gdi>::ToRect,
    Backend<Kind::Gdi>::DoStop, Backend<Kind::Gdi>::DoClose, Backend<Kind::Gdi>::Modal,   Backend<Kind::Gdi>::Palette};
const VideoBackend VideoDDrawBackend = {Backend<Kind::DDraw>::Open,    Backend<Kind::DDraw>::DoStep,
                                        Backend<Kind::DDraw>::OpenWin, Backend<Kind::DDraw>::ToRect,
                                        Backend<Kind::DDraw>::DoStop,  Backend<Kind::DDraw>::DoClose,
                                        Backend<Kind::DDraw>::Modal,   Backend<Kind::DDraw>::Palette};
const VideoBackend Video3dBackend = {Backend<Kind::Card>::Open,    Backend<Kind::Card>::DoStep,
                                     Backend<Kind::Card>::OpenWin, Backend<Kind::Card>::ToRect,
                                     Backend<Kind::Card>::DoStop,  Backend<Kind::Card>::DoClose,
                                     Backend<Kind::Card>::Modal,   Backend<Kind::Card>::Palette};

// `FullScreen`, and any value not listed, falls through to the DDraw table.
const VideoBackend *CurrentVideo() {
    switch (gPlatformState.CurrentVideoBackend) {
    case VideoBackendKind::Window: return &VideoGdiBackend;
    case VideoBackendKind::Card: return &Video3dBackend;
    case VideoBackendKind::FullScreen: break;
    }
    return &VideoDDrawBackend;
}

// `name` points into the platform record, so the view's name changes with the next `PlayVideo`.
VideoStateView VideoState() {
    return {gPlatformState.video.full,      gPlatformState.video.started, gPlatformState.video.firstFrame,
            gPlatformState.video.doubled,   gPlatformState.video.held,    gPlatformState.video.startFrame,
            gPlatformState.video.stopFrame, gPlatformState.video.name};
}

// ---- Front operations ---------------------------------------------------------

const char *MakeVideoPath(const char *name) {
    // One shared buffer: each call overwrites the path the previous call returned. For example,
    // "intro.smk" (9 characters) gives "vek\resource\video\intro.smk". A name under 13 characters
    // is appended whole, even one that holds backslashes.
    auto &path = gPlatformState.videoPath;
    static const char kFolder[] = "vek\\resource\\video";
    if (!name) name = "";
    if (std::strlen(name) < 13) {
        std::snprintf(path, sizeof path, "%s\\%s", kFolder, name);
    } else {
        // A long name is a path: only its last component counts. Without any
        // backslash the whole name is that component.
        const char *last = std::strrchr(name, '\\');
        // `last` keeps its backslash. For example, "data\films\outro_long.smk" gives
        // "vek\resource\video\outro_long.smk".
        if (last) std::snprintf(path, sizeof path, "%s%s", kFolder, last);
        else std::snprintf(path, sizeof path, "%s\\%s", kFolder, name);
    }
    return path;
}

bool PlayVideo(const char *name) {
    // A game that is ending starts no film: the first one loads the film
    // libraries, which takes longer than the end may wait.
    if (!name || osQuitPending()) return false;
    // The name is recorded before the open, so `VideoLastName` reports it even when the open
    // fails. A name too long for the field is truncated.
    std::snprintf(gPlatformState.video.name, sizeof gPlatformState.video.name, "%s", name);
    const char *path = MakeVideoPath(name);
    dunFileAccessLog(path);
    return CurrentVideo()->openFullScreen(path);
}

const char *VideoLastName() { return gPlatformState.video.name; }

bool StepPlayingVideo() {
    // Only one key is taken from the queue per call. Nothing is checked while the queue is empty.
    if (KeyQueueCount()) {
        KeyQueueGet();
        static const uint8_t kSkipKeys[] = {0x01, 0x3B, 0x3C, 0x3D, 0x3E, 0x19};
        bool skip = false;
        // A skip depends on whether any listed key is down in `KeyDownTable`, not on which key was
        // dequeued.
        for (uint8_t k : kSkipKeys) skip = skip || gPlatformState.KeyDownTable[k];
        if (skip) {
            VideoStop();
            up::FilmSkipped(gCoreState.frame.dunFrameCounter);
            return false;
        }
        // Any other presses are dropped, so they do not reach the game after the film.
        KeyQueueReset();
    }
    return CurrentVideo()->step();
}

bool VideoOpenInWindow(Smack **holder, const char *name, int16_t start, int16_t stop, uint8_t keyed, int32_t spare) {
    if (!name) return false;
    // Builds the path from the name; `VideoOpenInWindowRaw` below takes a path as given.
    return CurrentVideo()->openInWindow(holder, MakeVideoPath(name), start, stop, keyed, spare);
}

bool VideoOpenInWindowRaw(Smack **holder, const char *path, int16_t start, int16_t stop, uint8_t keyed, int32_t spare) {
    if (!path) return false;
    return CurrentVideo()->openInWindow(holder, path, start, stop, keyed, spare);
}

bool VideoFrameToRect(Smack *video, const int16_t rect[4]) { return CurrentVideo()->frameToRect(video, rect); }

// A single flag that applies to every window film drawn while it is set.
void VideoFitToRect(bool fit) { gPlatformState.video.fit = fit; }
void VideoClose(Smack *video) { CurrentVideo()->close(video); }
// The `const_cast` is there only because `Live` takes a non-const pointer; `Live` just compares
// addresses.
bool VideoWindowOpen(const Smack *video) { return video && film::Live(const_cast<Smack *>(video)); }
void VideoPlayModal(const char *path) { CurrentVideo()->playModal(path); }
bool VideoApplyPalette() { return CurrentVideo()->applyPalette(); }

void VideoStop() {
    // On DDraw the stop goes through `CloseWindowVideo`, which resumes sound too. Here sound is
    // resumed for every driver.
    CurrentVideo()->stop();
    SoundResumeAll();
}

// A null name becomes the folder path with an empty file name.
Smack *SmackOpenByName(const char *name) { return SmackOpen(MakeVideoPath(name), kSmackAllTracks, -1); }

bool SmackNextFrameToBuffer(Smack *smk, uint8_t *buffer) {
    if (!smk) return false;
    // Decodes when a frame is due, or at once while the film sits one frame before `startFrame`.
    // That field is shared and set by the last open; its -1 gives -2, which no frame matches. A
    // non-null film always returns true, even when nothing was decoded.
    if (SmackWait(smk) == 0 || int(smk->FrameNum) == gPlatformState.video.startFrame - 1) {
        // Films that bring new colours are mapped to the game's palette; without a game palette
        // the frame keeps the film's indices.
        if (smk->NewPalette && gRes.CurrentPalette) SmackColorRemap(smk, gRes.CurrentPalette, 256, 4);
        SmackToBuffer(smk, 0, 0, int32_t(smk->Width), int32_t(smk->Height), buffer, 0);
        SmackDoFrame(smk);
        // For example, with `Frames` = 10 the film goes back to frame 1 at frame 9, not to frame
        // 0.
        if (smk->FrameNum + 1 >= smk->Frames) SmackGoto(smk, 1);  // the clip loops
        else SmackNextFrame(smk);
    }
    return true;
}
