#include "career/career_driver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

#include "RES/util.h"
#include "ai/ai_state.h"
#include "ai/combat/combat.h"
#include "ai/weapons/weapons.h"
#include "app/app_state.h"
#include "app/game.h"
#include "app/shell.h"
#include "common/fresh_state.h"
#include "common/headless_mission.h"
#include "common/sample_root.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "core/options.h"
#include "gui/cockpit/autopilot.h"
#include "gui/feed.h"
#include "gui/front/front.h"
#include "gui/front/front_state.h"
#include "gui/front/timeline.h"
#include "gui/gui.h"
#include "gui/options.h"
#include "gui/screen.h"
#include "gui/shared_state.h"
#include "gui/widgets/window.h"
#include "hud/hud_state.h"
#include "hud/maps/maps.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/platform_state.h"
#include "present/p3d.h"
#include "present/present_state.h"
#include "script/career/career.h"
#include "script/career/career_state.h"
#include "script/compile/symbols.h"
#include "script/interp/interp.h"
#include "script/mission/mission.h"
#include "script/mission/objectives.h"
#include "script/script.h"
#include "script/script_state.h"
#include "script/story/briefing.h"
#include "script/story/dialogue.h"
#include "world/damage/msghandler.h"
#include "world/flight/docking.h"
#include "world/mission_state.h"
#include "world/objects/handle.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/objects/pools.h"
#include "world/records.h"
#include "world/shared_state.h"
#include "world/universe/universe.h"
#include "world/universe/universe_state.h"

namespace ruvotest {

// The career's order: the first mission opens the convoy watch, the last
// stand and the drone run; the watch is followed at once by the escort and
// opens the deep patrol.
const std::vector<CareerLeg> kSampleCareer = {
    {1, 0, true}, {4, 0, true}, {2, 5, true}, {3, 0, true}, {6, 0, true},
};
// The last stand and the deep patrol lost: both stay open on the timeline
// for another try.
const std::vector<CareerLeg> kLosingCareer = {
    {1, 0, true},
    {4, 0, false},
    {2, 5, true},
    {3, 0, false},
};

namespace {

// Set-1 scan codes of the keys the player presses.
constexpr int kEsc = 0x01, kEnter = 0x1C, kF1 = 0x3B, kF2 = 0x3C, kThrottleUp = 0x1B, kThrottleDown = 0x1A, kLds = 0x26,
              kF3 = 0x3D, kUndock = 0x16, kEnd = 0x4F, kPageDown = 0x51, kTarget = 0x14, kShift = 0x2A, kQ = 0x10,
              kUp = 0x48, kDown = 0x50, kFullScreen = 0x21, kPause = 0x19, kSpace = 0x39, kThree = 0x04;

// The set speed of a throttle step and the corvette's top speed.
constexpr float kThrottleStep = 5000.0f, kTopSpeed = 70000.0f;
// The beams' reach, and the angle off the nose the player fires within.
constexpr double kBeamReach = 220000.0, kFiringCone = 0.25;

const FrontShellHooks kShell = {.setWindowTitle = [](const char *) {}, .quit = [] { gAppState.quit = 1; }};

struct Driver {
    std::mt19937 rng;
    CareerResult *out = nullptr;
    int mission = 0;
    uint64_t step = 10000;  // ticks a turn: 10 centiseconds
    // The ships seen flying, by pool index: their names, to tell which went.
    std::map<int, std::string> ships;
    std::string lastState;
    std::string feed;
    // The mission clock as last seen, and the flight it has run this mission
    // (the first beacon of a chain starts the clock again).
    int32_t lastClock = 0;
    int32_t flight = 0;
    // The fire key's last state (a launcher fires once a press).
    bool fireDown = false;

    int Jitter(int most) { return std::uniform_int_distribution<int>(0, most)(rng); }

    // ---- what the player sees

    static std::string Screen() {
        return gGuiSharedState.guiScreen && gGuiSharedState.guiScreen->name ? gGuiSharedState.guiScreen->name : "";
    }
    static std::string Objectives() {
        std::string s;
        for (int i = 0; i < gScriptMissionState.objectiveCount && i < kObjectives; ++i)
            s += "OFD"[std::clamp<int>(gScriptMissionState.objectives[i].state, 0, 2)];  // open, failed, done
        return s.empty() ? "-" : s;
    }
    // The player's hull as its damage block has it (the engineering model
    // keeps the read-out of its own).
    static int Hull() {
        const ShipInfo *info = gWorldObjectsState.dunPlayerShip && gWorldObjectsState.dunPlayerShip->sim
                                   ? gWorldObjectsState.dunPlayerShip->sim->shipInfo
                                   : nullptr;
        return info ? 100 - std::clamp(int(dunDamagePercent(info->damage)), 0, 100) : -1;
    }
    static SceneItem *Named(const char *name) { return static_cast<SceneItem *>(GetScriptSymbolValue(name)); }
    static bool Flying(const SceneItem *o) {
        return o && (o->flags & SceneFlag::InUse) && o->sim && !(o->sim->flags & SimFlag::Dead);
    }
    static bool Over() { return gScriptMissionState.missionEndState != 0 || gPlatformState.inFrontEnd; }

