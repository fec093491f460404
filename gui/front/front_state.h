// The front end's state in one record: its pages and their film, the
// roster, the confirmation, the career timeline, the launch, the
// debriefing's hold, the option table and its captions, and the rank
// titles. Each field starts as a fresh process has it, so that
// `gGuiFrontState = GuiFrontState{}` gives the room back as the game found
// it.
// Code reads and writes a field by the record's name.
#pragma once

#include <cstdint>

#include "gui/front/front.h"
#include "gui/front/timeline.h"
#include "gui/options.h"

struct GuiWindow;
struct Smack;

struct GuiFrontState {
    // ---- The pages (front_pages.cpp)
    int16_t frontPage = 0;
    int16_t frontRequestedPage = 0;
    // The selected node of the home menu's 2 x 2 grid (0 roster, 1 action,
    // 2 credits, 3 options).
    int frontHomeNode = 0;
    // The position in the hidden ten-key sequence.
    int frontSecretPosition = 0;
    // The film of the current page and whether it could not be opened (a
    // missing looping film is not tried again every frame).
    Smack *pageFilm = nullptr;
    int pageFilmOf = -1;
    bool pageFilmMissing = false;
    // What the front end asks of the shell (the shell installs it).
    FrontShellHooks frontShellHooks = {};
    // The home page's sound switch: shown down while the sound is off, and
    // the level it gives back when turned on again.
    uint8_t soundSwitchDown = 0;
    float soundLevelBeforeOff = 100.0f;

    // ---- The roster, the confirmation and the timeline page
    // (front_roster.cpp, front_screens.cpp, front_time.cpp)
    // The captain's name is being typed.
    uint8_t frontNameEntry = 0;
    // The roster's "New" button shows only on the roster page.
    uint8_t frontOnRosterPage = 0;
    int frontConfirmCode = 0;
    // The action page marked the action mode (mission 99).
    uint8_t frontActionMode = 0;
    // The confirmation's action on "yes" and the screen to return to.
    void (*confirmAction)() = nullptr;
    char confirmReturn[32] = {};
    // The start mode of the next launch: 1 new start, 2 and 4 the resumable
    // starts of a timeline point.
    int16_t frontStartMode = 1;
    // "TimPlayMN", "TimPlayMA", "TimPlayMT" may be pressed.
    uint8_t frontPlayAvailable[3] = {};
    // The selected mission's script exists.
    uint8_t frontScriptPresent = 0;

    // ---- The career timeline (timeline.cpp): the played missions across,
    // the open ones down, their nodes the lists' own
    TimelineList timelinePlayed = {0, nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0, 0};
    TimelineList timelineOpen = {1, nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0, 0};
    // The blink counter (centiseconds, 0..100) and the frame it last moved in.
    int32_t timelineBlink = 0;
    uint32_t timelineBlinkFrame = 0;

    // ---- The launch and the mission's end (front_launch.cpp, debrief.cpp)
    // The load-test cursor over the mission table (0 .. 99).
    int32_t frontLoadTestCursor = 0;
    // The window the launch writes "loading" into; null for none.
    GuiWindow *frontLoadingWindow = nullptr;
    // The last launch was a follow-on mission's.
    uint8_t frontFollowOnLaunch = 0;
    // The palette that was current before the front end made its own
    // current: the launch makes it current again.
    const uint8_t *flightPalette = nullptr;
    // Centiseconds the mission's end still shows after a spoken debriefing.
    int32_t debriefHoldTime = 0;

    // ---- The options (options.cpp, options_screen.cpp, settings_file.cpp)
    // The table, ended by a record with a null name; the captions are heap
    // copies of "initTable.txt"'s, loaded once.
    OptionTable options = kOptionTable;
    bool captionsLoaded = false;
    // The flags of the options that nothing outside the options reads yet:
    // they are kept, and saved with their option's value.
    uint8_t optStillDialogue = 0;  // always 0 in 3D-card mode
    uint8_t optRadio = 0xFF;
    // The default captain's calls, and whether its name was replaced.
    int32_t defaultCaptainCalls = 0;
    uint8_t defaultCaptainReplaced = 0;
    // The frame counter when a skip key ended a film: the options screen
    // ignores keys for a while after it.
    uint32_t guiFilmSkipFrame = 0;
    // The rank titles of "ratings.txt".
    RankTitle rankTitles[kRankTitles] = {};
    int rankTitleCount = 0;

    bool operator==(const GuiFrontState &) const = default;
};

extern GuiFrontState gGuiFrontState;

// The room as a fresh process has it: the page film closed, the timelines'
// nodes and the option captions freed first. (The options' flags in other
// floors are theirs; ResetOptionTable sets them as at start-up.)
void ResetGuiFrontState();
