// The script floor's state, one record per room: the compiler (the buffers,
// the symbol table, the briefings' places and the source the reports read),
// the interpreter (run state, hold flags, the subroutine stack, the event
// watches and the tables of the floors above), the mission (its words, its
// end, vital objects, objectives, stock ships and the start-up scripts'
// settings), the briefing, the dialogue and the checkpoints. The career's
// record is script/career/career_state.h. Each field starts as a fresh process has
// it, so that assigning a fresh record gives the room back as the game
// found it.
//
// Code reads and writes a field by the record's name (`gScriptCompilerState.field`), and a
// file that does includes this header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "script/compile/compiler.h"
#include "script/compile/symbols.h"
#include "script/compile/tokens.h"
#include "script/interp/conditions.h"
#include "script/interp/interp.h"
#include "script/mission/mission.h"
#include "script/mission/objectives.h"
#include "script/mission/settings.h"
#include "script/story/briefing.h"
#include "script/story/dialogue.h"
#include "world/objects/handle.h"

struct DialogueChoice;
struct DialogueRecord;
struct HUD;
struct ResourceHandle;
struct SceneItem;
struct ScriptGuiHooks;
struct ScriptHudHooks;
struct Smack;

// The empty text the records start with: one object, so that records made
// in any file compare equal.
inline constexpr char kScriptNoText[] = "";

// ---- The compiler ---------------------------------------------------------------------

// A damaged script file (cut short, or refused), while its place in the
// buffer is kept: the token top after it, and what was wrong with it.
struct ScriptDamagedFile {
    uint32_t tokenTop = 0;
    std::string note;
    bool operator==(const ScriptDamagedFile &) const = default;
};

// The baseline: the tops when the start-up's scripts were all compiled.
struct ScriptBaseline {
    uint32_t tokenTop = 0, dataTop = 0;
    int32_t symbolCount = 0;
    bool operator==(const ScriptBaseline &) const = default;
};

// A start-up symbol's value as it stood at the baseline.
struct ScriptSavedValue {
    void *value = nullptr;
    DunHandle object = kNoHandle;
    uint32_t kind = 0, flags = 0;
    bool operator==(const ScriptSavedValue &) const = default;
};

// The document folder of the "htm" ending in English.
inline constexpr char kScriptDocFolder[] = "vek\\resource\\text\\docs";

struct ScriptCompilerState {
    // The buffers (null until InitializeScriptSystem) and their tops.
    ScriptToken *scriptTokens = nullptr;
    uint8_t *scriptTokenFlags = nullptr;  // per token: ScriptTokenFlag bits
    // Per number literal token: where its word begins in its line, so that
    // a report quotes the number as the script wrote it.
    uint16_t *scriptTokenColumns = nullptr;
    uint32_t scriptTokenTop = 0;
    uint8_t *scriptData = nullptr;
    uint32_t scriptDataTop = 0;
    char *scriptNames = nullptr;
    uint32_t scriptNameTop = 0;
    // The current file name (an offset in the name buffer) and its mark.
    uint32_t scriptCurrentName = 0;
    uint32_t scriptNameMark = 0;
    ScriptFileRead scriptLastFileRead = ScriptFileRead::Text;
    // The damaged files of the buffer.
    std::vector<ScriptDamagedFile> damagedScripts;
    // The document folder, localised by the language's prefix (as
    // kScriptDocFolder).
    char docFolder[sizeof kScriptDocFolder] = "vek\\resource\\text\\docs";
    // Positions the compiler records for the briefings of the current
    // mission: the BRF_DECLARE and BRF_BEGIN tokens and the token after
    // BRF_END.
    uint32_t briefingDeclare[kBriefingCount] = {};
    uint32_t briefingBegin[kBriefingCount] = {};
    uint32_t briefingEnd[kBriefingCount] = {};
    int16_t briefingCompileNumber = 0;

    // The 1-based line of the current file being compiled; 0 outside a
    // compilation. A buffer or the symbol table running full names it.
    uint32_t compileLine = 0;

