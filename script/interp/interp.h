// The script interpreter: run state, hold flags, the subroutine stack, the
// operand readers every statement reads its operands with, and the
// statement table.
#pragma once

#include <cfloat>
#include <cstdint>

#include "script/compile/tokens.h"

struct ScriptSymbol;
struct SceneItem;

// Run status: 0 running, 1 yield; 2 to 8 come with a syntax error report.
namespace ScriptStatus {
constexpr int32_t Running = 0, Yield = 1, BadSymbol = 2, BadLabel = 3, BadToken = 4, Stack = 5, Video = 7,
                  BadCondition = 8;
}  // namespace ScriptStatus

// Bytes of the floors above that the interpreter reads. The game points them
// at its own at start-up; a null pointer reads as clear.
struct ScriptHostFlags {
    const uint8_t *videoPlaying;      // a film plays: no script runs on
    const uint8_t *quit;              // the game is ending
    const uint8_t *docViewer;         // hold flags of the document viewer,
    const uint8_t *objectives;        // the objectives screen
    const uint8_t *mapScreen;         // and the map screen
    const int32_t *autopilotCommand;  // the navigation station's current autopilot command
    const uint8_t *checkpointPicker;  // the start points are offered: the mission waits
    bool operator==(const ScriptHostFlags &) const = default;
};
void ScriptSetHostFlags(const ScriptHostFlags *flags);
bool ScriptHostFlag(const uint8_t *ScriptHostFlags::*which);
int32_t ScriptHostWord(const int32_t *ScriptHostFlags::*which);
// Any of the seven hold flags.
bool ScriptHeld();

constexpr int kScriptStackFrames = 10;
struct ScriptFrame {
    uint32_t returnPc;
    int32_t waitTimer;
    uint8_t placementMode;
    bool operator==(const ScriptFrame &) const = default;
};

// One ScriptProcessor call: the working pc (a token index), the start of the
// statement running, and the block flag, which belongs to the call.
struct ScriptRun {
    uint32_t pc;
    uint32_t statement;
    uint8_t block;
    // A number the statement cannot use was said: the statement does no
    // more, and the rest of its line is passed over.
    bool refused = false;
};
using ScriptStatement = void (*)(ScriptRun &run);

// Per-mission state of the interpreter (status, holds, stack, events, wait
// timer, groups).
void ResetScriptRunState();
// A turn that loops is cut once it has run for a second; the first turn
// cut short is logged with its script line. This lets the next one be
// logged.
void ForgetRunawayScript();

// Reports a run-time error at the statement running: sets the status and
// ends the program.
[[noreturn]] void ScriptFail(const ScriptRun &run, int32_t status, const char *message);

// The token at the pc (END past the token top) and stepping over it.
const ScriptToken &ScriptPeek(const ScriptRun &run);
const ScriptToken &ScriptNext(ScriptRun &run);

// Operand readers.
float DecodeNumberOperand(ScriptRun &run);
float OptionalNumberOperand(ScriptRun &run);
float PostIncrementOperand(ScriptRun &run);
int32_t DecodeIntegerOperand(ScriptRun &run);
// A label's token address; 0 for a label no script defines.
uint32_t DecodeLabelOperand(ScriptRun &run);
// The address a branch or call that is taken goes to: a label no script
// defines (address 0) ends the program with "Bad LABEL Reference", naming
// the label read last and a label nearly its name.
uint32_t ScriptTakeLabel(const ScriptRun &run, uint32_t target);
ScriptSymbol *DecodeSymbolOperand(ScriptRun &run, uint32_t kindMask);
void *OptionalSymbolValue(ScriptRun &run);
ScriptSymbol *OptionalSymbolRecord(ScriptRun &run);
int32_t KeywordInRange(ScriptRun &run, uint32_t low, uint32_t high);
int32_t OptionalKeywordInRange(ScriptRun &run, uint32_t low, uint32_t high);
bool OperandsEqual(ScriptRun &run);
bool OperandGreater(ScriptRun &run);
// The values a number operand can take for its statement: what it is (as
// the error names it), the least and greatest value the statement can use,
// and why: a range the statement itself gives, or a table, pool or field
// the number would not fit. Every statement that takes a coordinate, size,
// count, index, slot or time that could not fit checks it here.
struct ScriptRange {
    const char *what;
    double low, high;
    // What stands behind the range ("a ship's eight order slots"), said
    // after it.
    const char *why = nullptr;
    // The range in words, said instead of "LOW to HIGH" where one end is no
    // end of its own ("8 at most").
    const char *allows = nullptr;
};
// A number its field holds whatever it is: a float's (no number beyond
// its range), or a 32-bit integer's.
constexpr ScriptRange ScriptAnyFloat(const char *what) {
    return {what, -double(FLT_MAX), double(FLT_MAX), nullptr, "any number a float holds"};
}
constexpr ScriptRange ScriptAnyInteger(const char *what) {
    return {what, -2147483648.0, 2147483647.0, nullptr, "any whole number of 32 bits"};
}
// At most `high`, and any whole number of 32 bits below.
constexpr ScriptRange ScriptAtMost(const char *what, double high, const char *why, const char *allows) {
    return {what, -2147483648.0, high, why, allows};
}
// False, and the statement refused, for a value outside the range: the
// first refusal of a statement is said once at its place, "file(line) :
// WORD what VALUE cannot be used (LOW to HIGH, WHY): the statement is
// skipped" (with what the range allows in its own words where it says
// them), in "debug.txt" and on stderr, and the mission goes on after the
// line.
// VALUE is the number as the script wrote it (a variable by its name and
// value); a literal written inside the range fits, however its float reads.
bool ScriptNumberFits(ScriptRun &run, double value, const ScriptRange &range);
// A number operand read and checked; a refused one reads as the range's
// least value (the statement does nothing with it). The optional forms read
// an absent operand as 0, unchecked.
double CheckedNumber(ScriptRun &run, const ScriptRange &range);
double OptionalCheckedNumber(ScriptRun &run, const ScriptRange &range);
int32_t CheckedInteger(ScriptRun &run, const ScriptRange &range);
int32_t OptionalCheckedInteger(ScriptRun &run, const ScriptRange &range);
// A token a number operand reads: a symbol, a literal or a key name.
bool ScriptNumberToken(const ScriptToken &t);
// After a refused statement: the rest of its line is passed over.
void PassRefusedStatement(ScriptRun &run);
// The path a statement is given, inside the game's folder (GamePathFault,
// core/game_paths.h); false for one that leaves it, said once at the
// statement's place, "file(line) : WORD refused the path "GIVEN": why", in
// "debug.txt" and on stderr. The statement goes on as for a missing file.
bool ScriptGamePath(const ScriptRun &run, const char *given, char *out, size_t size);
// The same for a file a statement writes for debugging (DebugPathFault).
bool ScriptDebugPath(const ScriptRun &run, const char *given, char *out, size_t size);

// An object operand: a symbol given kind 8 (with the must-exist warning when
// asked); its object, or null.
SceneItem *DecodeObjectOperand(ScriptRun &run, bool mustExist);
// The raw argument of the next token (a literal's text): no kind check.
const char *DecodeTextOperand(ScriptRun &run);

// Enters a routine: pushes a frame returning to the run's pc and jumps; a
// full stack is the overflow report with the given status.
void ScriptEnterRoutine(ScriptRun &run, uint32_t target, int32_t overflowStatus);
// Runs a routine to its end with a private holder; false when there is no
// such label.
bool RunScriptRoutineAt(uint32_t target);
bool RunScriptRoutine(const char *name);
