// The keyword, key-name and folder tables of the script language.
#include <cstring>

#include "script/compile/tokens.h"

// Every statement and operand keyword with its code, in code order. Nine
// codes have two spellings; the first is the one a dump shows.
#define SCRIPT_KEYWORD_ROW(name, text, code, family, handler) {text, Sc::name},
// Each extra spelling becomes its own row with the same Sc code. LookupScriptKeyword therefore
// accepts either text, while the forward scan in ScriptKeywordText returns whichever row for that
// code comes first in the table.
#define SCRIPT_KEYWORD_SPELLING(text, name) {text, Sc::name},
// The {nullptr, 0} row is appended right after the last expanded row, so each row must carry its
// own trailing comma. Both Lookup and ScriptKeywordText stop at the first null text, so this
// sentinel has to stay last.
const ScriptWord ScriptKeywordTable[] = {
    SCRIPT_WORDS(SCRIPT_KEYWORD_ROW, SCRIPT_KEYWORD_SPELLING){nullptr, 0},
};
#undef SCRIPT_KEYWORD_ROW
#undef SCRIPT_KEYWORD_SPELLING

namespace {

// The list stays in code order, clear of the codes no word spells, and the
// statement table reaches its last code.
#define SCRIPT_WORD_CODE_OF(name, text, code, family, handler) code,
// WordCodesHold rejects any repeated code, and the extra spellings share their code with a row. So
// the spelling slot is filled with SCRIPT_WORD_NO_SPELLING, and if that slot added entries the
// build would stop.
constexpr uint32_t kWordCodes[] = {SCRIPT_WORDS(SCRIPT_WORD_CODE_OF, SCRIPT_WORD_NO_SPELLING)};
#undef SCRIPT_WORD_CODE_OF
// This is evaluated by the static_assert below, so every check happens at compile time. It returns
// false at the first code that breaks a rule.
constexpr bool WordCodesHold() {
    // Starting from 0 forces the first code to be at least 1. Lookup uses 0 to mean "not found",
    // so a keyword coded 0 could never be told apart from an unknown word.
    uint32_t previous = 0;
    for (uint32_t code : kWordCodes) {
        // The <= test rejects both a falling and a repeated code; for example, the sequence 5, 5
        // fails on the second 5. Codes above Sc::LastKeyword fail as well.
        if (code <= previous || code > Sc::LastKeyword) return false;
        // The closed span Sc::NewSymbol..Sc::Remark is kept for tokens no word spells, so a
        // keyword code inside it would clash with them.
        if (code >= Sc::NewSymbol && code <= Sc::Remark) return false;
        previous = code;
    }
    // Every code has risen, stayed within LastKeyword and kept out of the reserved span.
    return true;
}
// A table that breaks these rules stops the build instead of misreading scripts at run time.
static_assert(WordCodesHold(), "script/compile/words.h: codes rise, end at LastKeyword and miss the non-word codes");

}  // namespace

