// The tokeniser: script lines into tokens, literals and symbols.
#include "script/compile/compiler.h"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "RES/store/slab.h"
#include "core/bytes.h"
#include "core/core_state.h"
#include "core/files.h"
#include "core/game_paths.h"
#include "core/log.h"
#include "core/options.h"
#include "core/progress.h"
#include "script/compile/symbols.h"
#include "script/interp/interp.h"
#include "script/mission/mission.h"
#include "script/script.h"
#include "script/script_state.h"

namespace {

// A whole script file is read at once; nothing larger could fit the token
// buffer anyway.
constexpr uint32_t kScriptFileMax = 8u << 20;

// The entry's bytes; the stream is closed. An empty script is no error (it
// runs nothing), but it is no script either: the log says so. A file with
// bytes that are no script's text (another kind of file, or one damaged)
// is refused, and nothing of it runs: half a class or mission would fail
// later, blamed on another file. Its place is kept for the error reports.
std::vector<uint8_t> ReadEntry(FILE *f, uint32_t size, const char *name) {
    std::vector<uint8_t> bytes(size < kScriptFileMax ? size : kScriptFileMax);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    slabClose(f);
    gScriptCompilerState.scriptLastFileRead = ScriptFileRead::Text;
    if (bytes.empty()) {
        gScriptCompilerState.scriptLastFileRead = ScriptFileRead::Empty;
        if (!ScriptFailuresGuarded()) EmptyGameFile(name, "nothing in it runs");
        // A routine the script should have held is missing: the error that
        // follows names the empty file, as it names a refused one.
        gScriptCompilerState.damagedScripts.push_back(
            {gScriptCompilerState.scriptTokenTop + 1, std::string(name) + " is empty: nothing in it runs"});
    } else if (const size_t line = ScriptForeignByteLine(bytes.data(), bytes.size())) {
        gScriptCompilerState.scriptLastFileRead = ScriptFileRead::NotText;
        char why[96];
        std::snprintf(why, sizeof why, "line %zu holds bytes that are no script's text", line);
        if (!ScriptFailuresGuarded()) RefuseGameFile(name, why);
        // Its place is after the tokens before it: cut back to them, the
        // buffer no longer holds what it refused.
        gScriptCompilerState.damagedScripts.push_back(
            {gScriptCompilerState.scriptTokenTop + 1, std::string(name) + " was refused: " + why});
        bytes.clear();
    }
    return bytes;
}

bool IsSeparator(char c) { return c == ',' || c == '\n' || c == '\r' || c == '\t' || c == ' '; }

// The words of one line, split at commas and white space.
class Words {
public:
    explicit Words(std::string_view line) : line_(line) {}
    std::string_view Next() {
        while (pos_ < line_.size() && IsSeparator(line_[pos_])) ++pos_;
        size_t start = pos_;
        while (pos_ < line_.size() && !IsSeparator(line_[pos_])) ++pos_;
        return line_.substr(start, pos_ - start);
    }

private:
    std::string_view line_;
    size_t pos_ = 0;
};

// One file being compiled (files nest through INCLUDE).
struct FileState {
    const uint8_t *bytes;
    size_t size;
    size_t pos;    // byte position just after the line read last
    int32_t line;  // 0-based index of the line being compiled
    int comment;   // block comment depth
    uint32_t braces[kScriptBraceDepth];
    int32_t braceLines[kScriptBraceDepth];  // the 0-based line of each
    int braceCount;                         // open braces; below 0 after an unmatched '}'
    int32_t strayCloseLine;                 // the 0-based line of the first unmatched '}'
    bool fromFile;                          // read from a file (which may have been cut short)
    int depth;                              // include nesting
};

void TokeniseFile(FileState &fs);

bool EndsWith(std::string_view w, char c) { return !w.empty() && w.back() == c; }

void CheckTokenRoom(uint32_t tokens) {
    if (gScriptCompilerState.scriptTokenTop + tokens > kScriptTokenCount)
        ScriptDrasticError("Script Buffer OVERFLOW !!!");
}

void EmitLineMarker(const FileState &fs) {
    CheckTokenRoom(2);
    gScriptCompilerState.scriptTokenFlags[gScriptCompilerState.scriptTokenTop] |= ScriptTokenFlag::Marker;
    gScriptCompilerState.scriptTokens[gScriptCompilerState.scriptTokenTop++] = {Sc::Do, (uint32_t)fs.line};
    gScriptCompilerState.scriptTokens[gScriptCompilerState.scriptTokenTop++] = {(uint32_t)fs.pos,
                                                                                gScriptCompilerState.scriptCurrentName};
}

ScriptSymbol *SymbolOf(std::string_view word) {
    std::string name(word);
    if (ScriptSymbol *s = FindScriptSymbol(name.c_str())) return s;
    static const uint8_t kZero[4] = {};
    return AddScriptSymbol(name.c_str(), kZero, 4);
}

void EmitSymbolReference(std::string_view word, bool knownForm) {
    std::string name(word);
    ScriptSymbol *s = FindScriptSymbol(name.c_str());
    bool isNew = !s;
    if (!s) s = SymbolOf(word);
    EmitScriptToken(isNew && !knownForm ? Sc::NewSymbol : Sc::Symbol, (uint32_t)ScriptSymbolIndex(s));
}

void DefineLabel(std::string_view word, const FileState &fs) {
    std::string name(word);
    ScriptSymbol *s = FindScriptSymbol(name.c_str());
    if (!s) {
        uint32_t top = gScriptCompilerState.scriptTokenTop;
        s = AddScriptSymbol(name.c_str(), &top, 4);
    } else {
        // A name that already stands for something (a window, an object, an
        // engine word) must not have a token index written over it.
        if (s->value != s->initial || s->size < 4 || (s->flags & SymFlag::Engine)) {
            std::string message = "label name in use: " + name;
            ReportTokeniseError(message.c_str(), fs.line + 1);
        }
        std::memcpy(s->value, &gScriptCompilerState.scriptTokenTop, 4);
    }
    s->flags |= SymFlag::Label;
}

void LabelOperand(Words &words, const FileState &fs) {
    std::string_view label = words.Next();
    if (label.empty() || label[0] == ';') ReportTokeniseError("Branch has no label", fs.line + 1);
    EmitSymbolReference(label, true);
}

// The stack holds 120 open braces; the warning comes with the one that
// fills it. Deeper ones are counted but not recorded, so their '}' stays
// unpaired.
void OpenBrace(FileState &fs) {
    uint32_t at = gScriptCompilerState.scriptTokenTop - 1;
    if (fs.braceCount >= 0 && fs.braceCount < kScriptBraceDepth) {
        fs.braces[fs.braceCount] = at;
        fs.braceLines[fs.braceCount] = fs.line;
    }
    ++fs.braceCount;
    if (fs.braceCount >= kScriptBraceDepth)
        dunErrorBox("Brace('{') Nesting has exceeded limit.", "Tokenisation Error!!!");
}

void CloseBrace(FileState &fs) {
    uint32_t at = gScriptCompilerState.scriptTokenTop - 1;
    if (fs.braceCount <= 0) {
        dunErrorBox("Brace underflow: Unexpected '}'.", "Tokenisation Error!!!");
        if (fs.braceCount == 0) fs.strayCloseLine = fs.line;
        --fs.braceCount;
        return;
    }
    --fs.braceCount;
    if (fs.braceCount >= kScriptBraceDepth) return;  // its '{' was never recorded
    uint32_t open = fs.braces[fs.braceCount];
    gScriptCompilerState.scriptTokens[at].arg = open + 1;
    gScriptCompilerState.scriptTokens[open].arg = at + 1;
}

void BriefingPosition(uint32_t code, const FileState &fs) {
    // A mission has room for four briefings; a fifth would have nowhere to
    // keep its positions.
    if (code == Sc::BrfDeclare && gScriptCompilerState.briefingCompileNumber >= kBriefingCount)
        ReportTokeniseError("Too many briefings: a mission has at most 4", fs.line + 1);
    if (gScriptCompilerState.briefingCompileNumber < 0 || gScriptCompilerState.briefingCompileNumber >= kBriefingCount)
        return;
    uint32_t at = gScriptCompilerState.scriptTokenTop - 1;
    if (code == Sc::BrfDeclare) gScriptCompilerState.briefingDeclare[gScriptCompilerState.briefingCompileNumber] = at;
    else if (code == Sc::BrfBegin) gScriptCompilerState.briefingBegin[gScriptCompilerState.briefingCompileNumber] = at;
    else {
        gScriptCompilerState.briefingEnd[gScriptCompilerState.briefingCompileNumber] = at + 1;
        ++gScriptCompilerState.briefingCompileNumber;
    }
}

void KeywordFollowUp(uint32_t code, Words &words, FileState &fs) {
    switch (code) {
    case Sc::CallWhen:
    case Sc::CallOnceWhen:
    case Sc::CallWhenNot:
    case Sc::CallOnceWhenNot:
    case Sc::Bra:
    case Sc::Beq:
    case Sc::Bne:
    case Sc::BraIf:
    case Sc::BraIfNot:
    case Sc::Call:
    case Sc::CallOnce:
    case Sc::CallIf:
    case Sc::CallIfNot:
    case Sc::CallOnceIfNot:
    case Sc::CallOnceIf: LabelOperand(words, fs); break;
    case Sc::DecBeq:
    case Sc::DecBne:
        LabelOperand(words, fs);  // the counter
        LabelOperand(words, fs);
        break;
    case Sc::OpenBrace: OpenBrace(fs); break;
    case Sc::CloseBrace: CloseBrace(fs); break;
    case Sc::BrfDeclare:
    case Sc::BrfBegin:
    case Sc::BrfEnd: BriefingPosition(code, fs); break;
    default: break;
    }
}

void EmitString(std::string_view first, Words &words) {
    std::string text(first.substr(1));
    bool closed = first.size() == 1 || EndsWith(first, '"');
    while (!closed) {
        std::string_view next = words.Next();
        if (next.empty()) break;  // the line ran out: the string ends with it
        text += ' ';
        text += next;
        closed = EndsWith(next, '"');
    }
    if (closed && !text.empty() && text.back() == '"') text.pop_back();
    if (text.size() > kScriptStringMax) text.resize(kScriptStringMax);
    if (!text.empty() && text[0] == '|') {
        char part[kScriptLanguagePart];
        size_t n = PickLanguageString(text.c_str(), part, sizeof part, gCoreState.options.language);
        EmitScriptTokenData(Sc::Data, part, (uint32_t)n + 1);
        return;
    }
    EmitScriptTokenData(Sc::Data, text.c_str(), (uint32_t)text.size() + 1);
}

void Include(std::string_view word, FileState &fs) {
    std::string name(word);
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
    if (name.empty() || name == "test0_x.gui" || name == "vek\\resource\\scripts\\gui\\test0_x.gui") return;
    if (fs.depth + 1 >= kScriptIncludeDepth) {
        dunDebugPrintf("Script include too deep, skipped: %s", name.c_str());
        return;
    }
    // An included file stays inside the game's folder.
    char path[kGamePathBytes];
    if (const char *why = GamePathFault(name.c_str(), path, sizeof path)) {
        dunUserNotice("%s(%i) : #INCLUDE refused the path \"%s\": %s",
                      ScriptNameAt(gScriptCompilerState.scriptCurrentName), fs.line + 1, name.c_str(), why);
        return;
    }
    name = path;
    uint32_t savedName = gScriptCompilerState.scriptCurrentName;
    uint32_t size = 0;
    FILE *f = OpenScriptFile(name.c_str(), &size);
    if (!f) return;
    char step[160];
    std::snprintf(step, sizeof step, "Tokenising script: %s", name.c_str());
    LoadProgressStep(step);
    // Said by the path it was found at (the current name), not by the bare
    // name the including script gave.
    std::vector<uint8_t> bytes = ReadEntry(f, size, ScriptNameAt(gScriptCompilerState.scriptCurrentName));
    FileState inner{};
    inner.bytes = bytes.data();
    inner.size = bytes.size();
    inner.depth = fs.depth + 1;
    inner.fromFile = true;
    if (gScriptCompilerState.scriptTokenTop < kScriptTokenCount)
        gScriptCompilerState.scriptTokenFlags[gScriptCompilerState.scriptTokenTop] |= ScriptTokenFlag::FileStart;
    TokeniseFile(inner);
    gScriptCompilerState.scriptCurrentName = savedName;
    gScriptCompilerState.compileLine = uint32_t(fs.line + 1);
}

void CompileWords(std::string_view line, FileState &fs) {
    Words words(line);
    for (std::string_view w = words.Next(); !w.empty(); w = words.Next()) {
        if (w[0] == ';') return;
        if (EndsWith(w, ':')) {
            DefineLabel(w.substr(0, w.size() - 1), fs);
            continue;
        }
        std::string word(w);
        if (uint32_t code = LookupScriptKeyword(word.c_str())) {
            EmitScriptOp(code);
            KeywordFollowUp(code, words, fs);
            continue;
        }
        if (uint32_t key = LookupKeyName(word.c_str())) {
            EmitScriptOp(Sc::KeyNameTag | key);
            continue;
        }
        if (w[0] == '"') {
            EmitString(w, words);
            continue;
        }
        float number;
        if (ScanScriptNumber(word.c_str(), &number)) {
            uint8_t bytes[4];
            PutU32Le(bytes, 0, std::bit_cast<uint32_t>(number));
            EmitScriptTokenData(Sc::Data, bytes, 4);
            gScriptCompilerState.scriptTokenFlags[gScriptCompilerState.scriptTokenTop - 1] |= ScriptTokenFlag::Number;
            const size_t column = size_t(w.data() - line.data());
            gScriptCompilerState.scriptTokenColumns[gScriptCompilerState.scriptTokenTop - 1] =
                uint16_t(column < UINT16_MAX ? column : UINT16_MAX);
            continue;
        }
        EmitSymbolReference(w, false);
    }
}

void CompileLine(std::string_view line, FileState &fs) {
    if (line.size() >= 2 && line[0] == '/' && line[1] == '*') {
        ++fs.comment;
    } else if (line.size() >= 2 && line[0] == '*' && line[1] == '/') {
        if (fs.comment > 0) --fs.comment;
        return;
    }
    if (fs.comment > 0) return;
    if (line.empty() || line[0] == '\r') return;
    if (line[0] == ';' || (line.size() >= 2 && line[0] == '/' && line[1] == '/')) {
        EmitScriptToken(Sc::Remark, 0);
        return;
    }
    size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i < line.size() && line[i] == '#') {
        Words words(line.substr(i + 1));
        if (words.Next() == "INCLUDE") Include(words.Next(), fs);
        return;
    }
    CompileWords(line, fs);
}

