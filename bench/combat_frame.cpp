// A whole combat frame of the game, headless, through the real start-up, the
// real frame loop and the real presentation: the player's corvette at the
// navigation station (the cockpit panels and the HUD) in the Kelvar system
// (the sky, a generated planet and the sun with its flares), facing a battle
// of 24 ships, twelve a side (and of 48, 24 a side), from cockpit distance
// out to chase distance, firing beam cannon and launching missiles at one
// another, with explosions set off on them. The battle is the sample
// career's largest, the last stand's duel, grown to twelve a side in the
// deep patrol's system, as a script of the benchmark's own in a copy of the
// data tree.
//
// A regression guard: the frame against the game's pace (a frame each
// centisecond, 10 ms: "frame_of_pace", the median frame over it), the
// game's one thread drawing it, and beside that as ratios to a floor, the
// clears the game's frame itself must do, measured in the same run: the
// game's own fills of the 3D view's colour and depth area (not the whole
// screen), five times after each frame, each timed, the floor their
// median. The whole frame ("frame_x": the median frame over the floor) and
// each pass's sum over the floor times the frames ("_x") and share of the
// frames' ("_share"; the step's aim under 0.12 at 48 ships): the world and
// AI step (with the mission script), the clears, the sky (nebula and
// stars), the planets, the models (the scene's set-up, the objects and
// their lens flares), the particles, the HUD (with the cockpit), the GUI
// (the panels, the overlay, the keys) and the present. Run from the build
// folder (the data root is ./data, or $RUVO_DATA).
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "RES/util.h"
#include "app/game.h"
#include "app/options.h"
#include "app/shell.h"
#include "common/headless_mission.h"
#include "core/counter.h"
#include "core/log.h"
#include "core/options.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/screen.h"
#include "os/files/paths.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "present/effects.h"
#include "present/p3d.h"
#include "render/pmap/pixelmap.h"
#include "script/compile/symbols.h"
#include "script/mission/mission.h"
#include "script/script_state.h"
#include "world/flight/step.h"
#include "world/objects/objlist.h"
#include "world/objects/pools.h"
#include "world/records.h"

#include "app/app_state.h"
#include "core/core_state.h"
#include "gui/shared_state.h"
#include "platform/platform_state.h"
#include "present/present_state.h"
#include "timing.h"
#include "world/flight/flight_state.h"
#include "world/objects/objects_state.h"

namespace fs = std::filesystem;