// Cockpit command names (R_) with their command ids, and key names (KEY_)
// with their scan codes. The two sets share numbers: the statement reading
// the token knows which it wants.
// clang-format off
const ScriptWord ScriptKeyNameTable[] = {
    {"R_THR_INC", 20}, {"R_THR_DEC", 21}, {"R_LDS_INC", 22}, {"R_LDS_DEC", 23}, {"R_FLMODE_CTHR", 24},
    {"R_FLMODE_FTHR", 25}, {"R_LDS_TOGGLE", 26}, {"R_UNDOCK", 27}, {"R_CMD_SEP", 28}, {"R_TOGGLE_ROLLYAW", 29},
    {"R_AUTO_STOP", 41}, {"R_AUTO_APPROACH", 42}, {"R_AUTO_FORMATE", 43}, {"R_AUTO_DOCK", 44},
    {"R_AUTO_MATCHV", 45}, {"R_AUTO_CANCEL", 46}, {"R_CYCLE_CFILTER", 62}, {"R_PREV_CONTACT", 63},
    {"R_NEXT_CONTACT", 64}, {"R_TARG_XHAIR", 65}, {"R_TARG_LAST_ENG", 66}, {"R_TARG_NEAREST", 67},
    {"R_MAKE_CONTACT_TARG", 68}, {"R_TARG_NEAR_WEP", 69}, {"R_TARG_NEXT_ENEMY", 70}, {"R_ENG_SYS_U", 71},
    {"R_ENG_SYS_D", 72}, {"R_ENG_SYS_L", 73}, {"R_ENG_SYS_R", 74}, {"R_REMOTE_LINK", 75}, {"R_FIRE", 80},
    {"R_SELECT_PBC", 81}, {"R_SELECT_MISSILE", 82}, {"R_TOGGLE_RAPID", 83}, {"R_INSTANT_SHIELD", 86},
    {"R_LDSI_MISSILE", 87}, {"R_FLARE", 88}, {"R_FULLSCREEN_NORMAL", 90}, {"R_FULLSCREEN_EXTERNAL", 91},
    {"R_FULLSCREEN_CHASE", 92}, {"R_FULLSCREEN_MISSILE", 93}, {"R_FULLSCREEN_CONTACT", 94},
    {"R_FULLSCREEN_DOCKING", 95}, {"R_SEL_CMD", 100}, {"R_SEL_NAV", 101}, {"R_SEL_WEP", 102}, {"R_SEL_ENG", 103},
    {"R_HUD_DECLUTTER", 104}, {"R_TOGGLE_HUD", 105}, {"R_TOGGLE_WEP_FWDTRK", 106}, {"R_CYCLE_ORBMODE", 107},
    {"R_TOGGLE_FULLSCREEN", 108}, {"R_CYCLE_CAMERA", 109}, {"R_DROP_CAMERA", 110}, {"R_DIRECTOR_MODE", 111},
    {"R_DISPLAY_OBJECTIVE", 112}, {"R_LAST_MESSAGE", 113}, {"R_LAST_VIDEO", 114}, {"R_NEXT_MESSAGE", 115},
    {"R_WINGMAN_STATUS", 120}, {"R_WINGMAN_FORMATE", 121}, {"R_WINGMAN_ATTACK", 122}, {"R_WINGMAN_DEFEND", 123},
    {"R_WINGMAN_FORMATE_T", 124}, {"R_WINGMAN_HALT", 125}, {"R_WINGMAN_RETREAT", 126}, {"R_WINGMAN_DOCK", 127},
    {"R_WINGMAN_MENU", 128}, {"R_WINGMAN_SINGLE", 129}, {"R_HELP", 140}, {"R_OPTIONS", 141}, {"R_QUIT", 142},
    {"R_ESCAPE", 143}, {"R_ACCEL_TIME", 144}, {"R_CANCEL_ACCEL_TIME", 145}, {"R_PAUSE", 146},
    {"R_COMARM_CANCEL", 160}, {"R_EXPLODE_PLAYER", 180}, {"R_SCRIPT_CONT", 181}, {"R_PLAYER_INDESTRUCT", 182},
    {"R_CAPSULE_JUMP", 183}, {"R_CHOOSE_FONT", 184}, {"R_SAVE_MOVIE", 185}, {"R_FORCE_SUCCESS", 186},
    {"R_DETECT_INFINIITE", 187}, {"R_CHEAT_DOCK", 188}, {"R_DESTROY_CONTACT", 189}, {"R_ASSUME_VEL", 190},
    {"R_JUMP_TO_CONTACT", 191}, {"R_DEBUG_SCRIPT", 192}, {"R_PROFILE", 193}, {"R_FREEZE_AI", 194},
    {"R_SAVE_SCREEN", 195}, {"R_TEST_DIALOGUE", 196}, {"R_CENTRE_TRI", 200}, {"R_DEBUG_THING_UP", 201},
    {"R_DEBUG_THING_DN", 202}, {"R_LOOK_FORWARD", 203}, {"R_LOOK_LEFT", 204}, {"R_LOOK_RIGHT", 205},
    {"R_LOOK_BACK", 206}, {"R_LOOK_UP", 207}, {"R_LOOK_DOWN", 208}, {"R_REPAIR_SHIP", 209}, {"R_ZOOM_IN", 210},
    {"R_BODY_COUNT", 211}, {"KEY_255", 255}, {"KEY_INS", 82}, {"KEY_DEL", 83}, {"KEY_APOST", 40},
    {"KEY_ABOVE_TAB", 41}, {"KEY_L_SQBR", 26}, {"KEY_R_SQBR", 27}, {"KEY_1", 2}, {"KEY_2", 3}, {"KEY_3", 4},
    {"KEY_4", 5}, {"KEY_5", 6}, {"KEY_6", 7}, {"KEY_7", 8}, {"KEY_8", 9}, {"KEY_9", 10}, {"KEY_0", 11},
    {"KEY_MINUS", 12}, {"KEY_EQUALS", 13}, {"KEY_BCKSP", 14}, {"KEY_TAB", 15}, {"KEY_ENTER", 28},
    {"KEY_SEMICOLON", 39}, {"KEY_QUESTION", 53}, {"KEY_A", 30}, {"KEY_B", 48}, {"KEY_C", 46}, {"KEY_D", 32},
    {"KEY_E", 18}, {"KEY_F", 33}, {"KEY_G", 34}, {"KEY_H", 35}, {"KEY_I", 23}, {"KEY_J", 36}, {"KEY_K", 37},
    {"KEY_L", 38}, {"KEY_M", 50}, {"KEY_N", 49}, {"KEY_O", 24}, {"KEY_P", 25}, {"KEY_Q", 16}, {"KEY_R", 19},
    {"KEY_S", 31}, {"KEY_T", 20}, {"KEY_U", 22}, {"KEY_V", 47}, {"KEY_W", 17}, {"KEY_X", 45}, {"KEY_Y", 21},
    {"KEY_Z", 44}, {"KEY_LESSTHAN", 51}, {"KEY_MORETHAN", 52}, {"KEY_CTRL", 29}, {"KEY_BACKSLASH", 43},
    {"KEY_ESC", 1}, {"KEY_SPACE", 57}, {"KEY_LSHIFT", 42}, {"KEY_RSHIFT", 54}, {"KEY_F1", 59}, {"KEY_F2", 60},
    {"KEY_F3", 61}, {"KEY_F4", 62}, {"KEY_F5", 63}, {"KEY_F6", 64}, {"KEY_F7", 65}, {"KEY_F8", 66},
    {"KEY_F9", 67}, {"KEY_F10", 68}, {"KEY_LMOUSEB", 160}, {"KEY_MMOUSEB", 161}, {"KEY_RMOUSEB", 162},
    {"KEY_LMOUSEDC", 163}, {"KEY_MOUSE_WHEEL_UP", 164}, {"KEY_MOUSE_WHEEL_DN", 165}, {"KEY_PAD_1", 79},
    {"KEY_PAD_2", 80}, {"KEY_PAD_3", 81}, {"KEY_PAD_4", 75}, {"KEY_PAD_5", 76}, {"KEY_PAD_6", 77},
    {"KEY_PAD_8", 72}, {"KEY_UP", 72}, {"KEY_DN", 80}, {"KEY_PGUP", 73}, {"KEY_PGDN", 81}, {"KEY_PAD_MINUS", 74},
    {"KEY_PAD_PLUS", 78}, {"KEY_CB0", 128}, {"KEY_CB1", 129}, {"KEY_CB2", 130}, {"KEY_CB3", 131}, {nullptr, 0},
};
// clang-format on

