// The symbol table, the script buffers, the built-in symbols and the
// mark-and-reset that throws each mission's scripts away.
#include "script/compile/symbols.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "RES/res_state.h"
#include "RES/store/resman.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "core/log.h"
#include "core/options.h"
#include "script/compile/compiler.h"
#include "script/interp/interp.h"
#include "script/mission/mission.h"
#include "script/mission/settings.h"
#include "script/script.h"
#include "script/script_state.h"
#include "script/statements/statements.h"
#include "world/objects/handle.h"
#include "world/objects/objlist.h"
#include "world/shared_state.h"

namespace {

// The new symbol gets four zero bytes as its own cell, then its kind. With an engine pointer, its
// value is redirected to that engine int. Without one, its value is null, so HoldsOwnCell is false
// and the symbol is handled as a thing, not as a number in its own bytes.
ScriptSymbol *Builtin(const char *name, uint32_t kind, int32_t *engine) {
    static const uint8_t kZero[4] = {};
    ScriptSymbol *s = AddScriptSymbol(name, kZero, 4);
    s->kind = kind;
    if (engine) {
        s->value = engine;
        // The Engine flag is what lets IntCell read and write the engine variable directly through
        // value.
        s->flags |= SymFlag::Engine;
    } else {
        // This overrides the value == initial that AddScriptSymbol set, leaving the symbol empty
        // instead of holding its zero cell.
        s->value = nullptr;
    }
    return s;
}

// The symbols stored in gScriptCompilerState are the ones ResetScriptForMission later clears or
// skips by address. Engine-backed symbols need no stored pointer, because their value keeps
// pointing at the engine variable. This runs before MarkScriptBaseline, so all of these symbols
// belong to the baseline and survive every reset.
void MakeBuiltins() {
    gScriptCompilerState.symLastShip = Builtin("LASTSHIP", 8, nullptr);
    gScriptCompilerState.symLdsiHit = Builtin("LDSIHIT", 8, nullptr);
    gScriptCompilerState.symGleamLoc = Builtin("GLEAMLOC", 8, nullptr);
    gScriptCompilerState.symRemItem = Builtin("REMITEM", 9, nullptr);
    gScriptCompilerState.symCustom = Builtin("CUSTOM", 8, nullptr);
    gScriptCompilerState.symLast3dp = Builtin("LAST3DP", 16, nullptr);
    gScriptCompilerState.symLastRes = Builtin("LASTRES", 64, nullptr);
    gScriptCompilerState.symLastWaypt = Builtin("LASTWAYPT", 8, nullptr);
    Builtin("SCORE", 33, &gScriptMissionState.missionScore);
    Builtin("BEAM_TOGGLE", 32, &gScriptMissionState.beamToggle);
    Builtin("EXTRALOAD", 33, &gScriptMissionState.extraLoad);
    Builtin("WEPSETUP", 33, &gScriptMissionState.wepSetup);
    Builtin("TIMER", 33, &gWorldSharedState.dunMissionCountdownSeconds);
    Builtin("XHITS", 33, &gScriptMissionState.watchedHits);
    Builtin("NWAYPTS", 33, &gWorldSharedState.waypointCount);
    Builtin("MISSTIME", 32, &gWorldSharedState.missionClock);
    Builtin("STOPCLOCK", 33, &gScriptMissionState.stopClock);
    Builtin("TGTTIME", 33, &gScriptMissionState.targetTime);
    Builtin("TIMESCORE", 33, &gScriptMissionState.timeScore);
    Builtin("MOVIE_FPS", 32, &gCoreState.frame.fixedRate);
    // GLEAMBODY and GLEAMHEAD, like CUSTOM, are skipped when a reset restores saved values. They
    // are also absent from the list it empties, so they keep what a mission gave them.
    gScriptCompilerState.symGleamBody = Builtin("GLEAMBODY", 8, nullptr);
    gScriptCompilerState.symGleamHead = Builtin("GLEAMHEAD", 8, nullptr);
    Builtin("MISSNUMBER", 33, &gWorldSharedState.currentMission);
    Builtin("BESTTIME", 33, &gScriptMissionState.bestTime);
    Builtin("SHIELD_DMG_FACTOR", 33, &gScriptMissionState.shieldDamageFactor);
    gScriptCompilerState.symNullData = Builtin("NULL_DATA", 8, nullptr);
}

// Holds the value in its own bytes (a label, a variable, a new name).
bool HoldsOwnCell(const ScriptSymbol *s) { return s->initial && s->value == s->initial; }

// The 4-byte cell the value refers to, when it is one the script system
// owns the meaning of: the symbol's own bytes or an engine variable. Cells
// in the data buffer sit at any offset: they are only ever copied bytewise.
uint8_t *IntCell(const ScriptSymbol *s) {
    // An own cell must be at least four bytes so that the 4-byte memcpy stays inside it.
    auto *at = static_cast<uint8_t *>(s->value);
    if (HoldsOwnCell(s) && s->size >= 4) return at;
    if ((s->flags & SymFlag::Engine) && s->value) return at;
    // A name DEFINE gave a literal refers to the literal's bytes.
    if (!(s->flags & SymFlag::Word) && gScriptCompilerState.scriptData && at >= gScriptCompilerState.scriptData &&
        at + 4 <= gScriptCompilerState.scriptData + kScriptDataBytes)
        return at;
    // A null result sends ScriptSymbolInt and ScriptSetSymbolInt to the value word instead: a
    // number stored in the pointer slot, or an object handle.
    return nullptr;
}

}  // namespace

