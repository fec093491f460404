#include "common/headless_mission.h"

#include <cstdio>
#include <cstdlib>

#include "RES/draw/gfx2d.h"
#include "RES/res_state.h"
#include "RES/util.h"
#include "app/app_state.h"
#include "app/clock.h"
#include "app/floor_hooks.h"
#include "app/game.h"
#include "app/options.h"
#include "app/shell.h"
#include "core/core_state.h"
#include "core/counter.h"
#include "core/options.h"
#include "gui/options.h"
#include "gui/screen.h"
#include "gui/shared_state.h"
#include "platform/display.h"
#include "platform/platform_state.h"
#include "platform/smack.h"
#include "platform/video.h"
#include "present/p3d.h"
#include "script/mission/mission.h"

namespace ruvotest {

uint64_t gHeadlessTicks;

namespace {

uint64_t FakeCounter() { return gHeadlessTicks; }
int64_t gFilmNow;
int64_t AlwaysDue() { return gFilmNow += 1000000; }

}  // namespace

void UseHeadlessClocks() {
    SetFrameCounter(FakeCounter, 100000);
    SmackSetClock(AlwaysDue);
}

int StartHeadlessGame(void (*hooks)()) {
    gHeadlessTicks = 1;
    StartFrameClock();
    InstallFloorHooks();
    if (hooks) hooks();
    gAppState.active = 1;
    return gameInit();
}

bool StartHeadlessMission(const char *script, int depth, int64_t seed) {
    UseHeadlessClocks();
    if (depth == 16) parseCommandSwitch("-16");
    gCoreState.options.optFrontEndStart = 0;
    std::snprintf(gAppState.missionScriptName, sizeof gAppState.missionScriptName, "%s", script);
    // One seed gives one game however many ran before it in the process: the
    // ships' lights made while the mission starts draw their blink phases
    // from the seeded generator too, and the glow table, filled once a
    // process on the first glow from the same generator, is filled first.
    if (seed >= 0) {
        if (!gRes.RandomOffsetsReady) InitRandomOffsets();
        dunSeedRand15(uint32_t(seed));
    }
    if (StartHeadlessGame() != 1) return false;
    PlayFilmThrough();
    if (seed >= 0) dunSeedRand15(uint32_t(seed));
    return true;
}

bool PlayFilmThrough() {
    for (int i = 0; i < 2000 && gPlatformState.VideoPlaying; ++i) HeadlessTurn();
    return !gPlatformState.VideoPlaying;
}

void StopHeadlessMission() {
    exitMission();
    gameShutdown();
}

void FreshStart(const char *const *switches, size_t count) {
    ResetOptions();
    ResetOptionTable();
    ResetGameState();
    // The last game's pointer went with its resources; a new process has
    // none until the GUI loads it.
    gGuiSharedState.cursorIcon = nullptr;
    gAppState.quit = 0;
    gPlatformState.VideoPlaying = 0;
    gCoreState.options.CardMode = 0;
    SelectFullScreenDriver();
    gCoreState.options.PixelDepth = 8;
    gCoreState.options.BytesPerPixel = 1;
    for (size_t i = 0; i < count; ++i) parseCommandSwitch(switches[i]);
}

void BackToDefaultDriver() {
    P3DShutdown();
    gCoreState.options.CardMode = 0;
    SelectFullScreenDriver();
    gCoreState.options.PixelDepth = 8;
    gCoreState.options.BytesPerPixel = 1;
}

void HeadlessTurn(uint64_t ticks) {
    gHeadlessTicks += ticks;
    ShellIdleTurn();
}

void SnapshotScreen(const std::string &name) {
    const char *dir = std::getenv("RUVO_SNAPSHOT_DIR");
    const Surface *s =
        gPlatformState.TheDisplayMode.screen ? gPlatformState.TheDisplayMode.screen : &gPlatformState.ScreenSurface;
    if (!dir || !s->pixels) return;
    const std::string base = std::string(dir) + "/" + name;
    if (FILE *f = std::fopen((base + ".raw").c_str(), "wb")) {
        std::fwrite(s->pixels, 1, size_t(s->pitch) * size_t(s->height), f);
        std::fclose(f);
    }
    if (FILE *f = std::fopen((base + ".pal").c_str(), "wb")) {
        if (gPlatformState.LastPalette) std::fwrite(gPlatformState.LastPalette, 1, 1024, f);
        std::fclose(f);
    }
}

}  // namespace ruvotest
