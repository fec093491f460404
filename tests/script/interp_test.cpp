// The interpreter: golden traces of small scripts run one turn per frame,
// the operand readers and the stack's fatal ends.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

#include "RES/util.h"
#include "core/core_state.h"
#include "core/counter.h"
#include "os/input/events.h"
#include "script/mission/mission.h"
#include "script/script_state.h"
#include "script_fixture.h"
#include "world/objroutines.h"
#include "world/records.h"
#include "world/shared_state.h"

using namespace scripttest;
using Trace = std::vector<std::string>;

namespace {

class Interp : public ScriptTest {};

TEST_F(Interp, CallsAndReturns) {
    ScriptToken *pc = Compile(
        "CALL Sub\n"    // 1
        "ADD X 1\n"     // 2
        "WAIT\n"        // 3
        "BRA Done\n"    // 4
        "Sub:\n"        // 5
        "ADD X 10\n"    // 6
        "WAIT\n"        // 7
        "RETURN\n"      // 8
        "Done:\n"       // 9
        "WAIT\n"        // 10
        "BRA Done\n");  // 11
    EXPECT_EQ(Frames(pc, 4), (Trace{"7 X=10", "3 X=11", "10 X=11", "10 X=11"}));
    EXPECT_EQ(gScriptInterpState.scriptStackDepth, -1);
}

TEST_F(Interp, BranchesOnNumbersAndObjects) {
    SceneItem *a = MakeObject("ShipA");
    MakeObject("ShipB");
    ScriptToken *pc = Start(
        "ADD N 3\n"
        "BEQ L1 N 3\n"
        "ADD X 100\n"
        "L1:\n"
        "BNE L2 N 3.0\n"
        "ADD X 1\n"
        "L2:\n"
        "BEQ L3 ShipA ShipB\n"
        "ADD X 10\n"
        "L3:\n"
        "BNE L4 ShipA ShipB\n"
        "ADD X 1000\n"
        "L4:\n"
        "BEQ L5 N ShipA\n"  // a number and an object are never equal
        "ADD X 20000\n"
        "L5:\n"
        "END\n");
    EXPECT_EQ(pc->code, Sc::End);
    EXPECT_EQ(Var("X"), 1 + 10 + 20000);
    // An object compares by identity.
    ScriptSetSymbolObject(Sym("ShipB"), a);
    Start("BEQ Same ShipA ShipB\nSET Y 0\nEND\nSame:\nSET Y 1\n");
    EXPECT_EQ(Var("Y"), 1);
}

TEST_F(Interp, BlocksIfElseAndWhile) {
    struct Case {
        const char *text;
        int x;
    };
    const Case cases[] = {
        {"IF ALWAYS {\nADD X 1\n}\nELSE {\nADD X 10\n}\n", 1},
        {"IF NEVER {\nADD X 1\n}\nELSE {\nADD X 10\n}\n", 10},
        {"IF NEVER {\nADD X 1\n}\nADD X 100\n", 100},
        {"IF ALWAYS {\n IF NEVER {\n ADD X 1\n }\n ADD X 2\n}\nELSE {\nADD X 10\n}\n", 2},
        {"{\nADD X 1\n} WHILE NEVER\n", 1},
        {"SET N 4\n{\nADD X 1\nSUB N 1\n} WHILE GT N 0\n", 4},
    };
    for (const Case &c : cases) {
        ResetScriptForMission();
        ScriptToken *pc = Start(c.text);
        EXPECT_EQ(pc ? pc->code : 0u, Sc::End) << c.text;
        EXPECT_EQ(Var("X"), c.x) << c.text;
    }
    EXPECT_EQ(FatalText([] { Start("IF NEVER\nWAIT\n"); }),
              "test.scr(1) : IF NEVER \n IF statement not followed by '{' .");
    EXPECT_EQ(FatalText([] { Start("IF ALWAYS {\n}\nELSE WAIT\n"); }),
              "test.scr(3) : ELSE WAIT \n ELSE statement not followed by '{' .");
    EXPECT_EQ(FatalText([] { Start("ADD X 1 WHILE ALWAYS\n"); }),
              "test.scr(1) : ADD X 1 WHILE ALWAYS \n WHILE Statement not preceded by '}'.");
}

TEST_F(Interp, CountedLoops) {
    Start("SET N 3\nLoop:\nADD X 1\nDECBNE N Loop\nSET M 2\nDown:\nADD Y 1\nDECBEQ M Out\nBRA Down\nOut:\n");
    EXPECT_EQ(Var("X"), 3);
    EXPECT_EQ(Var("N"), 0);
    EXPECT_EQ(Var("Y"), 2);
}

// A looping turn is cut by the game's own clock once a second has passed,
// not by a count of statements: with statements that take 50 microseconds
// each, the turn runs about twenty thousand of them and ends just past its
// second (a busy machine may take the processor away now and then: the
// turn still ends at the first reading past it).
TEST_F(Interp, ALoopingTurnEndsAfterASecondOfTheGamesClock) {
    // NEVER (the last condition) is an operand only: as a statement it is
    // free for a slow one.
    constexpr uint32_t kNever = Sc::LastTest;
    const ScriptStatement saved = gScriptInterpState.scriptStatements[kNever];
    static int slowRuns;
    slowRuns = 0;
    gScriptInterpState.scriptStatements[kNever] = [](ScriptRun &) {
        ++slowRuns;
        const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(50);
        while (std::chrono::steady_clock::now() < end) {
        }
    };
    ScriptToken *pc = Compile("Spin:\nNEVER\nBRA Spin\n");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ScriptProcessor(&pc, 1), ScriptStatus::Yield);
    const auto took = std::chrono::steady_clock::now() - start;
    gScriptInterpState.scriptStatements[kNever] = saved;
    EXPECT_GE(took, std::chrono::seconds(1));
    EXPECT_LT(took, std::chrono::seconds(3));
    EXPECT_GT(slowRuns, 1000);
    EXPECT_LE(slowRuns, 21000);
}