namespace {

int gSide = 12;                     // ships a side, the benchmark's fourth argument
constexpr int kWarmUpFrames = 150;  // 3 seconds: the fleets close and open fire
constexpr int kFrames = 50;
constexpr int kFloorRepeats = 5;  // the floor's timings after each frame
constexpr double kPaceMs = 10;    // the game's pace: a frame each centisecond

std::string BattleScript() {
    std::string s =
        "; the benchmark's battle: twelve ships a side in the Kelvar system\n"
        "SCENEITEM Player World Sun CamPly CamWep\n";
    for (int i = 0; i < gSide; ++i) s += "SCENEITEM N" + std::to_string(i) + " B" + std::to_string(i) + "\n";
    s += "MODEL CorvetteMd RaiderMd\n"
         "REGISTER CorvetteMd \"vek\\resource\\shapes\\corvette.lwo\" LWO2BRM\n"
         "REGISTER RaiderMd \"vek\\resource\\shapes\\raider.lwo\" LWO2BRM\n"
         "ABSOLUTE\n"
         "CREATE_SHIP Player CorvetteMd \"NCS Lantern\" CORVETTE NAVY 0 0 0\n"
         "CALL CorvetteClass\n"
         "PLAYER Player\n"
         "CAMERA CamPly CAM_PLAYER Player 0 0 0\n"
         "CAMERA CamWep CAM_WEAPON Player 0 0 0\n"
         "STARFIELD 1200 ON 0\n"
         "SYSTEM \"Kelvar\" \"L4\"\n"
         "Idle:\nWAIT\nBRA Idle\n\n"
         "STARSYSTEM_1:\n"
         "RELATIVE Player\n"
         "PLANET World \"random\" 400\n"
         "PLACE World 60000000 -20000000 200000000\n"
         "PLANET Sun \"\" 100 0 ON\n"
         "PLACE Sun -60000000 30000000 300000000\n"
         "VEL_TOWARDS Player World 0\n";
    // Pairs from 40 (cockpit distance: a ship fills much of the view) out
    // to 900 (chase distance: a few pixels), the navy on the left of each
    // pair, closing head on; their engines slowed so that the battle stays
    // where it was set while it is measured.
    for (int i = 0; i < gSide; ++i) {
        const int z = 40 + i * i * 6, x = (i % 3 - 1) * (20 + i * 8), y = (i % 2 ? 1 : -1) * (10 + i * 4);
        char line[1000];
        std::snprintf(line, sizeof line,
                      "NEW_GROUP\n"
                      "CREATE_SHIP N%d CorvetteMd \"NCS %d\" CORVETTE NAVY %d %d %d 0 0 0 RECKLESS\n"
                      "CALL CorvetteClass\n"
                      "ENGINE LASTSHIP 700 50 0 0 90 90 90 15\n"
                      "WEAPON LASTSHIP MISSLNCH ARC_FWD ARC_60 ARC_NORM 0 -2 10\n"
                      "WEAPON_LOAD N%d 3 6\n"
                      "NEW_GROUP\n"
                      "CREATE_SHIP B%d RaiderMd \"Raider %d\" CORVETTE BLACK %d %d %d 180 0 0 RECKLESS\n"
                      "CALL RaiderClass\n"
                      "ENGINE LASTSHIP 600 40 0 0 110 110 110 15\n"
                      "WEAPON LASTSHIP MISSLNCH ARC_FWD ARC_60 ARC_NORM 0 -2 10\n"
                      "WEAPON_LOAD B%d 2 6\n",
                      i, i, x - 15, y, z, i, i, i, x + 15, y, z + 30 + i * 10, i);
        s += line;
    }
    for (int i = 0; i < gSide; ++i) {
        char line[200];
        std::snprintf(line, sizeof line,
                      "ORDER 1 0 N%d \"FixedAttack\" 0 0 100 B%d 0\nTARGET N%d B%d\n"
                      "ORDER 1 0 B%d \"FixedAttack\" 0 0 100 N%d 0\nTARGET B%d N%d\n",
                      i, i, i, i, i, i, i, i);
        s += line;
    }
    s += "ABSOLUTE\n"
         "RETURN\n\n"
         "#INCLUDE corvette.shp\n"
         "#INCLUDE raider.shp\n";
    return s;
}

// The data tree with the battle's script among the missions: every entry
// linked, the folders on the way to the missions made.
bool MakeTree(const fs::path &data, const fs::path &root) {
    std::error_code e;
    fs::create_directories(root, e);
    const fs::path missions = fs::path("vek") / "resource" / "scripts" / "missions";
    fs::path from = data, to = root;
    for (const fs::path &part : missions) {
        for (const auto &entry : fs::directory_iterator(from, e))
            if (entry.path().filename() != part) fs::create_symlink(entry.path(), to / entry.path().filename(), e);
        from /= part;
        to /= part;
        fs::create_directories(to, e);
    }
    for (const auto &entry : fs::directory_iterator(from, e))
        fs::create_symlink(entry.path(), to / entry.path().filename(), e);
    std::ofstream(to / "battle.scr") << BattleScript();
    return fs::exists(to / "battle.scr");
}

// The passes, by the frame's marks: each mark closes the stretch since the
// previous one.
enum Pass { Step, Gui, Clear, Sky, Planets, Models, Particles, Hud, Present, kPasses };
const char *const kPassNames[kPasses] = {"step",   "gui",       "clear", "sky",    "planets",
                                         "models", "particles", "hud",   "present"};
const std::map<std::string, Pass> kMarks = {
    {"COLLISIONS", Step},  {"CONTROL", Step},   {"SIMULATION", Step},     {"MESSAGES", Step}, {"PRE-PROCESS", Gui},
    {"AV-TO-GRF", Models}, {"SCRN CLR", Clear}, {"ZBUF CLR", Clear},      {"NEBULA", Sky},    {"STARS", Sky},
    {"PLANETS", Planets},  {"OBJECTS", Models}, {"PARTICLES", Particles}, {"HUD", Hud},
};

Clock::time_point gLast;
double gPass[kPasses];
bool gTiming;

// The largest view the frames cleared, the floor's (the cockpit's small
// views clear too): the game keeps each view's buffers while it runs.
vt_pixelmap *gViewColour, *gViewDepth;

void OnMark(const char *name) {
    if (!gTiming) return;
    const auto now = Clock::now();
    if (std::strcmp(name, "ZBUF CLR") == 0 && gPresentState.p3d.colourTarget) {
        vt_pixelmap *depth = gCoreState.options.CardMode ? gPresentState.p3d.depth : gPresentState.p3d.depthTarget;
        const auto area = [](const vt_pixelmap *pm) { return pm ? int64_t(pm->width) * pm->height : 0; };
        if (depth && area(gPresentState.p3d.colourTarget) > area(gViewColour)) {
            gViewColour = gPresentState.p3d.colourTarget;
            gViewDepth = depth;
        }
    }
    // The game marks its passes with the same literals every frame: a pass
    // is found by the name's address once it has been seen, so the bench's
    // own bookkeeping stays out of the passes it times.
    static std::vector<std::pair<const char *, int>> seen;
    int pass = -2;
    for (const auto &[at, p] : seen)
        if (at == name) {
            pass = p;
            break;
        }
    if (pass == -2) {
        const auto it = kMarks.find(name);
        pass = it != kMarks.end() ? int(it->second) : -1;
        seen.emplace_back(name, pass);
    }
    if (pass >= 0) gPass[pass] += Seconds(gLast, now);
    gLast = now;
}

// The fleets keep their size while the battle is measured: their hulls hold
// a hundred times the damage (the hits, sparks and explosions go on). The
// player's corvette too: a long profiling run (RUVO_BENCH_RUNS) otherwise
// sees it lost after some 600 frames and measures the end of the mission.
std::set<const ShipInfo *> gToughened;
void KeepTheFleets() {
    for (SceneItem &s : gWorldPoolsState.dunSceneItemPool)
        if ((s.flags & SceneFlag::InUse) && s.sim && s.sim->shipInfo && gToughened.insert(s.sim->shipInfo).second)
            s.sim->shipInfo->damage.maximum *= 100;
}

// Whether the frame still shows the battle from the player's cockpit: the
// mission has not ended and the player's corvette is the one it started in.
bool InTheBattle(const SceneItem *player) {
    return player && gWorldObjectsState.dunPlayerShip == player && (player->flags & SceneFlag::InUse) &&
           !gScriptMissionState.missionEndState && !gGuiCockpitState.guiPlayerLostView;
}

struct Battle {
    bool ready = false;
    std::string error;
    fs::path root;
};

// The game started on the battle at the given size and depth, flown to the
// navigation station and on until the fleets are fighting.
Battle StartBattle(int w, int h, int depth) {
    Battle b;
    const char *data = std::getenv("RUVO_DATA");
    const fs::path source = fs::absolute(data ? data : "data");
    b.root = fs::temp_directory_path() / ("ruvo-combat-frame-" + std::to_string(getpid()));
    fs::remove_all(b.root);
    if (!MakeTree(source, b.root) || chdir(b.root.c_str()) != 0) {
        b.error = "no data tree";
        return b;
    }
    osFlushPathCache();
    dunSetDebugSink([](const char *) {});
    ResetOptions();
    ResetGameState();
    gCoreState.options.optNoLogos = 0xFF;
    // Without a sound device the frame holds no mixing.
    gCoreState.options.optSound = 0;
    gCoreState.options.PixelDepth = depth;
    gCoreState.options.BytesPerPixel = uint16_t(depth / 8);
    gCoreState.options.ResolutionMode = 0;
    if (w == 1024) parseCommandSwitch("-1024x768");
    if (w == 800) parseCommandSwitch("-800x600");
    gCoreState.options.optFrontEndStart = 0;
    std::snprintf(gAppState.missionScriptName, sizeof gAppState.missionScriptName, "%s",
                  "vek\\resource\\scripts\\missions\\battle.scr");
    ruvotest::UseHeadlessClocks();
    if (ruvotest::StartHeadlessGame() != 1) {
        b.error = "the game did not start";
        return b;
    }
    dunSeedRand15(1);
    auto turn = [] { ruvotest::HeadlessTurn(2000); };
    // Past the command station's opening, then the navigation station.
    for (int i = 0; i < 20; ++i) turn();
    KeyQueuePut(uint16_t(0x3C << 8));
    for (int i = 0; i < kWarmUpFrames; ++i) {
        KeepTheFleets();
        turn();
    }
    if (!gGuiSharedState.guiScreen || !gGuiSharedState.guiScreen->name ||
        std::strcmp(gGuiSharedState.guiScreen->name, "NAV") != 0) {
        KeyQueuePut(uint16_t(0x3C << 8));
        turn();
    }
    (void)h;
    // The planet and the sun are moved into the view, beyond the battle:
    // the planet low to the right, the sun high to the left.
    const Sim &me = *gWorldObjectsState.dunPlayerShip->sim;
    auto place = [&](const char *name, double right, double up, double ahead) {
        auto *body = static_cast<SceneItem *>(GetScriptSymbolValue(name));
        if (!body || !body->sim) return;
        Vec3d &p = body->sim->position;
        const float *m = me.matrix.m;
        p.x = me.position.x + right * m[0] + up * m[4] + ahead * m[8];
        p.y = me.position.y + right * m[1] + up * m[5] + ahead * m[9];
        p.z = me.position.z + right * m[2] + up * m[6] + ahead * m[10];
    };
    place("World", 3.0e7, -1.2e7, 1.2e8);
    place("Sun", -7.0e7, 3.5e7, 3.0e8);
    turn();
    b.ready = true;
    return b;
}

int ShipsFlying() {
    int n = 0;
    for (const SceneItem &s : gWorldPoolsState.dunSceneItemPool)
        n += (s.flags & SceneFlag::InUse) && s.sim && s.sim->shipInfo && s.sim->shipInfo->name;
    return n;
}

// Ships ahead of the player's nose within the view's cone (about 100 by 60
// degrees).
int ShipsInView() {
    if (!gWorldObjectsState.dunPlayerShip || !gWorldObjectsState.dunPlayerShip->sim) return 0;
    const Sim &me = *gWorldObjectsState.dunPlayerShip->sim;
    int n = 0;
    for (const SceneItem &s : gWorldPoolsState.dunSceneItemPool) {
        if (!(s.flags & SceneFlag::InUse) || !s.sim || !s.sim->shipInfo || &s == gWorldObjectsState.dunPlayerShip)
            continue;
        const double d[3] = {s.sim->position.x - me.position.x, s.sim->position.y - me.position.y,
                             s.sim->position.z - me.position.z};
        double local[3];
        for (int row = 0; row < 3; ++row)
            local[row] =
                d[0] * me.matrix.m[row * 4] + d[1] * me.matrix.m[row * 4 + 1] + d[2] * me.matrix.m[row * 4 + 2];
        n += local[2] > 0 && std::abs(local[0]) < local[2] * 1.2 && std::abs(local[1]) < local[2] * 0.6;
    }
    return n;
}

// What a measurement hands back from its process.
struct Figures {
    double total, floor, pass[kPasses];
    double frameMedian, floorMedian;  // a frame's and the floor's, robust to a busy machine's bursts
    int64_t frames, explosions, shipsMin, inViewMin;
    int64_t viewWidth, viewHeight;  // the 3D view the floor clears
    int64_t framesOutOfBattle;      // frames that showed no longer the battle from the cockpit
    int ok;
};

// The battle started and measured over `iterations` runs of kFrames frames.
Figures Measure(int w, int h, int depth, int iterations) {
    Figures f{};
    char old[4096];
    if (!getcwd(old, sizeof old)) return f;
    Battle battle = StartBattle(w, h, depth);
    if (!battle.ready) return f;
    gPresentState.p3dMarkObserver = OnMark;
    gWorldFlightState.dunStepMarkObserver = OnMark;
    std::memset(gPass, 0, sizeof gPass);
    f.shipsMin = f.inViewMin = 1 << 30;
    std::vector<double> frameTimes, floorTimes;
    const SceneItem *player = gWorldObjectsState.dunPlayerShip;
    for (int run = 0; run < iterations; ++run) {
        for (int i = 0; i < kFrames; ++i) {
            KeepTheFleets();
            // A burst on a ship every few frames, besides the hits' own.
            if (i % 5 == 0) {
                int k = 0;
                for (SceneItem &s : gWorldPoolsState.dunSceneItemPool)
                    if ((s.flags & SceneFlag::InUse) && s.sim && s.sim->shipInfo &&
                        &s != gWorldObjectsState.dunPlayerShip && k++ == (i / 5) % (2 * gSide)) {
                        const Vec3 point = {0, 0, 0};
                        AddThermalExplosion(&s, &point);
                        SpawnSparks(&s, 255, 255, 128, 255, 64, 0);
                        ++f.explosions;
                        break;
                    }
            }
            gAppState.skipPresent = 1;
            gTiming = true;
            const auto t0 = Clock::now();
            gLast = t0;
            ruvotest::HeadlessTurn(2000);
            const auto t1 = Clock::now();
            gTiming = false;
            DisplayPresent(&gPlatformState.TheDisplayMode);
            const auto t2 = Clock::now();
            gPass[Gui] += Seconds(gLast, t1);
            gPass[Present] += Seconds(t1, t2);
            f.total += Seconds(t0, t2);
            frameTimes.push_back(Seconds(t0, t2));
            // RUVO_SNAPSHOT_DIR: the last frame as it was shown, before the
            // floor's fills clear its view.
            if (run == iterations - 1 && i == kFrames - 1 && std::getenv("RUVO_SNAPSHOT_DIR"))
                ruvotest::SnapshotScreen("combat_frame_" + std::to_string(w) + "_" + std::to_string(depth) + "_" +
                                         std::to_string(2 * gSide));
            // The view is drawn whole again by the next frame: clearing it
            // here changes nothing that frame shows.
            vt_pixelmap *const viewColour = gViewColour, *const viewDepth = gViewDepth;
            if (!viewColour || !viewDepth) return f;
            for (int k = 0; k < kFloorRepeats; ++k) {
                const auto f0 = Clock::now();
                VtPixelmapFill(viewColour, 0);
                VtPixelmapFill(viewDepth, 0xFFFFFFFF);
                benchmark::ClobberMemory();
                floorTimes.push_back(Seconds(f0, Clock::now()));
            }
            ++f.frames;
            f.framesOutOfBattle += !InTheBattle(player);
            const int ships = ShipsFlying();
            if (ships < f.shipsMin) f.shipsMin = ships;
            const int seen = ShipsInView();
            if (seen < f.inViewMin) f.inViewMin = seen;
        }
    }
    gPresentState.p3dMarkObserver = nullptr;
    gWorldFlightState.dunStepMarkObserver = nullptr;
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    f.frameMedian = median(frameTimes);
    f.floorMedian = median(floorTimes);
    f.viewWidth = gViewColour ? gViewColour->width : 0;
    f.viewHeight = gViewColour ? gViewColour->height : 0;
    std::memcpy(f.pass, gPass, sizeof f.pass);
    ruvotest::StopHeadlessMission();
    P3DShutdown();
    if (chdir(old) != 0) return f;
    std::error_code e;
    fs::remove_all(battle.root, e);
    f.ok = 1;
    return f;
}

// The game runs once a process, as it does for the player: each size is
// measured in a child process of its own.
void BM_CombatFrame(benchmark::State &state) {
    const int w = int(state.range(0)), h = int(state.range(1)), depth = int(state.range(2));
    gSide = int(state.range(3));
    Figures f{};
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0) break;
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            // RUVO_BENCH_RUNS: more runs of the frames, for a profile that
            // the start-up does not fill.
            const char *runs = std::getenv("RUVO_BENCH_RUNS");
            const Figures mine = Measure(w, h, depth, runs ? std::max(1, std::atoi(runs)) : 4);
            const ssize_t n = write(fds[1], &mine, sizeof mine);
            _exit(n == sizeof mine ? 0 : 1);
        }
        close(fds[1]);
        if (read(fds[0], &f, sizeof f) != sizeof f) f.ok = 0;
        close(fds[0]);
        int status = 0;
        if (pid > 0) waitpid(pid, &status, 0);
    }
    if (!f.ok || f.frames == 0) {
        state.SkipWithError("the battle did not run");
        return;
    }
    if (f.framesOutOfBattle > 0) {
        state.SkipWithError("the battle ended or the player's ship was lost while it was measured");
        return;
    }
    state.SetLabel(std::to_string(2 * gSide) +
                   " ships; a regression guard: the median frame against the game's 10 ms pace (frame_of_pace), "
                   "and frame_x against the floor: the game's fills of the " +
                   std::to_string(f.viewWidth) + "x" + std::to_string(f.viewHeight) + " view's " +
                   std::to_string(depth) + "-bit colour and its depth, median of " + std::to_string(kFloorRepeats) +
                   " after each frame");
    state.counters["frame_ms"] = f.total * 1e3 / double(f.frames);
    // The whole frame as the median frame over the floor; the passes'
    // figures are their sums over the floor's times the frames.
    const double floorAll = f.floorMedian * double(f.frames);
    state.counters["frame_x"] = f.floorMedian > 0 ? f.frameMedian / f.floorMedian : 0;
    state.counters["frame_median_ms"] = f.frameMedian * 1e3;
    state.counters["pace_ms"] = kPaceMs;
    state.counters["frame_of_pace"] = f.frameMedian * 1e3 / kPaceMs;
    state.counters["floor_median_ms"] = f.floorMedian * 1e3;
    for (int p = 0; p < kPasses; ++p) {
        state.counters[std::string(kPassNames[p]) + "_x"] = floorAll > 0 ? f.pass[p] / floorAll : 0;
        state.counters[std::string(kPassNames[p]) + "_share"] = f.total > 0 ? f.pass[p] / f.total : 0;
    }
    if (gSide >= 24) state.counters["step_share_aim"] = 0.12;
    state.counters["ships_min"] = double(f.shipsMin);
    state.counters["in_view_min"] = double(f.inViewMin);
    state.counters["explosions"] = double(f.explosions);
}

BENCHMARK(BM_CombatFrame)
    ->Args({1024, 768, 16, 12})
    ->Args({1024, 768, 16, 24})
    ->Args({640, 480, 8, 12})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
