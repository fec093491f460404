// The game's process-wide state as a fresh process has it: what the test
// programs of the whole game put back around each test, and what the fuzz
// targets that start the game put back before each start.
#pragma once

#include "RES/res_state.h"
#include "ai/ai_state.h"
#include "app/app_state.h"
#include "app/game.h"
#include "app/shell.h"
#include "core/core_state.h"
#include "gui/front/front.h"
#include "gui/gui.h"
#include "gui/gui_state.h"
#include "gui/options.h"
#include "gui/screen.h"
#include "hud/hud_state.h"
#include "hud/maps/maps.h"
#include "os/os_state.h"
#include "platform/platform_state.h"
#include "present/present_state.h"
#include "render/drivers/output.h"
#include "script/career/career.h"
#include "script/career/career_state.h"
#include "script/interp/interp.h"
#include "script/mission/mission.h"
#include "script/screens.h"
#include "script/script.h"
#include "script/script_state.h"
#include "world/objects/messages.h"
#include "world/objects/objlist.h"
#include "world/services.h"
#include "world/world_state.h"

namespace ruvotest {

// Options, flow and holding flags, keys, the hooks the floors and the tests
// install, the display's palette, the script system, the career and an empty
// world (its pools as the start-up resets them, so that records can be
// taken).
inline void ResetGameGlobals() {
    // The hooks first: nothing below may call into a table a test or a game
    // start left behind. The core's and the platform's resets take back their
    // own with the rest of their state (the options, the frame's clock and
    // flags; the display and its palette, the keys, and sound on again: a
    // start without sound, or a test, turns it off, and with it goes the
    // ambience that draws random numbers), the platform's closing what it
    // holds open without a call up.
    ResetCoreState();
    ResetPlatformState();
    SetFrontShellHooks(nullptr);
    VtOutputHostSet(nullptr);
    WorldSetPresentHooks(nullptr);
    WorldSetAiHooks(nullptr);
    WorldSetScriptHooks(nullptr);
    WorldSetGuiHooks(nullptr);
    WorldSetHudHooks(nullptr);
    // The presentation as a fresh process has it, the tables and observers
    // installed in it with it: a camera, a view flag, a loaded sun or a
    // cached low-detail search a test left would carry into the next.
    ResetPresentState();
    // The script floor and the AI as a fresh process has them, the tables the
    // floors above installed in them with them: the script system is made by
    // each start and must not be made twice, the career's mission table is
    // read once with the names of the language of the start that read it,
    // and a dialogue left queued would speak in the next test.
    ResetScriptState();
    ResetAiState();

    ResetOptionTable();
    ResetGameState();
    // The shell: a game that quit leaves its quit flag, which the scripts of
    // the next test would stop on.
    ResetAppState();
    ResetHudState();
    // The GUI's rooms: its windows, screens, key handler, feed, stations and
    // front end.
    ResetGuiState();

    // The messages waiting, the display, the mixer and the windows a test
    // left open.
    ResetOsState();

    // The resources, read afresh by the next start (a library file refused by
    // one test is read again by the next), and the generators: the runtime's
    // is seeded once, when the process starts, and a fight left to chance
    // (whose shots scatter, whose checks come first) must not turn on how
    // many numbers the tests before it drew.
    ResetResState();

    // The world as a fresh process has it (its universe read again by the
    // next GENESIS, its engineering model built again by the next start),
    // then as the start-up makes it: the start-up resets the pools before
    // anything is made, and records taken without it all look released in
    // the frame under way.
    ResetWorldState();
    dunMsgInit();
    dunResetWorld();
}

}  // namespace ruvotest