// A turn that ends at its WAIT is never cut by the clock, however slow its
// statements run (a busy machine, a sanitizer build): the mission then plays
// the same whatever the machine. Here 110 statements of 50 microseconds each
// take 5.5 ms, more than a frame.
TEST_F(Interp, ASlowTurnThatReachesItsWaitIsNotCut) {
    std::remove("debug.txt");
    constexpr uint32_t kNever = Sc::LastTest;
    const ScriptStatement saved = gScriptInterpState.scriptStatements[kNever];
    gScriptInterpState.scriptStatements[kNever] = [](ScriptRun &) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(50);
        while (std::chrono::steady_clock::now() < end) {
        }
    };
    std::string text = "Again:\n";
    for (int i = 0; i < 110; ++i) text += "NEVER\n";
    text += "ADD Done 1\nWAIT\nBRA Again\n";
    ScriptToken *pc = Compile(text);
    for (int turn = 1; turn <= 2; ++turn) {
        EXPECT_EQ(ScriptProcessor(&pc, 1), ScriptStatus::Yield);
        EXPECT_EQ(Var("Done"), turn);
    }
    gScriptInterpState.scriptStatements[kNever] = saved;
    std::stringstream log;
    log << std::ifstream("debug.txt", std::ios::binary).rdbuf();
    EXPECT_EQ(log.str().find("without a WAIT"), std::string::npos) << log.str();
}

// Statements of a chosen cost on a clock of their own: NEVER, an operand
// only, runs as a statement that moves the game's counter (a millionth of
// a second a tick) on by its cost, so that a turn's time is the sum of what
// its statements cost, whatever the machine.
class CostlyStatements : public Interp {
protected:
    static constexpr uint32_t kCostly = Sc::LastTest;
    static inline uint64_t ticks = 0, cost = 0;
    static inline int runs = 0, readings = 0;
    static inline std::function<void()> onRun;
    ScriptStatement saved = nullptr;
    void SetUp() override {
        Interp::SetUp();
        ticks = cost = 0;
        runs = readings = 0;
        onRun = nullptr;
        SetFrameCounter(
            [] {
                ++readings;
                return ticks;
            },
            1000000);
        saved = gScriptInterpState.scriptStatements[kCostly];
        gScriptInterpState.scriptStatements[kCostly] = [](ScriptRun &) {
            ++runs;
            ticks += cost;
            if (onRun) onRun();
        };
    }
    void TearDown() override {
        gScriptInterpState.scriptStatements[kCostly] = saved;
        SetFrameCounter(nullptr, 0);
        onRun = nullptr;
        // The programs a later test starts end on SIGTERM as they should.
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGINT, SIG_DFL);
        Interp::TearDown();
    }
};

