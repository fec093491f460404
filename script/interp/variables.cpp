// Variable statements: setting and computing integers, walking the scene's
// objects by their flags, two per-ship target fields, shootings, the mission
// timer and the arcade tuning values.
#include <cstring>

#include "RES/util.h"
#include "ai/scores/scores.h"
#include "script/compile/symbols.h"
#include "script/interp/interp.h"
#include "script/mission/mission.h"
#include "script/script_state.h"
#include "script/statements/statements.h"
#include "world/objects/handle.h"
#include "world/objects/objlist.h"
#include "world/shared_state.h"

namespace {

// The store rule: a scene-item symbol (kind exactly 8) takes the number as
// its value word; any other writes the integer it refers to.
void Store(ScriptSymbol *s, double number) {
    // The number is truncated first, so 2.9 stores 2.
    int32_t v = ScriptTrunc(number);
    if (s->kind == SymKind::SceneItem) ScriptSetSymbolWord(s, v);
    else ScriptSetSymbolInt(s, v);
}

// Unlike Store, this writes the integer whatever the symbol's kind is.
void Write(ScriptSymbol *s, double number) { ScriptSetSymbolInt(s, ScriptTrunc(number)); }

void StSet(ScriptRun &run) {
    ScriptSymbol *s = DecodeSymbolOperand(run, 0);
    Store(s, DecodeNumberOperand(run));
}

// Only a positive number is scaled. SetMoreByDifficulty multiplies by the factor and the other
// code divides by it, and the truncated result is raised to at least 1. With n 3 and factor 0.5,
// more gives 1.5, then 1; less gives 6. Zero and negative numbers are stored unchanged.
void StSetByDifficulty(ScriptRun &run) {
    ScriptSymbol *s = DecodeSymbolOperand(run, 0);
    float n = DecodeNumberOperand(run);
    if (n > 0) {
        bool more = gScriptCompilerState.scriptTokens[run.statement].code == Sc::SetMoreByDifficulty;
        int32_t v =
            ScriptTrunc(more ? n * gScriptMissionState.difficultyFactor : n / gScriptMissionState.difficultyFactor);
        n = (float)(v < 1 ? 1 : v);
    }
    Store(s, n);
}

// The first operand, truncated, picks an entry of the optional list counting from 0, and the loop
// reads that many entries plus one. Index 2 over "5 7 9" keeps 9; over "5 7" the third read moves
// no pc and the result is 0.
void StSetInc(ScriptRun &run) {
    int32_t n = ScriptTrunc(PostIncrementOperand(run));
    ScriptSymbol *var = DecodeSymbolOperand(run, SymKind::Var);
    float kept = 0;
    for (int32_t i = 0; i <= n; ++i) {
        uint32_t at = run.pc;
        kept = OptionalNumberOperand(run);
        if (run.pc == at) {  // the list ran out: every later read gives 0
            kept = 0;
            break;
        }
    }
    Write(var, kept);
}

// The variable's integer goes through float, and the result is truncated when written.
void StAddSub(ScriptRun &run) {
    ScriptSymbol *var = DecodeSymbolOperand(run, SymKind::Var);
    float n = DecodeNumberOperand(run);
    float current = (float)ScriptSymbolInt(var);
    Write(var, gScriptCompilerState.scriptTokens[run.statement].code == Sc::Add ? current + n : current - n);
}

// Rand scales r by n/32767, and the other code maps r onto -n..n. With n 10, r 0 gives 0 and -10,
// and r 32767 gives 10 both ways.
void StRand(ScriptRun &run) {
    ScriptSymbol *var = DecodeSymbolOperand(run, SymKind::Var);
    float n = DecodeNumberOperand(run);
    float r = (float)dunRand15();
    Write(var, gScriptCompilerState.scriptTokens[run.statement].code == Sc::Rand ? r * n / 32767.0f
                                                                                 : r * n * 2.0f / 32767.0f - n);
}

// Flag keywords SN_DEBRIS..SN_HAPPY_TO_DOCK as a mask; SN_DEBRIS adds none.
uint32_t ObjectFlags(ScriptRun &run) {
    // The keyword's index is the bit number. SN_DEBRIS is index 0 and sets no bit, so a list of
    // only SN_DEBRIS gives mask 0. The loop ends at the first token that is no flag keyword.
    uint32_t mask = 0;
    for (int bit; (bit = OptionalKeywordInRange(run, Sc::SnDebris, Sc::SnLast)) >= 0;)
        if (bit > 0) mask |= 1u << bit;
    return mask;
}

void StFirstScn(ScriptRun &run) {
    ScriptSymbol *s = DecodeSymbolOperand(run, SymKind::SceneItem);
    ScriptSetSymbolObject(s, dunFirstObjectWithFlags(ObjectFlags(run)));
}

// The mask is read again at each step. A symbol that holds no object stays null, which ends a
// walk.
void StNextScn(ScriptRun &run) {
    ScriptSymbol *s = DecodeSymbolOperand(run, SymKind::SceneItem | SymKind::MustExist);
    uint32_t mask = ObjectFlags(run);
    SceneItem *current = ScriptSymbolObject(s);
    ScriptSetSymbolObject(s, current ? dunNextObjectWithFlags(current, mask) : nullptr);
}

void StGetDistance(ScriptRun &run) {
    ScriptSymbol *result = DecodeSymbolOperand(run, 0);
    SceneItem *a = DecodeObjectOperand(run, true), *b = DecodeObjectOperand(run, true);
    // A missing object gives distance 0; the distance is truncated.
    Write(result, a && b ? ObjectDistance(a, b, nullptr) : 0.0);
}

// The ship's target field of that name, or null.
SceneItem **TargetField(SceneItem *ship, const char *name) {
    // Only the two exact, case-sensitive names are known. Any other name, or a ship without sim,
    // makes both statements do nothing after reading their operands.
    if (!ship || !ship->sim) return nullptr;
    if (!std::strcmp(name, "WeaponTarget")) return &ship->sim->goal;
    if (!std::strcmp(name, "NavTarget")) return &ship->sim->target;
    return nullptr;
}

void StGetInternalVar(ScriptRun &run) {
    SceneItem *ship = DecodeObjectOperand(run, true);
    const char *name = DecodeTextOperand(run);
    ScriptSymbol *result = DecodeSymbolOperand(run, 0);
    SceneItem **field = TargetField(ship, name);
    if (!field) return;
    // A stored target no longer flagged InUse reads as none.
    SceneItem *target = *field && ((*field)->flags & SceneFlag::InUse) ? *field : nullptr;
    // An object kept in a number is its handle.
    if (result->kind == SymKind::SceneItem) ScriptSetSymbolObject(result, target);
    else ScriptSetSymbolInt(result, target ? (int32_t)dunHandleOf(target) : 0);
}

void StSetInternalVar(ScriptRun &run) {
    SceneItem *ship = DecodeObjectOperand(run, true);
    const char *name = DecodeTextOperand(run);
    ScriptSymbol *source = DecodeSymbolOperand(run, 0);
    SceneItem **field = TargetField(ship, name);
    if (!field) return;
    *field = source->kind == SymKind::SceneItem ? ScriptSymbolObject(source)
                                                : dunItemFromHandle((DunHandle)ScriptSymbolInt(source));
}

void StCountShootings(ScriptRun &run) {
    ScriptSymbol *result = DecodeSymbolOperand(run, SymKind::Var | SymKind::MustExist);
    int killed = KeywordInRange(run, Sc::Hit, Sc::Killed);
    const ScriptToken &t = ScriptPeek(run);
    int mode = -1;
    intptr_t key = 0;
    // The next token picks the summary mode. An object symbol gives mode 0 keyed by the object. A
    // data literal gives mode 3, keyed by its truncated value. A class keyword gives mode 1 and a
    // side keyword gives mode 2, each keyed by its offset from the first keyword. Any other token
    // is left unread and the result is 0. A symbol of another kind is consumed, and its result is
    // also 0.
    if (t.code == Sc::Symbol || t.code == Sc::NewSymbol) {
        ScriptNext(run);
        ScriptSymbol *s = ScriptSymbolAt(t.arg);
        if (s && s->kind == SymKind::SceneItem) {
            mode = 0;
            key = (intptr_t)ScriptSymbolObject(s);
        }
    } else if (t.code == Sc::Data) {
        ScriptNext(run);
        mode = 3;
        key = ScriptTrunc(ScriptDataFloat(t.arg));
    } else if (t.code >= Sc::Corvette && t.code <= Sc::Ring) {
        ScriptNext(run);
        mode = 1;
        key = t.code - Sc::Corvette;
    } else if (t.code >= Sc::Neutral && t.code <= Sc::Alliance) {
        ScriptNext(run);
        mode = 2;
        key = t.code - Sc::Neutral;
    }
    Write(result, mode < 0 ? 0 : dunScoreSummary(mode, killed, key));
}

void StLoadSaveVar(ScriptRun &run) {
    // The two operands are read only to move the pc past them; nothing is stored.
    DecodeTextOperand(run);
    DecodeSymbolOperand(run, SymKind::Var | SymKind::MustExist);
}

// The countdown takes the truncated number.
void StTimerSet(ScriptRun &run) { gWorldSharedState.dunMissionCountdown = ScriptTrunc(DecodeNumberOperand(run)); }

void StArcade(ScriptRun &run) {
    float *value = nullptr;
    switch (gScriptCompilerState.scriptTokens[run.statement].code) {
    case Sc::ArcadeWeaponBonus: value = &gScriptMissionState.arcadeWeaponBonus; break;
    case Sc::ArcadeSystemLimit: value = &gScriptMissionState.arcadeSystemLimit; break;
    case Sc::ArcadeEnemyBonus: value = &gScriptMissionState.arcadeEnemyBonus; break;
    case Sc::ArcadeExtraBraking: value = &gScriptMissionState.arcadeExtraBraking; break;
    // For this code the number operand is not read here.
    default: return;  // ARCADE_NOSHIELDS_BOOL: no effect
    }
    *value = DecodeNumberOperand(run);
}

}  // namespace

// The table ends with a {0, nullptr} row.
const ScriptStatementRow kVariableStatements[] = {SCRIPT_STATEMENT_ROWS(Variable){0, nullptr}};
