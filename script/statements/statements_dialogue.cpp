// The statements that speak to the player: dialogue (with the briefing's
// line-at-a-time branch), the objective statements, the HUD's text line
// and key prompt, and sounds free or attached to an object.
#include <cstdio>

#include "RES/store/resman.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "core/options.h"
#include "platform/sound.h"
#include "script/compile/compiler.h"
#include "script/compile/symbols.h"
#include "script/interp/conditions.h"
#include "script/interp/interp.h"
#include "script/mission/mission.h"
#include "script/mission/objectives.h"
#include "script/mission/settings.h"
#include "script/screens.h"
#include "script/script_state.h"
#include "script/statements/statements.h"
#include "script/story/briefing.h"
#include "script/story/dialogue.h"
#include "world/mission_state.h"
#include "world/objects/handle.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/records.h"
#include "world/services.h"
#include "world/shared_state.h"

namespace {

constexpr uint32_t kAvatarNoDialogue = 0x40000000u;  // the player's ship takes no dialogue now
constexpr int kPromptKeyRowStart = 86;               // R_DESTROY_CONTACT
constexpr int kKeyNamePrefix = 4;                    // "KEY_"

uint32_t Code(const ScriptRun &run) { return gScriptCompilerState.scriptTokens[run.statement].code; }

void YieldHere(ScriptRun &run) {
    run.pc = run.statement;
    gScriptInterpState.scriptRunStatus = ScriptStatus::Yield;
}

bool IsSymbolToken(const ScriptToken &t) { return t.code == Sc::Symbol || t.code == Sc::NewSymbol; }

bool IsNumberToken(const ScriptToken &t) {
    return t.code == Sc::Symbol || t.code == Sc::Data || (t.code & 0xFFFF0000u) == Sc::KeyNameTag;
}

bool EndCountingDown() { return gWorldSharedState.dunMissionEndCountdown > 0; }

ScriptSymbol *ResourceOperand(ScriptRun &run) {
    return DecodeSymbolOperand(run, SymKind::Resource | SymKind::MustExist);
}

// The rest of the statement's operands, up to its line's marker.
void SkipToStatementEnd(ScriptRun &run) {
    for (uint32_t c = ScriptPeek(run).code; c != Sc::Do && c != Sc::End; c = ScriptPeek(run).code) ScriptNext(run);
}

// ---- Dialogue -----------------------------------------------------------------------

bool PlayerTakesNoDialogue() {
    return gWorldObjectsState.dunPlayerShip && gWorldObjectsState.dunPlayerShip->avatar &&
           (gWorldObjectsState.dunPlayerShip->avatar->flags & kAvatarNoDialogue);
}

// In a briefing a dialogue line is one line of the section's text: it plays
// when the player asked for the next or the feed has typed the last one
// out and its time has run.
void BriefingLine(ScriptRun &run) {
    const bool ready = gScriptBriefingState.briefingSkip ||
                       (!dunCall(ScriptGui().feedTyping) && gScriptDialogueState.scriptSpeechTime <= 0);
    if (!ready) {
        if (gScriptDialogueState.scriptSpeechTime > 0)
            gScriptDialogueState.scriptSpeechTime -= gCoreState.frame.dunFrameStep;
        YieldHere(run);
        return;
    }
    ScriptSymbol *line = ResourceOperand(run);
    dunCall(ScriptGui().playDialogueLine, line, nullptr, line, nullptr);
}

void StDialogue(ScriptRun &run) {
    gScriptDialogueState.dialogueChoiceResult = 0;
    // The player left the briefing: its routine goes on after its end.
    if (gScriptInterpState.briefingLeave && gScriptInterpState.scriptStackDepth >= 0) {
        BriefingLeaveToEnd(run);
        return;
    }
    if (EndCountingDown() || gCoreState.options.optNoDialogue || gWorldObjectsState.dunPlayerDestroyed ||
        PlayerTakesNoDialogue())
        return;
    if (gScriptInterpState.briefingOpen) {
        BriefingLine(run);
        return;
    }
    ScriptSymbol *resource = ResourceOperand(run);
    if (gScriptDialogueState.dialogueRunning) {
        if (dunIsDialogueQueuedFor(resource)) {
            YieldHere(run);
            return;
        }
        SkipToStatementEnd(run);
        gScriptDialogueState.dialogueRunning = 0;
        return;
    }
    ScriptSymbol *reply = nullptr;
    SceneItem *speaker = nullptr;
    bool cancelled = false;
    while (IsSymbolToken(ScriptPeek(run))) {
        ScriptSymbol *s = OptionalSymbolRecord(run);
        if (!s) {  // a name first met here: no object behind it
            ScriptNext(run);
            cancelled = true;
            continue;
        }
        if (s->kind == SymKind::Var) {
            reply = s;
        } else {
            speaker = ScriptSymbolObject(s);
            // The speaker is gone (destroyed): the dialogue is not started.
            if (!speaker) cancelled = true;
        }
    }
    if (cancelled) return;
    if (!dunCall(ScriptGui().playDialogueLine, resource, reply, resource, speaker)) return;
    if (dunIsDialogueQueuedFor(resource)) dunCall(ScriptGui().openComArm);
    gScriptDialogueState.dialogueRunning = 1;
    YieldHere(run);
}

void StCancelDialogue(ScriptRun &run) { dunCancelDialogueBySymbol(OptionalSymbolRecord(run)); }

// ---- Objectives -----------------------------------------------------------------------

void StDecObjv(ScriptRun &run) { dunLoadObjectives(ScriptSymbolResource(ResourceOperand(run))); }

// The objective a script's number names; an unknown number names none (the
// setters ignore it) and is told with its line: a mission must not fail an
// objective it did not name.
int NamedObjective(const ScriptRun &run, int32_t number) {
    const int index = dunFindObjective(number);
    if (index >= kObjectives) ReportUnknownObjective(run.statement, number);
    return index;
}

// An objective's time is kept in centiseconds, a 32-bit count: its seconds
// are a hundredth of that either way.
constexpr ScriptRange kObjectiveTime{"time", -21474836, 21474836, "an objective's time in 32-bit centiseconds"};

// Pairs of an objective number and a value, ended by a number 0 or by the
// first token that is not a number. A value the objectives cannot take
// refuses the whole list: the values are looked at before any is set.
template <class Set>
void ObjectivePairs(ScriptRun &run, Set &&set, const ScriptRange *range = nullptr) {
    if (range) {
        const uint32_t start = run.pc;
        while (IsNumberToken(ScriptPeek(run)) && ScriptTrunc(OptionalNumberOperand(run)) != 0)
            if (!ScriptNumberFits(run, OptionalNumberOperand(run), *range)) return;
        run.pc = start;
    }
    while (IsNumberToken(ScriptPeek(run))) {
        const int32_t number = ScriptTrunc(OptionalNumberOperand(run));
        if (number == 0) return;
        set(NamedObjective(run, number), ScriptTrunc(OptionalNumberOperand(run)));
    }
}

void StScoreObjv(ScriptRun &run) { ObjectivePairs(run, dunSetObjectiveScore); }
void StTimeObjv(ScriptRun &run) { ObjectivePairs(run, dunSetObjectiveTime, &kObjectiveTime); }

int StateKeyword(ScriptRun &run) { return KeywordInRange(run, Sc::New, Sc::ObjvEnd); }

// The objective list: each number sets its objective, when asked to.
void ObjectiveList(ScriptRun &run, int state, bool apply) {
    while (IsNumberToken(ScriptPeek(run))) {
        const int32_t number = ScriptTrunc(OptionalNumberOperand(run));
        if (number == 0) return;
        if (apply) dunSetObjectiveState(NamedObjective(run, number), state);
    }
}

void StSetObjv(ScriptRun &run) {
    const int state = StateKeyword(run);
    // A completion once the end counts down changes nothing; the list is
    // left to run as tokens that do nothing.
    if (state == ObjectiveState::Done && EndCountingDown()) return;
    ObjectiveList(run, state, true);
}

void StSetObjvIf(ScriptRun &run) {
    const bool c = EvaluateScriptCondition(run);
    const int state = StateKeyword(run);
    ObjectiveList(run, state, c == (Code(run) == Sc::SetObjvIf));
}

void StShowObjv(ScriptRun &run) {
    const bool on = KeywordInRange(run, Sc::On, Sc::Off) == 0;
    while (IsNumberToken(ScriptPeek(run))) {
        const int32_t number = ScriptTrunc(OptionalNumberOperand(run));
        if (number == 0) return;
        dunShowObjective(NamedObjective(run, number), on ? 0xFF : 0);
    }
}

void StMaxKillBonus(ScriptRun &run) { gScriptMissionState.maxKillBonus = ScriptTrunc(DecodeNumberOperand(run)); }

// ---- HUD text -------------------------------------------------------------------------

// The HUD's line and the prompt are texts of the text table; a prompt's
// command is looked for in the binding table's 16-bit cells (0 or below:
// none).
constexpr ScriptRange kTextSlot{"slot", 0, kTextSlots - 1, "the text slots"};
constexpr ScriptRange kCommand = ScriptAtMost("command", 65535, "the binding table's 16-bit commands", "65535 at most");

void StHudString(ScriptRun &run) {
    const int32_t slot = CheckedInteger(run, kTextSlot);
    ScriptSymbol *variable = DecodeSymbolOperand(run, SymKind::Var);
    if (run.refused) return;
    if (OptionalKeywordInRange(run, Sc::On, Sc::Off) == 1) {
        gScriptDialogueState.hudStringSlot = 0;
        gScriptDialogueState.hudStringVariable = nullptr;
        return;
    }
    gScriptDialogueState.hudStringSlot = slot;
    gScriptDialogueState.hudStringVariable = variable;
}

// The row of the key-name table naming a scan code, searched from the
// first command row on: a command code equal to the scan code is found
// before the key's own row.
int KeyNameRow(int scan) {
    for (int row = kPromptKeyRowStart; ScriptKeyNameTable[row].text; ++row)
        if (int(ScriptKeyNameTable[row].code) == scan) return row;
    return -1;
}

void StPrompt(ScriptRun &run) {
    if (!gCoreState.options.optPrompts) {
        OptionalKeywordInRange(run, Sc::On, Sc::Off);
        return;
    }
    gScriptDialogueState.scriptPrompt = {0, 0, -1, 0};
    if (KeywordInRange(run, Sc::On, Sc::Off) == 1) return;
    const int32_t slot = CheckedInteger(run, kTextSlot);
    int32_t command = OptionalCheckedInteger(run, kCommand);
    if (run.refused) return;
    if (command == 0) command = -1;
    gScriptDialogueState.scriptPrompt.slot = slot;
    int modifier = 0, scan = 0;
    if (command > 0 && dunCall(ScriptGui().findKeyBinding, uint16_t(command), &modifier, &scan)) {
        gScriptDialogueState.scriptPrompt.modifier = modifier;
        gScriptDialogueState.scriptPrompt.keyRow = KeyNameRow(scan);
    }
}

// ---- Sound ----------------------------------------------------------------------------

SoundSlot *LoadedSound(ScriptSymbol *symbol) {
    return static_cast<SoundSlot *>(resmanLoad(ScriptSymbolResource(symbol)));
}

// A sound's volume and pan in hundredths of a decibel and its frequency in
// samples a second (0: its own): any whole number of the sound's 32-bit
// fields, the mixer holding each to what it plays.
constexpr ScriptRange kVolume = ScriptAnyInteger("volume");
constexpr ScriptRange kPan = ScriptAnyInteger("pan");
constexpr ScriptRange kFrequency = ScriptAnyInteger("frequency");

void StPlaySound(ScriptRun &run) {
    SoundSlot *sound = LoadedSound(ResourceOperand(run));
    const int32_t volume = OptionalCheckedInteger(run, kVolume);
    const int32_t pan = OptionalCheckedInteger(run, kPan);
    const int32_t frequency = OptionalCheckedInteger(run, kFrequency);
    if (!sound || run.refused) return;
    sound->volume = volume;
    SoundStartFaded(sound, volume, frequency, pan, 0);
}

void StAttachSound(ScriptRun &run) {
    SceneItem *o = DecodeObjectOperand(run, true);
    SoundSlot *sound = LoadedSound(ResourceOperand(run));
    if (!sound || !o || !o->avatar) return;
    o->avatar->attachedSound = sound;
    sound->owner = dunHandleOf(o);
    // Silent until the positional sound raises it.
    SoundStart(sound, -10000, 0, 0, 1);
}

}  // namespace

