// What the keys do, said on the message line: the help key's pages, built
// from the bindings the key script made (so they name the keys the player
// really has), and the names of bound keys for other hints.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/core_state.h"
#include "gui/cockpit/bindings.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/cockpit/keys.h"
#include "gui/feed.h"
#include "script/compile/tokens.h"
#include "script/mission/settings.h"

namespace {

// The slot of the help's labels, "|" between them, in the order of kEntries.
constexpr int kHelpLabels = 263;
// The slot of the key words of the language, "|" between them, in the
// order of KeyWord.
constexpr int kKeyWords = 264;
constexpr const char *kEnglishLabels =
    "stations|target|contacts|fire|throttle|drive|objective|last message|pause|back|end mission|more|"
    "full view|camera|zoom|views|docking view|wing|one wingman|wing orders|autopilot|autopilot off|"
    "beam cannon|rapid fire|seekers|interdictor|flare|shield|forward tracking|next enemy|threat|"
    "last attacker|under the sight|contact as target|previous contact|contact filter|remote link|undock|"
    "detach|flight mode|cruise|roll/yaw|drop camera|orbit view|HUD|HUD marks|normal time|"
    "next message|last film|close arm|options|screenshot|components|even power|"
    "faster time|director|script on|win|explode|indestructible|repair|capsule jump|dock|destroy contact|"
    "match contact|jump to contact|unlimited range|freeze|read-outs|profiler|body count|next font|"
    "textures|capture|sky";
constexpr const char *kEnglishKeyWords =
    "Shift|Ctrl|Enter|Esc|Space|Tab|Backspace|Up|Down|Left|Right|left button|middle button|right button|"
    "keypad|wheel up|wheel down|double click|Insert|Delete|Page Up|Page Down";
constexpr int kHelpTime = 600;  // centiseconds a page stays
constexpr size_t kLineChars = 79;

// How the keys of an entry's commands are written: one key; the first and
// the last of a run ("F1-F4"); or each in turn ("[ ]").
enum class Join { One, Run, Each };

struct Entry {
    uint16_t first, last;  // the commands shown as one, in the order of their ids
    Join join;
    bool newPage;    // a group of its own begins here
    bool developer;  // shown only with the developer keys
};

// clang-format off
const Entry kEntries[] = {
    {R_SEL_CMD, R_SEL_ENG, Join::Run, false, false},
    {R_TARG_NEAREST, R_TARG_NEAREST, Join::One, false, false},
    {R_NEXT_CONTACT, R_NEXT_CONTACT, Join::One, false, false},
    {R_FIRE, R_FIRE, Join::One, false, false},
    {R_THR_INC, R_THR_DEC, Join::Each, false, false},
    {R_LDS_TOGGLE, R_LDS_TOGGLE, Join::One, false, false},
    {R_DISPLAY_OBJECTIVE, R_DISPLAY_OBJECTIVE, Join::One, false, false},
    {R_LAST_MESSAGE, R_LAST_MESSAGE, Join::One, false, false},
    {R_PAUSE, R_PAUSE, Join::One, false, false},
    {R_ESCAPE, R_ESCAPE, Join::One, false, false},
    {R_QUIT, R_QUIT, Join::One, false, false},
    {R_HELP, R_HELP, Join::One, false, false},
    {R_TOGGLE_FULLSCREEN, R_TOGGLE_FULLSCREEN, Join::One, true, false},
    {R_CYCLE_CAMERA, R_CYCLE_CAMERA, Join::One, false, false},
    {R_ZOOM_IN, R_ZOOM_IN, Join::One, false, false},
    {R_FULLSCREEN_NORMAL, R_FULLSCREEN_CONTACT, Join::Run, false, false},
    {R_FULLSCREEN_DOCKING, R_FULLSCREEN_DOCKING, Join::One, false, false},
    {R_WINGMAN_MENU, R_WINGMAN_MENU, Join::One, false, false},
    {R_WINGMAN_SINGLE, R_WINGMAN_SINGLE, Join::One, false, false},
    {R_WINGMAN_STATUS, R_WINGMAN_DOCK, Join::Run, false, false},
    {R_AUTO_STOP, R_AUTO_MATCHV, Join::Run, false, false},
    {R_AUTO_CANCEL, R_AUTO_CANCEL, Join::One, false, false},
    {R_SELECT_PBC, R_SELECT_PBC, Join::One, true, false},
    {R_TOGGLE_RAPID, R_TOGGLE_RAPID, Join::One, false, false},
    {R_SELECT_MISSILE, R_SELECT_MISSILE, Join::One, false, false},
    {R_LDSI_MISSILE, R_LDSI_MISSILE, Join::One, false, false},
    {R_FLARE, R_FLARE, Join::One, false, false},
    {R_INSTANT_SHIELD, R_INSTANT_SHIELD, Join::One, false, false},
    {R_TOGGLE_WEP_FWDTRK, R_TOGGLE_WEP_FWDTRK, Join::One, false, false},
    {R_TARG_NEXT_ENEMY, R_TARG_NEXT_ENEMY, Join::One, false, false},
    {R_TARG_NEAR_WEP, R_TARG_NEAR_WEP, Join::One, false, false},
    {R_TARG_LAST_ENG, R_TARG_LAST_ENG, Join::One, false, false},
    {R_TARG_XHAIR, R_TARG_XHAIR, Join::One, false, false},
    {R_MAKE_CONTACT_TARG, R_MAKE_CONTACT_TARG, Join::One, false, false},
    {R_PREV_CONTACT, R_PREV_CONTACT, Join::One, false, false},
    {R_CYCLE_CFILTER, R_CYCLE_CFILTER, Join::One, false, false},
    {R_REMOTE_LINK, R_REMOTE_LINK, Join::One, false, false},
    {R_UNDOCK, R_UNDOCK, Join::One, true, false},
    {R_CMD_SEP, R_CMD_SEP, Join::One, false, false},
    {R_FLMODE_FTHR, R_FLMODE_FTHR, Join::One, false, false},
    {R_FLMODE_CTHR, R_FLMODE_CTHR, Join::One, false, false},
    {R_TOGGLE_ROLLYAW, R_TOGGLE_ROLLYAW, Join::One, false, false},
    {R_DROP_CAMERA, R_DROP_CAMERA, Join::One, false, false},
    {R_CYCLE_ORBMODE, R_CYCLE_ORBMODE, Join::One, false, false},
    {R_TOGGLE_HUD, R_TOGGLE_HUD, Join::One, false, false},
    {R_HUD_DECLUTTER, R_HUD_DECLUTTER, Join::One, false, false},
    {R_CANCEL_ACCEL_TIME, R_CANCEL_ACCEL_TIME, Join::One, false, false},
    {R_NEXT_MESSAGE, R_NEXT_MESSAGE, Join::One, false, false},
    {R_LAST_VIDEO, R_LAST_VIDEO, Join::One, false, false},
    {R_COMARM_CANCEL, R_COMARM_CANCEL, Join::One, false, false},
    {R_OPTIONS, R_OPTIONS, Join::One, false, false},
    {R_SAVE_SCREEN, R_SAVE_SCREEN, Join::One, false, false},
    {R_ENG_SYS_U, R_ENG_SYS_R, Join::Each, false, false},
    {R_CENTRE_TRI, R_CENTRE_TRI, Join::One, false, false},
    {R_ACCEL_TIME, R_ACCEL_TIME, Join::One, true, true},
    {R_DIRECTOR_MODE, R_DIRECTOR_MODE, Join::One, false, true},
    {R_SCRIPT_CONT, R_SCRIPT_CONT, Join::One, false, true},
    {R_FORCE_SUCCESS, R_FORCE_SUCCESS, Join::One, false, true},
    {R_EXPLODE_PLAYER, R_EXPLODE_PLAYER, Join::One, false, true},
    {R_PLAYER_INDESTRUCT, R_PLAYER_INDESTRUCT, Join::One, false, true},
    {R_REPAIR_SHIP, R_REPAIR_SHIP, Join::One, false, true},
    {R_CAPSULE_JUMP, R_CAPSULE_JUMP, Join::One, false, true},
    {R_CHEAT_DOCK, R_CHEAT_DOCK, Join::One, false, true},
    {R_DESTROY_CONTACT, R_DESTROY_CONTACT, Join::One, false, true},
    {R_ASSUME_VEL, R_ASSUME_VEL, Join::One, false, true},
    {R_JUMP_TO_CONTACT, R_JUMP_TO_CONTACT, Join::One, false, true},
    {R_DETECT_INFINIITE, R_DETECT_INFINIITE, Join::One, false, true},
    {R_FREEZE_AI, R_FREEZE_AI, Join::One, false, true},
    {R_DEBUG_SCRIPT, R_DEBUG_SCRIPT, Join::One, false, true},
    {R_PROFILE, R_PROFILE, Join::One, false, true},
    {R_BODY_COUNT, R_BODY_COUNT, Join::One, false, true},
    {R_TEST_DIALOGUE, R_TEST_DIALOGUE, Join::One, false, true},
    {R_CHOOSE_FONT, R_CHOOSE_FONT, Join::One, false, true},
    {R_SAVE_MOVIE, R_SAVE_MOVIE, Join::One, false, true},
    {R_DEBUG_THING_UP, R_DEBUG_THING_DN, Join::Each, false, true},
};
// clang-format on

// The "|"-separated part of a slot's text (or of its English default).
std::string Part(int slot, const char *english, int index) {
    const char *text = ScriptTextSlot(slot);
    const char *parts = text && *text ? text : english;
    for (int i = 0; i < index && parts; ++i) {
        parts = std::strchr(parts, '|');
        if (parts) ++parts;
    }
    if (!parts) return "";
    return std::string(parts, parts + std::strcspn(parts, "|\r\n"));
}

// The words of KeyWord's order.
enum Word {
    WShift,
    WCtrl,
    WEnter,
    WEsc,
    WSpace,
    WTab,
    WBackspace,
    WUp,
    WDown,
    WLeft,
    WRight,
    WLeftButton,
    WMiddleButton,
    WRightButton,
    WKeypad,
    WWheelUp,
    WWheelDown,
    WDoubleClick,
    WInsert,
    WDelete,
    WPageUp,
    WPageDown,
};
std::string KeyWord(Word w) { return Part(kKeyWords, kEnglishKeyWords, w); }

// The key's own name: the ones a keyboard labels with a word in the
// player's language, the signs as they are printed, and the others as the
// key script names them without "KEY_".
std::string ScanName(int scan) {
    static const struct {
        int scan;
        Word word;
    } kWords[] = {{28, WEnter},        {1, WEsc},          {57, WSpace},         {15, WTab},
                  {14, WBackspace},    {72, WUp},          {80, WDown},          {75, WLeft},
                  {77, WRight},        {160, WLeftButton}, {161, WMiddleButton}, {162, WRightButton},
                  {163, WDoubleClick}, {164, WWheelUp},    {165, WWheelDown},    {82, WInsert},
                  {83, WDelete},       {73, WPageUp},      {81, WPageDown}};
    for (const auto &n : kWords)
        if (n.scan == scan) return KeyWord(n.word);
    static const struct {
        int scan;
        const char *sign;
    } kSigns[] = {{26, "["},  {27, "]"}, {12, "-"}, {13, "="}, {39, ";"}, {40, "'"}, {41, "`"},
                  {43, "\\"}, {51, ","}, {52, "."}, {53, "/"}, {74, "-"}, {78, "+"}};
    for (const auto &s : kSigns)
        if (s.scan == scan) return (scan == 74 || scan == 78 ? KeyWord(WKeypad) + " " : "") + s.sign;
    // The table holds the commands' names too.
    for (const ScriptWord *w = ScriptKeyNameTable; w->text; ++w)
        if (int(w->code) == scan && std::strncmp(w->text, "KEY_", 4) == 0) {
            if (std::strncmp(w->text, "KEY_PAD_", 8) == 0) return KeyWord(WKeypad) + " " + (w->text + 8);
            return w->text + 4;
        }
    return "?";
}

std::string Name(int modifier, int scan) {
    const std::string held = modifier == 1 ? KeyWord(WShift) + "+" : modifier == 2 ? KeyWord(WCtrl) + "+" : "";
    return held + ScanName(scan);
}

// The key of a command: unshifted keyboard keys first, then shifted ones,
// then the mouse's and the stick's.
bool KeyOf(uint16_t command, int *modifier, int *scan) {
    for (int pass = 0; pass < 2; ++pass)
        for (int row = 0; row < kBindModifiers; ++row)
            for (int key = 1; key < kBindKeys; ++key) {
                const bool keyboard = key < 128;
                if (gGuiCockpitState.KeyBindingTable[row][key] == command && keyboard == (pass == 0)) {
                    *modifier = row;
                    *scan = key;
                    return true;
                }
            }
    return false;
}

std::string KeyText(uint16_t command) {
    int modifier = 0, scan = 0;
    if (!KeyOf(command, &modifier, &scan)) return "";
    return Name(modifier, scan);
}

// "F1-F4" for a run, "[ ]" for each key in turn (a decrease before its
// increase), the one key else; the keys that are bound only.
std::string EntryKeys(const Entry &e) {
    if (e.join == Join::One) return KeyText(e.first);
    if (e.join == Join::Run) {
        const std::string a = KeyText(e.first), b = KeyText(e.last);
        if (a.empty() || b.empty()) return a.empty() ? b : a;
        return a + "-" + b;
    }
    std::vector<uint16_t> order;
    if (e.first == R_THR_INC) order = {R_THR_DEC, R_THR_INC};
    else
        for (uint16_t c = e.first; c <= e.last; ++c) order.push_back(c);
    std::string keys;
    for (uint16_t c : order) {
        std::string k = KeyText(c);
        if (k.empty()) continue;
        // "Shift+I K J L": the modifier said once.
        const size_t plus = k.rfind('+');
        if (!keys.empty() && plus != std::string::npos && plus + 1 < k.size() &&
            keys.compare(0, plus + 1, k, 0, plus + 1) == 0)
            k = k.substr(plus + 1);
        keys += (keys.empty() ? "" : " ") + k;
    }
    return keys;
}

// The pages, each a line that fits the message line; a group starts a
// page, and the developer's keys show only while they act.
std::vector<std::string> Pages() {
    std::vector<std::string> pages;
    std::string line;
    for (size_t i = 0; i < std::size(kEntries); ++i) {
        const Entry &e = kEntries[i];
        if (e.developer && !gCoreState.frame.developerKeys) continue;
        const std::string keys = EntryKeys(e);
        if (keys.empty()) continue;
        const std::string item = keys + " " + Part(kHelpLabels, kEnglishLabels, int(i));
        if (!line.empty() && (e.newPage || line.size() + 2 + item.size() > kLineChars)) {
            pages.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : "  ") + item;
    }
    if (!line.empty()) pages.push_back(line);
    return pages;
}

}  // namespace

