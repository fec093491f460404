// Script error reports, and finding the source line of a token again.
#include <cstdio>
#include <cstring>
#include <string>

#include "RES/store/slab.h"
#include "core/log.h"
#include "script/compile/compiler.h"
#include "script/compile/tokens.h"
#include "script/script_state.h"

namespace {

// A script that cannot run ends the program: the user is told which file
// and line, not only "debug.txt".
[[noreturn]] void Report(const char *text, const char *title) {
    if (gScriptCompilerState.guardedRuns > 0) throw ScriptFailure{text ? text : ""};
    dunReportFailure(text, title);
    dunTerminate(text, 1);
}

// The file name of the first line marker at or after a token.
uint32_t NameFrom(uint32_t token) {
    for (uint32_t m = token; m + 1 < gScriptCompilerState.scriptTokenTop; ++m)
        if (gScriptCompilerState.scriptTokenFlags[m] & ScriptTokenFlag::Marker)
            return gScriptCompilerState.scriptTokens[m + 1].arg;
    return gScriptCompilerState.scriptCurrentName;
}

}  // namespace

// A buffer or the symbol table full is said where it ran full: the line
// being compiled, or the statement running.
void ScriptDrasticError(const char *message) {
    char text[512];
    unsigned line = 0;
    const char *file = "";
    uint32_t offset = 0;
    if (gScriptCompilerState.compileLine) {
        std::snprintf(text, sizeof text, "%s(%u) : %s", ScriptNameAt(gScriptCompilerState.scriptCurrentName),
                      (unsigned)gScriptCompilerState.compileLine, message);
    } else if (gScriptInterpState.runningStatement &&
               ScriptTokenLine(gScriptInterpState.runningStatement, &line, &file, &offset)) {
        std::snprintf(text, sizeof text, "%s(%u) : %s", file, line, message);
    } else {
        std::snprintf(text, sizeof text, "%s", message);
    }
    Report(text, "SCRIPT DRASTIC ERROR!!!");
}

void ReportTokeniseError(const char *message, int line) {
    char text[512];
    std::snprintf(text, sizeof text, "%s(%u) : %s", ScriptNameAt(gScriptCompilerState.scriptCurrentName),
                  (unsigned)line, message);
    Report(text, "SCRIPT Tokenize Error");
}

bool ScriptTokenLine(uint32_t token, unsigned *line, const char **file, uint32_t *offset) {
    if (!gScriptCompilerState.scriptTokens || !token) return false;
    if (token >= gScriptCompilerState.scriptTokenTop) token = gScriptCompilerState.scriptTokenTop - 1;
    uint32_t j = token;
    if (gScriptCompilerState.scriptTokenFlags[j] & ScriptTokenFlag::Marker) {
        // A file's first marker (a label's line, say, run as a statement
        // when a loop comes back to it) is its first line: the file before
        // it has nothing to do with it.
        if (gScriptCompilerState.scriptTokenFlags[j] & ScriptTokenFlag::FileStart) {
            *line = 1;
            *offset = 0;
            *file = ScriptNameAt(NameFrom(j));
            return true;
        }
        --j;
    }
    for (; j > 0; --j) {
        // The marker ends the line before the statement's.
        if ((gScriptCompilerState.scriptTokenFlags[j] & ScriptTokenFlag::Marker) &&
            j + 1 < gScriptCompilerState.scriptTokenTop) {
            *line = gScriptCompilerState.scriptTokens[j].arg + 2;
            *offset = gScriptCompilerState.scriptTokens[j + 1].code;
            *file = ScriptNameAt(gScriptCompilerState.scriptTokens[j + 1].arg);
            return true;
        }
        // No marker between the file's first token and the statement: its
        // first line.
        if (gScriptCompilerState.scriptTokenFlags[j] & ScriptTokenFlag::FileStart) {
            *line = 1;
            *offset = 0;
            *file = ScriptNameAt(NameFrom(j));
            return true;
        }
    }
    return false;
}

void ReadScriptLineAt(const char *file, uint32_t offset, char *buffer, size_t size) {
    if (!size) return;
    buffer[0] = 0;
    uint32_t entry = 0;
    FILE *f = file && *file ? slabOpen("scripts", file, &entry) : nullptr;
    if (!f) return;
    size_t n = 0;
    // The first line is read after a byte-order mark, as it was compiled.
    uint8_t mark[3] = {};
    if (offset == 0 && entry >= 3) {
        const size_t got = std::fread(mark, 1, 3, f);
        offset = got == 3 && ScriptByteOrderMark(mark, 3) ? 3 : 0;
        if (std::fseek(f, -long(got), SEEK_CUR) != 0) offset = entry + 1;
    }
    if (offset <= entry && std::fseek(f, long(offset), SEEK_CUR) == 0) {
        size_t limit = size - 1 < 255 ? size - 1 : 255;
        for (int c; n < limit && offset + n < entry && (c = std::fgetc(f)) != EOF;) {
            if (c == '\n' || c == '\r') break;
            buffer[n++] = c == '\t' ? ' ' : (char)c;
        }
    }
    buffer[n] = 0;
    slabClose(f);
}