void TokeniseFile(FileState &fs) {
    // An editor's byte-order mark is no word of the script; the line
    // markers' offsets still count it, as the file holds it.
    if (ScriptByteOrderMark(fs.bytes, fs.size)) fs.pos = 3;
    // A line is read while two bytes or more are left: a last byte alone
    // (the end-of-file mark an editor leaves after the last line) is no
    // line of the script.
    while (fs.size - fs.pos >= 2) {
        // One line, however long: a long comment stays one comment, and
        // the lines after it keep their numbers. The last line counts even
        // without its line feed.
        const size_t start = fs.pos;
        const void *feed = std::memchr(fs.bytes + start, '\n', fs.size - start);
        const size_t end = feed ? size_t(static_cast<const uint8_t *>(feed) - fs.bytes) + 1 : fs.size;
        fs.pos = end;
        std::string_view line(reinterpret_cast<const char *>(fs.bytes + start), end - start);
        size_t nul = line.find('\0');
        if (nul != std::string_view::npos) line = line.substr(0, nul);
        gScriptCompilerState.compileLine = uint32_t(fs.line + 1);
        CompileLine(line, fs);
        // An included file's lines were counted in it.
        gScriptCompilerState.compileLine = uint32_t(fs.line + 1);
        EmitLineMarker(fs);
        ++fs.line;
    }
    // A file of ours ends with a line end: one that stops in the middle of
    // a line looks cut short there (its routines after that are missing).
    const uint8_t last = fs.size ? fs.bytes[fs.size - 1] : '\n';
    if (fs.fromFile && last != '\n' && last != '\r' && last != 0x1A) {
        const char *name = ScriptNameAt(gScriptCompilerState.scriptCurrentName);
        // A last byte alone was not read: it stands on the line after.
        const int32_t lastLine = fs.pos < fs.size ? fs.line + 1 : fs.line;
        char what[96];
        std::snprintf(what, sizeof what, "its last line (%i) has no line end: it looks cut short there", lastLine);
        ShortGameFile(name, what);
        gScriptCompilerState.damagedScripts.push_back(
            {gScriptCompilerState.scriptTokenTop,
             std::string(name) + "(" + std::to_string(lastLine) + ") ends in the middle of a line: cut short?"});
    }
    if (fs.braceCount != 0) {
        // The line of the first '}' without its '{', or of the last '{'
        // left open.
        const int line = fs.braceCount < 0                    ? fs.strayCloseLine
                         : fs.braceCount <= kScriptBraceDepth ? fs.braceLines[fs.braceCount - 1]
                                                              : fs.line - 1;
        ReportTokeniseError("Mismatched Braces. '{}' ", line + 1);
    }
    ScriptSymbol *extra = FindScriptSymbol("LoadExtra");
    gScriptMissionState.extraLoad = extra && (extra->flags & SymFlag::Label) && ScriptLabelTarget(extra) ? 1 : 0;
}

