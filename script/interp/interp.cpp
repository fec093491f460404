// The interpreter loop, the operand readers and the subroutine stack.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "core/counter.h"
#include "core/log.h"
#include "os/input/events.h"
#include "script/compile/compiler.h"
#include "script/compile/symbols.h"
#include "script/interp/conditions.h"
#include "script/interp/interp.h"
#include "script/script.h"
#include "script/script_state.h"
#include "world/objects/objlist.h"

namespace {

const ScriptToken kEnd = {Sc::End, 0};

// A loop with no WAIT in its path would never end its turn, and the game
// would stand still for good: a turn that loops is cut once it has run for
// a second, and the rest runs on the next turn. A loop that ends by itself
// (forty checkpoints saved in a row, say) ends well inside that, and runs
// whole in its turn however much its statements cost. A frame's turn (the
// one that runs events) counts its second from its start; the runs to the
// first WAIT at start-up and at a launch, which load files for longer
// before their loop, from their loop's first round (the loading before it
// is not the loop's).
constexpr uint64_t kLoopingTurnMicroseconds = 1000000;
// A turn that runs no statement twice is never cut, however slow its
// statements or the machine: it ends where its script ends it (the same
// mission then plays the same on a slow machine and a fast one), and it
// cannot run for ever. Nor is one whose statements repeat by calls of one
// routine from several places.
//
// A looping turn reads the clock once in a stride of statements, not after
// each (a reading costs more than a cheap statement): the stride doubles,
// up to the longest, while half the turn's time left would hold twice as
// many statements at the last stride's pace, and shrinks to what that half
// holds as the end of the turn nears, down to a single statement; so the
// turn still ends with the statement that passes its time.
constexpr uint32_t kLongestClockStride = 64;
// The game's clock moves on between any two readings. A clock that stands
// still through a long run of the loop (a test's or a fuzzer's, which moves
// only between frames) cannot time it: that turn is cut after the run.
constexpr uint32_t kStillClockStatements = 100000;

// Tells a turn that loops: a statement that jumps back, to or before
// itself, to a statement the turn has already run at the same depth of the
// subroutine stack (a loop's jump, not a call's or a return's). A routine
// entered afresh has run nothing yet.
struct LoopWatch {
    uint32_t lowest[kScriptStackFrames + 1];
    bool looping = false;
    // The last statements run before the loop was seen, with when each
    // began: where the loop's first round began.
    struct Began {
        uint32_t statement;
        int16_t depth;
        uint64_t at;
    };
    Began recent[32] = {};
    uint32_t recentCount = 0;
    LoopWatch() { std::fill(std::begin(lowest), std::end(lowest), UINT32_MAX); }
    static int Slot(int16_t depth) { return std::clamp(depth + 1, 0, kScriptStackFrames); }
    void Remember(uint32_t statement, int16_t depth, uint64_t at) {
        recent[recentCount++ % std::size(recent)] = {statement, depth, at};
    }
    // When the round that has just jumped back to `target` began; `now`
    // when that lies further back than the statements remembered.
    uint64_t FirstRound(uint32_t target, int16_t depth, uint64_t now) const {
        const uint32_t kept = std::min<uint32_t>(recentCount, std::size(recent));
        for (uint32_t i = 1; i <= kept; ++i) {
            const Began &b = recent[(recentCount - i) % std::size(recent)];
            if (b.statement == target && b.depth == depth) return b.at;
        }
        return now;
    }
    void Ran(uint32_t statement, int16_t depth, uint32_t next, int16_t depthAfter) {
        uint32_t &low = lowest[Slot(depth)];
        low = std::min(low, statement);
        if (depthAfter > depth) {
            for (int d = Slot(depth) + 1; d <= Slot(depthAfter); ++d) lowest[d] = UINT32_MAX;
        } else if (depthAfter == depth && next <= statement && next >= low) {
            looping = true;
        }
    }
};

// When a looping turn next reads the clock.
struct ClockStride {
    uint32_t stride = 1;
    uint32_t next = 0;   // the statement count of the next reading
    uint64_t last = 0;   // the time of the last reading
    bool read = false;   // a reading was taken
    uint64_t first = 0;  // the first reading, and the statement count then
    uint32_t firstCount = 0;
    // Takes a reading at `statements`, with `left` of the turn's time still
    // to run; sets when the next is due.
    void Read(uint32_t statements, uint64_t now, uint64_t left) {
        if (!read) first = now, firstCount = statements;
        uint64_t grown = read ? std::min<uint64_t>(uint64_t(stride) * 2, kLongestClockStride) : 1;
        if (read && now > last) grown = std::min<uint64_t>(grown, left * stride / (now - last) / 2);
        stride = uint32_t(std::max<uint64_t>(grown, 1));
        last = now;
        read = true;
        next = statements + stride;
    }
    // The clock has not moved through the last kStillClockStatements.
    bool Still(uint32_t statements) const {
        return read && last == first && statements - firstCount >= kStillClockStatements;
    }
};

double Milliseconds(uint64_t ticks) { return double(ticks) * 1000.0 / double(CounterFrequency()); }

void EndRunawayTurn(const ScriptRun &run, uint32_t statements, uint64_t started) {
    gScriptInterpState.scriptRunStatus = ScriptStatus::Yield;
    if (gScriptInterpState.runawayReported) return;
    gScriptInterpState.runawayReported = true;
    unsigned line = 0;
    const char *file = "";
    uint32_t offset = 0;
    ScriptTokenLine(run.statement, &line, &file, &offset);
    dunDebugPrintf("Script turn ended after %u statements (%.1f ms) without a WAIT: %s(%u)", statements,
                   Milliseconds(CounterNow() - started), file, line);
}

// The statement being run (0 outside statements): a fatal error that strikes
// inside it, a pool or the message buffer run full, names its script line.

bool StatementPlace(char *out, size_t size) {
    unsigned line = 0;
    const char *file = "";
    uint32_t offset = 0;
    if (!gScriptInterpState.runningStatement ||
        !ScriptTokenLine(gScriptInterpState.runningStatement, &line, &file, &offset))
        return false;
    char source[256] = "";
    ReadScriptLineAt(file, offset, source, sizeof source);
    std::snprintf(out, size, "%s(%u) : %s", file, line, source);
    return true;
}

// Holds the place for one ScriptProcessor call, and gives the outer call's
// back however this one ends.
struct PlaceGuard {
    uint32_t saved = gScriptInterpState.runningStatement;
    FatalPlace savedPlace = dunSetFatalPlace(StatementPlace);
    PlaceGuard() = default;
    PlaceGuard(const PlaceGuard &) = delete;
    PlaceGuard &operator=(const PlaceGuard &) = delete;
    ~PlaceGuard() {
        gScriptInterpState.runningStatement = saved;
        dunSetFatalPlace(savedPlace);
    }
};

bool IsKeyName(const ScriptToken &t) { return (t.code & 0xFFFF0000u) == Sc::KeyNameTag; }

ScriptSymbol *SymbolOf(const ScriptRun &run, const ScriptToken &t) {
    ScriptSymbol *s = ScriptSymbolAt(t.arg);
    if (!s) ScriptFail(run, ScriptStatus::BadSymbol, "Bad SYMBOL Reference");
    return s;
}

// A number operand: a symbol (a scene-item symbol as its value word when
// asked, else the integer it refers to), a literal, or a key name's code.
bool ReadNumber(ScriptRun &run, bool objectsAsWords, float *out) {
    const ScriptToken &t = ScriptPeek(run);
    if (t.code == Sc::Symbol) {
        ScriptNext(run);
        ScriptSymbol *s = SymbolOf(run, t);
        bool word = objectsAsWords && s->kind == SymKind::SceneItem;
        *out = word ? (float)ScriptSymbolWord(s) : (float)ScriptSymbolInt(s);
    } else if (t.code == Sc::Data) {
        ScriptNext(run);
        *out = ScriptDataFloat(t.arg);
    } else if (IsKeyName(t)) {
        ScriptNext(run);
        *out = (float)(t.code & 0xFFFF);
    } else {
        return false;
    }
    return true;
}

// The edits between two names (at most `limit + 1` counted).
size_t NameDistance(const char *a, const char *b, size_t limit) {
    const size_t n = std::strlen(a), m = std::strlen(b);
    if ((n > m ? n - m : m - n) > limit || n > 120 || m > 120) return limit + 1;
    size_t row[121];
    for (size_t j = 0; j <= m; ++j) row[j] = j;
    for (size_t i = 1; i <= n; ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= m; ++j) {
            const size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = up;
        }
    }
    return row[m];
}

