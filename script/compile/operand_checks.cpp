// The one check of the numbers statements take: a coordinate, size, count,
// index, slot or time the statement cannot use is said with the script's
// file and line and the statement's word, and the statement is passed over;
// the mission goes on.
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "core/log.h"
#include "script/compile/compiler.h"
#include "script/interp/interp.h"
#include "script/script_state.h"

namespace {

// A number as a script writes it: whole numbers without a point, the
// float's limit as it is.
void Written(double value, char *out, size_t size) {
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        std::snprintf(out, size, "%.0f", value);
    else std::snprintf(out, size, "%g", value);
}

}  // namespace

bool ScriptNumberFits(ScriptRun &run, double value, const ScriptRange &range) {
    if (value >= range.low && value <= range.high) return true;
    // The first refusal of a statement is the one said: the rest of its
    // operands are passed over with it.
    if (!run.refused) {
        run.refused = true;
        char given[32], low[32], high[32];
        Written(value, given, sizeof given);
        Written(range.low, low, sizeof low);
        Written(range.high, high, sizeof high);
        const uint32_t code = run.statement < gScriptCompilerState.scriptTokenTop
                                  ? gScriptCompilerState.scriptTokens[run.statement].code
                                  : 0;
        const char *word = ScriptKeywordText(code);
        char text[256];
        std::snprintf(text, sizeof text, "%s %s %s cannot be used (%s to %s): the statement is skipped",
                      word ? word : "?", range.what, given, low, high);
        ReportScriptOperand(run.statement, text);
    }
    return false;
}

double CheckedNumber(ScriptRun &run, const ScriptRange &range) {
    const double v = DecodeNumberOperand(run);
    return ScriptNumberFits(run, v, range) ? v : range.low;
}

double OptionalCheckedNumber(ScriptRun &run, const ScriptRange &range) {
    const uint32_t before = run.pc;
    const double v = OptionalNumberOperand(run);
    if (run.pc == before) return 0.0;
    return ScriptNumberFits(run, v, range) ? v : range.low;
}

int32_t CheckedInteger(ScriptRun &run, const ScriptRange &range) { return ScriptTrunc(CheckedNumber(run, range)); }

int32_t OptionalCheckedInteger(ScriptRun &run, const ScriptRange &range) {
    return ScriptTrunc(OptionalCheckedNumber(run, range));
}

bool ScriptNumberToken(const ScriptToken &t) {
    return t.code == Sc::Symbol || t.code == Sc::Data || (t.code & 0xFFFF0000u) == Sc::KeyNameTag;
}

void PassRefusedStatement(ScriptRun &run) {
    run.refused = false;
    // Its operands are the rest of its line.
    while (run.pc < gScriptCompilerState.scriptTokenTop &&
           !(gScriptCompilerState.scriptTokenFlags[run.pc] & ScriptTokenFlag::Marker) &&
           gScriptCompilerState.scriptTokens[run.pc].code != Sc::End)
        ++run.pc;
}