// Copies a path into the name buffer; its offset.
uint32_t KeepName(const char *path) {
    size_t n = std::strlen(path) + 1;
    if (gScriptCompilerState.scriptNameTop + n > kScriptNameBytes) ScriptDrasticError("Script Name Buffer Full!");
    uint32_t at = gScriptCompilerState.scriptNameTop;
    std::memcpy(gScriptCompilerState.scriptNames + at, path, n);
    gScriptCompilerState.scriptNameTop += (uint32_t)n;
    return at;
}

}  // namespace

uint32_t ScriptTokenIndex(const ScriptToken *pc) { return pc ? (uint32_t)(pc - gScriptCompilerState.scriptTokens) : 0; }

ScriptToken *ScriptTokenAt(uint32_t index) {
    return index && index < kScriptTokenCount ? gScriptCompilerState.scriptTokens + index : nullptr;
}

float ScriptDataFloat(uint32_t offset) {
    uint32_t bits = 0;
    if (gScriptCompilerState.scriptData)
        ReadU32Le(BytesOf(gScriptCompilerState.scriptData, kScriptDataBytes), offset, &bits);
    return std::bit_cast<float>(bits);
}

void ScriptSetDataFloat(uint32_t offset, float value) {
    if (gScriptCompilerState.scriptData &&
        BytesHave(BytesOf(gScriptCompilerState.scriptData, kScriptDataBytes), offset, 4))
        PutU32Le(gScriptCompilerState.scriptData, offset, std::bit_cast<uint32_t>(value));
}

