// Conditions: the grammar, the tests over objects (present, absent, freed)
// and the event watches.
#include "core/core_state.h"
#include "core/options.h"
#include "script/mission/mission.h"
#include "script/script_state.h"
#include "script_fixture.h"
#include "world/damage/removal.h"
#include "world/objects/objects_state.h"
#include "world/shared_state.h"
#include "world/universe/universe.h"
#include "world/universe/universe_state.h"

using namespace scripttest;
using Trace = std::vector<std::string>;

namespace {

// Fixture over ScriptTest whose one addition is Eval, so a test can read a condition's truth
// without running a whole script.
class Conditions : public ScriptTest {
protected:
    // The condition's value, read as a script would.
    static bool Eval(const std::string &condition) {
        // The trailing newline ends the statement for Compile, and the condition is the only
        // statement, so its tokens start at pc.
        ScriptToken *pc = Compile(condition + "\n");
        // Both positions of the run start on the condition's first token, so the evaluator reads
        // it from the top.
        ScriptRun run{ScriptTokenIndex(pc), ScriptTokenIndex(pc), 0};
        // Returns the evaluator's verdict; a condition it cannot parse ends in a fatal error,
        // which the grammar test catches with FatalText.
        return EvaluateScriptCondition(run);
    }
};

// The operand on the right is grouped first: "ALWAYS AND NEVER OR ALWAYS" reads as ALWAYS AND
// (NEVER OR ALWAYS), which is true, and "NEVER AND ALWAYS OR ALWAYS" reads as NEVER AND (ALWAYS OR
// ALWAYS), which is false, where grouping from the left would give true.
TEST_F(Conditions, GrammarGroupsToTheRight) {
    const std::pair<const char *, bool> cases[] = {
        {"ALWAYS", true},
        {"NOT ALWAYS OR ALWAYS", false},  // NOT covers the OR
        {"ALWAYS AND NEVER OR ALWAYS", true},
        {"NEVER AND ALWAYS OR ALWAYS", false},
        {"NOT NEVER AND NEVER", true},
        {"NEVER OR NEVER OR ALWAYS", true},
    };
    // The streamed text names the failing row in the test output.
    for (auto &[text, want] : cases) EXPECT_EQ(Eval(text), want) << text;
    // WAIT is a statement, not a condition, so evaluating it is fatal; the message carries the
    // file, the line number, the source line and the reason.
    EXPECT_EQ(FatalText([] { Eval("WAIT"); }), "test.scr(1) : WAIT \n Unrecognized CONDITIONAL");
    // The failed parse also leaves the run status at BadCondition.
    EXPECT_EQ(gScriptInterpState.scriptRunStatus, ScriptStatus::BadCondition);
}

// OR does not stop at a true left side: the right operand is still evaluated, so its side effects
// take place.
TEST_F(Conditions, BothSidesAlwaysRun) {
    SceneItem *ship = MakeObject("Ship");
    // Sets the mark that HASFIRED reads, so the test can tell whether the right operand ran.
    ship->sim->flags |= SimFlag::ShieldStruck;
    EXPECT_TRUE(Eval("ALWAYS OR HASFIRED Ship"));
    EXPECT_FALSE(ship->sim->flags & SimFlag::ShieldStruck);  // the mark was taken
    // With the mark gone, HASFIRED reads false, so reading it consumes the mark.
    EXPECT_FALSE(Eval("HASFIRED Ship"));
}

TEST_F(Conditions, AbsentObjects) {
    // A name that never held an object, and one whose object was freed.
    SceneItem *gone = MakeObject("Gone");
    // Freeing the object leaves the name "Gone" known to the script but with no object behind it,
    // which is the second kind of absence.
    dunDeleteSceneItem(gone);
    // Every condition is checked against both kinds of absence, and both are expected to give the
    // same answers.
    for (const char *name : {"Never", "Gone"}) {
        // Each % stands for the absent name; conditions that mean the object is gone, far off,
        // attacked, undocked or damaged past a level read true, and all the others read false.
        const std::pair<std::string, bool> cases[] = {
            {"DESTROYED %", true},
            {"FARFROM % % 10", true},
            {"ATTACKED %", true},
            {"UNDOCKED %", true},
            {"DAMAGE_GT % 10", true},
            {"VALID_SCN %", false},
            {"NEARTO % % 0", false},
            {"ALT_LOWER % 5", false},
            {"VELMATCH % % 5", false},
            {"AI_SUSPENDED %", false},
            {"IS_TARGET % %", false},
            {"DOCKED %", false},
            {"DAMAGE_LT % 10", false},
            {"SYS_OUT % 1", false},
            {"EMIT_GT % 0", false},
            {"LOOKING_AT % % OFF", false},
            {"SCN_SENSE % SN_STARSHIP", false},
            {"TOWED_BY % %", false},
            {"CONTACT %", false},
            {"SHIP_CLOCK %", false},
            {"SHIP_TYPE % CORVETTE", false},
            {"IN_GROUP % 0", false},
            {"HASFIRED %", false},
            {"IN_LDS %", false},
            {"PROBED %", false},
            {"WEAPON_EMPTY % 1", false},
            {"INSYSTEM 0 %", false},
            {"REMLINK %", false},
        };
        for (auto &[pattern, want] : cases) {
            std::string text = pattern;
            // Replaces every %, not just the first, so "FARFROM % % 10" becomes "FARFROM Never
            // Never 10".
            for (size_t at; (at = text.find('%')) != std::string::npos;) text.replace(at, 1, name);
            EXPECT_EQ(Eval(text), want) << text;
        }
    }
}

// Builds two objects with known positions, orientation, ship data and state, then checks each
// object condition just inside and just outside its threshold.
TEST_F(Conditions, ObjectTests) {
    SceneItem *a = MakeObject("A");
    SceneItem *b = MakeObject("B");
    Place(a, 0, 0, 0);
    // B lies at (3000, 4000, 0), 5000 units from A at the origin, which the NEARTO and FARFROM
    // rows test on both sides of 5000.
    Place(b, 3000, 4000, 0);
    a->sim->matrix.m[10] = 1;  // looking along +z
    b->sim->radius = 100;
    // The low bit set here is the one the SN_DEBRIS count relies on later, after B's flags are
    // cleared.
    a->avatar->flags = AvatarFlag::Ship | (1u << 9) | 1u;
    // Value-initialized, so every field not set below is zero.
    ShipInfo info{};
    info.typeCode = 18;  // RING
    info.group = 7;
    info.side = 3;
    info.damage.mask = 0x10;  // a sub-target bit
    // A points at this local record; later B is pointed at the same one, so both then share its
    // type, group and side.
    a->sim->shipInfo = &info;
    // The DAMAGE_LT and DAMAGE_GT rows pin the damage read for A at exactly 20 with the hull at
    // 80: it is below 21, not below 20, above 19 and not above 20.
    a->sim->hull = 80;
    // Makes B the goal of A, which IS_TARGET A B reads as true; B has no goal, so IS_TARGET B A is
    // false.
    a->sim->goal = b;
    // The clock has run down to 0 with a reload value of 40, so the first SHIP_CLOCK reads true
    // and reloads it.
    a->sim->shipClock[0] = 0;
    a->sim->shipClock[1] = 40;
    a->avatar->probed = 1;
    // GROUPCOUNT_LT 7 2 true and 7 1 false mean one object, A, is counted in group 7; the
    // SHIPCOUNT_LT rows likewise count one RING for BLACK and none for ALIEN; NEARTO with range 0
    // reads true even though B is 5000 away.
    const std::pair<const char *, bool> cases[] = {
        {"NEARTO A B 5001", true},
        {"NEARTO A B 5000", false},
        {"NEARTO A B 0", true},
        {"FARFROM A B 5000", true},
        {"FARFROM A B 5001", false},
        {"IS_TARGET A B", true},
        {"IS_TARGET B A", false},
        {"SHIP_TYPE A RING", true},
        {"SHIP_TYPE A TUG", false},
        {"IN_GROUP A 7", true},
        {"GROUPCOUNT_LT 7 2", true},
        {"GROUPCOUNT_LT 7 1", false},
        {"DAMAGE_LT A 21", true},
        {"DAMAGE_LT A 20", false},
        {"DAMAGE_GT A 19", true},
        {"DAMAGE_GT A 20", false},
        {"SYS_OUT A 3", true},
        {"SYS_OUT A 2", false},
        {"SCN_SENSE A SN_STARSHIP SN_BLACK", true},
        {"SCN_SENSE A SN_ALIEN", false},
        {"PROBED A", true},
        {"VALID_SCN B", true},
        {"SHIPCOUNT_LT RING BLACK 1", false},
        {"SHIPCOUNT_LT RING BLACK 2", true},
        {"SHIPCOUNT_LT RING ALIEN 1", true},
        {"LOOKING_AT A B", false},
        {"ATTACKED A", false},
    };
    for (auto &[text, want] : cases) EXPECT_EQ(Eval(text), want) << text;
    // SN_DEBRIS counts only where the sense count reads it.
    b->avatar->flags = 0;
    EXPECT_TRUE(Eval("SCN_SENSE B SN_DEBRIS"));
    EXPECT_TRUE(Eval("SENSECOUNT_LT 2 SN_DEBRIS"));  // only A has bit 0
    // SHIP_CLOCK reloads the clock when it has run down.
    EXPECT_TRUE(Eval("SHIP_CLOCK A"));
    // The reload copied the second clock value, 40, into the first, so the next call reads false
    // while the clock runs again.
    EXPECT_EQ(a->sim->shipClock[0], 40);
    EXPECT_FALSE(Eval("SHIP_CLOCK A"));
    // A looks at B when B lies ahead within range.
    Place(b, 0, 1000, 100000);
    EXPECT_TRUE(Eval("LOOKING_AT A B"));
    Place(b, 0, 1000, 200000);
    EXPECT_FALSE(Eval("LOOKING_AT A B"));
    // With OFF the condition asks that A is not looking at B, so it reads true here, although for
    // an absent object it still reads false.
    EXPECT_TRUE(Eval("LOOKING_AT A B OFF"));
    // The attacker's side, or the attacker given.
    b->sim->shipInfo = &info;
    a->avatar->attacker = b;
    // With only the attacked object named, an attacker from A's own side does not count.
    EXPECT_FALSE(Eval("ATTACKED A"));
    // Naming the attacker matches it whatever its side, but naming A itself does not match.
    EXPECT_TRUE(Eval("ATTACKED A B"));
    EXPECT_FALSE(Eval("ATTACKED A A"));
    // With A's record removed there is no side to compare, and the attack by B reads true.
    a->sim->shipInfo = nullptr;
    EXPECT_TRUE(Eval("ATTACKED A"));
}

TEST_F(Conditions, StateTests) {
    // A countdown of 500 makes TIMER_LT 501 true and TIMER_LT 500 false, so the comparison is
    // strict.
    gWorldSharedState.dunMissionCountdown = 500;
    gWorldSharedState.waypointCount = 2;
    gWorldSharedState.dunCurrentSystem = 4;
    // The options count any nonzero value as on, as PROMPTS_ON false and ARCADE_ON true show for 0
    // and 0xFF.
    gCoreState.options.optPrompts = 0;
    gCoreState.options.optArcade = 0xFF;
    // EQUAL 2 2.0 being true shows that an integer and a decimal compare by value.
    const std::pair<const char *, bool> cases[] = {
        {"TIMER_OUT", false}, {"TIMER_LT 501", true},   {"TIMER_LT 500", false}, {"WAYPTCOUNT_EQ 2", true},
        {"INSYSTEM 4", true}, {"INSYSTEM 5", false},    {"PROMPTS_ON", false},   {"ARCADE_ON", true},
        {"HARDWARE", false},  {"EQUAL 2 2.0", true},    {"GT 3 2", true},        {"GT 2 3", false},
        {"REMLINK", false},   {"NOSHIPS NAVY 0", true}, {"AUTOPILOT -1", true},
    };
    for (auto &[text, want] : cases) EXPECT_EQ(Eval(text), want) << text;
    // A countdown of zero is what TIMER_OUT reads as true.
    gWorldSharedState.dunMissionCountdown = 0;
    EXPECT_TRUE(Eval("TIMER_OUT"));
    // The system is set back to 0 so the following tests start from it.
    gWorldSharedState.dunCurrentSystem = 0;
}

TEST_F(Conditions, WatchesAreStaggeredAndRefire) {
    // The main loop waits every frame; OnA sets A back to 0 after counting, so it can fire again
    // only once A is set once more, while OnB adds 100 to X.
    ScriptToken *pc = Compile(
        "ADD A 0\n"                       // 1
        "ADD B 0\n"                       // 2
        "CALL_WHEN OnA EQUAL A 1\n"       // 3
        "CALL_ONCE_WHEN OnB EQUAL B 1\n"  // 4
        "Idle:\n"                         // 5
        "WAIT\n"                          // 6
        "BRA Idle\n"                      // 7
        "OnA:\n"                          // 8
        "ADD X 1\n"                       // 9
        "SET A 0\n"                       // 10
        "RETURN\n"                        // 11
        "OnB:\n"                          // 12
        "ADD X 100\n"                     // 13
        "RETURN\n");                      // 14
    // One step runs the setup as far as the WAIT, registering both watches.
    ScriptProcessor(&pc, 1);
    ASSERT_EQ(gScriptInterpState.callWhenCount, 2);
    // The two watches start with different phases, so their checks do not come due in the same
    // frame.
    EXPECT_EQ(gScriptInterpState.callWhen[0].phase, 100);
    EXPECT_EQ(gScriptInterpState.callWhen[1].phase, 75);
    // B's watch is armed and marked Once, which keeps it from firing a second time.
    EXPECT_EQ(gScriptInterpState.callWhen[1].flags, WatchFlag::Armed | WatchFlag::Once);
    // Both conditions become true before any frame runs.
    ScriptSetSymbolInt(Sym("A"), 1);
    ScriptSetSymbolInt(Sym("B"), 1);
    // A's watch is due after 6 frames, B's after 8: they fall in different
    // frames.
    Trace trace = Frames(pc, 12);
    // X turns 1 in the sixth frame, when OnA runs, and 101 in the ninth, when OnB adds 100.
    EXPECT_EQ(trace, (Trace{"6 X=0", "6 X=0", "6 X=0", "6 X=0", "6 X=0", "6 X=1", "6 X=1", "6 X=1", "6 X=101",
                            "6 X=101", "6 X=101", "6 X=101"}));
    // A fires again each time it is found true; B never again.
    ScriptSetSymbolInt(Sym("A"), 1);
    ScriptSetSymbolInt(Sym("B"), 1);
    trace = Frames(pc, 16);
    EXPECT_EQ(trace.back(), "6 X=102");
    EXPECT_FALSE(gScriptInterpState.callWhen[1].flags & WatchFlag::Armed);
}

TEST_F(Conditions, NegatedWatchAndTheLimit) {
    // CALL_WHEN_NOT calls its routine while the condition is false: with A at 1 nothing fires in
    // 10 frames.
    ScriptToken *pc = Compile("ADD A 1\nCALL_WHEN_NOT OnA EQUAL A 1\nIdle:\nWAIT\nBRA Idle\nOnA:\nADD X 1\nRETURN\n");
    Frames(pc, 10);
    EXPECT_EQ(Var("X"), 0);
    ScriptSetSymbolInt(Sym("A"), 0);
    Frames(pc, 20);
    // Only one firing at least is required, since the watch can come due more than once in 20
    // frames.
    EXPECT_GE(Var("X"), 1);
    std::string many;
    // Each line registers one watch, kCallWhenCount in all.
    for (int i = 0; i < kCallWhenCount; ++i) many += "CALL_WHEN OnA NEVER\n";
    // Registering that many is refused with a fatal error on one of these lines.
    EXPECT_EQ(FatalText([&] { Start(many); }),
              "test.scr(24) : CALL_WHEN OnA NEVER \n Unacceptable number of CALL_WHENs");
}

// Arrival and load routines run under an auto group counter of their own, starting at 1000 and
// counting up, and the value in use before is restored once the routine returns.
TEST_F(Conditions, ArrivalAndLoadRoutinesTakeAFreshGroup) {
    MakeObject("Player");
    // The player ship is taken from the symbol just made and is cleared again at the end of the
    // test.
    gWorldObjectsState.dunPlayerShip = ScriptSymbolObject(Sym("Player"));
    // STARSYSTEM_3 is entered on arrival in system 3 and Load2 for load number 2, as the steps
    // below show.
    ScriptToken *pc =
        Compile("Idle:\nWAIT\nBRA Idle\nSTARSYSTEM_3:\nADD X 1\nWAIT\nRETURN\nLoad2:\nADD Y 1\nWAIT\nRETURN\n");
    // The first step only reaches the main WAIT.
    ScriptProcessor(&pc, 1);
    // A group value the routine must not use, and which must come back afterwards.
    gScriptInterpState.autoGroup = 5;
    gWorldSharedState.dunCurrentSystem = 3;
    gWorldSharedState.systemArrivalPending = 1;
    // With system 3 set and the arrival pending, this step enters STARSYSTEM_3 and stops at its
    // WAIT.
    ScriptProcessor(&pc, 1);
    EXPECT_EQ(Var("X"), 1);
    EXPECT_EQ(gScriptInterpState.autoGroup, 1000);  // fresh
    ScriptProcessor(&pc, 1);                        // back from the routine
    EXPECT_EQ(gScriptInterpState.autoGroup, 5);
    gWorldSharedState.systemArrivalPending = 1;  // the same system again: no routine
    ScriptProcessor(&pc, 1);
    EXPECT_EQ(Var("X"), 1);
    // A load request for number 2 runs Load2, which takes the next fresh group, 1001, one past the
    // arrival's.
    gScriptInterpState.loadPending = 1;
    gScriptInterpState.loadNumber = 2;
    ScriptProcessor(&pc, 1);
    EXPECT_EQ(Var("Y"), 1);
    EXPECT_EQ(gScriptInterpState.autoGroup, 1001);
    // Cleared so later tests start without a player ship and in system 0.
    gWorldObjectsState.dunPlayerShip = nullptr;
    gWorldSharedState.dunCurrentSystem = 0;
}

// A briefing asked for in the turn a star system is reached: the arrival's
// routine runs first and returns into the briefing, which returns to the
// main script; no frame is left behind.
TEST_F(Conditions, ABriefingAndAnArrivalInOneTurnRunInTurn) {
    MakeObject("Player");
    gWorldObjectsState.dunPlayerShip = ScriptSymbolObject(Sym("Player"));
    // The main loop counts I, the arrival routine counts X, and the routine after BRF_DECLARE
    // counts B.
    ScriptToken *pc = Compile(
        "Idle:\nADD I 1\nWAIT\nBRA Idle\n"
        "STARSYSTEM_3:\nADD X 1\nRETURN\n"
        "BRF_DECLARE\nADD B 1\nRETURN\n");
    ScriptProcessor(&pc, 1);
    gWorldSharedState.dunCurrentSystem = 3;
    gWorldSharedState.systemArrivalPending = 1;
    // Briefing 0 is requested in the same turn as the arrival.
    gScriptInterpState.briefingNumber = 0;
    gScriptInterpState.briefingRequest = 1;
    ScriptProcessor(&pc, 1);
    EXPECT_EQ(Var("X"), 1);
    EXPECT_EQ(Var("B"), 1);
    EXPECT_EQ(Var("I"), 2);  // back in the main script, held at its WAIT
    EXPECT_EQ(gScriptInterpState.scriptStackDepth, -1);
    // The briefing is still marked open after its routine returned, so the test closes it itself.
    EXPECT_EQ(gScriptInterpState.briefingOpen, 1);
    gScriptInterpState.briefingOpen = 0;
    gWorldObjectsState.dunPlayerShip = nullptr;
    gWorldSharedState.dunCurrentSystem = 0;
}

}  // namespace