void ReportScriptSyntaxError(const char *message, uint32_t token) {
    unsigned line = 0;
    const char *file = "";
    uint32_t offset = 0;
    char source[256] = "";
    if (ScriptTokenLine(token, &line, &file, &offset)) ReadScriptLineAt(file, offset, source, sizeof source);
    char text[1024];
    std::snprintf(text, sizeof text, "%s(%u) : %s \n %s", file, line, source, message);
    // A damaged file may be why (a routine it held is missing): it is
    // named.
    if (const char *note = ScriptDamageNote(); note[0]) {
        const size_t n = std::strlen(text);
        std::snprintf(text + n, sizeof text - n, " (%s)", note);
    }
    Report(text, "SCRIPT Syntax Error");
}

namespace {

// Each place is told once in each compilation of its script, however many
// there are: a loop that passes it again says nothing new. False when the
// place was told already; else its file and line.
bool FirstTelling(uint32_t token, unsigned *line, const char **file) {
    if (token < kScriptTokenCount && gScriptCompilerState.scriptTokenFlags) {
        if (gScriptCompilerState.scriptTokenFlags[token] & ScriptTokenFlag::Told) return false;
        gScriptCompilerState.scriptTokenFlags[token] |= ScriptTokenFlag::Told;
    }
    uint32_t offset = 0;
    ScriptTokenLine(token, line, file, &offset);
    return true;
}

}  // namespace

void ReportUnknownStatement(uint32_t token, const char *word) {
    unsigned line = 0;
    const char *file = "";
    // A word as long as a whole damaged file is shown by its start.
    constexpr int kShown = 64;
    if (!word) word = "";
    if (FirstTelling(token, &line, &file))
        dunUserNotice("%s(%u) : Unknown statement %.*s%s (skipped)", file, line, kShown, word,
                      std::strlen(word) > size_t(kShown) ? "..." : "");
}

void ReportUnknownObjective(uint32_t token, int32_t number) {
    unsigned line = 0;
    const char *file = "";
    if (FirstTelling(token, &line, &file))
        dunUserNotice("%s(%u) : No objective %d in this mission (ignored)", file, line, int(number));
}

void ReportScriptOperand(uint32_t token, const char *text) {
    unsigned line = 0;
    const char *file = "";
    if (FirstTelling(token, &line, &file)) dunUserNotice("%s(%u) : %s", file, line, text ? text : "");
}

bool ScriptIsEmpty(const ScriptToken *pc) {
    if (!pc || !gScriptCompilerState.scriptTokens) return true;
    for (uint32_t i = ScriptTokenIndex(pc); i < gScriptCompilerState.scriptTokenTop;) {
        if (gScriptCompilerState.scriptTokenFlags[i] & ScriptTokenFlag::Marker) {
            i += 2;
            continue;
        }
        if (gScriptCompilerState.scriptTokens[i].code == Sc::Remark) {
            ++i;
            continue;
        }
        return gScriptCompilerState.scriptTokens[i].code == Sc::End;
    }
    return true;
}

void ReadScriptSourceLine(char *buffer, size_t size) {
    const char *file = ScriptNameAt(gScriptCompilerState.scriptSourceName);
    if (gScriptCompilerState.sourceLineFile != file ||
        gScriptCompilerState.sourceLineOffset != gScriptCompilerState.scriptSourceOffset) {
        ReadScriptLineAt(file, gScriptCompilerState.scriptSourceOffset, gScriptCompilerState.sourceLine,
                         sizeof gScriptCompilerState.sourceLine);
        gScriptCompilerState.sourceLineFile = file;
        gScriptCompilerState.sourceLineOffset = gScriptCompilerState.scriptSourceOffset;
    }
    std::snprintf(buffer, size, "%s", gScriptCompilerState.sourceLine);
}

ScriptFailureGuard::ScriptFailureGuard() { ++gScriptCompilerState.guardedRuns; }
ScriptFailureGuard::~ScriptFailureGuard() { --gScriptCompilerState.guardedRuns; }

bool ScriptFailuresGuarded() { return gScriptCompilerState.guardedRuns > 0; }
