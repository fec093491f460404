// The film window that plays the intro list, and the modal MPEG player.
#include <algorithm>
#include <cstdio>
#include <string>

#include "core/core_state.h"
#include "core/files.h"
#include "core/options.h"
#include "os/files/paths.h"
#include "os/input/events.h"
#include "os/media/film.h"
#include "os/media/filmwindow.h"
#include "platform/display.h"
#include "platform/hooks.h"
#include "platform/platform_state.h"
#include "platform/smack.h"
#include "platform/video.h"

namespace {

// The window is held untyped in the platform state; this casts it back.
OsFilmWindow *Window() { return static_cast<OsFilmWindow *>(gPlatformState.filmWindow.mciWindow); }

// Clearing the pointer makes Step treat the film as absent from now on.
void CloseFilm() {
    osFilmClose(gPlatformState.filmWindow.film);
    gPlatformState.filmWindow.film = nullptr;
}

// The film window tells the game window that its film stopped; the game
// window goes on to the next film of the intro or closes the window.
void FilmStopped() {
    // The notice is posted rather than calling Next directly, so the game window's message
    // handling decides what comes next.
    OsMessage m{};
    m.type = OSM_FILMNOTIFY;
    m.wParam = 1;
    osPostMessage(m);
}

}  // namespace

// Gives the percentage zoom that makes a 352x288 film cover the screen on both axes, plus one. For
// 640x480: 640*100/352+1 = 182 and 480*100/288+1 = 167, so the result is 182.
int VideoWindowZoom(int screenWidth, int screenHeight) {
    return std::max(screenWidth * 100 / 352 + 1, screenHeight * 100 / 288 + 1);
}

// Does nothing if a window already exists. The demo uses a fixed 320x240 window that is never full
// screen. Otherwise the display mode's size is used, with 640x480 in place of a zero width or
// height.
void VideoWindowCreate() {
    if (gPlatformState.filmWindow.mciWindow) return;
    if (gCoreState.options.optDemo) {
        gPlatformState.filmWindow.mciWindow = osFilmWindowOpen("intro", 0, 0, 320, 240, false);
    } else {
        int w = gPlatformState.TheDisplayMode.width ? gPlatformState.TheDisplayMode.width : 640;
        int h = gPlatformState.TheDisplayMode.height ? gPlatformState.TheDisplayMode.height : 480;
        gPlatformState.filmWindow.mciWindow =
            osFilmWindowOpen("intro", 0, 0, w, h, gCoreState.options.FullScreenMode != 0);
    }
}

// Refuses an empty list or one whose first file is missing; later entries are checked only when
// they open. The first film starts at once and the rest follow through Step and Next. Returns
// whether a film window exists.
bool VideoWindowPlayWait(const char *const *list) {
    if (!list || !list[0]) return false;
    if (!GameFileExists(list[0])) return false;
    gPlatformState.filmWindow.index = 0;
    gPlatformState.MciPlaying = 1;
    if (!gPlatformState.filmWindow.mciWindow) VideoWindowCreate();
    gPlatformState.filmWindow.list = list;
    VideoWindowNext();
    return gPlatformState.filmWindow.mciWindow != nullptr;
}

