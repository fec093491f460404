// The script compiler: finding script files, turning their lines into
// tokens, and the error reports of compiling and running.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "script/compile/tokens.h"

constexpr size_t kScriptPathMax = 95;        // longest script path accepted
constexpr size_t kScriptStringMax = 251;     // longest string literal
constexpr size_t kScriptLanguagePart = 128;  // buffer of one language's part, with its zero
constexpr int kScriptBraceDepth = 120;
constexpr int kScriptIncludeDepth = 8;
constexpr int kBriefingCount = 4;

// Opens a script by name: a name that begins with "vek\" or has a drive
// letter is used as it stands, else the folder of its three-letter ending
// goes in front. The path becomes the current file name. Null when the
// path is too long or the file does not open.
FILE *OpenScriptFile(const char *name, uint32_t *entrySize);
// The same for a file that is read but not compiled (a document page): its
// name is not kept and the current file name stays.
FILE *OpenScriptDocument(const char *name, uint32_t *entrySize);
// Compiles script text held in memory, as the file `name`, at the token
// top; appends the END token. The start pc.
ScriptToken *TokeniseScriptBytes(const char *name, const uint8_t *bytes, size_t size);
// The part of "|English|French|German|" for the language index, cut to the
// buffer; a missing part gives the English one. Its length.
size_t PickLanguageString(const char *text, char *out, size_t outSize, int language);
// Replaces every "text" that has a character after it by the prefix.
void LocaliseTextPath(char *path, const char *prefix);
// The document folder of the "htm" ending, localised by the prefix (null:
// the English one).
void LocaliseScriptDocFolder(const char *prefix);
const char *ScriptDocFolder();

void EmitScriptOp(uint32_t code);
void EmitScriptToken(uint32_t code, uint32_t value);
void EmitScriptTokenData(uint32_t code, const void *bytes, uint32_t n);
// Copies bytes to the data buffer right after the last ones, with no
// padding: a number may sit at any offset, so it is read and written with
// byte copies only. Their offset.
uint32_t AppendScriptData(const void *bytes, uint32_t n);

// Reports; each ends the program.
[[noreturn]] void ScriptDrasticError(const char *message);
[[noreturn]] void ReportTokeniseError(const char *message, int line);
[[noreturn]] void ReportScriptSyntaxError(const char *message, uint32_t token);
// The 1-based line and the file name of the statement holding a token, and
// the byte offset of its line; false when no line marker precedes it.
bool ScriptTokenLine(uint32_t token, unsigned *line, const char **file, uint32_t *offset);
// The source line at a file's byte offset, tabs as blanks, at most 255
// characters; empty when the file cannot be read.
void ReadScriptLineAt(const char *file, uint32_t offset, char *buffer, size_t size);
// What was wrong with the last damaged script file whose place is in the
// token buffer: one that ended in the middle of a line ("NAME(LINE) ends in
// the middle of a line: cut short?") or one refused for bytes that are no
// script's text ("NAME was refused: line N holds bytes that are no
// script's text"); a routine it should hold may be missing. "" when none
// was. Said in the script error reports.
const char *ScriptDamageNote();
// A script the game can start without (the player's settings and key
// files) is tokenised and run while a guard lives: a failure that would end
// the game (a tokenise, syntax or drastic error) throws a ScriptFailure with
// its report instead, and the file's reader says nothing of the file itself
// (the guard's owner says what becomes of it).
struct ScriptFailure {
    std::string text;
};
class ScriptFailureGuard {
public:
    ScriptFailureGuard();
    ~ScriptFailureGuard();
    ScriptFailureGuard(const ScriptFailureGuard &) = delete;
    ScriptFailureGuard &operator=(const ScriptFailureGuard &) = delete;
};
bool ScriptFailuresGuarded();
// What the last script file tokenised held: text, nothing, or bytes that
// are no text (refused: nothing of it runs).
enum class ScriptFileRead : uint8_t { Text, Empty, NotText };
// True when the bytes read as a text (mostly ASCII and line ends).
bool ScriptBytesAreText(const uint8_t *bytes, size_t size);
// A byte a script's text can hold: any but NUL, 0x7F and the control
// codes other than tab, line feed, vertical tab, form feed, carriage return
// and the end-of-file mark (letters above 127 are those of the file's code
// page, or UTF-8's).
bool ScriptTextByte(uint8_t byte);
// The 1-based line of the first byte no script's text holds, 0 when there
// is none.
size_t ScriptForeignByteLine(const uint8_t *bytes, size_t size);
// True when the bytes begin with UTF-8's byte-order mark (EF BB BF), which
// the compiler passes over.
bool ScriptByteOrderMark(const uint8_t *bytes, size_t size);
// A word where a statement belongs that names no statement (a misspelt
// one): one line naming the file, the line and the word, on stderr and in
// "debug.txt", once per place; the script goes on after it.
void ReportUnknownStatement(uint32_t token, const char *word);
// An objective number that names no objective of the mission: one line
// naming the file, the line and the number, once per place; the statement
// leaves every objective as it was.
void ReportUnknownObjective(uint32_t token, int32_t number);
// A number a statement cannot use: "file(line) : TEXT", once per place.
void ReportScriptOperand(uint32_t token, const char *text);
// True when a tokenised script holds no statement at all (only comments and
// blank lines), or there is none.
bool ScriptIsEmpty(const ScriptToken *pc);
// The source line of the statement now running (the console shows it).
void ReadScriptSourceLine(char *buffer, size_t size);
