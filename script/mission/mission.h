// The mission's shared words, the mission runtime (clocks, vital objects,
// the end and the score, start and exit) and the script services the world
// calls.
#pragma once

#include <cstdint>

#include "world/mission_state.h"

struct SceneItem;
struct ScriptSymbol;

// The value of a named script symbol (a model, a font, an object), or null.
void *GetScriptSymbolValue(const char *name);
// The stock dialogue the world asks for (script/story/dialogue.h has the
// dialogue queue's services).
void dunRunStockDialogue(int reserved);
void dunDefaultShipClassSetup(SceneItem *item, const char *name);

// ---- Vital objects ---------------------------------------------------------

using VitalTest = bool (*)(SceneItem *item, float parameter);
struct VitalObjectEntry {
    ScriptSymbol *symbol;  // watched by name: an object made again under it stays watched
    VitalTest test;
    float parameter;
    bool operator==(const VitalObjectEntry &) const = default;
};
constexpr int kVitalObjects = 10;
constexpr int32_t kVitalPollPeriod = 100;

// Empties the table of vital objects.
void ClearVitalObjects();
// The entry holding the symbol, else the first free one, is (re)filled;
// false when all entries hold other symbols.
bool AddVitalObject(ScriptSymbol *symbol, VitalTest test, float parameter);
// True when an entry held the symbol (it is freed).
bool RemoveVitalObject(ScriptSymbol *symbol);
// Every 100 units: the symbol reported lost (the last in table order), or null.
ScriptSymbol *PollVitalObjects();
// A hit on the object (by the ship-hit handling).
void CountScriptHit(SceneItem *item);

// The end decided: the mission-over text, and FinishMission in 900 units.
void RequestMissionEnd();
// The end countdown ran out: freeze, the end view, the time bonus.
void FinishMission();
// The time bonus of a mission: 0..500.
int32_t MissionTimeBonus(int32_t targetTime, int32_t missionTime, int32_t timeScore);
// The time bonus the flying mission has earned by now: a won mission's only.
int32_t MissionEarnedTimeBonus();
// The mission has failed: its end decided by a loss (a vital object gone, or
// FAILURE before any SUCCESS), or FAILURE after a SUCCESS.
bool MissionFailed();
// The player leaves a held state (briefing, pause): the flags and the view.
void ResetMissionFlags();

// ---- Start and exit --------------------------------------------------------

void startMission();
void exitMission();
void UpdateMissionTimers();
// Shows the load picture and waits for a key or three seconds.
void showLoadScreen();
// Draws the load picture of the pixel depth into the screen; false when
// there is no screen or picture. The picture's palette goes to `palette`.
bool DrawLoadPicture(uint8_t palette[1024]);
// Opens the display at width x height, 8 bits; false when it did not open.
bool SetScriptVideoMode(const uint8_t *palette, int width, int height);

// The per-mission reset of the mission's runtime outside the interpreter.
void ResetMissionRuntime();

// What the mission runtime asks of the shell above it. The shell installs
// the table at start-up; without it (tests) each call does nothing.
struct MissionShellHooks {
    void (*quit)();                     // the run ends after this frame
    void (*filmLeadIn)(int32_t count);  // the main loop's start-up delay count
    void (*setWorkingFolder)(const char *path);
    // Pumps the window's messages until a key is pressed or `units` of the
    // fine time count have passed.
    void (*waitForKey)(uint32_t units);
    bool operator==(const MissionShellHooks &) const = default;
};
void SetMissionShellHooks(const MissionShellHooks *hooks);

// ---- Events and routines ---------------------------------------------------

// The checkpoint chooser's start: runs "START_%i" of the checkpoint, then
// restores its save (script/career/checkpoints.h).
void dunRunMissionStart(int checkpoint);
// Waypoints as the conditions read them.
bool dunWaypointVisited(const SceneItem *waypoint);

// The waypoint object of a symbol (null: a new unnamed one), made when the
// symbol holds none unless noCreate is set: at a world position, labelled,
// with a HUD marker or without one.
struct ScriptSymbol;
SceneItem *CreateScriptWaypoint(double x, double y, double z, ScriptSymbol *symbol, int withMarker, int noCreate,
                                const char *label);
// A missile with ship data hit the player's ship: the hit counter grows and
// the score word takes the missile's type code (both cleared at mission
// start; nothing reads them yet).
void dunMissileHitPlayer(int typeCode);
// One stock ship launched from a tracked mothership: a routine of a kind its
// mask allows makes "STOCKSHIP", which then runs an "ORDER_%i" routine
// (past 350 launches in a mission, armed and cargo ships take the other
// order).
struct TrackNode;
void dunLaunchStockShips(int reserved, TrackNode *node);
constexpr int kStockShipKinds = 6;  // drones .. motherships
// The mission's stock routines are counted again and the total cleared.
void ResetStockLaunches();

// Installs the script's table of the world's calls.
void dunScriptInstallWorldHooks();