bool SameLetters(const char *a, const char *b) {
    for (; *a && *b; ++a, ++b)
        if (std::tolower((unsigned char)*a) != std::tolower((unsigned char)*b)) return false;
    return *a == *b;
}

// "Bad LABEL Reference", and for a name no label has: the label nearest it
// (two edits at most, letter case aside) with its file and line.
void MissingLabelText(const char *name, char *out, size_t size) {
    std::snprintf(out, size, "Bad LABEL Reference");
    if (!name || !*name) return;
    const ScriptSymbol *best = nullptr;
    size_t bestDistance = 3;
    for (int32_t i = 0; i < gScriptCompilerState.scriptSymbolCount; ++i) {
        const ScriptSymbol *s = ScriptSymbolAt(uint32_t(i));
        if (!s || !s->name || !(s->flags & SymFlag::Label) || !ScriptLabelTarget(s) || !std::strcmp(s->name, name))
            continue;
        const size_t d = SameLetters(s->name, name) ? 1 : NameDistance(s->name, name, 2);
        if (d < bestDistance) best = s, bestDistance = d;
    }
    unsigned line = 0;
    const char *file = "";
    uint32_t offset = 0;
    if (best && ScriptTokenLine(ScriptLabelTarget(best), &line, &file, &offset))
        std::snprintf(out, size, "Bad LABEL Reference: no script has the label %s; %s(%u) has %s (damaged?)", name,
                      file, line, best->name);
    else std::snprintf(out, size, "Bad LABEL Reference: no script has the label %s", name);
}

