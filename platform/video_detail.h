// State and steps shared by the films' source files (not for other modules):
// full-screen films (video_full.cpp), window films (video_window.cpp) and
// the back-end tables and front operations (video.cpp).
#pragma once

#include <cstdint>
#include <vector>

#include "RES/draw/gfx2d.h"
#include "core/options.h"
#include "platform/display.h"
#include "platform/platform_state.h"
#include "platform/smack.h"

namespace film {

// Which display driver's back-end runs.
enum class Kind { Gdi, DDraw, Card };

// A handle of an open film (full screen or window); false for a stale one.
bool Live(Smack *smk);
// Closes every film, full screen and in windows, without drawing or sound
// (the platform's reset).
void CloseAllFilms();

inline Surface *Screen() { return &gPlatformState.ScreenSurface; }
inline bool Rgb() { return SurfaceBytesPerPixel(Screen()) == 2; }
inline void Present() { DisplayPresent(&gPlatformState.TheDisplayMode); }
inline void BeginFrame() { DisplayBeginFrame(&gPlatformState.TheDisplayMode); }
inline void Clear() {
    if (Screen()->pixels) ClearSurface(Screen(), 0);
}

// ---- Full screen (video_full.cpp)
bool ApplyPaletteKeepingSystem();
bool ApplyPaletteWhole();
bool OpenFullScreen(Kind kind, const char *path);
bool Step(Kind kind);
void StopFullScreen(Kind kind);

// ---- Window films (video_window.cpp)
bool OpenInWindow(Kind kind, Smack **holder, const char *path, int16_t start, int16_t stop, uint8_t keyed,
                  int32_t spare);
bool FrameToRect(Kind kind, Smack *smk, const int16_t rect[4]);
void CloseWindowVideo(Kind kind, Smack *smk);

}  // namespace film