    // The ships flying now, by pool index.
    static std::map<int, std::string> Ships() {
        std::map<int, std::string> now;
        for (int i = 0; i < kMaxSceneItems; ++i) {
            const SceneItem &s = gWorldPoolsState.dunSceneItemPool[i];
            if ((s.flags & SceneFlag::InUse) && s.sim && s.sim->shipInfo && s.sim->shipInfo->name)
                now[i] = s.sim->shipInfo->name;
        }
        return now;
    }

    static std::string Clock(int32_t cs) {
        char text[16];
        std::snprintf(text, sizeof text, "%d:%02d", cs / 6000, (cs / 100) % 60);
        return text;
    }

    void Trace(const std::string &event) {
        char line[512];
        std::snprintf(line, sizeof line,
                      "%6lld m%d %-24s | obj %s score %d sys %d hull %d end %d flight %s screen %s%s%s",
                      (long long)out->turns, mission, event.c_str(), Objectives().c_str(),
                      int(gScriptMissionState.missionScore), int(gWorldSharedState.dunCurrentSystem), Hull(),
                      int(gScriptMissionState.missionEndState), Clock(flight).c_str(), Screen().c_str(),
                      gPresentState.guiFullScreen ? " full" : "", gCoreState.frame.paused ? " paused" : "");
        out->trace.emplace_back(line);
    }

    // After every turn: the changes a player would notice.
    void Watch() {
        if (gGuiSharedState.feed.pending[0] && feed.find(gGuiSharedState.feed.pending) == std::string::npos)
            feed += gGuiSharedState.feed.pending;
        if (gPlatformState.inFrontEnd) {
            ships.clear();
        } else {
            std::map<int, std::string> now = Ships();
            for (const auto &[index, name] : ships)
                if (!now.count(index) || now[index] != name) Trace("destroyed " + name);
            ships = std::move(now);
            if (gWorldSharedState.missionClock > lastClock) flight += gWorldSharedState.missionClock - lastClock;
            else if (gWorldSharedState.missionClock < lastClock) flight += gWorldSharedState.missionClock;
            lastClock = gWorldSharedState.missionClock;
        }
        char state[96];
        // The hull in tenths, so that a fight shows as a few steps.
        std::snprintf(state, sizeof state, "obj %s end %d sys %d front %d hull %d full %d paused %d",
                      Objectives().c_str(), int(gScriptMissionState.missionEndState),
                      int(gWorldSharedState.dunCurrentSystem), int(gPlatformState.inFrontEnd),
                      Hull() < 0 ? -1 : Hull() / 10, int(gPresentState.guiFullScreen), int(gCoreState.frame.paused));
        if (lastState != state) {
            lastState = state;
            Trace("state");
        }
    }

    // ---- what the player does

    void Turn() {
        HeadlessTurn(step);
        ++out->turns;
        Watch();
    }
    void Turns(int n) {
        for (int i = 0; i < n; ++i) Turn();
    }
    template <class F>
    bool TurnsUntil(F done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Turn();
        }
        return done();
    }
    void Key(int scan, int character = 0) { KeyQueuePut(uint16_t(scan << 8 | character)); }
    // Back at the navigation station when something took the screen away
    // (the script's camera cut, a hail at the command station).
    void AtTheHelm() {
        if (!gPlatformState.inFrontEnd && gScriptMissionState.missionEndState == 0 && Screen() != "NAV") {
            Trace("key F2");
            Key(kF2);
            Turn();
        }
    }
    void Press(int scan, const char *what, int character = 0) {
        if (scan != kF1 && scan != kF2 && scan != kEsc && !gPlatformState.inFrontEnd) AtTheHelm();
        Trace(std::string("key ") + what);
        Key(scan, character);
        Turn();
    }
    static void Hold(int scan, bool down) { GetKeyDownTable()[scan] = down ? 0xFF : 0; }
    // A click at a point of the screen, the hover first.
    // A screen that changed under the hover (a camera cut, the view's
    // full-screen switch) takes no click: the button there is another one.
    bool ClickAt(int x, int y) {
        const std::string screen = Screen();
        OnMouseMove(nullptr, x, y, 0);
        Turns(2);
        if (Screen() != screen) {
            Trace("the screen changed under the mouse: no click");
            return false;
        }
        OnLeftButtonDown(nullptr, x, y, 1);
        Turn();
        OnLeftButtonUp(nullptr, x, y, 0);
        Turn();
        return true;
    }
    // A click in the middle of a named window.
    // A click on a window of the given station's screen only: a window of
    // another screen stays bound while it is away.
    bool Click(const char *name, const char *screen = nullptr) {
        GuiWindow *w = guiLiveWindow(GetScriptSymbolValue(name));
        if (!w || (screen && Screen() != screen)) return false;
        Trace(std::string("click ") + name);
        guiWindowRect(w, nullptr, nullptr);
        return ClickAt((w->rect[0] + w->rect[2]) / 2, (w->rect[1] + w->rect[3]) / 2);
    }
    void EndKey() {
        Trace("key Shift+Q");
        Hold(kShift, true);
        Key(kQ, 'Q');
        Turn();
        Hold(kShift, false);
    }
    // The end key, once, until the mission is left: a loss leaves at once,
    // a success after its debriefing, which goes by itself once read.
    bool EndKeyUntil(bool (*left)()) {
        EndKey();
        return TurnsUntil(left, 3000);
    }