// A looping turn is held to a second however much each statement costs,
// counted from its start in a frame's turn (the one that runs events) and
// from its loop's first round in a start-up's run. The statement that
// passes the second is the turn's last, and the next turn goes on from
// there. The clock is read once in a stride of cheap statements, not after
// each.
TEST_F(CostlyStatements, ALoopingTurnIsHeldToASecondWhateverItsStatementsCost) {
    const struct {
        int runEvents;
        uint64_t cost;  // microseconds
        int perTurn;
    } cases[] = {
        {1, 100, 10000}, {1, 3000, 334},  {1, 10000, 100}, {1, 500000, 2},
        {1, 5000000, 1}, {0, 1000, 1000}, {0, 400000, 3},  {0, 5000000, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "run events " << c.runEvents << ", " << c.cost << " us a statement");
        ResetScriptForMission();
        cost = c.cost;
        ScriptToken *pc = Compile("Spin:\nNEVER\nBRA Spin\n");
        for (int turn = 0; turn < 3; ++turn) {
            const int before = runs, readBefore = readings;
            const uint64_t started = ticks;
            EXPECT_EQ(ScriptProcessor(&pc, c.runEvents), ScriptStatus::Yield);
            EXPECT_EQ(runs - before, c.perTurn) << "turn " << turn;
            EXPECT_LT(ticks - started, 1000000u + c.cost) << "turn " << turn;
            if (c.perTurn >= 250) {
                EXPECT_LT(readings - readBefore, c.perTurn / 4) << "turn " << turn;
            }
        }
    }
}

// A loop that ends by itself within its second runs whole in its turn,
// however much its statements cost: forty checkpoints saved in a row (a few
// milliseconds each) or forty rounds of 20 ms reach the WAIT after them in
// one turn. One that would take two seconds is cut after its first.
TEST_F(CostlyStatements, ALoopThatEndsWithinASecondRunsWholeInItsTurn) {
    const struct {
        int rounds;
        uint64_t cost;
        int firstTurn, done;
    } cases[] = {{40, 3700, 40, 1}, {40, 20000, 40, 1}, {1000, 2000, 500, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rounds << " rounds of " << c.cost << " us");
        ResetScriptForMission();
        runs = 0;
        cost = c.cost;
        ScriptToken *pc =
            Compile("WAIT\nSET N " + std::to_string(c.rounds) + "\nRound:\nNEVER\nDECBNE N Round\nSET Done 1\nWAIT\n");
        EXPECT_EQ(ScriptProcessor(&pc, 1), ScriptStatus::Yield);
        EXPECT_EQ(ScriptProcessor(&pc, 1), ScriptStatus::Yield);
        EXPECT_EQ(runs, c.firstTurn);
        EXPECT_EQ(Var("Done"), c.done);
    }
}

// A loop with no WAIT in its path ends its turn after its second and goes on
// from there next turn; the first cut is logged once with its line, until
// the next mission.
TEST_F(CostlyStatements, ALoopWithoutAWaitEndsItsTurn) {
    std::remove("debug.txt");
    cost = 10000;
    ScriptToken *pc = Compile(
        "ADD X 1\n"     // 1
        "Spin:\n"       // 2
        "ADD Y 1\n"     // 3
        "NEVER\n"       // 4
        "BRA Spin\n");  // 5
    for (int turn = 1; turn <= 3; ++turn) {
        EXPECT_EQ(ScriptProcessor(&pc, 1), ScriptStatus::Yield);
        EXPECT_EQ(Var("Y"), 100 * turn);
    }
    EXPECT_EQ(Var("X"), 1);
    std::ifstream in("debug.txt", std::ios::binary);
    std::stringstream log;
    log << in.rdbuf();
    const std::string text = log.str(), mark = "without a WAIT: test.scr(4)";
    ASSERT_NE(text.find(mark), std::string::npos) << text;
    EXPECT_EQ(text.find(mark, text.find(mark) + 1), std::string::npos) << text;
    ResetScriptRunState();
    ScriptProcessor(&pc, 1);
    log.str("");
    std::ifstream again("debug.txt", std::ios::binary);
    log << again.rdbuf();
    const std::string after = log.str();
    EXPECT_NE(after.find(mark, after.find(mark) + 1), std::string::npos) << after;
}

// A clock that stands still (a test's, which moves only between frames)
// cannot time a loop: the turn ends after a long run of it instead, and the
// game's frames go on.
TEST_F(CostlyStatements, ALoopOnAClockThatStandsStillStillEndsItsTurn) {
    cost = 0;
    ScriptToken *pc = Compile("Spin:\nNEVER\nBRA Spin\n");
    for (int turn = 1; turn <= 2; ++turn) {
        EXPECT_EQ(ScriptProcessor(&pc, 1), ScriptStatus::Yield);
        EXPECT_GT(runs, 0);
    }
    EXPECT_EQ(ticks, 0u);
}