bool guiKeyText(uint16_t command, char *out, size_t size) {
    const std::string text = KeyText(command);
    if (text.empty() || !out || !size) return false;
    std::snprintf(out, size, "%s", text.c_str());
    return true;
}

void guiKeyName(int modifier, int scan, char *out, size_t size) {
    if (out && size) std::snprintf(out, size, "%s", Name(modifier, scan).c_str());
}

int guiKeyHelpPageCount() { return int(Pages().size()); }

void guiKeyHelpPage(int page, char *out, size_t size) {
    const std::vector<std::string> pages = Pages();
    std::snprintf(out, size, "%s", page >= 0 && page < int(pages.size()) ? pages[size_t(page)].c_str() : "");
}

void guiShowKeyHelp() {
    const std::vector<std::string> pages = Pages();
    if (pages.empty()) return;
    if (gGuiCockpitState.keyHelpPage >= int(pages.size())) gGuiCockpitState.keyHelpPage = 0;
    char line[96];
    std::snprintf(line, sizeof line, "%s", pages[size_t(gGuiCockpitState.keyHelpPage)].c_str());
    gGuiCockpitState.keyHelpPage = (gGuiCockpitState.keyHelpPage + 1) % int(pages.size());
    guiDisplayMessage(line, kHelpTime);
}

void guiResetKeyHelp() { gGuiCockpitState.keyHelpPage = 0; }