void Push(ScriptRun &run, uint32_t returnPc, int32_t overflowStatus) {
    if (gScriptInterpState.scriptStackDepth + 1 >= kScriptStackFrames)
        ScriptFail(run, overflowStatus, "Overflow of subroutine stack.");
    gScriptInterpState.scriptStack[++gScriptInterpState.scriptStackDepth] = {
        returnPc, gScriptInterpState.scriptWaitTimer, gScriptInterpState.placementMode};
}

// A compared operand: a number, or a reference compared by identity.
struct Compared {
    bool number;
    double value;
};

Compared ReadCompared(ScriptRun &run) {
    const ScriptToken &t = ScriptPeek(run);
    if (t.code == Sc::Symbol || t.code == Sc::NewSymbol) {
        ScriptNext(run);
        ScriptSymbol *s = SymbolOf(run, t);
        if (s->kind & SymKind::Var) return {true, (double)ScriptSymbolInt(s)};
        return {false, (double)(intptr_t)ScriptSymbolPointer(s)};
    }
    if (t.code == Sc::Data) {
        ScriptNext(run);
        return {true, ScriptDataFloat(t.arg)};
    }
    if (IsKeyName(t)) {
        ScriptNext(run);
        return {true, (double)(t.code & 0xFFFF)};
    }
    return {true, 0.0};
}

}  // namespace

void ForgetRunawayScript() { gScriptInterpState.runawayReported = false; }

void ScriptFail(const ScriptRun &run, int32_t status, const char *message) {
    gScriptInterpState.scriptRunStatus = status;
    ReportScriptSyntaxError(message, run.pc);
}

const ScriptToken &ScriptPeek(const ScriptRun &run) {
    return run.pc && run.pc < gScriptCompilerState.scriptTokenTop ? gScriptCompilerState.scriptTokens[run.pc] : kEnd;
}

const ScriptToken &ScriptNext(ScriptRun &run) {
    const ScriptToken &t = ScriptPeek(run);
    if (run.pc && run.pc < gScriptCompilerState.scriptTokenTop) ++run.pc;
    return t;
}

float DecodeNumberOperand(ScriptRun &run) {
    float v;
    if (!ReadNumber(run, true, &v)) ScriptFail(run, ScriptStatus::BadSymbol, "Bad SYMBOL Reference");
    return v;
}

float OptionalNumberOperand(ScriptRun &run) {
    float v;
    return ReadNumber(run, false, &v) ? v : 0.0f;
}

float PostIncrementOperand(ScriptRun &run) {
    const ScriptToken &t = ScriptPeek(run);
    if (t.code != Sc::Data) ScriptFail(run, ScriptStatus::BadSymbol, "Bad SYMBOL Reference");
    ScriptNext(run);
    float v = ScriptDataFloat(t.arg);
    ScriptSetDataFloat(t.arg, v + 1.0f);
    return v;
}

int32_t DecodeIntegerOperand(ScriptRun &run) {
    const ScriptToken &t = ScriptPeek(run);
    if (t.code == Sc::Symbol) {
        ScriptNext(run);
        ScriptSymbol *s = SymbolOf(run, t);
        return (s->kind & SymKind::SceneItem) ? ScriptSymbolWord(s) : ScriptSymbolInt(s);
    }
    if (t.code == Sc::Data) {
        ScriptNext(run);
        return ScriptTrunc(ScriptDataFloat(t.arg));
    }
    ScriptFail(run, ScriptStatus::BadSymbol, "SYMBOL or DATA reference needed in this context");
}