// A turn that runs no statement twice ends where its script ends it however
// long it takes: a start-up that loads for minutes, a frame's turn of 300
// costly statements between two WAITs, or one that calls one costly routine
// from many places.
TEST_F(CostlyStatements, ATurnThatRunsNoStatementTwiceIsNeverCutByTime) {
    cost = 1000000;
    std::string start;
    for (int i = 0; i < 300; ++i) start += "NEVER\n";
    start += "SET Done 1\nWAIT\n";
    Start(start);
    EXPECT_EQ(runs, 300);
    EXPECT_EQ(Var("Done"), 1);
    // A frame's turn, after the WAIT that ends the one before.
    std::string straight = "WAIT\n";
    for (int i = 0; i < 300; ++i) straight += "NEVER\n";
    straight += "SET Done 3\nWAIT\n";
    std::string calls = "WAIT\n";
    for (int i = 0; i < 20; ++i) calls += "CALL Costly\n";
    calls += "SET Done 2\nWAIT\nCostly:\nNEVER\nNEVER\nRETURN\n";
    const struct {
        const std::string &script;
        uint64_t cost;
        int runs, done;
    } frames[] = {{straight, 10000, 300, 3}, {calls, 100000, 40, 2}};
    for (const auto &f : frames) {
        ResetScriptForMission();
        runs = 0;
        cost = f.cost;
        ScriptToken *pc = Compile(f.script);
        EXPECT_EQ(ScriptProcessor(&pc, 1), ScriptStatus::Yield);
        EXPECT_EQ(ScriptProcessor(&pc, 1), ScriptStatus::Yield);
        EXPECT_EQ(runs, f.runs);
        EXPECT_EQ(Var("Done"), f.done);
    }
}

// A start-up's second is its loop's, from the loop's first round: the
// loading before it (here a second and a half of it) does not cut a short
// loop after it, and a long one is still held to a second.
TEST_F(CostlyStatements, AStartUpLoopHasItsSecondAfterTheLoading) {
    const struct { int rounds, loopRuns, done; } cases[] = {{100, 100, 1}, {190, 190, 1}, {1000, 200, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rounds << " rounds");
        ResetScriptForMission();
        runs = 0;
        cost = 5000;
        std::string start;
        for (int i = 0; i < 300; ++i) start += "NEVER\n";
        start += "SET N " + std::to_string(c.rounds) + "\nRound:\nNEVER\nDECBNE N Round\nSET Done 1\nWAIT\n";
        const uint64_t loaded = ticks + 300 * cost;
        Start(start);
        EXPECT_EQ(runs - 300, c.loopRuns);
        EXPECT_EQ(Var("Done"), c.done);
        EXPECT_LT(ticks - loaded, 1000000u + cost);
    }
}

// A SIGTERM or SIGINT, or the game's own end, stops any run between two
// statements, a start-up's loop as much as a frame's turn: the game can then
// end at once.
TEST_F(CostlyStatements, ARequestToEndTheGameStopsTheRunAtOnce) {
    static uint8_t quit;
    static const ScriptHostFlags kFlags = [] {
        ScriptHostFlags flags{};
        flags.quit = &quit;
        return flags;
    }();
    ScriptSetHostFlags(&kFlags);
    osInstallQuitSignals();
    const struct {
        const char *name;
        void (*request)();
    } requests[] = {
        {"SIGTERM", [] { std::raise(SIGTERM); }},
        {"SIGINT", [] { std::raise(SIGINT); }},
        {"the game's end", [] { quit = 1; }},
    };
    for (const auto &r : requests) {
        for (int runEvents = 0; runEvents < 2; ++runEvents) {
            SCOPED_TRACE(testing::Message() << r.name << ", run events " << runEvents);
            ResetScriptForMission();
            quit = 0;
            runs = 0;
            cost = 1;
            static void (*request)();
            request = r.request;
            onRun = [] {
                if (runs == 3) request();
            };
            ScriptToken *pc = Compile("Spin:\nNEVER\nBRA Spin\n");
            ScriptProcessor(&pc, runEvents);
            EXPECT_EQ(runs, 3);
            osFlushMessages();
        }
    }
    quit = 0;
}