// Each call opens list[index] and advances the index. Once the list runs out, it clears the
// playing flags and the intro option and tells the shell the intro ended.
void VideoWindowNext() {
    if (gPlatformState.filmWindow.list && gPlatformState.filmWindow.list[gPlatformState.filmWindow.index]) {
        CloseFilm();
        if (!gPlatformState.filmWindow.mciWindow) VideoWindowCreate();
        std::string host = osResolvePath(gPlatformState.filmWindow.list[gPlatformState.filmWindow.index], false);
        bool opened;
        bool plausible = FilmFilePlausible(host.c_str(), &opened);
        // A file judged implausible is never handed to the decoders. Either failure is reported
        // only if the file could be opened, and the entry then plays as no film, which Step turns
        // into a stop notice.
        gPlatformState.filmWindow.film = plausible ? osFilmOpen(host.c_str(), true) : nullptr;
        if (opened && !gPlatformState.filmWindow.film)
            RefuseGameFile(gPlatformState.filmWindow.list[gPlatformState.filmWindow.index],
                           plausible ? "no film the decoders can read" : kImplausibleFilm);
        // Timing restarts from now, so the first frame is due at once.
        gPlatformState.filmWindow.due = osFilmTimeMicros();
        gPlatformState.filmWindow.noticeSent = false;
        gPlatformState.filmWindow.filmName = gPlatformState.filmWindow.list[gPlatformState.filmWindow.index];
        gPlatformState.filmWindow.soundTold = false;
        ++gPlatformState.filmWindow.index;
        return;
    }
    CloseFilm();
    gPlatformState.VideoPlaying = 0;
    gPlatformState.MciPlaying = 0;
    gCoreState.options.optIntro = 0;
    up::IntroEnded();
}

// Shows at most one frame per call, and only when it is due.
void VideoWindowStep() {
    if (!gPlatformState.filmWindow.mciWindow) return;
    if (!gPlatformState.filmWindow.film) {
        // A film that could not be opened stopped at once. The notice goes
        // once; the game window's answer opens the next film or closes.
        if (gPlatformState.MciPlaying && !gPlatformState.filmWindow.noticeSent) {
            gPlatformState.filmWindow.noticeSent = true;
            FilmStopped();
        }
        return;
    }
    int64_t now = osFilmTimeMicros();
    if (now < gPlatformState.filmWindow.due) return;
    const bool decoded = osFilmNextFrame(gPlatformState.filmWindow.film);
    if (osFilmSoundDamaged(gPlatformState.filmWindow.film) && !gPlatformState.filmWindow.soundTold) {
        gPlatformState.filmWindow.soundTold = true;
        RefuseGameFile(gPlatformState.filmWindow.filmName, kDamagedFilmSound);
    }
    if (!decoded) {
        CloseFilm();
        gPlatformState.filmWindow.noticeSent = true;
        FilmStopped();
        return;
    }
    const OsFilmInfo *info = osFilmGetInfo(gPlatformState.filmWindow.film);
    // The demo plays unzoomed (0).
    int zoom = gCoreState.options.optDemo
                   ? 0
                   : VideoWindowZoom(gPlatformState.TheDisplayMode.width ? gPlatformState.TheDisplayMode.width : 640,
                                     gPlatformState.TheDisplayMode.height ? gPlatformState.TheDisplayMode.height : 480);
    osFilmWindowShow(Window(), gPlatformState.filmWindow.film, zoom);
    // The next frame is scheduled from the previous due time rather than from now, so timing does
    // not drift. If the schedule falls more than half a second behind, it resets to now instead of
    // rushing to catch up.
    gPlatformState.filmWindow.due += info->frameMicros;
    if (gPlatformState.filmWindow.due < now - 500000) gPlatformState.filmWindow.due = now;
}

// The film is freed before its window.
void VideoWindowClose() {
    CloseFilm();
    osFilmWindowClose(Window());
    gPlatformState.filmWindow.mciWindow = nullptr;
}

bool VideoWindowVisible() { return osFilmWindowVisible(Window()); }

// The full-screen display is released during modal play and brought back afterwards. This happens
// even when the path is null or the film is refused.
void PlayMpegFile(const char *path) {
    DisplayDDrawSuspend();
    if (path) {
        std::string host = osResolvePath(path, false);
        bool opened;
        if (FilmFilePlausible(host.c_str(), &opened)) {
            bool soundDamaged = false;
            if (osFilmPlayModal(host.c_str(), &soundDamaged) == OS_FILM_FAILED)
                RefuseGameFile(path, "it cannot be played");
            else if (soundDamaged) RefuseGameFile(path, kDamagedFilmSound);
        } else if (opened) {
            RefuseGameFile(path, kImplausibleFilm);
        }
    }
    DisplayDDrawResume();
}
