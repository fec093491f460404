// Game initialisation, the game frame and shutdown.
#pragma once

#include <cstdint>

#include "app/app_state.h"
#include "core/frame.h"
#include "core/progress.h"
#include "platform/keyboard.h"  // gInFrontEnd, kept with the keyboard, which reads it
#include "script/mission.h"
#include "script/script.h"

struct ScriptToken;
struct BitmapFont;
struct SceneItem;

inline uint8_t *&gKeyState = gAppState.gKeyState;  // the key-down table
inline uint8_t &gSkipPresent = gAppState.gSkipPresent;

// The twelve named fonts and the standard palette (256 x 4).
inline BitmapFont *&RFont = gAppState.RFont;
inline BitmapFont *&BFont = gAppState.BFont;
inline BitmapFont *&GFont = gAppState.GFont;
inline BitmapFont *&MidFont = gAppState.MidFont;
inline BitmapFont *&ConsFont = gAppState.ConsFont;
inline BitmapFont *&ConsFont1 = gAppState.ConsFont1;
inline BitmapFont *&ConsFont2 = gAppState.ConsFont2;
inline BitmapFont *&HFont = gAppState.HFont;
inline BitmapFont *&DimFont = gAppState.DimFont;
inline BitmapFont *&A2Font = gAppState.A2Font;
inline BitmapFont *&A2DimFont = gAppState.A2DimFont;
inline BitmapFont *&VFont = gAppState.VFont;
inline uint8_t (&gStandardPalette)[1024] = gAppState.gStandardPalette;

int gameInit();
int gameFrame();
void gameShutdown();
void launchFileByExtension(const char *path);

// Resets the flow flags above to their start values (tests, a fresh start).
void ResetGameState();