    // The screen as the player sees it at a moment that decides the
    // mission, kept with RUVO_SNAPSHOT_DIR set.
    void Shot(const char *what) {
        SnapshotScreen("career_" + std::to_string(out->turns) + "_m" + std::to_string(mission) + "_" + what);
    }

    bool Fail(const std::string &why) {
        if (out->failure.empty()) out->failure = "mission " + std::to_string(mission) + ": " + why;
        Trace("FAILED " + why);
        return false;
    }

    // ---- the front end

    bool NewCaptain() {
        if (!TurnsUntil([] { return gGuiFrontState.frontPage == FrontPage::Home; }, 40)) return Fail("no home page");
        Press(kEnter, "Enter", 13);
        if (!TurnsUntil([] { return gGuiFrontState.frontPage == FrontPage::Roster; }, 100)) return Fail("no roster");
        if (!Click("RosNew")) return Fail("no new-captain button");
        Trace("type the captain's name");
        for (const char *c = "Orla Venn"; *c; ++c) Key(0x1E, *c);
        Press(kEnter, "Enter", 13);
        if (!TurnsUntil([] { return Screen() == "NewRostSlot"; }, 30)) return Fail("no career style page");
        if (!Click("NRSSim")) return Fail("no simulation button");
        if (!TurnsUntil([] { return gGuiFrontState.frontPage == FrontPage::Time && Screen() == "FrontTime"; }, 100))
            return Fail("no timeline");
        Turns(8);  // the timeline drops keys for its first frames
        return true;
    }

    // Up and Down on the timeline until the mission is selected.
    bool Select(int wanted) {
        for (int i = 0; i < 14; ++i) {
            const TimelineNode *n = FrontSelectedNode();
            if (n && n->mission && n->mission->index == wanted) return true;
            Press(i < 7 ? kDown : kUp, i < 7 ? "Down" : "Up");
        }
        return false;
    }

    // The timeline's two lists as the player sees them, and the slot's
    // played flags.
    std::string OpenMissions() {
        std::string open;
        for (const TimelineNode *n = gGuiFrontState.timelineOpen.first; n; n = n->next)
            open += std::to_string(n->mission->index) + " ";
        open += "played";
        for (const TimelineNode *n = gGuiFrontState.timelinePlayed.first; n; n = n->next)
            open += " " + std::to_string(n->mission->index);
        open += " flags";
        for (int m = 1; m <= 6; ++m) open += " " + std::to_string(gScriptCareer.captainSlot.played[m]);
        return open;
    }

    // ---- the flight

    // Leaves the briefing (Esc) if the mission opens with one, then takes
    // the navigation station (F2).
    void TakeTheHelm() {
        if (TurnsUntil([] { return gScriptInterpState.briefingOpen != 0; }, 20)) {
            Turns(5 + Jitter(10));
            Press(kEsc, "Esc (briefing)");
        }
        Turns(3 + Jitter(5));
        Press(kF2, "F2");
    }