void dunHudStringText(char *out, size_t size) {
    if (!out || size == 0) return;
    out[0] = 0;
    if (gScriptDialogueState.hudStringSlot <= 0) return;
    char value[16];
    std::snprintf(value, sizeof value, "%i",
                  gScriptDialogueState.hudStringVariable ? ScriptSymbolInt(gScriptDialogueState.hudStringVariable) : 0);
    FormatTextSlot(gScriptDialogueState.hudStringSlot, value, out, size);
}

void dunPromptText(char *out, size_t size) {
    if (!out || size == 0) return;
    out[0] = 0;
    if (gScriptDialogueState.scriptPrompt.slot <= 0) return;
    const char *key = gScriptDialogueState.scriptPrompt.keyRow >= 0
                          ? ScriptKeyNameTable[gScriptDialogueState.scriptPrompt.keyRow].text
                          : "";
    for (int i = 0; i < kKeyNamePrefix && *key; ++i) ++key;
    FormatTextSlot(gScriptDialogueState.scriptPrompt.slot, key, out, size);
}

void ResetDialogueStatements() {
    gScriptDialogueState.dialogueRunning = 0;
    // A line of the last mission does not hold the next one's briefing.
    gScriptDialogueState.scriptSpeechTime = 0;
    gScriptDialogueState.hudStringSlot = 0;
    gScriptDialogueState.hudStringVariable = nullptr;
    gScriptDialogueState.scriptPrompt = {0, 0, -1, 0};
    gScriptMissionState.maxKillBonus = 0;
}

const ScriptStatementRow kDialogueStatements[] = {SCRIPT_STATEMENT_ROWS(Dialogue){0, nullptr}};