const char *ScriptDataText(uint32_t offset) {
    return offset < kScriptDataBytes ? reinterpret_cast<const char *>(gScriptCompilerState.scriptData + offset) : "";
}

const char *ScriptNameAt(uint32_t offset) {
    return offset < kScriptNameBytes ? gScriptCompilerState.scriptNames + offset : "";
}

uint32_t AppendScriptData(const void *bytes, uint32_t n) {
    const uint32_t at = gScriptCompilerState.scriptDataTop;
    if (n > kScriptDataBytes || at > kScriptDataBytes - n) ScriptDrasticError("Data Buffer OVERFLOW !!!");
    if (n) std::memcpy(gScriptCompilerState.scriptData + at, bytes, n);
    gScriptCompilerState.scriptDataTop = at + n;
    return at;
}

void EmitScriptOp(uint32_t code) { EmitScriptToken(code, 0); }

void EmitScriptToken(uint32_t code, uint32_t value) {
    CheckTokenRoom(1);
    gScriptCompilerState.scriptTokens[gScriptCompilerState.scriptTokenTop++] = {code, value};
}

void EmitScriptTokenData(uint32_t code, const void *bytes, uint32_t n) {
    CheckTokenRoom(1);
    uint32_t at = AppendScriptData(bytes, n);
    gScriptCompilerState.scriptTokens[gScriptCompilerState.scriptTokenTop++] = {code, at};
}