    // Where a point lies from the nose: right and up over ahead, and ahead.
    static void Bearing(const Vec3d &to, double *right, double *up, double *ahead, double *range) {
        const Sim &s = *gWorldObjectsState.dunPlayerShip->sim;
        const Vec3 d = {float(to.x - s.position.x), float(to.y - s.position.y), float(to.z - s.position.z)};
        Vec3 local;
        MatTransformPoint(local, d, s.matrix);
        *ahead = local.z;
        const double z = std::max(std::fabs(double(local.z)), 1.0);
        *right = local.x / z;
        *up = local.y / z;
        *range = std::sqrt(double(d.x) * d.x + double(d.y) * d.y + double(d.z) * d.z);
    }
    static double Range(const SceneItem *a, const SceneItem *b) {
        const Vec3d &p = a->sim->position, &q = b->sim->position;
        return std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) + (p.z - q.z) * (p.z - q.z));
    }
    // The player's hand on End and Page Down (the nose right and left) and
    // the arrows (up and down) bringing the nose round to a point: a key is
    // held while the turn it has built up is short of the turn the angle
    // asks for, and the other one while it is past it, so that the nose
    // settles instead of swinging through. The angle off the nose that is
    // left (its tangent; large when behind).
    double Aim(const Vec3d &to) {
        double right, up, ahead, range;
        Bearing(to, &right, &up, &ahead, &range);
        const bool behind = ahead < 0.0;
        const double yaw = behind ? 90.0 : std::atan(right) * 180.0 / M_PI;
        const double pitch = behind ? 0.0 : std::atan(up) * 180.0 / M_PI;
        const double wantYaw = std::clamp(6.0 * yaw, -60.0, 60.0), wantPitch = std::clamp(-6.0 * pitch, -60.0, 60.0);
        const double turning = gWorldObjectsState.dunPlayerShip->turnDemand[1],
                     climbing = gWorldObjectsState.dunPlayerShip->turnDemand[0];
        Hold(kPageDown, turning < wantYaw - 3.0);
        Hold(kEnd, turning > wantYaw + 3.0);
        Hold(kUp, climbing > wantPitch + 3.0);
        Hold(kDown, climbing < wantPitch - 3.0);
        return behind ? 1e9 : std::sqrt(right * right + up * up);
    }
    static void LetGo() {
        for (int key : {kPageDown, kEnd, kUp, kDown, kSpace}) Hold(key, false);
    }
    // The throttle stepped towards a speed, one press a turn.
    void Throttle(float wanted) {
        const float set = gWorldObjectsState.dunPlayerShip->sim->setSpeed;
        if (set + kThrottleStep / 2 < wanted) Press(kThrottleUp, "]");
        else if (set - kThrottleStep / 2 > wanted) Press(kThrottleDown, "[");
    }

    // The speed to close on a point and stop short of it: the corvette's
    // engine takes it from top speed to rest in about 3,500,000.
    static float SpeedFor(double range, double stop) {
        const double room = range - stop;
        if (room <= 0.0) return 0.0f;
        return float(std::min(double(kTopSpeed), std::sqrt(2.0 * 6000.0 * room)));
    }

    // The hail waits for its answer on the comms arm, which comes out at
    // the navigation station too: a click on its first reply there.
    bool AnswerHail() {
        if (!gScriptDialogueState.dialogueChoices || gScriptDialogueState.dialogueChoiceCount < 1) return false;
        LetGo();
        AtTheHelm();
        TurnsUntil([] { return gScriptDialogueState.dialogueChoiceCount > 0 && Screen() == "NAV"; }, 20);
        if (!Click("NvComButA", "NAV")) return false;
        Trace("replied to the hail");
        return true;
    }

    // Whether the current weapon is a launcher (its rounds fly on their
    // own: one a press).
    static bool Launcher() {
        const Weapon *w =
            gWorldObjectsState.dunPlayerShip ? gWorldObjectsState.dunPlayerShip->sim->currentWeapon : nullptr;
        return w && (w->flags & WeaponFlag::Launcher);
    }

    // One turn of the fight with a ship: the nose on it, the throttle
    // keeping a distance, and the fire key down while it is in the guns'
    // cone and reach (a launcher fires once a press: the key goes up and
    // down).
    void FightTurn(SceneItem *target) {
        AnswerHail();
        const bool launcher = Launcher();
        const Vec3d &p = target->sim->position;
        const Vec3 &v = target->sim->velocity, &own = gWorldObjectsState.dunPlayerShip->sim->velocity;
        double right, up, ahead, range;
        Bearing(p, &right, &up, &ahead, &range);
        // Led by the bolt's flight time.
        const double t = launcher ? 0.0 : range / 600000.0;
        const Vec3d lead = {p.x + (v.x - own.x) * t, p.y + (v.y - own.y) * t, p.z + (v.z - own.z) * t};
        const double off = Aim(lead);
        // The distance is kept against the ship's own speed towards the
        // target: one that comes on fast is met slower, not rammed.
        const Sim &s = *gWorldObjectsState.dunPlayerShip->sim;
        const double toX = p.x - s.position.x, toY = p.y - s.position.y, toZ = p.z - s.position.z;
        const double coming = range > 1.0 ? -(v.x * toX + v.y * toY + v.z * toZ) / range : 0.0;
        const double keep = SpeedFor(range, launcher ? 200000.0 : 120000.0) - std::max(0.0, coming);
        Throttle(float(std::max(0.0, keep)));
        const bool inCone = off < (launcher ? 0.5 : kFiringCone) && range < (launcher ? 1000000.0 : kBeamReach);
        const bool down = inCone && (!launcher || !fireDown);
        Hold(kSpace, down);
        fireDown = down;
        Turn();
    }

    // The weapons station (F3) and a click: its missile group's first
    // launcher, or the beam cannon; then back to the helm.
    void Arm(bool seekers) {
        LetGo();
        Press(kF3, "F3");
        Click(seekers ? "WpMd1" : "WpMd0", "WEP");
        AtTheHelm();
    }

    // An empty launcher: the weapons station (F3) and the next slot that
    // is loaded, or the beam cannon when none is; then back to the helm.
    void ReloadLauncher() {
        const Weapon *w = gWorldObjectsState.dunPlayerShip->sim->currentWeapon;
        if (!w || !(w->flags & WeaponFlag::Launcher) || !(w->flags & WeaponFlag::Empty)) return;
        LetGo();
        Press(kF3, "F3");
        for (const char *slot : {"WpSlot0", "WpSlot1"}) {
            Click(slot, "WEP");
            const Weapon *now = gWorldObjectsState.dunPlayerShip->sim->currentWeapon;
            if (now && !(now->flags & WeaponFlag::Empty)) break;
        }
        if (const Weapon *now = gWorldObjectsState.dunPlayerShip->sim->currentWeapon;
            !now || (now->flags & WeaponFlag::Empty))
            Click("WpMd0", "WEP");
        AtTheHelm();
    }

    // A guard's round: the nearest enemy taken with the target key now and
    // then, and fought while it is within reach of the post (the corvette's
    // own place without one); with none, back to the post and hold there,
    // answering what calls. Until the mission ends or the turns run out.
    void Guard(const char *post, int turns, double reach = 800000.0) {
        SceneItem *target = nullptr;
        std::string name;
        for (int i = 0; i < turns && !Over() && Flying(gWorldObjectsState.dunPlayerShip); ++i) {
            SceneItem *at = post ? Named(post) : nullptr;
            if (post && !Flying(at)) at = nullptr;
            if (!Flying(target) || i % 100 == 0) {
                Press(kTarget, "T (nearest enemy)");
                SceneItem *pick = gWorldObjectsState.dunPlayerShip->sim->goal;
                const bool near = Flying(pick) && pick->sim->shipInfo &&
                                  Range(at ? at : gWorldObjectsState.dunPlayerShip, pick) < (at ? reach : 1200000.0);
                if (near && pick != target) {
                    name = pick->sim->shipInfo->name ? pick->sim->shipInfo->name : "?";
                    Trace("fight " + name);
                }
                target = near ? pick : nullptr;
            }
            // A ship flown into at a port stays docked to it: U lets go.
            if (dunGetDockedPartner(gWorldObjectsState.dunPlayerShip)) Press(kUndock, "U (undock)");
            if (target) {
                ReloadLauncher();
                FightTurn(target);
                if (i % 100 == 99 && Flying(target)) {
                    char line[96];
                    double right, up, ahead, range;
                    Bearing(target->sim->position, &right, &up, &ahead, &range);
                    const SceneItem *partner = dunGetDockedPartner(gWorldObjectsState.dunPlayerShip);
                    std::snprintf(line, sizeof line,
                                  "%s hull %d range %.0f off %.2f %.2f shots %d speed %.0f set %.0f%s", name.c_str(),
                                  int(target->sim->hull), range, right, up, int(gAiState.dunPlayerBeamShots),
                                  double(gWorldObjectsState.dunPlayerShip->sim->speed),
                                  double(gWorldObjectsState.dunPlayerShip->sim->setSpeed), partner ? " docked" : "");
                    Trace(line);
                }
                continue;
            }
            AnswerHail();
            if (at && Range(gWorldObjectsState.dunPlayerShip, at) > 150000.0) {
                Aim(at->sim->position);
                Throttle(std::max(SpeedFor(Range(gWorldObjectsState.dunPlayerShip, at), 100000.0), 10000.0f));
            } else {
                Hold(kSpace, false);
                Throttle(0.0f);
            }
            Turn();
        }
        LetGo();
    }

    // Flies at full speed until within reach of a point.
    bool FlyTo(const Vec3d &to, double reach, int limit) {
        for (int i = 0; i < limit && !Over(); ++i) {
            double right, up, ahead, range;
            Bearing(to, &right, &up, &ahead, &range);
            if (range < reach) {
                LetGo();
                return true;
            }
            AnswerHail();
            Aim(to);
            Throttle(std::max(SpeedFor(range, 0.0), 15000.0f));
            Turn();
        }
        LetGo();
        return false;
    }

    // ---- the missions, to win

    // First Blood: the raider fought, its hail answered, its wingman fought
    // when it comes.
    bool FirstBlood() {
        Guard(nullptr, 6000);
        return true;
    }

    // Deep Patrol: the raider fought off, the three beacons flown, the jump
    // to Vessar made on the star map, the relay's two waypoints flown.
    bool DeepPatrol() {
        if (SceneItem *raider = Named("Raider"); Flying(raider)) {
            Trace("fight the raider first");
            for (int i = 0; i < 1500 && !Over() && Flying(raider) && Flying(gWorldObjectsState.dunPlayerShip); ++i)
                FightTurn(raider);
            LetGo();
        }
        for (const char *name : {"Beacon1", "Beacon2", "Beacon3"}) {
            SceneItem *beacon = Named(name);
            if (!beacon || !beacon->sim) return Fail(std::string("no ") + name);
            Trace(std::string("fly to ") + name);
            if (!FlyTo(beacon->sim->position, 30000.0, 2500) && !Over())
                return Fail(std::string("never reached ") + name);
            Turns(3);
        }
        if (!TurnsUntil([] { return gWorldSharedState.dunTargetLpBody != nullptr; }, 50))
            return Fail("no destination on the map");
        // The command station's map, its jump button, and the map closed.
        Throttle(0.0f);
        LetGo();
        Press(kF1, "F1");
        if (!Click("CMDGlobal")) return Fail("no map button");
        if (!Click("BtCapsule")) return Fail("no jump button");
        if (!TurnsUntil([] { return gWorldSharedState.dunCurrentSystem == 5; }, 100)) return Fail("no jump to Vessar");
        Trace("jumped to Vessar");
        Shot("jumped");
        if (gHud.starMapOpen) Click("CMDGlobal");
        AtTheHelm();
        for (const char *name : {"Relay1", "Relay2"}) {
            SceneItem *relay = Named(name);
            if (!relay || !relay->sim) return Fail(std::string("no ") + name);
            Trace(std::string("fly to ") + name);
            if (!FlyTo(relay->sim->position, 30000.0, 2500) && !Over())
                return Fail(std::string("never reached ") + name);
        }
        return true;
    }

    // The practice drones with the seekers (the current weapon), one after
    // another as they come.
    bool DroneRun() {
        Guard(nullptr, 6000);
        return true;
    }

    // The convoy escort: by the shuttle, the wing told to attack the
    // player's target (Shift+3) once the first raider is in reach, and the
    // raiders fought as they come.
    bool ConvoyEscort() {
        for (int i = 0; i < 4000 && !Over(); ++i) {
            Guard("Ferry", 1);
            SceneItem *goal = gWorldObjectsState.dunPlayerShip->sim->goal;
            if (Flying(goal) && goal->sim->shipInfo && Range(goal, Named("Ferry")) < 800000.0) {
                Trace("key Shift+3 (wing: attack my target)");
                Hold(kShift, true);
                Key(kThree, '#');
                Turn();
                Hold(kShift, false);
                break;
            }
        }
        Guard("Ferry", 6000);
        return true;
    }

    bool FlyMission(bool win) {
        Trace("launched");
        lastClock = gWorldSharedState.missionClock;
        flight = 0;
        TakeTheHelm();
        // The seekers first: the missile group's launcher.
        if (win && mission != 6) Arm(true);
        if (!win) {
            // Held back: the corvette sits where it is, its hails unanswered.
            Trace("held back");
        } else {
            switch (mission) {
            case 1:
                if (!FirstBlood()) return false;
                break;
            case 3:
                if (!DeepPatrol()) return false;
                break;
            case 5:
                if (!ConvoyEscort()) return false;
                break;
            case 6:
                if (!DroneRun()) return false;
                break;
            case 2:
                // The convoy watch: the view full screen and back (F), and a
                // pause (P) that holds the world until P again, then the
                // raiders as they come.
                Turns(10 + Jitter(10));
                Press(kFullScreen, "F (full screen)");
                Turns(10 + Jitter(10));
                Press(kFullScreen, "F (the station's view)");
                Press(kPause, "P (pause)");
                Turns(5);
                Press(kPause, "P (on)");
                Guard("Bulwark", 6000, 2500000.0);
                break;
            case 4: Guard("INDIEBase", 6000, 4000000.0); break;
            default: Guard(nullptr, 6000); break;
            }
        }
        LetGo();
        if (!TurnsUntil([] { return gScriptMissionState.missionEndState != 0; }, 6000))
            return Fail("the mission never ended");
        out->flight[mission] = flight;
        Trace(std::string(gWorldSharedState.dunMissionSuccess ? "mission success" : "mission failure") + " after " +
              Clock(flight) + " of flight");
        Shot(gWorldSharedState.dunMissionSuccess ? "won" : "lost");
        Turns(2 + Jitter(5));
        return true;
    }

    // The end key: after a success the debriefing plays, then the front end
    // (or the follow-on mission) comes back.
    bool LeaveMission() {
        feed.clear();
        if (!EndKeyUntil([] { return gPlatformState.inFrontEnd != 0; })) return Fail("never left the mission");
        out->results[mission] = gScriptCareer.careerState.word[StateWord::Success] != 0;
        Trace(std::string("debriefing: ") + (feed.empty() ? "none" : feed.substr(0, 60)));
        return true;
    }

    bool PlayLeg(const CareerLeg &leg) {
        mission = leg.mission;
        if (!Select(leg.mission)) return Fail("not open on the timeline: open " + OpenMissions());
        Press(kEnter, "Enter (play)", 13);
        if (!TurnsUntil([] { return gPlatformState.inFrontEnd == 0; }, 30)) return Fail("did not launch");
        if (gScriptMissionState.careerMission != leg.mission)
            return Fail("launched " + std::to_string(gScriptMissionState.careerMission));
        dunSeedRand15(uint32_t(rng()));
        if (!FlyMission(leg.success) || !LeaveMission()) return false;
        if (leg.followOn && out->results[leg.mission]) {
            if (!TurnsUntil([] { return gPlatformState.inFrontEnd == 0; }, 100)) return Fail("no follow-on mission");
            mission = leg.followOn;
            if (gScriptMissionState.careerMission != leg.followOn)
                return Fail("follow-on " + std::to_string(gScriptMissionState.careerMission));
            dunSeedRand15(uint32_t(rng()));
            if (!FlyMission(true) || !LeaveMission()) return false;
        }
        if (!TurnsUntil([] { return Screen() == "FrontTime"; }, 200)) return Fail("not back on the timeline");
        Turns(8);
        Trace("timeline: open " + OpenMissions());
        return true;
    }
};

