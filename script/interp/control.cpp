// Control-flow statements: line markers, branches, subroutines, blocks and
// waits.
#include "core/core_state.h"
#include "core/frame.h"
#include "script/compile/compiler.h"
#include "script/compile/symbols.h"
#include "script/interp/conditions.h"
#include "script/interp/interp.h"
#include "script/script_state.h"
#include "script/statements/statements.h"

namespace {

// ScriptTakeLabel gives the target back unchanged unless it is 0, which is what DecodeLabelOperand
// reads for a label no script defines; then it fails, reported at this statement.
void Jump(ScriptRun &run, uint32_t target) { run.pc = ScriptTakeLabel(run, target); }

// Runs the statement again next turn.
void YieldAgain(ScriptRun &run) {
    // Putting the pc back on the statement's first token makes the same statement decode its
    // operands again on the next turn.
    gScriptInterpState.scriptRunStatus = ScriptStatus::Yield;
    run.pc = run.statement;
}

// The return point pushed is run.pc, already past every operand, so RETURN resumes at the next
// statement.
void Call(ScriptRun &run, uint32_t target, int32_t overflowStatus) {
    ScriptEnterRoutine(run, ScriptTakeLabel(run, target), overflowStatus);
}

// A taken CALL_ONCE turns its own tokens into no-ops, token by token, so the
// stream keeps its alignment and its line markers.
void Disarm(const ScriptRun &run) {
    // This must come after the condition is read, since run.pc then marks the statement's last
    // token and the whole condition is erased with it.
    for (uint32_t i = run.statement; i < run.pc; ++i) gScriptCompilerState.scriptTokens[i] = {Sc::Begin, 0};
}

void SkipMarkers(ScriptRun &run) {
    // A marker is a Do token flagged as Marker plus its location token, so two tokens are skipped
    // each time; markers may stand between IF or ELSE and its '{'.
    while (ScriptPeek(run).code == Sc::Do && (gScriptCompilerState.scriptTokenFlags[run.pc] & ScriptTokenFlag::Marker))
        run.pc += 2;
}

// The block after IF or ELSE: the '{' whose argument is the token after its
// '}'.
uint32_t BlockEnd(ScriptRun &run, const char *message) {
    SkipMarkers(run);
    const ScriptToken &t = ScriptPeek(run);
    if (t.code != Sc::OpenBrace || !t.arg) {
        // ScriptFail reports at run.pc, so the pc goes back to the statement first.
        run.pc = run.statement;  // reported against the IF or ELSE
        ScriptFail(run, ScriptStatus::BadToken, message);
    }
    return t.arg;
}

void StDo(ScriptRun &run) {
    const ScriptToken &where = ScriptNext(run);
    // The Do token's operand carries the source offset in its code and the source name in its
    // argument.
    gScriptCompilerState.scriptSourceOffset = where.code;
    gScriptCompilerState.scriptSourceName = where.arg;
}

// Clearing the flag makes an ELSE that follows a finished IF block skip its own block. A false IF
// jumps past this '}', so the flag set there survives.
void StCloseBrace(ScriptRun &run) { run.block = 0; }

void StBra(ScriptRun &run) { Jump(run, DecodeLabelOperand(run)); }

void StBraIf(ScriptRun &run) {
    uint32_t target = DecodeLabelOperand(run);
    bool c = EvaluateScriptCondition(run);
    // The plain form jumps when the condition is true; the other code for this statement jumps
    // when it is false.
    if (c == (gScriptCompilerState.scriptTokens[run.statement].code == Sc::BraIf)) Jump(run, target);
}

void StBeq(ScriptRun &run) {
    uint32_t target = DecodeLabelOperand(run);
    bool equal = OperandsEqual(run);
    if (equal == (gScriptCompilerState.scriptTokens[run.statement].code == Sc::Beq)) Jump(run, target);
}

void StDecB(ScriptRun &run) {
    ScriptSymbol *counter = DecodeSymbolOperand(run, SymKind::Var);
    // A counter run down past the least integer comes round to the
    // greatest, as a 32-bit counter does.
    const int32_t v = int32_t(uint32_t(ScriptSymbolInt(counter)) - 1u);
    ScriptSetSymbolInt(counter, v);
    uint32_t target = DecodeLabelOperand(run);
    // Example: a counter at 1 becomes 0, so DecBeq jumps while the other form falls through.
    if ((v == 0) == (gScriptCompilerState.scriptTokens[run.statement].code == Sc::DecBeq)) Jump(run, target);
}

void StCall(ScriptRun &run) { Call(run, DecodeLabelOperand(run), ScriptStatus::Stack); }

void StCallIf(ScriptRun &run) {
    uint32_t target = DecodeLabelOperand(run);
    bool c = EvaluateScriptCondition(run);
    if (c == (gScriptCompilerState.scriptTokens[run.statement].code == Sc::CallIf))
        Call(run, target, ScriptStatus::BadToken);
}

void StCallOnce(ScriptRun &run) {
    uint32_t code = gScriptCompilerState.scriptTokens[run.statement].code;
    uint32_t target = DecodeLabelOperand(run);
    bool taken = true;
    // CallOnce is always taken, CallOnceIf when the condition is true, and the remaining form when
    // it is false.
    if (code != Sc::CallOnce) taken = EvaluateScriptCondition(run) == (code == Sc::CallOnceIf);
    if (!taken) return;
    // The label is checked before Disarm erases the statement's tokens.
    ScriptTakeLabel(run, target);
    Disarm(run);
    Call(run, target, ScriptStatus::BadToken);
}

void StReturn(ScriptRun &run) {
    if (gScriptInterpState.restoreAutoGroup) {
        gScriptInterpState.restoreAutoGroup = 0;
        gScriptInterpState.autoGroup = gScriptInterpState.savedAutoGroup;
    }
    gScriptInterpState.briefingLeave = 0;
    // A depth of -1 is an empty stack, because Push increments before storing.
    if (gScriptInterpState.scriptStackDepth < 0) ScriptFail(run, ScriptStatus::Stack, "Underflow of subroutine stack.");
    // The caller's wait timer and placement mode come back with the frame, so a WAIT the caller
    // was in resumes with its remaining time.
    const ScriptFrame &f = gScriptInterpState.scriptStack[gScriptInterpState.scriptStackDepth--];
    gScriptInterpState.placementMode = f.placementMode;
    gScriptInterpState.scriptWaitTimer = f.waitTimer;
    run.pc = f.returnPc;
    // Events are allowed again once the stack unwinds below eventDepth.
    if (!gScriptInterpState.eventsAllowed && gScriptInterpState.scriptStackDepth < gScriptInterpState.eventDepth)
        gScriptInterpState.eventsAllowed = 0xFF;
    if (gScriptCompilerState.scriptTokens[run.statement].code == Sc::ReturnWait)
        gScriptInterpState.scriptRunStatus = ScriptStatus::Yield;
}

void StIf(ScriptRun &run) {
    if (EvaluateScriptCondition(run)) {
        run.block = 0;
        return;
    }
    run.pc = BlockEnd(run, "IF statement not followed by '{' .");
    // A nonzero block marks a skipped IF block for a following ELSE.
    run.block = 0xFF;
}

void StElse(ScriptRun &run) {
    if (run.block) return;  // the IF was false: into the ELSE block
    run.pc = BlockEnd(run, "ELSE statement not followed by '{' .");
}

void StWhile(ScriptRun &run) {
    if (!EvaluateScriptCondition(run)) return;
    // The '}' ending the loop body is the token before WHILE, stepping back two tokens over each
    // line marker; its argument is where the body begins.
    uint32_t j = run.statement - 1;
    while (j >= 2 && (gScriptCompilerState.scriptTokenFlags[j - 1] & ScriptTokenFlag::Marker)) j -= 2;
    const ScriptToken &close = gScriptCompilerState.scriptTokens[j];
    if (close.code != Sc::CloseBrace || !close.arg) {
        run.pc = run.statement;
        ScriptFail(run, ScriptStatus::BadToken, "WHILE Statement not preceded by '}'.");
    }
    run.pc = close.arg;
}

void StWait(ScriptRun &run) {
    gScriptInterpState.scriptRunStatus = ScriptStatus::Yield;
    // A held script stays on the WAIT, so it yields again next turn.
    if (ScriptHeld()) run.pc = run.statement;
}

void StWaitTime(ScriptRun &run) {
    int32_t time = ScriptTrunc(DecodeNumberOperand(run));
    // A timer of 0 means this WAIT has not been armed yet.
    if (gScriptInterpState.scriptWaitTimer == 0) {
        // A wait of no time yields once and goes on, instead of re-arming
        // for ever.
        if (time <= 0) {
            gScriptInterpState.scriptRunStatus = ScriptStatus::Yield;
            return;
        }
        gScriptInterpState.scriptWaitTimer = time;
        YieldAgain(run);
        return;
    }
    // Example: a wait of 100 with a frame step of 16 ends on the seventh turn after arming, at
    // -12; scriptSkip ends it at once.
    if (!ScriptHeld()) gScriptInterpState.scriptWaitTimer -= gCoreState.frame.dunFrameStep;
    if (gScriptInterpState.scriptWaitTimer <= 0 || gScriptInterpState.scriptSkip) {
        gScriptInterpState.scriptWaitTimer = 0;
        return;
    }
    YieldAgain(run);
}

void StWaitUntil(ScriptRun &run) {
    // While frozen, the condition is not evaluated at all.
    if (gCoreState.frame.dunFrozen) {
        YieldAgain(run);
        return;
    }
    bool c = EvaluateScriptCondition(run);
    if (gScriptCompilerState.scriptTokens[run.statement].code == Sc::WaitUntilNot) c = !c;
    // scriptSkip lets the script go on even when the condition is false.
    if (!c && !gScriptInterpState.scriptSkip) YieldAgain(run);
}

}  // namespace

// The rows from the macro end with a {0, nullptr} entry.
const ScriptStatementRow kControlStatements[] = {SCRIPT_STATEMENT_ROWS(Control){0, nullptr}};