    // The current source position, recorded by every line marker run.
    uint32_t scriptSourceOffset = 0;
    uint32_t scriptSourceName = 0;
    // While a script the game can start without runs (under a
    // ScriptFailureGuard), a failure ends that script only.
    int guardedRuns = 0;
    // The source line the console last showed, read again only when the
    // source position moves.
    std::string sourceLineFile;
    uint32_t sourceLineOffset = UINT32_MAX;
    char sourceLine[256] = {};

    // The symbol table.
    ScriptSymbol scriptSymbols[kMaxScriptSymbols] = {};
    int32_t scriptSymbolCount = 0;
    // Built-ins kept for the engine.
    ScriptSymbol *symLastShip = nullptr, *symLdsiHit = nullptr, *symGleamLoc = nullptr, *symRemItem = nullptr,
                 *symCustom = nullptr, *symLast3dp = nullptr, *symLastRes = nullptr, *symLastWaypt = nullptr,
                 *symGleamBody = nullptr, *symGleamHead = nullptr, *symNullData = nullptr;
    // InitializeScriptSystem has run (and FreeScriptBuffers not since).
    bool initialised = false;
    // The baseline and the start-up symbols' values as they stood at it.
    ScriptBaseline baseline;
    ScriptSavedValue savedValues[kMaxScriptSymbols] = {};

    bool operator==(const ScriptCompilerState &) const = default;
};

// ---- The interpreter ------------------------------------------------------------------

struct ScriptInterpState {
    int32_t scriptRunStatus = 0;  // ScriptStatus
    // The resume point of the running main mission script; null when none
    // runs.
    ScriptToken *mainScriptPc = nullptr;
    // Hold flags of the script system's own screens; any hold flag holds
    // WAIT and WAIT_TIME (the freeze flag is the world's dunFrozen).
    uint8_t briefingOpen = 0;     // a briefing plays
    uint8_t restorePending = 0;   // a checkpoint restore waits for its start routine
    uint8_t weaponLoading = 0;    // the weapon-loading screen is up
    uint8_t briefingLeave = 0;    // the player left the briefing; RETURN clears it
    uint8_t scriptSkip = 0;       // ends the current wait; cleared after every statement
    int32_t scriptWaitTimer = 0;  // clock units left of the WAIT_TIME in progress; 0 none
    uint8_t placementMode = 0;    // 0xFF absolute, 0 relative; 0xFF after the reset
    ScriptFrame scriptStack[kScriptStackFrames] = {};
    int16_t scriptStackDepth = -1;  // -1 when empty
    uint8_t eventsAllowed = 0xFF;   // 0xFF after the reset
    int16_t eventDepth = 4;         // starts at 4, keeps its last value
    // Ships made by scripts join the automatic group; routines entered by
    // star-system arrival and loading take a fresh number and give it back.
    int32_t autoGroup = 0;
    int32_t savedAutoGroup = 0;
    uint8_t restoreAutoGroup = 0;
    int32_t groupCounter = 1000;                    // the next fresh number; 1000 after the reset
    const char *scriptRoutineName = kScriptNoText;  // shown by the debugging views
    // The first turn cut short has been logged (ForgetRunawayScript lets the
    // next one be).
    bool runawayReported = false;
    // The statement being run (0 outside statements): a fatal error that
    // strikes inside it, a pool or the message buffer run full, names its
    // script line.
    uint32_t runningStatement = 0;
    // The statement of each code, built at start-up; null does nothing.
    ScriptStatement scriptStatements[Sc::LastKeyword + 1] = {};

    // The event watches, and the events waiting for the main script's turn.
    CallWhenEntry callWhen[kCallWhenCount] = {};
    int16_t callWhenCount = 0;
    uint8_t visitedSystems[kVisitedSystems + 1] = {};  // systems 1..32 visited in this mission
    uint8_t loadPending = 0;                           // a checkpoint restore asks for its "Load%i" routine
    int32_t loadNumber = 0;
    uint8_t briefingRequest = 0;  // the BRIEFING statement or the cockpit asks for a briefing
    int16_t briefingNumber = 0;

