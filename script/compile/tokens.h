// The compiled form of scripts: token codes, the three shared buffers and the
// keyword, key-name and folder tables.
//
// Every word of a compiled script names what it refers to by index or
// offset, never by address: a symbol by its index in the symbol table, a
// literal by its offset in the data buffer, a file name by its offset in the
// name buffer and a jump target by its token index. Token 0 is an END that
// nothing compiles to, so that index 0 stands for "none" and a jump to it
// ends the run.
#pragma once

#include <cstddef>
#include <cstdint>

#include "script/compile/words.h"

struct ScriptToken {
    uint32_t code;
    uint32_t arg;
};

// Token codes: every word's code by its name (script/compile/words.h), the ranges
// of operand words that statements read, and the codes no word spells.
namespace Sc {
#define SCRIPT_WORD_CODE(name, text, code, family, handler) constexpr uint32_t name = code;
SCRIPT_WORDS(SCRIPT_WORD_CODE, SCRIPT_WORD_NO_SPELLING)
#undef SCRIPT_WORD_CODE
constexpr uint32_t FirstMethod = Lbm2palette, LastMethod = Wav2snd;
constexpr uint32_t SideEnd = Alliance + 1, KindEnd = Ring + 1;
constexpr uint32_t SnLast = SnHappyToDock, SnEnd = SnLast + 1;
constexpr uint32_t ObjvEnd = Done + 1;
constexpr uint32_t AtFirst = AtDismantle, AtEnd = AtEntLds + 1, AfFirst = AfAddVent, AfEnd = AfBigAntimatterExp + 1;
constexpr uint32_t FirstTest = Nearto, LastTest = Never;
constexpr uint32_t LastKeyword = German;
// Between KILLED and CONSOLE: symbols, literals and remarks.
constexpr uint32_t NewSymbol = 589, Symbol = 590, Data = 591, Remark = 592;
constexpr uint32_t KeyNameTag = 0xFADE0000u;  // key-name tokens: the tag OR the key's code
}  // namespace Sc

// Buffer sizes, fixed for the run.
constexpr uint32_t kScriptTokenWords = 68000;
constexpr uint32_t kScriptTokenCount = kScriptTokenWords / 2;
constexpr uint32_t kScriptDataBytes = 80000;
constexpr uint32_t kScriptNameBytes = 2000;

namespace ScriptTokenFlag {
constexpr uint8_t Marker = 1;     // the first of a line marker's two tokens
constexpr uint8_t FileStart = 2;  // the first token compiled from a file
constexpr uint8_t Told = 4;       // an unknown statement the log has named
constexpr uint8_t Number = 8;     // a number literal (its word's column is kept)
}  // namespace ScriptTokenFlag

// Token index of a pc, and the pc of a token index (null for 0).
uint32_t ScriptTokenIndex(const ScriptToken *pc);
ScriptToken *ScriptTokenAt(uint32_t index);
// A literal's float, read and written in place in the data buffer.
float ScriptDataFloat(uint32_t offset);
void ScriptSetDataFloat(uint32_t offset, float value);
// A literal's text (the data buffer is zero-filled, so it always ends).
const char *ScriptDataText(uint32_t offset);
// The file name a line marker's second token names.
const char *ScriptNameAt(uint32_t offset);

// Tables ended by a null row; searched in order, exact comparison.
struct ScriptWord {
    const char *text;
    uint32_t code;
};
extern const ScriptWord ScriptKeywordTable[];
extern const ScriptWord ScriptKeyNameTable[];
struct ScriptFolder {
    const char *ending;
    const char *folder;
};
extern const ScriptFolder ScriptFolderTable[];

uint32_t LookupScriptKeyword(const char *word);
uint32_t LookupKeyName(const char *word);
// The first spelling of a keyword code, or null.
const char *ScriptKeywordText(uint32_t code);

// Reads the longest number at the start of the word: an optional sign,
// digits with an optional point, an optional exponent. No "inf", "nan" or
// hexadecimal forms. Out-of-range values are held to the float range.
bool ScanScriptNumber(const char *word, float *value);
// The same number as the script wrote it, before it is held to a float
// (past the double's range: its largest).
bool ScanScriptNumberExactly(const char *word, double *value);
// Truncation toward zero, held to the 32-bit range; NaN gives 0.
int32_t ScriptTrunc(double value);