// A misspelt statement is named once per place in each compilation of its
// script, however many places the script has and however often a loop
// passes them; the next mission's script is told afresh.
TEST_F(Interp, AMisspeltStatementIsNamedOncePerPlace) {
    std::string text = "Again:\n";
    for (int i = 0; i < 70; ++i) text += "PLAYR" + std::to_string(i) + " 1\n";
    text += "WAIT\nBRA Again\n";
    for (int mission = 0; mission < 2; ++mission) {
        ResetScriptForMission();
        std::remove("debug.txt");
        ScriptToken *pc = Compile(text);
        for (int turn = 0; turn < 3; ++turn) EXPECT_EQ(ScriptProcessor(&pc, 1), ScriptStatus::Yield);
        std::stringstream log;
        log << std::ifstream("debug.txt", std::ios::binary).rdbuf();
        const std::string logged = log.str();
        for (int i = 0; i < 70; ++i) {
            const std::string mark = "Unknown statement PLAYR" + std::to_string(i) + " (skipped)";
            const size_t first = logged.find(mark);
            EXPECT_NE(first, std::string::npos) << mission << " " << mark;
            EXPECT_EQ(logged.find(mark, first + 1), std::string::npos) << mission << " " << mark;
        }
    }
}

TEST_F(Interp, CallOnceIsTakenOnceAndKeepsTheStreamAligned) {
    ScriptToken *pc = Compile(
        "Loop:\n"                    // 1
        "CALL_ONCE_IF Sub ALWAYS\n"  // 2: six words, not a multiple of four
        "CALL_ONCE Sub\n"            // 3
        "WAIT\n"                     // 4
        "BRA Loop\n"                 // 5
        "Sub:\n"                     // 6
        "ADD X 1\n"                  // 7
        "RETURN\n");                 // 8
    EXPECT_EQ(Frames(pc, 3), (Trace{"4 X=2", "4 X=2", "4 X=2"}));
    // The line markers survive: an error after the rewritten lines still names
    // its line.
    uint32_t s = ScriptTokenIndex(Compile("CALL_ONCE Sub2\nSET X Nobody\nSub2:\nRETURN\n"));
    ScriptToken *p2 = ScriptTokenAt(s);
    EXPECT_EQ(FatalText([&] { ScriptProcessor(&p2, 0); }), "test.scr(2) : SET X Nobody \n Bad SYMBOL Reference");
    for (uint32_t i = s; i < s + 2; ++i) EXPECT_EQ(gScriptCompilerState.scriptTokens[i].code, Sc::Begin);
    EXPECT_EQ(gScriptCompilerState.scriptTokens[s + 2].code, Sc::Do);
}

TEST_F(Interp, WaitTimeCountsOnlyUnheldTimeAndEndsOnSkip) {
    // 300 units at 10 a frame, held by the freeze for 10 frames: 40 frames.
    ScriptToken *pc = Compile("WAIT_TIME 300\nSET X 1\nWAIT\n");
    int frames = 0;
    while (Var("X") != 1 && frames < 100) {
        gCoreState.frame.dunFrozen = frames >= 5 && frames < 15;
        ScriptProcessor(&pc, 1);
        ++frames;
    }
    EXPECT_EQ(frames, 41);  // the arming turn, then 30 + 10 turns
    // The skip flag ends it at once.
    pc = Compile("WAIT_TIME 1000\nSET Y 1\nWAIT\n");
    ScriptProcessor(&pc, 1);
    gScriptInterpState.scriptSkip = 1;
    ScriptProcessor(&pc, 1);
    EXPECT_EQ(Var("Y"), 1);
    EXPECT_EQ(gScriptInterpState.scriptWaitTimer, 0);
    // A wait of no time yields once and goes on.
    pc = Compile("WAIT_TIME 0\nSET Z 1\nWAIT\n");
    EXPECT_EQ(Frames(pc, 2, "Z"), (Trace{"1 Z=0", "3 Z=1"}));
}

