// The option table with its apply routines, setting an option by its stored
// name, and the default captain names.
#include "gui/options.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/core_state.h"
#include "core/options.h"
#include "gui/cockpit/cockpit.h"
#include "gui/feed.h"
#include "gui/front/front_state.h"
#include "gui/shared_state.h"
#include "platform/display.h"
#include "platform/joystick.h"
#include "platform/platform_state.h"
#include "platform/sound.h"
#include "present/p3d.h"
#include "present/present_state.h"
#include "script/career/career.h"
#include "script/career/career_state.h"
#include "script/script_state.h"
#include "script/story/dialogue.h"
#include "world/damage/contact.h"
#include "world/damage/damage_state.h"
#include "world/flight/collision.h"
#include "world/flight/flight.h"
#include "world/flight/flight_state.h"

namespace {

// Any value other than 0 gives 255, including a negative one or a NaN, since NaN != 0 is true.
uint8_t Flag(float value) { return value != 0 ? 255 : 0; }

// The plain toggle: its flag is 255 while the value is not 0. The inverted
// one sets its flag while the value is 0.
void ApplyFlag(OptionRecord *o) { *o->flag = Flag(o->value); }
void ApplyInverted(OptionRecord *o) { *o->flag = o->value == 0 ? 255 : 0; }

// The gamma is stored before the last loaded palette is reloaded, so that reload runs with the new
// value.
void ApplyGamma(OptionRecord *o) {
    gPlatformState.DisplayGamma = o->value;
    DisplayLoadPalette(gPlatformState.LastPalette);
}
void ApplyAmbient(OptionRecord *o) { P3DSetMaterialAmbient(o->value); }
// Nebula sets two things: its own flag by the plain toggle rule, and the render option noNebula as
// its inverse. Value 1 gives flag 255 and noNebula 0.
void ApplyNebula(OptionRecord *o) {
    ApplyFlag(o);
    gPresentState.renderOptions.noNebula = o->value == 0 ? 1 : 0;
}
// In card mode the flag stays 0 whatever the value. Otherwise the plain toggle rule holds. Every
// apply also clears the pending dialogue choice result.
void ApplyStillDialogue(OptionRecord *o) {
    *o->flag = gCoreState.options.CardMode ? 0 : Flag(o->value);
    gScriptDialogueState.dialogueChoiceResult = 0;
}
// Has no flag byte: any nonzero value selects method 1.
void ApplyControlMethod(OptionRecord *o) { gWorldFlightState.dunControlMethod = o->value != 0 ? 1 : 0; }
// Unlike the plain toggle, the flag byte here is 1, not 255, for a nonzero value.
void ApplyJoystickAxis(OptionRecord *o) { *o->flag = o->value != 0 ? 1 : 0; }
// Value 0 gives mode 1, value 1 gives mode 0, and anything else (2, the maximum) gives 2. int()
// truncates, so 0.7 counts as 0.
void ApplyJoystickHat(OptionRecord *o) {
    const int v = int(o->value);
    *o->flag = v == 0 ? 1 : v == 1 ? 0 : 2;
}
void ApplySoundLevel(OptionRecord *o) { gPlatformState.MasterVolume = o->value; }
void ApplyDialogueLevel(OptionRecord *o) { gPlatformState.DialogueBalance = o->value; }

// The presentation's draw distance factor and detail threshold from the
// detail scale.
void DetailFromScale() {
    const float s = gPresentState.renderOptions.detailScale;
    // In card mode the high threshold is the scale times 8.25 and the low one a tenth of it.
    // Otherwise high is the scale itself and low is the scale / 2.4.
    if (gCoreState.options.CardMode) {
        gPresentState.p3d.detailHigh = s * 8.25f;
        gPresentState.p3d.detailLow = gPresentState.p3d.detailHigh / 10.0f;
    } else {
        gPresentState.p3d.detailHigh = s;
        gPresentState.p3d.detailLow = s / 2.4f;
    }
    // The cap holds in both modes: in card mode a scale of 24 gives high 198 and low 19.8, which
    // is cut to 10.
    if (gPresentState.p3d.detailLow > 10.0f) gPresentState.p3d.detailLow = 10.0f;
}

void ApplyShipDetail(OptionRecord *o) {
    // Higher values give a smaller scale. Value 1 gives 24 × 20 / 20 = 24. The minimum 0.5 gives
    // 24 × 20^1.5 / 20 ≈ 107.3. The maximum 1.5 gives 24 × 20^0.5 / 20 ≈ 5.37.
    gPresentState.renderOptions.detailScale = 24.0f * std::pow(20.0f, 2.0f - o->value) / 20.0f;
    DetailFromScale();
}

// Auto detail can be on only in card mode. Whenever its flag ends up 0, the fixed thresholds are
// recomputed at once from the current scale.
void ApplyAutoDetail(OptionRecord *o) {
    *o->flag = gCoreState.options.CardMode ? Flag(o->value) : 0;
    if (!*o->flag) DetailFromScale();
}

// Marks a row as perRenderer, so it keeps separate card and software values under "_h" and "_s".
constexpr uint8_t kPer = 0xFF;
using K = uint8_t;
constexpr K S = OptionKind::Slider, T = OptionKind::Toggle;

}  // namespace