    // The bytes of the floors above that the interpreter reads, and the
    // screens' tables (null: none installed).
    ScriptHostFlags hostFlags = {};
    const ScriptGuiHooks *guiHooks = nullptr;
    const ScriptHudHooks *hudHooks = nullptr;

    bool operator==(const ScriptInterpState &) const = default;
};

// ---- The mission ----------------------------------------------------------------------

struct ScriptMissionState {
    // Engine words that scripts read and write through built-in symbols.
    int32_t missionScore = 0;        // SCORE
    int32_t beamToggle = 0;          // BEAM_TOGGLE, shared with the weapons station and the HUD
    int32_t extraLoad = 0;           // EXTRALOAD: a label "LoadExtra" has been compiled
    int32_t wepSetup = 0;            // WEPSETUP, shared with the GUI gadgets
    int32_t watchedHits = 0;         // XHITS: hits on watched objects and the player's ship
    int32_t stopClock = 0;           // STOPCLOCK: while not 0 the mission clock stands still
    int32_t targetTime = 0;          // TGTTIME: the target time of the time bonus; 0 none
    int32_t timeScore = 0;           // TIMESCORE: points per second under the target time
    int32_t bestTime = 0;            // BESTTIME, set by the mission launch: the captain's time
    int32_t shieldDamageFactor = 0;  // SHIELD_DMG_FACTOR, read by the damage model
    // The launched mission's row values: its column 12 and its result
    // maximum (the kill scoring's bound).
    int32_t missionRowValue = 0;
    int32_t missionResultMax = 0;
    // The career's current mission (a row of the mission table); the running
    // mission's number, currentMission, is one of the world's mission words.
    int32_t careerMission = 0;
    // The mission's script pause (holds the simulation).
    uint8_t scriptPause = 0;
    // The game frame's flow words: the end of a mission one frame later (the
    // cockpit's end routine sets it; the end now is missionOver), a mission
    // named on the command line, and the automatic launch of the next
    // mission.
    uint8_t missionOverNextFrame = 0;
    uint8_t missionFromCommandLine = 0;
    // The launched flight, once won, is the captain's record of its mission
    // (its first flight, or one flown for time; a replay keeps nothing).
    uint8_t careerKeepsFlight = 0;
    int32_t autoLaunch = 0;       // cs count-down of the automatic launch
    int32_t followOnMission = 0;  // the next mission's number, cleared when a mission fails
    // Missile hits on the player's ship and the last one's type code.
    int32_t missileHitsOnPlayer = 0, missileHitScoreWord = 0;

    // The end of a mission.
    uint8_t missionEnded = 0;                     // 0xFF once the end has been decided
    uint8_t missionEndState = 0;                  // 0 flying, 1 ending, 2 ended through the cockpit's end routine
    uint8_t failedAfterSuccess = 0;               // FAILURE came after a SUCCESS
    int16_t missionOutcome = 0;                   // OUTCOME, read by the debriefing
    uint8_t vitalLost = 0;                        // a vital object was reported lost
    const char *vitalReportText = kScriptNoText;  // the score record's text of the lost vital object
    uint8_t endOfFlight = 0;                      // read by the cockpit and the HUD
    // Set by the cockpit's end routine; cleared by the briefing control and
    // by every mission reset. BRIEFING does not open a briefing while it is
    // set.
    uint8_t missionEnding = 0;
    int32_t missionFrameCount = 0;     // frames the last mission lasted
    SceneItem *remoteAtEnd = nullptr;  // the remote turret the player was in when the end came
    // The vital objects, and the clock of their next poll and its period.
    VitalObjectEntry vitalObjects[kVitalObjects] = {};
    int32_t vitalNextPoll = 0;
    int32_t vitalPeriod = kVitalPollPeriod;

