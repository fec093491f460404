// Game initialisation, the game frame and shutdown.
#pragma once

#include <cstdint>

#include "app/app_state.h"
#include "core/frame.h"
#include "core/progress.h"
#include "platform/keyboard.h"  // inFrontEnd, kept with the keyboard, which reads it
#include "script/mission/mission.h"
#include "script/script.h"

struct ScriptToken;
struct BitmapFont;
struct SceneItem;

int gameInit();
int gameFrame();
void gameShutdown();
void launchFileByExtension(const char *path);

// Resets the flow flags above to their start values (tests, a fresh start).
void ResetGameState();