// Row fields follow OptionRecord's order: name, kind, per-renderer mark, start value, minimum,
// maximum, apply, display key, software and card restore values, flag byte, empty labels. The
// final null-name row ends the table; FindOption and frontSetOptionByName stop there.
const OptionTable kOptionTable = {{
    {"gamma", S, kPer, 1, 0.5f, 2, ApplyGamma, 's', 1, 1, nullptr, {}},
    {"ambient", S, kPer, 0.1f, 0, 1, ApplyAmbient, 0, 0.1f, 0.1f, nullptr, {}},
    {"nebula", T, kPer, 1, 0, 1, ApplyNebula, 0, 1, 1, &gPresentState.p3d.nebulaOn, {}},
    {"weapon_light", T, kPer, 1, 0, 1, ApplyFlag, 0, 1, 1, &gPresentState.renderOptions.weaponLight, {}},
    {"still_dialogue", T, 0, 0, 0, 1, ApplyStillDialogue, 's', 0, 0, &gGuiFrontState.optStillDialogue, {}},
    {"ship_detail", S, kPer, 1, 0.5f, 1.5f, ApplyShipDetail, 0, 1, 1, nullptr, {}},
    {"planet_filter", T, kPer, 1, 0, 1, ApplyFlag, 0, 1, 1, &gPresentState.renderOptions.planetFilter, {}},
    {"weaponframe", T, 0, 1, 0, 1, ApplyFlag, 0, 1, 1, &gPresentState.renderOptions.weaponFrame, {}},
    {"control_method", T, 0, 0, 0, 1, ApplyControlMethod, 0, 0, 0, nullptr, {}},
    {"joystick_axis", T, 0, 0, 0, 1, ApplyJoystickAxis, 0, 1, 1, &gWorldFlightState.dunAxisSwap, {}},
    {"joystick_hat", T, 0, 0, 0, 2, ApplyJoystickHat, 0, 0, 0, &gPlatformState.JoyHatMode, {}},
    {"hidef_tog", T, kPer, 0, 0, 1, ApplyFlag, 'h', 0, 1, &gCoreState.options.optHiDef, {}},
    {"inf_mode", T, 0, 0, 0, 1, ApplyFlag, 'f', 0, 0, &gWorldFlightState.dunInfMode, {}},
    {"star_blur", T, kPer, 1, 0, 1, ApplyInverted, 'h', 1, 0, &gCoreState.options.optNoStreaks, {}},
    {"missile_trails", T, kPer, 1, 0, 1, ApplyFlag, 'h', 0, 1, &gPresentState.renderOptions.missileTrails, {}},
    {"subtitles", T, 0, 1, 0, 1, ApplyFlag, 0, 1, 1, &gGuiSharedState.feedSubtitles, {}},
    {"sound_onoff", T, 0, 1, 0, 1, nullptr, 0, 1, 1, nullptr, {}},
    {"sound_level", S, 0, 100, 0, 100, ApplySoundLevel, 0, 100, 100, nullptr, {}},
    {"write_dialogue", T, 0, 1, 0, 1, nullptr, 0, 1, 1, nullptr, {}},
    {"collisions", T, 0, 0, 0, 1, ApplyInverted, 0, 0, 0, &gWorldDamageState.dunCollisionDamage, {}},
    {"radio_toggle", T, 0, 1, 0, 1, ApplyFlag, 0, 1, 1, &gGuiFrontState.optRadio, {}},
    {"autodetail_toggle", T, kPer, 0, 0, 1, ApplyAutoDetail, 'h', 0, 0, &gPresentState.p3d.autoDetail, {}},
    {"prox_warning", T, 0, 1, 0, 1, ApplyFlag, 0, 0, 0, &gWorldFlightState.dunProximityWarningOption, {}},
    {"dialogue_level", S, 0, 0, -0.1f, 0.1f, ApplyDialogueLevel, 0, 0, 0, nullptr, {}},
    {nullptr, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, nullptr, {}},
}};