    // The objectives.
    Objective objectives[kObjectives] = {};
    uint16_t objectiveCount = 0;
    int16_t currentObjective = -1;  // -1 none
    int16_t previousObjective = -1;
    uint8_t noObjectiveDone = 0xFF;  // 255 until an objective is done
    // Clock units of the current objective's time; the objectives panel's
    // display time (the panel closes when it runs out); the blink of the
    // current objective in the list.
    int32_t objectiveCountdown = 0;
    int32_t objectivesPanelCountdown = 0;
    uint8_t objectiveBlink = 0;
    int32_t objectiveBlinkTimer = 0;
    // MAX_KILL_BONUS: the kill points of the score are capped at it when it
    // is above 0.
    int32_t maxKillBonus = 0;

    // The stock dialogue the step runs when requested: the ship that speaks
    // and the number of its "STOCKDIALOGUE_%i" routine.
    SceneItem *dunStockDialogueShip = nullptr;
    int32_t dunStockDialogueNumber = 0;
    // Stock ships launched this mission, and the mission's stock routines of
    // each kind, counted at the first launch.
    int32_t stockLaunchTotal = 0;
    int32_t stockRoutineCount[kStockShipKinds] = {};
    bool stockRoutinesCounted = false;

    // Arcade tuning values (ARCADE_ statements) and the difficulty factor.
    float arcadeWeaponBonus = 3.0f;
    float arcadeSystemLimit = 0.1f;
    float arcadeEnemyBonus = 1.0f;
    float arcadeExtraBraking = 10.0f;
    float difficultyFactor = 1.0f;
    // Mission-wide words of the ship statements.
    int32_t orbitType = 0;           // ORBTYPE, read by the HUD
    int32_t disruptCountdown = 0;    // the cockpit's disruption count-down (centiseconds)
    SceneItem *ftlSource = nullptr;  // FTLSOURCE's object and switch
    uint8_t ftlSourceOn = 0;
    uint8_t randomShipNumber = 0;  // 0..99, drawn by SHIP and CREATE_SHIP
    // DIRECTOR_ALLOW: 0xFF on, 0 off, by DIR_* event.
    uint8_t directorAllow[14] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    // ALIENDEV sets the alien-device flag; the command station's ALIEN
    // button toggles the same byte.
    uint8_t alienDevice = 0;
    uint8_t alienDeviceNotice = 0;
    uint8_t dockingInProgress = 0;    // raised while DOCK runs
    uint8_t weaponLoadRequest = 0;    // DOWEPLOAD asks for the weapon-loading screen
    float arcadeWeaponFactor = 1.0f;  // 1.0 as shipped
    // The object relative placement is measured from (RELATIVE and PLAYER);
    // the camera CAMERA made last and the planet PLANET made last; the wire
    // globe MACROOB and ATTACH_LDS_FIELD share, one a mission.
    SceneItem *placementReference = nullptr;
    SceneItem *lastScriptCamera = nullptr;
    SceneItem *currentPlanet = nullptr;
    HUD *scriptHud = nullptr;
    // STATIC: the screen-static level the GUI and HUD drawing read.
    int32_t screenStatic = 0;
    // The start point chosen on the command line ("start1".."start4"),
    // taken by BRIEFING; 0 none.
    int32_t chosenStart = 0;

    // The start-up scripts' settings: the text slots, filled by STRING from
    // the language's text files, and SETVID's screen picture (a raster).
    const char *textSlots[kTextSlots] = {};
    void *screenPicture = nullptr;
    // What the mission runtime asks of the shell above it (none: each call
    // does nothing).
    MissionShellHooks missionShellHooks = {};
    // The load picture's palette, which the display keeps using after the
    // load screen.
    uint8_t loadScreenPalette[1024] = {};

    bool operator==(const ScriptMissionState &) const = default;
};

// ---- The briefing ---------------------------------------------------------------------

