// The one check of the numbers and paths statements take: a coordinate,
// size, count, index, slot or time the statement cannot use, or a path that
// leaves the game's folders, is said with the script's file and line and
// the statement's word; a refused number passes the statement over. The
// mission goes on.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/game_paths.h"
#include "core/log.h"
#include "script/compile/compiler.h"
#include "script/compile/symbols.h"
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

bool IsSeparator(char c) { return c == ',' || c == '\t' || c == ' ' || c == '\r' || c == '\n' || !c; }

// The word a number literal was written as, read back from its line; false
// when the line cannot be read or no longer holds that number there.
bool LiteralText(uint32_t token, char *out, size_t size, double *exact) {
    unsigned line = 0;
    const char *file = "";
    uint32_t offset = 0;
    if (!ScriptTokenLine(token, &line, &file, &offset)) return false;
    char source[256];
    ReadScriptLineAt(file, offset, source, sizeof source);
    const size_t column = gScriptCompilerState.scriptTokenColumns[token];
    if (column >= std::strlen(source)) return false;
    size_t n = 0;
    while (n + 1 < size && !IsSeparator(source[column + n])) {
        out[n] = source[column + n];
        ++n;
    }
    out[n] = 0;
    float read = 0;
    return ScanScriptNumber(out, &read) && read == ScriptDataFloat(gScriptCompilerState.scriptTokens[token].arg) &&
           ScanScriptNumberExactly(out, exact);
}

// A number the statement read: as the script wrote it (a literal's word,
// a variable's name and value), and the number that stands for, which the
// statement's float may not hold exactly.
struct Quote {
    char text[96] = "";
    bool written = false;
    double exact = 0;
};

// The operand of the running statement a value came from, when one did (a
// count or product the statement worked out came from none).
Quote QuoteOf(const ScriptRun &run, double value) {
    Quote q;
    // As the statement read it: a float, or that truncated.
    const auto same = [value](double read) {
        return float(read) == float(value) || double(ScriptTrunc(float(read))) == value;
    };
    for (uint32_t i = run.statement + 1; i < run.pc && i < gScriptCompilerState.scriptTokenTop; ++i) {
        const ScriptToken &t = gScriptCompilerState.scriptTokens[i];
        if (t.code == Sc::Data && (gScriptCompilerState.scriptTokenFlags[i] & ScriptTokenFlag::Number)) {
            if (!same(ScriptDataFloat(t.arg))) continue;
            q.written = LiteralText(i, q.text, sizeof q.text, &q.exact);
            if (q.written) return q;
        } else if (t.code == Sc::Symbol) {
            const ScriptSymbol *s = ScriptSymbolAt(t.arg);
            if (!s || !s->name || !(s->kind & SymKind::Var) || !same(double(ScriptSymbolInt(s)))) continue;
            std::snprintf(q.text, sizeof q.text, "%s (%d)", s->name, int(ScriptSymbolInt(s)));
            q.written = true;
            q.exact = ScriptSymbolInt(s);
            return q;
        }
    }
    Written(value, q.text, sizeof q.text);
    return q;
}

}  // namespace

bool ScriptNumberFits(ScriptRun &run, double value, const ScriptRange &range) {
    const bool inside = value >= range.low && value <= range.high;
    // A literal past the float's range reads as its limit: it is judged as
    // written.
    if (inside && std::fabs(value) < double(FLT_MAX)) return true;
    const Quote quote = QuoteOf(run, value);
    // A number written (or held in a variable) inside the range that the
    // script's floats cannot hold exactly (2147483647 reads as 2147483648)
    // is the one the script meant: the statement takes the nearest it can.
    if (quote.written ? quote.exact >= range.low && quote.exact <= range.high : inside) return true;
    // The first refusal of a statement is the one said: the rest of its
    // operands are passed over with it.
    if (!run.refused) {
        run.refused = true;
        char low[32], high[32], allows[224];
        Written(range.low, low, sizeof low);
        Written(range.high, high, sizeof high);
        if (range.allows) std::snprintf(allows, sizeof allows, "%s", range.allows);
        else std::snprintf(allows, sizeof allows, "%s to %s", low, high);
        if (range.why) {
            const size_t n = std::strlen(allows);
            std::snprintf(allows + n, sizeof allows - n, ", %s", range.why);
        }
        const uint32_t code = run.statement < gScriptCompilerState.scriptTokenTop
                                  ? gScriptCompilerState.scriptTokens[run.statement].code
                                  : 0;
        const char *word = ScriptKeywordText(code);
        char text[416];
        std::snprintf(text, sizeof text, "%s %s %s cannot be used (%s): the statement is skipped", word ? word : "?",
                      range.what, quote.text, allows);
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

namespace {

bool PathTold(const ScriptRun &run, const char *given, const char *why) {
    if (!why) return true;
    const char *word = ScriptKeywordText(gScriptCompilerState.scriptTokens[run.statement].code);
    char text[512];
    std::snprintf(text, sizeof text, "%s refused the path \"%s\": %s", word ? word : "?", given ? given : "", why);
    ReportScriptOperand(run.statement, text);
    return false;
}

}  // namespace

bool ScriptGamePath(const ScriptRun &run, const char *given, char *out, size_t size) {
    return PathTold(run, given, GamePathFault(given, out, size));
}

bool ScriptDebugPath(const ScriptRun &run, const char *given, char *out, size_t size) {
    return PathTold(run, given, DebugPathFault(given, out, size));
}