size_t PickLanguageString(const char *text, char *out, size_t outSize, int language) {
    // Parts are introduced by '|' and closed by the next one.
    const char *parts[3] = {};
    size_t lengths[3] = {};
    int count = 0;
    for (const char *p = text; *p == '|' && count < 3;) {
        const char *start = p + 1;
        const char *end = std::strchr(start, '|');
        if (!end) end = start + std::strlen(start);
        parts[count] = start;
        lengths[count] = (size_t)(end - start);
        ++count;
        if (!*end) break;
        p = end;
        if (!p[1]) break;
    }
    int pick = language >= 0 && language < count ? language : 0;
    size_t n = count ? lengths[pick] : 0;
    if (n > outSize - 1) n = outSize - 1;
    if (n) std::memcpy(out, parts[pick], n);
    out[n] = 0;
    return n;
}

void LocaliseTextPath(char *path, const char *prefix) {
    for (char *p = std::strstr(path, "text"); p; p = std::strstr(p + 4, "text")) {
        if (!p[4]) break;
        std::memcpy(p, prefix, 4);
    }
}

void LocaliseScriptDocFolder(const char *prefix) {
    std::memcpy(gScriptCompilerState.docFolder, kScriptDocFolder, sizeof kScriptDocFolder);
    if (prefix) LocaliseTextPath(gScriptCompilerState.docFolder, prefix);
}