namespace {

// Names the constant rows, the terminator included, for the copy into the working table.
const OptionRecord (&kTable)[kOptionCount + 1] = kOptionTable.rows;

}  // namespace

namespace {

// The table, and the flags its options set as a fresh process has them.
void TableDefaults() {
    // Copies all 25 rows, terminator included, into the working table. The rows' empty labels
    // leave every label pointer null again.
    for (int i = 0; i <= kOptionCount; ++i) gGuiFrontState.options.rows[i] = kTable[i];
    gPresentState.renderOptions = kRenderOptionsAtStart;
    gGuiFrontState.optStillDialogue = 0;
    // These start flags match each row's start value under its apply rule. For example,
    // radio_toggle's 1 gives 0xFF, and joystick_hat's 0 gives mode 1.
    gGuiFrontState.optRadio = 0xFF;
    gPlatformState.JoyHatMode = 1;
    gWorldFlightState.dunAxisSwap = 0;
    gGuiSharedState.feedSubtitles = 255;
}

// The table holds its start values before anything reads it.
struct TableStart {
    // A namespace-scope object: its constructor fills the working table during this file's static
    // initialisation.
    TableStart() { TableDefaults(); }
} gTableStart;

}  // namespace

// Loaded captions are forgotten first; then every row and start flag is restored.
void ResetOptionTable() {
    ResetOptionCaptions();
    TableDefaults();
}

// Matches the bare table name ("gamma"), not the stored name with its suffix. Returns null for a
// null or unknown name.
OptionRecord *FindOption(const char *name) {
    if (!name) return nullptr;
    for (OptionRecord *o = gGuiFrontState.options.rows; o->name; ++o)
        if (!std::strcmp(o->name, name)) return o;
    return nullptr;
}

std::string OptionStoredName(const OptionRecord &option) {
    // "gamma" is stored as "gamma_h" with a card and "gamma_s" without. control_method, which has
    // no per-renderer mark, is always "control_method_m".
    const char *suffix = !option.perRenderer ? "_m" : gCoreState.options.CardMode ? "_h" : "_s";
    return std::string(option.name) + suffix;
}

void frontSetOptionByName(const char *name, float value) {
    // The captions are loaded before the null check, so even a null name triggers the load.
    frontLoadInitTable();
    if (!name) return;
    for (OptionRecord *o = gGuiFrontState.options.rows; o->name; ++o) {
        // The loop does not stop at a match, but stored names are unique in the table, so at most
        // one row changes.
        if (OptionStoredName(*o) != name) continue;
        // A NaN from a broken settings line takes the minimum.
        if (!(value >= o->minimum)) value = o->minimum;
        // Gamma asked for 3 becomes 2; asked for 0.1 it becomes 0.5.
        if (value > o->maximum) value = o->maximum;
        o->value = value;
        // sound_onoff and write_dialogue have no apply routine and only keep their value.
        if (o->apply) o->apply(o);
    }
}

char *frontStrDup(const char *text) {
    if (!text) return nullptr;
    const size_t n = std::strlen(text);
    // calloc zero-fills n + 1 bytes, so the copy is terminated without writing its last byte. If
    // allocation fails, null is returned.
    auto *copy = static_cast<char *>(std::calloc(n + 1, 1));
    if (copy) std::memcpy(copy, text, n);
    return copy;
}

void frontDefaultCaptainName() {
    static const char *const kNames[6] = {"Captain Arvel Drace", "Captain Mira Solenne", "Captain Toren Vask",
                                          "Captain Ilsa Merrow", "Captain Dov Keplar",   "Captain Senna Ruul"};
    // The pre-increment lets the first five calls only count; the sixth and every later call goes
    // on to replace the name.
    if (++gGuiFrontState.defaultCaptainCalls < 6) return;
    const int slot = gScriptCareer.careerState.word[StateWord::Slot];
    // The double modulo keeps negative slots in 0..5: slot -1 gives -1 % 6 = -1, then (-1 + 6) % 6
    // = 5.
    const int pick = ((slot % 6) + 6) % 6;
    // The name a new captain gets changes; the slot shown keeps its own
    // captain and stays free.
    SetDefaultCaptainName(kNames[pick]);
    gGuiFrontState.defaultCaptainReplaced = 1;
}

void guiSaveSettings() {
    frontSaveOptions(kSettingsFile);
    guiReturnToScreen();
    // The freeze set when the end's debriefing began is lifted only after the save and the return.
    gCoreState.frame.dunFrozen = 0;
}