void StartFrontEnd(int depth) {
    ResetOptions();
    ResetGameState();
    ResetOptionTable();
    gCoreState.options.PixelDepth = depth;
    gCoreState.options.BytesPerPixel = uint16_t(depth / 8);
    gCoreState.options.optFrontEndStart = 0xFF;
    // Without a sound device ("-xsound") the speech's lines last as their
    // texts say, not as long as the audio thread takes to play them: the
    // run's frames are the same every time.
    gCoreState.options.optSound = 0;
    gCoreState.options.language = 0;
    gAppState.quit = 0;
    UseHeadlessClocks();
}

std::map<std::string, std::string> WrittenFiles() {
    std::map<std::string, std::string> files;
    namespace fs = std::filesystem;
    for (const auto &e : fs::directory_iterator("vek")) {
        if (!e.is_regular_file() || e.is_symlink()) continue;
        std::ifstream f(e.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << f.rdbuf();
        files[e.path().filename().string()] = bytes.str();
    }
    return files;
}

std::vector<std::string> NotBuilt() {
    std::ifstream in("debug.txt", std::ios::binary);
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.find("not built yet: ");
        if (at == std::string::npos) continue;
        std::string name = line.substr(at + 15);
        while (!name.empty() && (name.back() == '\r' || name.back() == ' ')) name.pop_back();
        names.push_back(name);
    }
    return names;
}

}  // namespace