struct ScriptBriefingState {
    int32_t briefingSection = 0;
    uint32_t briefingSectionStart[kBriefingSections] = {};  // BRF_SECT tokens; 0 unrecorded
    // The player's requests: the next section (skip), the one before (back),
    // and the pause mode, the paused flag (the player must resume) and the
    // section's text typed out.
    uint8_t briefingSkip = 0;
    uint8_t briefingBack = 0;
    uint8_t briefingPauseMode = 0;
    uint8_t briefingPaused = 0;
    uint8_t briefingTextShown = 0;
    // Clock units the section still waits; BRF_PAUSE adds to it, every wait
    // takes the frame step off it.
    int32_t briefingPauseTimer = 0;
    // The briefing's film, drawn into the main view at its place (-1:
    // centred on that axis).
    Smack *briefingVideo = nullptr;
    int16_t briefingVideoX = 0, briefingVideoY = 0;
    // The briefing gate (BRIEFING): the delay count in clock units and the
    // declared flags of the four briefings, all cleared per mission.
    int32_t briefingDelay = 0;
    uint8_t briefingDeclared[4] = {};
    // A briefing video is showing (a mission that ends then ends at once).
    uint8_t briefingVideoShowing = 0;

    bool operator==(const ScriptBriefingState &) const = default;
};

// ---- The dialogue ---------------------------------------------------------------------

struct ScriptDialogueState {
    DialogueRecord *dialogueQueue = nullptr;
    DialogueChoice *dialogueChoices = nullptr;
    DialogueChoice *dialogueChoiceSlots[kDialogueChoiceSlots] = {};
    int16_t dialogueChoiceCount = 0;
    uint8_t dialogueSpeakersChanged = 0;       // set on clear; the speaker list widget clears it
    SceneItem *dialogueSpeaking = nullptr;     // owner of the line being spoken
    ResourceHandle *dialogueSpeech = nullptr;  // the sample speaking
    int32_t dialogueHoldOff = 0;               // the last line's time
    // Set when the dialogue the player is in has been ended.
    uint8_t dialogueOver = 0;
    // The result of the player's last reply choice; a DIALOGUE statement and
    // the still-dialogue option clear it.
    int32_t dialogueChoiceResult = 0;
    // The reply slots refill for this name after a pick.
    char selectedSpeaker[kDialogueNameBytes] = {};
    // Centiseconds the last line of a briefing still shows.
    int32_t scriptSpeechTime = 0;

    // The dialogue statements: a DIALOGUE waits for the dialogue it started;
    // HUD_STRING's text slot (0: none) and variable; PROMPT's slot and key.
    uint8_t dialogueRunning = 0;
    int32_t hudStringSlot = 0;
    ScriptSymbol *hudStringVariable = nullptr;
    ScriptPrompt scriptPrompt = {0, 0, -1, 0};

    bool operator==(const ScriptDialogueState &) const = default;
};

// ---- The checkpoints ------------------------------------------------------------------

// A set the game could not write: read in place of the slot's files, and
// written again at the next save.
struct HeldCheckpointSet {
    bool held = false;
    std::string texts[4];
    bool operator==(const HeldCheckpointSet &) const = default;
};

struct ScriptCheckpointState {
    // The checkpoint restored by LOADGAME and WEP_FROM_SAVE; -1 the
    // mission's start (nothing saved).
    int32_t chosenCheckpoint = -1;
    HeldCheckpointSet heldSets[10] = {};
    // Test seam: called before each step of writing a set.
    void (*stepHook)(int step) = nullptr;

    bool operator==(const ScriptCheckpointState &) const = default;
};

extern ScriptCompilerState gScriptCompilerState;
extern ScriptInterpState gScriptInterpState;
extern ScriptMissionState gScriptMissionState;
extern ScriptBriefingState gScriptBriefingState;
extern ScriptDialogueState gScriptDialogueState;
extern ScriptCheckpointState gScriptCheckpointState;

// Each room as a fresh process has it. The compiler's frees the buffers;
// the mission's frees the objectives' texts; the briefing's closes its film;
// the dialogue's gives back the queued dialogues and replies (not their
// samples, which go with the resources).
void ResetScriptCompilerState();
void ResetScriptInterpState();
void ResetScriptMissionState();
void ResetScriptBriefingState();
void ResetScriptDialogueState();
void ResetScriptCheckpointState();
// The whole floor as a fresh process has it, the career with it.
void ResetScriptState();

// ---- The names the floors above read --------------------------------------------------
// (the screens, the HUD, the shell and their tests), each the record's
// field.
