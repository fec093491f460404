/*
 * Turns the names that scripts and data files give into backslash-separated paths that stay under
 * the game's folder, and derives debug-output paths and single file names from them. GamePathFault
 * checks and normalises. ConfineGamePath and DebugWritePath add one debug-log line per refusal
 * through Refuse, and DebugPathFault also makes the target's folders.
 */
#include "core/game_paths.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unordered_set>

#include "core/core_state.h"
#include "core/log.h"
#include "os/files/paths.h"

namespace {

constexpr char kDebugFolder[] = "debug";
constexpr size_t kSafeNameBytes = 64;
// Refusals already named: a script that loops over a bad name would
// otherwise write a line a statement. Past this many, no more are named.
constexpr size_t kToldMost = 256;

bool Separator(char c) { return c == '\\' || c == '/'; }

void Refuse(const char *who, const char *given, const char *why) {
    // The key pairs the caller with the given text, so the same bad name from two callers is named
    // twice.
    std::string key = std::string(who ? who : "") + '\n' + (given ? given : "");
    std::unordered_set<std::string> &told = gCoreState.files.toldPaths;
    if (told.size() < kToldMost && told.insert(key).second)
        dunDebugPrintf("%s refused the path \"%s\": %s", who ? who : "?", given ? given : "", why);
}

// The first component names the debug folder, in any letter case.
bool InDebugFolder(const char *path) {
    const size_t n = sizeof kDebugFolder - 1;
    // Compares the five letters without regard to case and needs a backslash after them: "Debug\x"
    // matches, while "debugger\x" and a bare "debug" do not.
    for (size_t i = 0; i < n; ++i)
        if (std::tolower((unsigned char)path[i]) != kDebugFolder[i]) return false;
    return path[n] == '\\';
}

}  // namespace

const char *GamePathFault(const char *given, char *out, size_t size) {
    // The output is emptied first, so a refusal leaves an empty string.
    if (out && size) out[0] = 0;
    if (!given || !*given) return "it is empty";
    if (Separator(given[0])) return "it is absolute";
    if (std::isalpha((unsigned char)given[0]) && given[1] == ':') return "it carries a drive";
    std::string path;
    // Where each kept component begins, so that ".." can take it back.
    size_t starts[kGamePathBytes];
    size_t depth = 0;
    // Splits on either separator and rebuilds: "a/./b/../c" keeps "a", drops ".", grows to "a\b",
    // cuts back to "a" at "..", and ends as "a\c".
    for (const char *p = given; *p;) {
        while (Separator(*p)) ++p;
        const char *end = p;
        while (*end && !Separator(*end)) ++end;
        const std::string component(p, size_t(end - p));
        p = end;
        if (component.empty() || component == ".") continue;
        if (component == "..") {
            // A ".." with nothing kept before it, as in "a/../..", is refused rather than ignored.
            if (depth == 0) return "it climbs out of the game's folder";
            path.resize(starts[--depth]);
            if (!path.empty()) path.pop_back();
            continue;
        }
        // The >= keeps a byte for the end, so a kept path is at most 259 bytes.
        if (depth == kGamePathBytes || path.size() + (path.empty() ? 0 : 1) + component.size() >= kGamePathBytes)
            return "it is too long";
        starts[depth++] = path.empty() ? 0 : path.size() + 1;
        if (!path.empty()) path += '\\';
        path += component;
    }
    if (path.empty()) return "it names no file or folder";
    // ".\C:\x" comes to a drive once its "." is gone.
    if (std::isalpha((unsigned char)path[0]) && path[1] == ':') return "it carries a drive";
    if (out && size) {
        // A path within the limit can still be too long for the caller's buffer.
        if (path.size() >= size) return "it is too long";
        std::memcpy(out, path.c_str(), path.size() + 1);
    }
    return nullptr;
}

bool ConfineGamePath(const char *who, const char *given, char *out, size_t size) {
    const char *why = GamePathFault(given, out, size);
    if (!why) return true;
    Refuse(who, given, why);
    return false;
}

const char *DebugPathFault(const char *given, char *out, size_t size) {
    char path[kGamePathBytes];
    if (const char *why = GamePathFault(given, path, sizeof path)) return why;
    // "models/x.bmp" becomes "debug\models\x.bmp", while "DEBUG\x.bmp" keeps its letter case and
    // gets no second prefix.
    const int n = InDebugFolder(path) ? std::snprintf(out, size, "%s", path)
                                      : std::snprintf(out, size, "%s\\%s", kDebugFolder, path);
    if (n < 0 || size_t(n) >= size) return "it is too long";
    // The folders the file goes in.
    std::string folders(out);
    // Either branch puts a backslash after the debug folder's name, so the cut at the last
    // backslash leaves at least that folder.
    folders.resize(folders.find_last_of('\\'));
    std::error_code ec;
    std::filesystem::create_directories(osResolvePath(folders.c_str(), true), ec);
    osFlushPathCache();
    return nullptr;
}

bool DebugWritePath(const char *who, const char *given, char *out, size_t size) {
    const char *why = DebugPathFault(given, out, size);
    if (!why) return true;
    Refuse(who, given, why);
    return false;
}

void SafeFileName(const char *name, char *out, size_t size) {
    if (!size) return;
    size_t n = 0;
    // Stops at 64 bytes or when `out` is full, whichever comes first: "Alpha Centauri.x" gives
    // "Alpha_Centauri_x".
    for (const char *p = name ? name : ""; *p && n + 1 < size && n < kSafeNameBytes; ++p) {
        const unsigned char c = (unsigned char)*p;
        out[n++] = std::isalnum(c) || c == '-' || c >= 0x80 ? char(c) : '_';
    }
    // A null or empty name becomes "_" when there is room for it.
    if (n == 0 && size > 1) out[n++] = '_';
    out[n] = 0;
}
