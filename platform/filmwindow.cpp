// The film window that plays the intro list, and the modal MPEG player.
#include <algorithm>
#include <cstdio>
#include <string>

#include "core/files.h"
#include "core/options.h"
#include "os/events.h"
#include "os/film.h"
#include "os/filmwindow.h"
#include "os/paths.h"
#include "platform/display.h"
#include "platform/hooks.h"
#include "platform/smack.h"
#include "platform/video.h"

namespace {

FilmWindowState &gFilmWindow = gPlatformState.filmWindow;

OsFilmWindow *Window() { return static_cast<OsFilmWindow *>(gMciWindow); }

void CloseFilm() {
    osFilmClose(gFilmWindow.film);
    gFilmWindow.film = nullptr;
}

// The film window tells the game window that its film stopped; the game
// window goes on to the next film of the intro or closes the window.
void FilmStopped() {
    OsMessage m{};
    m.type = OSM_FILMNOTIFY;
    m.wParam = 1;
    osPostMessage(m);
}

}  // namespace

int VideoWindowZoom(int screenWidth, int screenHeight) {
    return std::max(screenWidth * 100 / 352 + 1, screenHeight * 100 / 288 + 1);
}

void VideoWindowCreate() {
    if (gMciWindow) return;
    if (optDemo) {
        gMciWindow = osFilmWindowOpen("intro", 0, 0, 320, 240, false);
    } else {
        int w = TheDisplayMode.width ? TheDisplayMode.width : 640;
        int h = TheDisplayMode.height ? TheDisplayMode.height : 480;
        gMciWindow = osFilmWindowOpen("intro", 0, 0, w, h, FullScreenMode != 0);
    }
}

bool VideoWindowPlayWait(const char *const *list) {
    if (!list || !list[0]) return false;
    if (!GameFileExists(list[0])) return false;
    gFilmWindow.index = 0;
    MciPlaying = 1;
    if (!gMciWindow) VideoWindowCreate();
    gFilmWindow.list = list;
    VideoWindowNext();
    return gMciWindow != nullptr;
}

void VideoWindowNext() {
    if (gFilmWindow.list && gFilmWindow.list[gFilmWindow.index]) {
        CloseFilm();
        if (!gMciWindow) VideoWindowCreate();
        std::string host = osResolvePath(gFilmWindow.list[gFilmWindow.index], false);
        bool opened;
        bool plausible = FilmFilePlausible(host.c_str(), &opened);
        gFilmWindow.film = plausible ? osFilmOpen(host.c_str(), true) : nullptr;
        if (opened && !gFilmWindow.film)
            RefuseGameFile(gFilmWindow.list[gFilmWindow.index],
                           plausible ? "no film the decoders can read" : kImplausibleFilm);
        gFilmWindow.due = osFilmTimeMicros();
        gFilmWindow.noticeSent = false;
        gFilmWindow.filmName = gFilmWindow.list[gFilmWindow.index];
        gFilmWindow.soundTold = false;
        ++gFilmWindow.index;
        return;
    }
    CloseFilm();
    VideoPlaying = 0;
    MciPlaying = 0;
    optIntro = 0;
    up::IntroEnded();
}

void VideoWindowStep() {
    if (!gMciWindow) return;
    if (!gFilmWindow.film) {
        // A film that could not be opened stopped at once. The notice goes
        // once; the game window's answer opens the next film or closes.
        if (MciPlaying && !gFilmWindow.noticeSent) {
            gFilmWindow.noticeSent = true;
            FilmStopped();
        }
        return;
    }
    int64_t now = osFilmTimeMicros();
    if (now < gFilmWindow.due) return;
    const bool decoded = osFilmNextFrame(gFilmWindow.film);
    if (osFilmSoundDamaged(gFilmWindow.film) && !gFilmWindow.soundTold) {
        gFilmWindow.soundTold = true;
        RefuseGameFile(gFilmWindow.filmName, kDamagedFilmSound);
    }
    if (!decoded) {
        CloseFilm();
        gFilmWindow.noticeSent = true;
        FilmStopped();
        return;
    }
    const OsFilmInfo *info = osFilmGetInfo(gFilmWindow.film);
    int zoom = optDemo ? 0
                       : VideoWindowZoom(TheDisplayMode.width ? TheDisplayMode.width : 640,
                                         TheDisplayMode.height ? TheDisplayMode.height : 480);
    osFilmWindowShow(Window(), gFilmWindow.film, zoom);
    gFilmWindow.due += info->frameMicros;
    if (gFilmWindow.due < now - 500000) gFilmWindow.due = now;
}

void VideoWindowClose() {
    CloseFilm();
    osFilmWindowClose(Window());
    gMciWindow = nullptr;
}

bool VideoWindowVisible() { return osFilmWindowVisible(Window()); }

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