// Overflowing the table is reported through ScriptDrasticError. The name (with its NUL) and the
// initial bytes are appended to the data buffer, and value starts equal to initial, so a new
// symbol holds its own cell. These pointers into scriptData are reused once a reset rewinds the
// data top.
ScriptSymbol *AddScriptSymbol(const char *name, const void *initial, uint32_t n) {
    if (gScriptCompilerState.scriptSymbolCount >= kMaxScriptSymbols) ScriptDrasticError("Symbol Table Full!");
    uint32_t nameAt = AppendScriptData(name, (uint32_t)std::strlen(name) + 1);
    uint32_t valueAt = AppendScriptData(initial, n);
    ScriptSymbol *s = &gScriptCompilerState.scriptSymbols[gScriptCompilerState.scriptSymbolCount++];
    *s = ScriptSymbol{};
    s->name = reinterpret_cast<const char *>(gScriptCompilerState.scriptData + nameAt);
    s->initial = gScriptCompilerState.scriptData + valueAt;
    s->value = s->initial;
    s->size = n;
    return s;
}

// This is a linear search in table order, so with duplicate names the earliest symbol wins. A null
// name returns nullptr.
ScriptSymbol *FindScriptSymbol(const char *name) {
    if (!name) return nullptr;
    for (int32_t i = 0; i < gScriptCompilerState.scriptSymbolCount; ++i)
        if (!std::strcmp(gScriptCompilerState.scriptSymbols[i].name, name))
            return &gScriptCompilerState.scriptSymbols[i];
    return nullptr;
}

// The index comes from pointer distance, so the symbol must lie inside scriptSymbols.
int32_t ScriptSymbolIndex(const ScriptSymbol *symbol) { return (int32_t)(symbol - gScriptCompilerState.scriptSymbols); }

// Any index at or past scriptSymbolCount gives nullptr; for example, index == count is refused.
ScriptSymbol *ScriptSymbolAt(uint32_t index) {
    return index < (uint32_t)gScriptCompilerState.scriptSymbolCount ? &gScriptCompilerState.scriptSymbols[index]
                                                                    : nullptr;
}

// A symbol whose value lives elsewhere counts as bound. One still holding its own cell is bound
// only if it is a label, a Var or a Define, which leaves a freshly added name unbound.
bool ScriptSymbolBound(const ScriptSymbol *s) {
    if (!HoldsOwnCell(s)) return true;
    return (s->flags & SymFlag::Label) || (s->kind & (SymKind::Var | SymKind::Define));
}

// This gives nullptr for an unknown name, an unbound symbol, or a symbol holding a plain number
// (Word flag). An object symbol's pointer is revalidated on the way out.
void *GetScriptSymbolValue(const char *name) {
    ScriptSymbol *s = FindScriptSymbol(name);
    if (!s || !ScriptSymbolBound(s) || (s->flags & SymFlag::Word)) return nullptr;
    return ScriptSymbolPointer(s);
}

// Here the kind must equal the wanted kind exactly, not merely share a bit with it.
void *GetTypedScriptSymbolValue(const char *name, uint32_t kind) {
    ScriptSymbol *s = FindScriptSymbol(name);
    if (!s || s->kind != kind) return nullptr;
    return GetScriptSymbolValue(name);
}