CareerResult PlayCareer(uint32_t seed, const std::vector<CareerLeg> &legs, int depth) {
    CareerResult result;
    Driver d;
    d.rng.seed(seed);
    d.out = &result;
    StartFrontEnd(depth);
    if (StartHeadlessGame([] { SetFrontShellHooks(&kShell); }) != 1) {
        result.failure = "the game did not start";
        return result;
    }
    // The frames' time, as FrontEndSeconds counts it: from the started game
    // to its end, without the start and the shutdown.
    const auto begin = std::chrono::steady_clock::now();
    bool ok = d.NewCaptain();
    for (size_t i = 0; ok && i < legs.size(); ++i) ok = d.PlayLeg(legs[i]);
    if (ok) {
        d.mission = 0;
        d.Trace("career's end: open " + d.OpenMissions());
        for (const TimelineNode *n = gGuiFrontState.timelineOpen.first; n; n = n->next)
            result.openAtEnd.push_back(n->mission->index);
        // Home (Esc from the timeline), then Shift+Q there ends the game.
        for (int i = 0; i < 3 && gGuiFrontState.frontPage != FrontPage::Home; ++i) {
            d.Press(kEsc, "Esc");
            d.TurnsUntil([] { return gGuiFrontState.frontPage == FrontPage::Home; }, 60);
        }
        d.EndKey();
        d.TurnsUntil([] { return gAppState.quit != 0; }, 20);
        result.quitCode = gAppState.quit ? 0 : -1;
        result.finished = gAppState.quit != 0;
        if (!gAppState.quit) d.Fail("the home page's quit did not end the game");
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    if (!gPlatformState.inFrontEnd) exitMission();
    gameShutdown();
    P3DShutdown();
    result.files = WrittenFiles();
    result.notBuilt = NotBuilt();
    std::string written = "written:";
    for (const auto &[name, bytes] : result.files) written += " " + name + " " + std::to_string(bytes.size());
    result.trace.push_back(written);
    return result;
}

namespace {

// A mission named on the command line, flown or held back to its end and
// left by the end key; the game quits after it.
CareerResult FlyMissionAlone(int mission, bool win, uint32_t seed) {
    CareerResult result;
    Driver d;
    d.rng.seed(seed);
    d.out = &result;
    d.mission = mission;
    StartFrontEnd(8);
    char script[80];
    std::snprintf(script, sizeof script, "vek\\resource\\scripts\\missions\\mission%02d.scr", mission);
    if (!StartHeadlessMission(script, 8, int64_t(seed))) {
        result.failure = "the mission did not start";
        return result;
    }
    const auto begin = std::chrono::steady_clock::now();
    if (d.FlyMission(win)) {
        result.results[mission] = gWorldSharedState.dunMissionSuccess != 0;
        d.EndKeyUntil([] { return gAppState.quit != 0; });
        result.finished = gAppState.quit != 0;
        result.quitCode = gAppState.quit ? 0 : -1;
        if (!gAppState.quit) d.Fail("the end key did not end the game");
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    if (!gPlatformState.inFrontEnd) exitMission();
    gameShutdown();
    P3DShutdown();
    return result;
}

// The result through a file, as length-prefixed records.
void PutField(std::ostream &o, char tag, const std::string &a, const std::string &b = "") {
    o << tag << ' ' << a.size() << ' ' << b.size() << '\n' << a << b << '\n';
}

void WriteResult(const CareerResult &r, const std::string &path) {
    std::ofstream o(path, std::ios::binary);
    PutField(o, 'S', r.finished ? "1" : "0", r.failure);
    for (const std::string &line : r.trace) PutField(o, 'T', line);
    for (const auto &[mission, success] : r.results) PutField(o, 'R', std::to_string(mission), success ? "1" : "0");
    for (const auto &[mission, cs] : r.flight) PutField(o, 'L', std::to_string(mission), std::to_string(cs));
    for (const auto &[name, bytes] : r.files) PutField(o, 'F', name, bytes);
    for (const std::string &name : r.notBuilt) PutField(o, 'N', name);
    for (int mission : r.openAtEnd) PutField(o, 'O', std::to_string(mission));
    PutField(o, 'C', std::to_string(r.turns), std::to_string(r.seconds));
    PutField(o, 'Q', std::to_string(r.quitCode));
}

bool ReadResult(const std::string &path, CareerResult *r) {
    std::ifstream in(path, std::ios::binary);
    char tag;
    size_t na, nb;
    bool any = false;
    while (in >> tag >> na >> nb) {
        in.get();
        std::string a(na, '\0'), b(nb, '\0');
        in.read(a.data(), std::streamsize(na));
        in.read(b.data(), std::streamsize(nb));
        in.get();
        any = true;
        switch (tag) {
        case 'S': r->finished = a == "1", r->failure = b; break;
        case 'T': r->trace.push_back(a); break;
        case 'R': r->results[std::stoi(a)] = b == "1"; break;
        case 'L': r->flight[std::stoi(a)] = std::stoi(b); break;
        case 'F': r->files[a] = b; break;
        case 'N': r->notBuilt.push_back(a); break;
        case 'O': r->openAtEnd.push_back(std::stoi(a)); break;
        case 'C': r->turns = std::stoll(a), r->seconds = std::stod(b); break;
        case 'Q': r->quitCode = std::stoi(a); break;
        default: return false;
        }
    }
    return any;
}

// A run in a child process of its own, in a fresh sample root.
CareerResult InChild(const std::function<CareerResult()> &run) {
    char path[] = "/tmp/ruvo-career-XXXXXX";
    const int fd = mkstemp(path);
    CareerResult r;
    if (fd < 0) {
        r.failure = "no result file";
        return r;
    }
    close(fd);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // A fresh process's state, whatever a test before this one left in
        // the parent (one flies a whole game in the test program itself).
        ResetGameGlobals();
        int code = 3;
        {
            SampleRoot root;
            const CareerResult mine = run();
            WriteResult(mine, path);
            if (mine.finished) code = mine.quitCode;
        }
        std::fflush(nullptr);
        _exit(code);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) {
        r.failure = "no child process";
    } else if (!ReadResult(path, &r)) {
        r.failure = WIFSIGNALED(status)
                        ? "the run ended by signal " + std::to_string(WTERMSIG(status))
                        : "the run wrote no result (exit code " + std::to_string(WEXITSTATUS(status)) + ")";
    }
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::remove(path);
    return r;
}

}  // namespace

CareerResult PlayCareerInChild(uint32_t seed, const std::vector<CareerLeg> &legs, int depth) {
    return InChild([&] { return PlayCareer(seed, legs, depth); });
}

CareerResult FlyMissionInChild(int mission, bool win, uint32_t seed) {
    return InChild([&] { return FlyMissionAlone(mission, win, seed); });
}

double FrontEndSecondsInChild(int64_t turns) {
    int fds[2];
    if (pipe(fds) != 0) return 0;
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        ResetGameGlobals();
        close(fds[0]);
        double seconds = 0;
        {
            SampleRoot root;
            seconds = FrontEndSeconds(turns);
        }
        const ssize_t n = write(fds[1], &seconds, sizeof seconds);
        _exit(n == sizeof seconds ? 0 : 1);
    }
    close(fds[1]);
    double seconds = 0;
    if (read(fds[0], &seconds, sizeof seconds) != sizeof seconds) seconds = 0;
    close(fds[0]);
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
    return seconds;
}

double FrontEndSeconds(int64_t turns) {
    StartFrontEnd(8);
    if (StartHeadlessGame([] { SetFrontShellHooks(&kShell); }) != 1) return 0;
    const auto begin = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < turns; ++i) HeadlessTurn(10000);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    gameShutdown();
    P3DShutdown();
    return seconds;
}

}  // namespace ruvotest