const char *ScriptDocFolder() { return gScriptCompilerState.docFolder; }

namespace {

// The path a script name opens: as it stands, or in its ending's folder;
// empty when it is too long.
std::string ScriptPath(const char *name) {
    std::string path = name;
    size_t len = path.size();
    bool asItStands = path.rfind("vek\\", 0) == 0 || (len >= 2 && path[1] == ':');
    if (!asItStands && len >= 3) {
        for (const ScriptFolder *row = ScriptFolderTable; row->ending; ++row) {
            if (path.compare(len - 3, 3, row->ending) != 0) continue;
            const char *folder = std::strcmp(row->ending, "htm") ? row->folder : ScriptDocFolder();
            path = std::string(folder) + "\\" + path;
            break;
        }
    }
    if (path.size() > kScriptPathMax) {
        dunDebugPrintf("Script path too long: %s", path.c_str());
        return std::string();
    }
    return path;
}

}  // namespace

FILE *OpenScriptDocument(const char *name, uint32_t *entrySize) {
    if (!name) return nullptr;
    const std::string path = ScriptPath(name);
    return path.empty() ? nullptr : slabOpen("scripts", path.c_str(), entrySize);
}

FILE *OpenScriptFile(const char *name, uint32_t *entrySize) {
    if (!name || !gScriptCompilerState.scriptNames) return nullptr;
    const std::string path = ScriptPath(name);
    if (path.empty()) return nullptr;
    uint32_t top = gScriptCompilerState.scriptNameTop;
    uint32_t at = KeepName(path.c_str());
    FILE *f = slabOpen("scripts", path.c_str(), entrySize);
    if (!f) {
        gScriptCompilerState.scriptNameTop = top;  // the name of a file that is not there is not kept
        return nullptr;
    }
    gScriptCompilerState.scriptCurrentName = at;
    return f;
}