// memcpy is used because cells in the data buffer may sit at unaligned offsets.
int32_t ScriptSymbolInt(const ScriptSymbol *s) {
    if (const uint8_t *cell = IntCell(s)) {
        int32_t v;
        std::memcpy(&v, cell, 4);
        return v;
    }
    // The const_cast is needed because reading an object symbol may clear a stale handle.
    return ScriptSymbolWord(const_cast<ScriptSymbol *>(s));
}

void ScriptSetSymbolInt(ScriptSymbol *s, int32_t value) {
    if (uint8_t *cell = IntCell(s)) {
        std::memcpy(cell, &value, 4);
        return;
    }
    // Writing through a record or an object would overwrite its first word:
    // the number takes the value word's place instead.
    ScriptSetSymbolWord(s, value);
}

// An object symbol gives its handle as the number only while that handle still resolves, and 0
// otherwise. Anything else gives the pointer slot truncated to 32 bits; for example, after
// ScriptSetSymbolWord(s, 7), value is (void*)7 and this returns 7.
int32_t ScriptSymbolWord(ScriptSymbol *s) {
    if (s->object) {
        return ScriptSymbolObject(s) ? (int32_t)s->object : 0;
    }
    return (int32_t)(intptr_t)s->value;
}

// Object symbols go through ScriptSymbolObject so that a dead object yields nullptr.
void *ScriptSymbolPointer(ScriptSymbol *s) {
    if (s->object) return ScriptSymbolObject(s);
    return s->value;
}

// If the handle no longer resolves, or resolves to a different item than the recorded pointer,
// both handle and pointer are cleared. From then on the symbol reads as 0 and null.
SceneItem *ScriptSymbolObject(ScriptSymbol *s) {
    if (!s->object) return nullptr;
    SceneItem *item = dunItemFromHandle(s->object);
    // The object's own back-link may have cleared the value already.
    if (!item || s->value != item) {
        s->object = kNoHandle;
        s->value = nullptr;
        return nullptr;
    }
    return item;
}

// The pointer and the handle are kept together so ScriptSymbolObject can detect a reused handle. A
// null item stores kNoHandle.
void ScriptSetSymbolObject(ScriptSymbol *s, SceneItem *item) {
    s->value = item;
    s->object = item ? dunHandleOf(item) : kNoHandle;
    s->flags &= ~SymFlag::Word;
}

// The Word flag is set only for a nonzero number. A 0 therefore looks like an empty thing, which
// ScriptSymbolThing also returns as nullptr.
void ScriptSetSymbolWord(ScriptSymbol *s, int32_t value) {
    s->value = reinterpret_cast<void *>((intptr_t)value);
    s->object = kNoHandle;
    if (value) s->flags |= SymFlag::Word;
    else s->flags &= ~SymFlag::Word;
}

// Refusing own-cell and Word symbols means a number is never handed out as a pointer.
void *ScriptSymbolThing(ScriptSymbol *s) {
    if (!s || HoldsOwnCell(s) || (s->flags & SymFlag::Word)) return nullptr;
    return ScriptSymbolPointer(s);
}

// Only a pointer inside [handles, handles + count) of the resource manager is accepted. Any other
// thing gives nullptr.
ResourceHandle *ScriptSymbolResource(ScriptSymbol *s) {
    auto *h = static_cast<ResourceHandle *>(ScriptSymbolThing(s));
    if (h < gRes.RESMAN.handles || h >= gRes.RESMAN.handles + gRes.RESMAN.count) return nullptr;
    return h;
}

TDP *ScriptSymbolPart(ScriptSymbol *s) {
    // A symbol of another kind named where a part is wanted (a ship, a model)
    // holds another record: written through as a part it would be overwritten.
    // Only a part of the parts' pool, in use, is one.
    return dunNodeFromHandle(dunHandleOf(static_cast<const TDP *>(ScriptSymbolThing(s))));
}

// This stores a plain pointer with no handle, so unlike an object it is never revalidated.
void ScriptSetSymbolThing(ScriptSymbol *s, void *thing) {
    s->value = thing;
    s->object = kNoHandle;
    s->flags &= ~SymFlag::Word;
}