TEST_F(Interp, WaitsHoldWhileAHoldFlagIsSet) {
    uint8_t docViewer = 1;
    ScriptHostFlags host{};
    host.docViewer = &docViewer;
    ScriptSetHostFlags(&host);
    ScriptToken *pc = Compile("WAIT\nSET X 1\nWAIT_UNTIL EQUAL Y 1\nSET X 2\nWAIT\n");
    EXPECT_EQ(Frames(pc, 2), (Trace{"1 X=0", "1 X=0"}));
    docViewer = 0;
    EXPECT_EQ(Frames(pc, 1), (Trace{"1 X=0"}));
    // WAIT_UNTIL is held by the freeze alone.
    docViewer = 1;
    EXPECT_EQ(Frames(pc, 1), (Trace{"3 X=1"}));
    Sym("Y")->kind = SymKind::Var;
    ScriptSetSymbolInt(Sym("Y"), 1);
    gCoreState.frame.dunFrozen = 1;
    EXPECT_EQ(Frames(pc, 1), (Trace{"3 X=1"}));
    gCoreState.frame.dunFrozen = 0;
    EXPECT_EQ(Frames(pc, 1), (Trace{"5 X=2"}));
}

TEST_F(Interp, AnEventRoutineInterruptsAWaitThatThenGoesOn) {
    ScriptToken *pc = Compile(
        "ADD Flag 0\n"                    // 1
        "CALL_WHEN Alarm EQUAL Flag 1\n"  // 2
        "WAIT_TIME 100\n"                 // 3
        "SET X 1\n"                       // 4
        "Idle:\n"                         // 5
        "WAIT\n"                          // 6
        "BRA Idle\n"                      // 7
        "Alarm:\n"                        // 8
        "ADD Y 1\n"                       // 9
        "SET Flag 0\n"                    // 10
        "WAIT\n"                          // 11
        "RETURN\n");                      // 12
    std::vector<std::string> trace = Frames(pc, 13, "Y", [](int f) {
        if (f == 2) ScriptSetSymbolInt(FindScriptSymbol("Flag"), 1);
    });
    // The watch is first tested in the sixth frame after it was set up
    // (phase 100 + 60 > 150), with 50 units of the wait left; its routine
    // waits a turn; then the wait goes on with what it had left.
    EXPECT_EQ(trace, (Trace{"3 Y=0", "3 Y=0", "3 Y=0", "3 Y=0", "3 Y=0", "3 Y=0", "11 Y=1", "3 Y=1", "3 Y=1", "3 Y=1",
                            "3 Y=1", "6 Y=1", "6 Y=1"}));
    EXPECT_EQ(Var("X"), 1);
}

TEST_F(Interp, StackLimitsAreFatal) {
    std::string ten, eleven;
    for (int i = 0; i < 10; ++i) ten += "CALL L" + std::to_string(i) + "\nL" + std::to_string(i) + ":\n";
    ten += "SET X 1\n";
    Start(ten);
    EXPECT_EQ(Var("X"), 1);
    EXPECT_EQ(gScriptInterpState.scriptStackDepth, 9);  // ten frames held
    ResetScriptForMission();
    for (int i = 0; i < 11; ++i) eleven += "CALL M" + std::to_string(i) + "\nM" + std::to_string(i) + ":\n";
    std::string text = FatalText([&] { Start(eleven); });
    EXPECT_NE(text.find("Overflow of subroutine stack."), std::string::npos) << text;
    EXPECT_EQ(gScriptInterpState.scriptRunStatus, ScriptStatus::Stack);
    ResetScriptForMission();
    text = FatalText([] { Start("RETURN\n"); });
    EXPECT_EQ(text, "test.scr(1) : RETURN \n Underflow of subroutine stack.");
}

TEST_F(Interp, OperandReaders) {
    MakeObject("Ship");
    Start("SET A KEY_ESC\nSET B 2.9\nSET C -2.9\nSET D SCORE\nSET E Ship\n");
    EXPECT_EQ(Var("A"), 1);
    EXPECT_EQ(Var("B"), 2);
    EXPECT_EQ(Var("C"), -2);
    EXPECT_EQ(Var("D"), 0);
    EXPECT_NE(Var("E"), 0);  // an object reads as a number that is not 0
    EXPECT_EQ(FatalText([] { Start("SET X FirstSeenHere\n"); }),
              "test.scr(1) : SET X FirstSeenHere \n Bad SYMBOL Reference");
    EXPECT_EQ(FatalText([] { Start("BRA NeverDefined\n"); }),
              "test.scr(1) : BRA NeverDefined \n Bad LABEL Reference: no script has the label NeverDefined");
    EXPECT_EQ(FatalText([] { Start("SET 5 5\n"); }),
              "test.scr(1) : SET 5 5 \n SYMBOL reference needed in this context");
    // A name first read with the must-exist bit is logged as a probable typo.
    Start("NEXT_SCN Typo\n");
    EXPECT_EQ(Sym("Typo")->kind, SymKind::SceneItem);
}