// Scripts are mostly ASCII (a few accented letters of the Windows code page),
// never mostly control codes or bytes above 127 (another kind of file, or
// one damaged throughout).
bool ScriptBytesAreText(const uint8_t *bytes, size_t size) {
    size_t odd = 0;
    for (size_t i = 0; i < size; ++i) {
        const uint8_t b = bytes[i];
        if (b >= 0x80 || (b < 0x20 && b != '\t' && b != '\n' && b != '\v' && b != '\f' && b != '\r' && b != 0x1A))
            ++odd;
    }
    return odd * 4 <= size;
}

bool ScriptTextByte(uint8_t b) {
    // A page break (form feed or vertical tab) is text too: an editor puts
    // one in a comment to start a new printed page.
    if (b < 0x20) return b == '\t' || b == '\n' || b == '\v' || b == '\f' || b == '\r' || b == 0x1A;
    return b != 0x7F;
}

bool ScriptByteOrderMark(const uint8_t *bytes, size_t size) {
    return size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF;
}

size_t ScriptForeignByteLine(const uint8_t *bytes, size_t size) {
    size_t line = 1;
    for (size_t i = 0; i < size; ++i) {
        if (!ScriptTextByte(bytes[i])) return line;
        if (bytes[i] == '\n') ++line;
    }
    return 0;
}

namespace {

// Holds the line being compiled for one compilation, and clears it however
// the compilation ends.
struct CompileLineGuard {
    CompileLineGuard() = default;
    CompileLineGuard(const CompileLineGuard &) = delete;
    CompileLineGuard &operator=(const CompileLineGuard &) = delete;
    ~CompileLineGuard() { gScriptCompilerState.compileLine = 0; }
};

ScriptToken *Tokenise(const char *name, const uint8_t *bytes, size_t size, bool fromFile) {
    if (!gScriptCompilerState.scriptTokens) return nullptr;
    const CompileLineGuard compiling;
    gScriptInterpState.scriptRunStatus = 0;
    if (name && (!gScriptCompilerState.scriptCurrentName ||
                 std::strcmp(ScriptNameAt(gScriptCompilerState.scriptCurrentName), name)))
        gScriptCompilerState.scriptCurrentName = KeepName(name);
    uint32_t start = gScriptCompilerState.scriptTokenTop;
    // Files whose tokens were dropped (a mission's, at its end) are no
    // longer cut short in the buffer.
    while (!gScriptCompilerState.damagedScripts.empty() && gScriptCompilerState.damagedScripts.back().tokenTop > start)
        gScriptCompilerState.damagedScripts.pop_back();
    FileState fs{};
    fs.bytes = bytes;
    fs.size = size;
    fs.fromFile = fromFile;
    if (start < kScriptTokenCount) gScriptCompilerState.scriptTokenFlags[start] |= ScriptTokenFlag::FileStart;
    TokeniseFile(fs);
    EmitScriptOp(Sc::End);
    return gScriptCompilerState.scriptTokens + start;
}

}  // namespace

ScriptToken *TokeniseScriptBytes(const char *name, const uint8_t *bytes, size_t size) {
    return Tokenise(name, bytes, size, false);
}

const char *ScriptDamageNote() {
    while (!gScriptCompilerState.damagedScripts.empty() &&
           gScriptCompilerState.damagedScripts.back().tokenTop > gScriptCompilerState.scriptTokenTop)
        gScriptCompilerState.damagedScripts.pop_back();
    return gScriptCompilerState.damagedScripts.empty() ? "" : gScriptCompilerState.damagedScripts.back().note.c_str();
}

ScriptToken *TokeniseScript(const char *name) {
    if (!gScriptCompilerState.scriptTokens) return nullptr;
    gScriptInterpState.scriptRunStatus = 0;
    uint32_t size = 0;
    FILE *f = OpenScriptFile(name, &size);
    if (!f) return nullptr;
    char step[160];
    std::snprintf(step, sizeof step, "Tokenising script: %s", name);
    LoadProgressStep(step);
    std::vector<uint8_t> bytes = ReadEntry(f, size, name);
    return Tokenise(nullptr, bytes.data(), bytes.size(), true);
}