// A label keeps a token index in its own cell. An index at or past scriptTokenTop gives 0, the END
// token; for example, a target of 500 with a top of 400 leads to END.
uint32_t ScriptLabelTarget(const ScriptSymbol *s) {
    if (!HoldsOwnCell(s) || s->size < 4) return 0;
    uint32_t target;
    std::memcpy(&target, s->value, 4);
    return target < gScriptCompilerState.scriptTokenTop ? target : 0;
}

// A second call ends the program. The order is: buffers, then token 0 and the tops, then
// statements, then built-ins, then the baseline, then a reset. The built-ins must exist before the
// baseline is marked so that they survive resets.
void InitializeScriptSystem() {
    if (gScriptCompilerState.initialised) {
        dunErrorBox("You called me once - Don't call me again!", "InitializeScriptSystem says");
        dunTerminate("You called me once - Don't call me again!", 1);
    }
    gScriptCompilerState.initialised = true;
    // A start after an earlier one in another language must not keep its
    // folder.
    LocaliseScriptDocFolder(gCoreState.options.language == 1   ? "frn_"
                            : gCoreState.options.language == 2 ? "ger_"
                                                               : nullptr);
    // calloc zero-fills every buffer, so token flags and columns start cleared.
    gScriptCompilerState.scriptData = static_cast<uint8_t *>(std::calloc(kScriptDataBytes, 1));
    gScriptCompilerState.scriptTokens = static_cast<ScriptToken *>(std::calloc(kScriptTokenCount, sizeof(ScriptToken)));
    gScriptCompilerState.scriptTokenFlags = static_cast<uint8_t *>(std::calloc(kScriptTokenCount, 1));
    gScriptCompilerState.scriptTokenColumns = static_cast<uint16_t *>(std::calloc(kScriptTokenCount, sizeof(uint16_t)));
    gScriptCompilerState.scriptNames = static_cast<char *>(std::calloc(kScriptNameBytes, 1));
    if (!gScriptCompilerState.scriptData || !gScriptCompilerState.scriptTokens ||
        !gScriptCompilerState.scriptTokenFlags || !gScriptCompilerState.scriptTokenColumns ||
        !gScriptCompilerState.scriptNames)
        dunFatalError("Out of memory for the script buffers");
    // Token 0 is the END that "no address" leads to; offset 0 of the data
    // and name buffers is never handed out either.
    gScriptCompilerState.scriptTokens[0] = {Sc::End, 0};
    gScriptCompilerState.scriptTokenTop = 1;
    gScriptCompilerState.scriptDataTop = 4;
    gScriptCompilerState.scriptNameTop = 1;
    gScriptCompilerState.scriptNameMark = 1;
    gScriptCompilerState.scriptCurrentName = 0;
    gScriptCompilerState.scriptSymbolCount = 0;
    FillScriptStatements();
    MakeBuiltins();
    MarkScriptBaseline();
    ResetScriptForMission();
}

// This records the tops and each symbol's value, object, kind and flags, indexed by slot.
// ResetScriptForMission returns to exactly this state, so everything meant to outlive a mission
// must be in place before this call.
void MarkScriptBaseline() {
    gScriptCompilerState.baseline = {gScriptCompilerState.scriptTokenTop, gScriptCompilerState.scriptDataTop,
                                     gScriptCompilerState.scriptSymbolCount};
    gScriptCompilerState.scriptNameMark = gScriptCompilerState.scriptNameTop;
    for (int32_t i = 0; i < gScriptCompilerState.scriptSymbolCount; ++i) {
        const ScriptSymbol &s = gScriptCompilerState.scriptSymbols[i];
        gScriptCompilerState.savedValues[i] = {s.value, s.object, s.kind, s.flags};
    }
}

