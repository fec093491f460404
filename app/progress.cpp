// The load-progress display.
#include "app/progress.h"

#include <cstdio>
#include <cstring>

#include "RES/draw/gfx2d.h"
#include "app/app_state.h"
#include "app/game.h"
#include "app/shell.h"
#include "app/shellcall.h"
#include "core/core_state.h"
#include "core/options.h"
#include "gui/feed.h"
#include "gui/shared_state.h"
#include "platform/display.h"
#include "platform/platform_state.h"
#include "script/career/career.h"
#include "script/mission/mission.h"
#include "script/script_state.h"
#include "world/shared_state.h"

void ShowLoadProgressStep(const char *text) {
    // The display shows only when the game starts at its front end, or when a mission named on the
    // command line runs in card mode. In any other case, and whenever no load is under way, the
    // call returns at once.
    if (!(gCoreState.options.optFrontEndStart ||
          (gScriptMissionState.missionFromCommandLine && gCoreState.options.CardMode)))
        return;
    if (!gCoreState.loading) return;
    // In console mode the text is cut to 511 characters and loses one trailing newline. It is
    // typed into the feed in full at once, drawn in the rectangle from (20,8) to (639,89) after
    // that area is filled, and shown before the feed font is put back.
    if (gCoreState.options.optConsole) {
        char line[512];
        std::snprintf(line, sizeof line, "%s", text ? text : "");
        size_t n = std::strlen(line);
        if (n && line[n - 1] == '\n') line[n - 1] = 0;
        BitmapFont *saved = gGuiSharedState.feedFont;
        gGuiSharedState.feedFont = gAppState.BFont;
        CALL(guiPostFeedText, line, 0);
        while (CALL(guiFeedTyping)) CALL(guiTypeNextChar);
        CALL(DisplayBeginFrame, &gPlatformState.TheDisplayMode);
        if (gPlatformState.TheDisplayMode.screen)
            CALL(FillRect, gPlatformState.TheDisplayMode.screen, 0, 20, 8, 20 + 620 - 1, 8 + 82 - 1);
        CALL(guiDrawTextFeed, 20, 8, 600, 82);
        CALL(DisplayPresent, &gPlatformState.TheDisplayMode);
        PumpMessages();
        gGuiSharedState.feedFont = saved;
        return;
    }
    CALL(DisplayBeginFrame, &gPlatformState.TheDisplayMode);
    // Each call advances the bar by one step. A mission from the command line gets a narrower bar
    // (400 wide at x 123) than the front-end load (538 wide at x 54).
    ++gCoreState.loadProgress;
    BarGauge bar;
    bar.x = gScriptMissionState.missionFromCommandLine ? 123 : 54;
    bar.y = 399;
    bar.width = gScriptMissionState.missionFromCommandLine ? 400 : 538;
    bar.height = 14;
    // For the larger modes the bar moves by half the extra size. At 800x600, for example, x goes
    // from 54 to 134 and y from 399 to 459.
    if (gCoreState.options.ResolutionMode == 1 || gCoreState.options.ResolutionMode == 2) {
        bar.x = int16_t(bar.x + (gPlatformState.TheDisplayMode.width - 640) / 2);
        bar.y = int16_t(bar.y + (gPlatformState.TheDisplayMode.height - 480) / 2);
    }
    bar.value = gCoreState.loadProgress;
    uint16_t total = CALL(MissionLoadSize, gWorldSharedState.currentMission);
    // When the mission reports no load size, the bar's maximum falls back to 132 steps.
    bar.maximum = total ? (float)total : 132.0f;
    CALL(guiDrawBarSegmented, &bar);
    CALL(DisplayPresent, &gPlatformState.TheDisplayMode);
    PumpMessages();
}