// A label no script defines reads as address 0: a branch or call that is
// not taken runs on, as a mission's optional routine is called only when it
// was compiled (CALL_IF LoadExtra EQUAL EXTRALOAD 1); one that is taken
// jumps to address 0, which ends the program naming the label.
TEST_F(Interp, ALabelNoScriptDefinesFailsOnlyWhenTaken) {
    const struct {
        const char *untaken, *taken;
    } cases[] = {
        {"CALL_IF LoadExtra EQUAL Extra 1", "CALL_IF LoadExtra EQUAL Extra 0"},
        {"CALL_IF_NOT Nowhere ALWAYS", "CALL_IF_NOT Nowhere NEVER"},
        {"CALL_ONCE_IF Nowhere NEVER", "CALL_ONCE_IF Nowhere ALWAYS"},
        {"CALL_ONCE_IF_NOT Nowhere ALWAYS", "CALL_ONCE_IF_NOT Nowhere NEVER"},
        {"BRA_IF Nowhere NEVER", "BRA_IF Nowhere ALWAYS"},
        {"BRA_IF_NOT Nowhere ALWAYS", "BRA_IF_NOT Nowhere NEVER"},
        {"BEQ Nowhere 1 2", "BEQ Nowhere 2 2"},
        {"BNE Nowhere 2 2", "BNE Nowhere 1 2"},
        {"SET N 2\nDECBEQ N Nowhere", "SET N 1\nDECBEQ N Nowhere"},
        {"SET N 1\nDECBNE N Nowhere", "SET N 2\nDECBNE N Nowhere"},
    };
    for (const auto &c : cases) {
        ResetScriptForMission();
        ScriptToken *pc = Start("VAR Extra\n" + std::string(c.untaken) + "\nSET After 1\nEND\n");
        EXPECT_EQ(pc ? pc->code : 0u, Sc::End) << c.untaken;
        EXPECT_EQ(Var("After"), 1) << c.untaken;
        ResetScriptForMission();
        const std::string text = FatalText([&] { Start("VAR Extra\n" + std::string(c.taken) + "\nSET After 1\n"); });
        const std::string label = std::strstr(c.taken, "LoadExtra") ? "LoadExtra" : "Nowhere";
        EXPECT_NE(text.find("Bad LABEL Reference: no script has the label " + label), std::string::npos)
            << c.taken << "\n"
            << text;
        EXPECT_EQ(gScriptInterpState.scriptRunStatus, ScriptStatus::BadLabel) << c.taken;
        EXPECT_NE(Var("After"), 1) << c.taken;
    }
    // Said at the line that takes it, and a label defined later in the
    // scripts is found when the branch is taken.
    ResetScriptForMission();
    EXPECT_EQ(FatalText([] { Start("SET X 1\nCALL_IF Nowhere ALWAYS\n"); }),
              "test.scr(2) : CALL_IF Nowhere ALWAYS \n Bad LABEL Reference: no script has the label Nowhere");
    ResetScriptForMission();
    ScriptToken *pc = Compile("WAIT\nCALL Later\nWAIT\n");
    Compile("Later:\nSET X 7\nRETURN\n", "later.scr");
    ScriptProcessor(&pc, 1);
    ScriptProcessor(&pc, 1);
    EXPECT_EQ(Var("X"), 7);
}

TEST_F(Interp, PlacementModeComesBackOnReturn) {
    gScriptInterpState.placementMode = 0xFF;
    ScriptToken *pc = Compile("CALL Sub\nWAIT\nSub:\nWAIT\nRETURN\n");
    ScriptProcessor(&pc, 1);
    gScriptInterpState.placementMode = 0;  // the routine's own mode
    ScriptProcessor(&pc, 1);
    EXPECT_EQ(gScriptInterpState.placementMode, 0xFF);
}