// It does nothing before initialisation or after FreeScriptBuffers. Otherwise it rewinds the three
// tops and drops every symbol added after the baseline.
void ResetScriptForMission() {
    if (!gScriptCompilerState.scriptTokens) return;
    gScriptCompilerState.scriptTokenTop = gScriptCompilerState.baseline.tokenTop;
    gScriptCompilerState.scriptDataTop = gScriptCompilerState.baseline.dataTop;
    gScriptCompilerState.scriptSymbolCount = gScriptCompilerState.baseline.symbolCount;
    // The start-up files' names stay, so that their line markers still name
    // them; only the mission's names go.
    gScriptCompilerState.scriptNameTop = gScriptCompilerState.scriptNameMark;
    // Flags of the dropped tokens are cleared so that stale Number or Marker bits cannot mislead
    // the next compile or PassRefusedStatement.
    std::memset(gScriptCompilerState.scriptTokenFlags + gScriptCompilerState.scriptTokenTop, 0,
                kScriptTokenCount - gScriptCompilerState.scriptTokenTop);
    // A start-up symbol that the mission gave another value (an object it
    // made, a number) gets its start-up value back, so that nothing of the
    // mission is left behind it.
    for (int32_t i = 0; i < gScriptCompilerState.scriptSymbolCount; ++i) {
        ScriptSymbol &s = gScriptCompilerState.scriptSymbols[i];
        // These three keep whatever the mission gave them.
        if (&s == gScriptCompilerState.symCustom || &s == gScriptCompilerState.symGleamBody ||
            &s == gScriptCompilerState.symGleamHead)
            continue;
        const ScriptSavedValue &v = gScriptCompilerState.savedValues[i];
        s.value = v.value;
        s.object = v.object;
        s.kind = v.kind;
        s.flags = v.flags;
    }
    // These eight start each mission empty, whatever the baseline held for them.
    for (ScriptSymbol *s :
         {gScriptCompilerState.symLastShip, gScriptCompilerState.symLdsiHit, gScriptCompilerState.symGleamLoc,
          gScriptCompilerState.symRemItem, gScriptCompilerState.symLast3dp, gScriptCompilerState.symLastRes,
          gScriptCompilerState.symLastWaypt, gScriptCompilerState.symNullData})
        ScriptSetSymbolObject(s, nullptr);
    for (int i = 0; i < kBriefingCount; ++i)
        gScriptCompilerState.briefingDeclare[i] = gScriptCompilerState.briefingBegin[i] =
            gScriptCompilerState.briefingEnd[i] = 0;
    gScriptCompilerState.briefingCompileNumber = 0;
    // The engine-backed counters start at zero, and the waypoint count starts at -1.
    gWorldSharedState.missionClock = gScriptMissionState.targetTime = gScriptMissionState.stopClock =
        gScriptMissionState.missionScore = gScriptMissionState.watchedHits = 0;
    gWorldSharedState.waypointCount = -1;
    // Run state and mission runtime are reset only after the symbols are restored.
    ResetScriptRunState();
    ResetMissionRuntime();
}

int32_t ScriptBaselineSymbolCount() { return gScriptCompilerState.baseline.symbolCount; }

// Only symbols added after the baseline are visited, and numbers, unbound names and null values
// are skipped. Each handle is unlocked, and unloaded only if no lock remains. This must run before
// ResetScriptForMission, which drops these symbols from the count.
void ReleaseMissionResources() {
    for (int32_t i = gScriptCompilerState.baseline.symbolCount; i < gScriptCompilerState.scriptSymbolCount; ++i) {
        ScriptSymbol &s = gScriptCompilerState.scriptSymbols[i];
        if (s.kind != SymKind::Resource || !ScriptSymbolBound(&s) || HoldsOwnCell(&s)) continue;
        if (s.flags & SymFlag::Word) continue;
        auto *handle = static_cast<ResourceHandle *>(s.value);
        if (!handle) continue;
        resmanUnlock(handle);
        if (!handle->locked) resmanUnload(handle);
    }
}

// Nulling the pointers makes ResetScriptForMission a no-op. Clearing initialised lets
// InitializeScriptSystem run again.
void FreeScriptBuffers() {
    std::free(gScriptCompilerState.scriptData);
    std::free(gScriptCompilerState.scriptTokens);
    std::free(gScriptCompilerState.scriptTokenFlags);
    std::free(gScriptCompilerState.scriptTokenColumns);
    std::free(gScriptCompilerState.scriptNames);
    gScriptCompilerState.scriptData = nullptr;
    gScriptCompilerState.scriptTokens = nullptr;
    gScriptCompilerState.scriptTokenFlags = nullptr;
    gScriptCompilerState.scriptTokenColumns = nullptr;
    gScriptCompilerState.scriptNames = nullptr;
    gScriptCompilerState.scriptTokenTop = gScriptCompilerState.scriptDataTop = gScriptCompilerState.scriptNameTop = 0;
    gScriptCompilerState.scriptSymbolCount = 0;
    gScriptCompilerState.damagedScripts.clear();
    // The text slots point into the start-up's text resources, which go
    // with the script system: no window help may read them afterwards.
    for (const char *&slot : gScriptMissionState.textSlots) slot = nullptr;
    gScriptCompilerState.initialised = false;
}