uint32_t DecodeLabelOperand(ScriptRun &run) {
    const ScriptToken &t = ScriptPeek(run);
    ScriptSymbol *s = t.code == Sc::Symbol ? ScriptSymbolAt(t.arg) : nullptr;
    if (!s) ScriptFail(run, ScriptStatus::BadLabel, "Bad LABEL Reference");
    ScriptNext(run);
    gScriptInterpState.scriptRoutineName = s->name;
    // A label no script defines (a routine a mission may carry or not, such
    // as LoadExtra) reads as 0: only a branch or call that is taken to it
    // fails (ScriptTakeLabel).
    return ScriptLabelTarget(s);
}

uint32_t ScriptTakeLabel(const ScriptRun &run, uint32_t target) {
    if (target) return target;
    // Its routine is often in another file (a ship class's, included): a
    // label there that is nearly its name is where the fault is.
    char text[512];
    MissingLabelText(gScriptInterpState.scriptRoutineName, text, sizeof text);
    // Said at the statement that takes it.
    ScriptRun at = run;
    at.pc = run.statement;
    ScriptFail(at, ScriptStatus::BadLabel, text);
}

ScriptSymbol *DecodeSymbolOperand(ScriptRun &run, uint32_t kindMask) {
    const ScriptToken &t = ScriptPeek(run);
    if (t.code != Sc::Symbol && t.code != Sc::NewSymbol)
        ScriptFail(run, ScriptStatus::BadSymbol, "SYMBOL reference needed in this context");
    ScriptNext(run);
    ScriptSymbol *s = SymbolOf(run, t);
    bool mustExist = kindMask & SymKind::MustExist;
    uint32_t mask = kindMask & ~SymKind::MustExist;
    if (t.code == Sc::Symbol) {
        if (!(mask == SymKind::Any && s->kind)) s->kind |= mask;
    } else {
        s->kind = mask;
        if (mustExist) {
            unsigned line = 0;
            const char *file = "";
            uint32_t offset = 0;
            ScriptTokenLine(run.statement, &line, &file, &offset);
            dunDebugPrintf("Script warning: '%s' is used before it is declared, probably a typing error: %s(%u)",
                           s->name, file, line);
        }
    }
    return s;
}

void *OptionalSymbolValue(ScriptRun &run) {
    ScriptSymbol *s = OptionalSymbolRecord(run);
    return s ? ScriptSymbolPointer(s) : nullptr;
}

ScriptSymbol *OptionalSymbolRecord(ScriptRun &run) {
    const ScriptToken &t = ScriptPeek(run);
    if (t.code != Sc::Symbol) return nullptr;
    ScriptNext(run);
    return SymbolOf(run, t);
}

int32_t KeywordInRange(ScriptRun &run, uint32_t low, uint32_t high) {
    int32_t k = OptionalKeywordInRange(run, low, high);
    if (k < 0) ScriptFail(run, ScriptStatus::BadToken, "Unrecognized Token");
    return k;
}

int32_t OptionalKeywordInRange(ScriptRun &run, uint32_t low, uint32_t high) {
    const ScriptToken &t = ScriptPeek(run);
    if (t.code < low || t.code > high) return -1;
    ScriptNext(run);
    return (int32_t)(t.code - low);
}

bool OperandsEqual(ScriptRun &run) {
    Compared a = ReadCompared(run), b = ReadCompared(run);
    return a.number == b.number && a.value == b.value;
}

bool OperandGreater(ScriptRun &run) {
    Compared a = ReadCompared(run), b = ReadCompared(run);
    return a.value > b.value;
}

SceneItem *DecodeObjectOperand(ScriptRun &run, bool mustExist) {
    ScriptSymbol *s = DecodeSymbolOperand(run, SymKind::SceneItem | (mustExist ? SymKind::MustExist : 0));
    return ScriptSymbolObject(s);
}

const char *DecodeTextOperand(ScriptRun &run) {
    const ScriptToken &t = ScriptNext(run);
    return t.code == Sc::Data ? ScriptDataText(t.arg) : "";
}

void ScriptEnterRoutine(ScriptRun &run, uint32_t target, int32_t overflowStatus) {
    Push(run, run.pc, overflowStatus);
    run.pc = target;
}