TEST_F(Interp, NamedRoutinesRunWithAPrivatePc) {
    SceneItem *ship = MakeObject(nullptr);
    Compile("STOCKDIALOGUE_2:\nADD X 1\nRETURN\nDIALOGUESHIP\n");
    ScriptToken *main = Compile("CALL Sub\nSub:\nWAIT\nRETURN\n");
    ScriptProcessor(&main, 1);
    int16_t depth = gScriptInterpState.scriptStackDepth;
    gScriptMissionState.dunStockDialogueShip = ship;
    gScriptMissionState.dunStockDialogueNumber = 2;
    dunRunStockDialogue(0);
    EXPECT_EQ(Var("X"), 1);
    EXPECT_EQ(ScriptSymbolObject(Sym("DIALOGUESHIP")), ship);
    EXPECT_EQ(gScriptInterpState.scriptStackDepth, depth);  // the main script's frames are untouched
    gScriptMissionState.dunStockDialogueNumber = 3;         // no such routine: nothing runs
    dunRunStockDialogue(0);
    EXPECT_EQ(Var("X"), 1);
    EXPECT_FALSE(RunScriptRoutine("Nowhere"));
    // A routine that yields leaves no frame behind.
    Compile("Yields:\nWAIT\nADD X 5\nRETURN\n");
    EXPECT_TRUE(RunScriptRoutine("Yields"));
    EXPECT_EQ(Var("X"), 1);
    EXPECT_EQ(gScriptInterpState.scriptStackDepth, depth);
}

// A stock launch runs a routine of a kind the mothership's mask allows, which
// makes STOCKSHIP; the ship is counted and runs the order of its kind, in a
// fresh group, and the caller's group and placement come back.
TEST_F(Interp, StockShipLaunches) {
    SceneItem *mother = MakeObject("Carrier");
    SceneItem *proto = MakeObject("Proto");
    Compile(
        "FIGHTER_0:\nCOPY_SCN STOCKSHIP Proto\nADD Fighters 1\nRETURN\n"
        "CARGO_0:\nCOPY_SCN STOCKSHIP Proto\nADD Cargo 1\nRETURN\n"
        "CARGO_1:\nADD Empty 1\nRETURN\n"
        "ORDER_1:\nADD Order1 1\nRETURN\n"
        "ORDER_3:\nADD Order3 1\nRETURN\n"
        "ORDER_4:\nADD Order4 1\nRETURN\n"
        "MOTHERCRAFT\n");
    dunSeedRand15(1);
    gScriptInterpState.autoGroup = 7;
    gScriptInterpState.placementMode = 0xFF;
    const int32_t counter = gScriptInterpState.groupCounter;
    TrackNode fighters{nullptr, 1u << 1, mother, 1, 0};
    dunLaunchStockShips(0, &fighters);
    EXPECT_EQ(Var("Fighters"), 1);
    EXPECT_EQ(Var("Order3"), 1);
    EXPECT_EQ(proto->sim->target, mother);
    EXPECT_EQ(ScriptSymbolObject(Sym("MOTHERCRAFT")), mother);
    EXPECT_TRUE(proto->flags & SceneFlag::Counted);
    EXPECT_EQ(gWorldSharedState.dunMissionCounter, 1);
    EXPECT_EQ(gScriptMissionState.stockLaunchTotal, 1);
    EXPECT_EQ(gScriptInterpState.autoGroup, 7);
    EXPECT_EQ(gScriptInterpState.placementMode, 0xFF);
    EXPECT_EQ(gScriptInterpState.groupCounter, counter + 1);
    // Cargo: either routine at random; one makes no ship and sends none out.
    TrackNode cargo{nullptr, (1u << 3) | (1u << 0), mother, 2, 0};  // no drone routines
    for (int i = 0; i < 20; ++i) dunLaunchStockShips(0, &cargo);
    EXPECT_EQ(Var("Cargo") + Var("Empty"), 20);
    EXPECT_GT(Var("Cargo"), 0);
    EXPECT_GT(Var("Empty"), 0);
    EXPECT_EQ(Var("Order1"), Var("Cargo"));
    EXPECT_EQ(gWorldSharedState.dunMissionCounter, 1 + Var("Cargo"));
    // Past 350 launches cargo takes the other order.
    gScriptMissionState.stockLaunchTotal = 351;
    while (Var("Order4") == 0 && Var("Empty") < 100) dunLaunchStockShips(0, &cargo);
    EXPECT_EQ(Var("Order4"), 1);
    // A mask with no routines launches nothing.
    TrackNode drones{nullptr, 1u << 0, mother, 1, 0};
    const int32_t before = gWorldSharedState.dunMissionCounter;
    dunLaunchStockShips(0, &drones);
    EXPECT_EQ(gWorldSharedState.dunMissionCounter, before);
    // The mission reset clears the total.
    ResetScriptForMission();
    EXPECT_EQ(gScriptMissionState.stockLaunchTotal, 0);
}

}  // namespace
