/*
 * Brings up SDL's video, falling back to the off-screen driver, and keeps the one main window, its
 * cursors and the cursor display count in the shared gOs state. osCreateMainWindow calls
 * osInitVideo itself, so video needs no separate start, and a second call returns with the
 * existing window. Where no window manager runs, a borderless window the size of the desktop
 * stands in for SDL's desktop full screen. Most other calls act only while a window exists and
 * otherwise do nothing or report zeros.
 */
#include "os/display/window.h"

#include <SDL2/SDL.h>

#include <cstdlib>

#include "os/display/display.h"
#include "os/os_state.h"

bool osInitVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    // The game takes SIGINT and SIGTERM itself (as a quit message).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    osDisplayUseSoftwareWithoutGpu();
    // If the first start fails and SDL_VIDEODRIVER names a driver, that choice is kept and no
    // other driver is tried.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        const char *asked = std::getenv("SDL_VIDEODRIVER");
        if (asked && *asked) return false;
        // No display: run on the off-screen driver, which still has windows,
        // renderers and textures.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    }
    const char *drv = SDL_GetCurrentVideoDriver();
    // A missing driver name counts as headless too; headless windows then skip the full-screen
    // flags and every grab.
    gOs.headless = !drv || !SDL_strcmp(drv, "offscreen") || !SDL_strcmp(drv, "dummy");
    return true;
}

bool osVideoHeadless() { return gOs.headless; }

bool osCreateMainWindow(const char *title, OsWindowStyle style, int width, int height) {
    if (!osInitVideo()) return false;
    if (gOs.window) return true;
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (!gOs.headless) {
        if (style == OS_WINDOW_FULLSCREEN) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_INPUT_GRABBED;
        else if (style == OS_WINDOW_DESKTOP) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    // An ordinary window opens at its final size in the middle of the
    // screen: grown later, it would keep its corner and run off the desktop.
    int at = style == OS_WINDOW_FRAMED ? SDL_WINDOWPOS_CENTERED : SDL_WINDOWPOS_UNDEFINED;
    SDL_DisplayMode desk{};
    // Without a window manager, desktop full screen becomes a borderless window at 0,0 sized to
    // display 0's desktop mode (1920x1080, say), whatever size was asked for.
    if ((flags & SDL_WINDOW_FULLSCREEN_DESKTOP) && !osDisplayHasWindowManager() &&
        SDL_GetDesktopDisplayMode(0, &desk) == 0) {
        flags = (flags & ~SDL_WINDOW_FULLSCREEN_DESKTOP) | SDL_WINDOW_BORDERLESS;
        at = 0;
        width = desk.w;
        height = desk.h;
    }
    // A zero or negative size falls back to 640 by 480.
    gOs.window =
        SDL_CreateWindow(title ? title : "", at, at, width > 0 ? width : 640, height > 0 ? height : 480, flags);
    if (!gOs.window) return false;
    SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
    SDL_StartTextInput();
    return true;
}

void osDestroyMainWindow() {
    // The cursors go before the window, and each slot is cleared so that osSetCursor creates it
    // again later.
    for (SDL_Cursor *&c : gOs.cursors) {
        if (c) SDL_FreeCursor(c);
        c = nullptr;
    }
    if (gOs.window) SDL_DestroyWindow(gOs.window);
    gOs.window = nullptr;
}

void *osMainWindowHandle() { return gOs.window; }

void osSetWindowTitle(const char *title) {
    if (gOs.window) SDL_SetWindowTitle(gOs.window, title ? title : "");
}

void osSetWindowSize(int width, int height) {
    if (gOs.window) SDL_SetWindowSize(gOs.window, width, height);
}

void osGetWindowSize(int *width, int *height) {
    int w = 0, h = 0;
    if (gOs.window) SDL_GetWindowSize(gOs.window, &w, &h);
    if (width) *width = w;
    if (height) *height = h;
}

void osGetWindowPosition(int *x, int *y) {
    int px = 0, py = 0;
    if (gOs.window) SDL_GetWindowPosition(gOs.window, &px, &py);
    if (x) *x = px;
    if (y) *y = py;
}

bool osWindowVisible() { return gOs.window && (SDL_GetWindowFlags(gOs.window) & SDL_WINDOW_SHOWN); }

void osSetWindowGrab(bool grab) {
    if (gOs.window && !gOs.headless) SDL_SetWindowGrab(gOs.window, grab ? SDL_TRUE : SDL_FALSE);
}

void osSetCursor(OsCursor cursor) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    // Indexed by OsCursor, so the order must match the enum's: cross, wait, arrow.
    static const SDL_SystemCursor kinds[3] = {SDL_SYSTEM_CURSOR_CROSSHAIR, SDL_SYSTEM_CURSOR_WAIT,
                                              SDL_SYSTEM_CURSOR_ARROW};
    if (!gOs.cursors[cursor]) gOs.cursors[cursor] = SDL_CreateSystemCursor(kinds[cursor]);
    if (gOs.cursors[cursor]) SDL_SetCursor(gOs.cursors[cursor]);
}

int osShowCursor(bool show) {
    // The count changes even before video is up; after two hides the cursor returns only after two
    // shows.
    gOs.cursorCount += show ? 1 : -1;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(gOs.cursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return gOs.cursorCount;
}

void osSetSystemKeys(bool enabled) {
    // The hint covers later grabs; the direct call changes the keyboard grab only of a window
    // already grabbing input.
    SDL_SetHint(SDL_HINT_GRAB_KEYBOARD, enabled ? "0" : "1");
    if (gOs.window && !gOs.headless && (SDL_GetWindowFlags(gOs.window) & SDL_WINDOW_INPUT_GRABBED))
        SDL_SetWindowKeyboardGrab(gOs.window, enabled ? SDL_FALSE : SDL_TRUE);
}