bool RunScriptRoutineAt(uint32_t target) {
    if (!target || target >= gScriptCompilerState.scriptTokenTop) return false;
    int32_t status = gScriptInterpState.scriptRunStatus;
    int16_t depth = gScriptInterpState.scriptStackDepth;
    // The routine's RETURN comes back to token 0, the END.
    ScriptRun run{0, 0, 0};
    ScriptEnterRoutine(run, target, ScriptStatus::Stack);
    gScriptInterpState.scriptWaitTimer = 0;
    ScriptToken *pc = ScriptTokenAt(target);
    ScriptProcessor(&pc, 0);
    // A routine that yields is never resumed: its frames go.
    if (gScriptInterpState.scriptStackDepth > depth) {
        gScriptInterpState.scriptWaitTimer = gScriptInterpState.scriptStack[depth + 1].waitTimer;
        gScriptInterpState.placementMode = gScriptInterpState.scriptStack[depth + 1].placementMode;
        gScriptInterpState.scriptStackDepth = depth;
    }
    gScriptInterpState.scriptRunStatus = status;
    return true;
}

bool RunScriptRoutine(const char *name) {
    ScriptSymbol *s = FindScriptSymbol(name);
    return s && (s->flags & SymFlag::Label) && RunScriptRoutineAt(ScriptLabelTarget(s));
}

// A word no earlier line declared, where a statement belongs: a misspelt
// statement, which would otherwise be passed over without a word.
static void UnknownStatement(ScriptRun &run, const ScriptToken &t) {
    const ScriptSymbol *s = ScriptSymbolAt(t.arg);
    ReportUnknownStatement(run.statement, s && s->name ? s->name : "?");
    // The rest of its line are its operands: passed over with it.
    while (run.pc < gScriptCompilerState.scriptTokenTop &&
           !(gScriptCompilerState.scriptTokenFlags[run.pc] & ScriptTokenFlag::Marker) &&
           gScriptCompilerState.scriptTokens[run.pc].code != Sc::End)
        ++run.pc;
}

int ScriptProcessor(ScriptToken **holder, int runEvents) {
    gScriptInterpState.scriptRunStatus = ScriptStatus::Running;
    if (!holder || !*holder || !gScriptCompilerState.scriptTokens) return 0;
    ScriptRun run{ScriptTokenIndex(*holder), 0, 0};
    if (runEvents) DispatchScriptEvents(run);
    const PlaceGuard place;
    uint32_t statements = 0;
    LoopWatch loop;
    ClockStride clock;
    const uint64_t started = CounterNow();
    uint64_t since = started;
    const uint64_t budget = kLoopingTurnMicroseconds * CounterFrequency() / 1000000;
    // The flags the host lends are looked at after every statement: where
    // they are is taken once.
    const uint8_t *const videoPlaying = gScriptInterpState.hostFlags.videoPlaying;
    const uint8_t *const quit = gScriptInterpState.hostFlags.quit;
    while (gScriptInterpState.scriptRunStatus == ScriptStatus::Running && !(videoPlaying && *videoPlaying)) {
        const ScriptToken &t = ScriptPeek(run);
        if (t.code == Sc::End) break;
        run.statement = run.pc++;
        gScriptInterpState.runningStatement = run.statement;
        const int16_t depth = gScriptInterpState.scriptStackDepth;
        const bool wasLooping = loop.looping;
        if (!runEvents && !wasLooping) loop.Remember(run.statement, depth, CounterNow());
        if (t.code <= Sc::LastKeyword && gScriptInterpState.scriptStatements[t.code])
            gScriptInterpState.scriptStatements[t.code](run);
        else if (t.code == Sc::NewSymbol) UnknownStatement(run, t);
        if (run.refused) PassRefusedStatement(run);
        gScriptInterpState.scriptSkip = 0;
        // A request to end the game is heard between any two statements,
        // however long the run would go on.
        if ((quit && *quit) || osQuitPending()) break;
        ++statements;
        loop.Ran(run.statement, depth, run.pc, gScriptInterpState.scriptStackDepth);
        if (loop.looping && !wasLooping) clock.next = statements;
        if (loop.looping && statements == clock.next) {
            const uint64_t now = CounterNow();
            if (!wasLooping && !runEvents) since = loop.FirstRound(run.pc, depth, now);
            const uint64_t spent = now - since;
            clock.Read(statements, now, spent < budget ? budget - spent : 0);
            if ((spent >= budget || clock.Still(statements)) &&
                gScriptInterpState.scriptRunStatus == ScriptStatus::Running)
                EndRunawayTurn(run, statements, started);
        }
    }
    *holder = ScriptTokenAt(run.pc);
    gScriptInterpState.scriptSkip = 0;
    gScriptInterpState.runningStatement = place.saved;
    dunCheckSceneList();
    return gScriptInterpState.scriptRunStatus;
}