const ScriptFolder ScriptFolderTable[] = {
    {"shp", "vek\\resource\\scripts\\ships"}, {"ord", "vek\\resource\\scripts\\orders"},
    {"gui", "vek\\resource\\scripts\\gui"},   {"scr", "vek\\resource\\scripts\\missions"},
    {"lwo", "vek\\resource\\shapes"},         {"box", "vek\\resource\\scripts\\bounds"},
    {"htm", "vek\\resource\\text\\docs"},     {nullptr, nullptr},
};

namespace {

// Every name a script writes is looked for in both tables before it is
// taken as a name: a row whose first letter differs is passed without
// comparing the rest.
uint32_t Lookup(const ScriptWord *table, const char *word) {
    // This is a linear scan up to the sentinel row. Comparing first letters skips most strcmp
    // calls. The word must be non-null and NUL-terminated, since word[0] is read before any
    // comparison.
    for (const ScriptWord *row = table; row->text; ++row)
        if (row->text[0] == word[0] && !std::strcmp(row->text, word)) return row->code;
    // 0 means the word is in neither table. When two rows share a text, the earlier row wins.
    return 0;
}

}  // namespace

// A nonzero result is an Sc code from the keyword table; 0 means the word is not a keyword.
uint32_t LookupScriptKeyword(const char *word) { return Lookup(ScriptKeywordTable, word); }
// The result does not say which set matched. For example, "R_SELECT_PBC", "KEY_PGDN" and
// "KEY_PAD_3" all return 81, so the caller must know whether it expects a command or a key.
uint32_t LookupKeyName(const char *word) { return Lookup(ScriptKeyNameTable, word); }

// This is the reverse lookup used in messages. Because the first row with the code wins, the
// primary spelling is the one shown.
const char *ScriptKeywordText(uint32_t code) {
    for (const ScriptWord *row = ScriptKeywordTable; row->text; ++row)
        if (row->code == code) return row->text;
    // An unknown code gives nullptr, which the operand checks print as "?". Code 0 never matches,
    // because the loop stops at the sentinel before comparing its code.
    return nullptr;
}
