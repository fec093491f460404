/*
 * Resolves game paths to host paths with osResolvePath for every open, read, whole-file write,
 * rename and removal, and logs successful opens and writes through dunFileAccessLog. Failed saves
 * are counted per kind and name in the core state's failingSaves map. SaveFailed speaks only on
 * the first failure of a kind and name, SaveSucceeded speaks once when that entry is cleared, and
 * both call the installed hook. Complaints about damaged data files go through FirstTelling, so
 * each version of a file is named once. The text-byte checks let format readers refuse texts that
 * hold bytes no game text uses.
 */
#include "core/files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "core/core_state.h"
#include "core/log.h"
#include "os/files/paths.h"
#include "os/files/savefile.h"

FILE *OpenGameFile(const char *path, const char *mode) {
    if (!path || !mode) return nullptr;
    // Only a mode starting with 'w' or 'a' resolves the path for writing, so "r+b" resolves as a
    // read.
    bool forWrite = mode[0] == 'w' || mode[0] == 'a';
    std::string host = osResolvePath(path, forWrite);
    // "rt"/"wt" text modes of the original mean nothing here.
    char m[8];
    // Copies the mode without its 't' letters, at most seven bytes plus the end: "rt" becomes "r",
    // and "wb" stays as it is.
    size_t n = 0;
    for (const char *p = mode; *p && n + 1 < sizeof m; ++p)
        if (*p != 't') m[n++] = *p;
    m[n] = 0;
    FILE *f = std::fopen(host.c_str(), m);
    // Only opens that succeed reach the file-access log.
    if (f) dunFileAccessLog(path);
    return f;
}

bool GameFileExists(const char *path) {
    FILE *f = OpenGameFile(path, "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

bool ReadGameFile(const char *name, uint8_t **data, size_t *size, size_t limit) {
    *data = nullptr;
    *size = 0;
    FILE *f = OpenGameFile(name, "rb");
    if (!f) return false;
    long length = -1;
    // The length stays -1 when the seek to the end fails, and the refusal below reports that case.
    if (std::fseek(f, 0, SEEK_END) == 0) length = std::ftell(f);
    if (length < 0 || size_t(length) > limit || std::fseek(f, 0, SEEK_SET) != 0) {
        std::fclose(f);
        if (length < 0) RefuseGameFile(name, "its length cannot be told");
        else if (size_t(length) > limit) {
            char why[64];
            std::snprintf(why, sizeof why, "longer than %zu bytes", limit);
            RefuseGameFile(name, why);
        } else {
            RefuseGameFile(name, "it cannot be read");
        }
        return false;
    }
    // An empty file still gets a one-byte block, so success hands back a non-null pointer with
    // size 0.
    uint8_t *buffer = static_cast<uint8_t *>(std::malloc(length ? size_t(length) : 1));
    if (!buffer) {
        std::fclose(f);
        return false;
    }
    size_t got = std::fread(buffer, 1, size_t(length), f);
    std::fclose(f);
    *data = buffer;
    *size = got;
    return true;
}

bool WriteGameFileWhole(const char *path, const void *data, size_t size) {
    if (!path) return false;
    std::string host = osResolvePath(path, true);
    if (!osWriteFileWhole(host, data, size)) return false;
    dunFileAccessLog(path);
    return true;
}

void SetSaveFailedHook(SaveFailedHook hook) { gCoreState.files.saveFailedHook = hook; }

namespace {

// Career with "career.sav" gives "0|career.sav"; a null name shares the key of an empty one.
std::string FailingKey(SaveKind kind, const char *name) { return std::to_string(int(kind)) + "|" + (name ? name : ""); }

}  // namespace

void SaveFailed(SaveKind kind, const char *name, int error) {
    // A full disk or a folder that cannot be written fails every save: the
    // first failure is said, the rest counted until one is written.
    const auto [it, first] = gCoreState.files.failingSaves.try_emplace(FailingKey(kind, name), 0);
    ++it->second;
    if (!first) return;
    static const char *const kKept[] = {"the career stays", "the checkpoint stays", "the settings stay"};
    // A kind past the table's three entries borrows the career's words.
    const size_t k = size_t(kind) < sizeof kKept / sizeof *kKept ? size_t(kind) : 0;
    dunUserNotice(
        "Cannot write %s: %s; %s in the game's memory and will be written at the next save (said once "
        "until it is written)",
        name ? name : "(no name)", error ? std::strerror(error) : "it could not be saved", kKept[k]);
    if (SaveFailedHook hook = gCoreState.files.saveFailedHook) hook(kind, name ? name : "", 0);
}

void SaveSucceeded(SaveKind kind, const char *name) {
    const auto it = gCoreState.files.failingSaves.find(FailingKey(kind, name));
    if (it == gCoreState.files.failingSaves.end()) return;
    // The count is read before the entry goes; erasing it lets the next failure be said again.
    const int tries = it->second;
    gCoreState.files.failingSaves.erase(it);
    dunUserNotice("Wrote %s again after %d failed %s", name ? name : "(no name)", tries, tries == 1 ? "try" : "tries");
    if (SaveFailedHook hook = gCoreState.files.saveFailedHook) hook(kind, name ? name : "", tries);
}

void RemoveWriteLeftovers(const char *folder) {
    // A null or empty folder gives osRemoveWriteLeftovers an empty host path.
    const std::string host = folder && *folder ? osResolvePath(folder, false) : std::string();
    for (const std::string &name : osRemoveWriteLeftovers(host))
        dunDebugPrintf("Removed %s%s%s, left by a save that never ended", folder && *folder ? folder : "",
                       folder && *folder ? "\\" : "", name.c_str());
    osFlushPathCache();
}

bool RenameGameFile(const char *from, const char *to) {
    if (!from || !to) return false;
    const std::string hostFrom = osResolvePath(from, false), hostTo = osResolvePath(to, true);
    const bool renamed = std::rename(hostFrom.c_str(), hostTo.c_str()) == 0;
    osFlushPathCache();
    return renamed;
}

bool RemoveGameFile(const char *name) {
    if (!name) return false;
    const bool removed = std::remove(osResolvePath(name, false).c_str()) == 0;
    osFlushPathCache();
    return removed;
}

bool SetGameFileAside(const char *name, const char *why) {
    if (!name) return false;
    const std::string host = osResolvePath(name, false);
    char aside[300], asideHost[4096];
    // Tries "NAME.bad", then "NAME.bad2" up to "NAME.bad99", skipping names already taken: with
    // "a.sav.bad" present, "a.sav" goes to "a.sav.bad2".
    for (int n = 1; n < 100; ++n) {
        if (n == 1) {
            std::snprintf(aside, sizeof aside, "%s.bad", name);
            std::snprintf(asideHost, sizeof asideHost, "%s.bad", host.c_str());
        } else {
            std::snprintf(aside, sizeof aside, "%s.bad%i", name, n);
            std::snprintf(asideHost, sizeof asideHost, "%s.bad%i", host.c_str(), n);
        }
        if (osHostPathExists(asideHost)) continue;
        // A failed rename stops the search at once instead of trying the next name.
        if (std::rename(host.c_str(), asideHost) != 0) break;
        osFlushPathCache();
        dunUserNotice("Damaged file %s (%s): set aside as %s", name, why ? why : "it cannot be used", aside);
        return true;
    }
    dunUserNotice("Damaged file %s (%s) cannot be set aside", name, why ? why : "it cannot be used");
    return false;
}

namespace {

// Several readers (or one reader again and again) meet the same damaged
// file, and the log names it once; a file written since is a new file.
bool FirstTelling(const char *name) {
    std::string key = name;
    std::error_code ec;
    // The key joins the absolute path, the size and the write time, so a rewritten file is told
    // again; when the path cannot be made absolute or is not a regular file, the given name is the
    // key.
    const std::filesystem::path host = std::filesystem::absolute(osResolvePath(name, false), ec);
    if (!ec && std::filesystem::is_regular_file(host, ec)) {
        key = host.string() + "|" + std::to_string((long long)std::filesystem::file_size(host, ec)) + "|" +
              std::to_string((long long)std::filesystem::last_write_time(host, ec).time_since_epoch().count());
    }
    // A run that meets thousands of damaged files (a fuzzer's) may name an
    // old one again rather than keep them all.
    std::set<std::string> &told = gCoreState.files.toldFiles;
    if (told.size() >= 4096) told.clear();
    return told.insert(key).second;
}

}  // namespace

void RefuseGameFile(const char *name, const char *why) {
    if (!name) name = "(no name)";
    if (FirstTelling(name)) dunDebugPrintf("Refused data file %s: %s", name, why ? why : "it cannot be used");
}

void EmptyGameFile(const char *name, const char *instead) {
    if (!name) name = "(no name)";
    if (FirstTelling(name)) dunDebugPrintf("Empty data file %s: %s", name, instead ? instead : "using the defaults");
}

void ShortGameFile(const char *name, const char *what) {
    if (!name) name = "(no name)";
    if (FirstTelling(name)) dunDebugPrintf("Short data file %s: %s", name, what ? what : "only part of it is used");
}

void ForgetToldFiles() { gCoreState.files.toldFiles.clear(); }

namespace {

// Bytes 128 to 159 of the code page that English, French and German texts
// use: the euro sign, low and curly quotes, the ellipsis, the bullet, the
// dashes, the trade mark and the ligature oe.
bool TextPunctuation(uint8_t b) {
    switch (b) {
    case 0x80:
    case 0x82:
    case 0x84:
    case 0x85:
    case 0x8C:
    case 0x91:
    case 0x92:
    case 0x93:
    case 0x94:
    case 0x95:
    case 0x96:
    case 0x97:
    case 0x99:
    case 0x9C: return true;
    default: return false;
    }
}

}  // namespace

bool GameTextByte(uint8_t b) {
    // Below 0x20, only tab, line feed, carriage return, form feed and 0x1A pass; 0x7F never does.
    if (b < 0x20) return b == '\t' || b == '\n' || b == '\r' || b == '\f' || b == 0x1A;
    if (b == 0x7F) return false;
    // From 0x80 to 0x9F only the listed punctuation passes: 0x85 is text, 0x81 is not.
    return b < 0x80 || b >= 0xA0 || TextPunctuation(b);
}

size_t GameTextFaultLine(const uint8_t *bytes, size_t size, size_t *lineStart) {
    size_t line = 1, start = 0;
    for (size_t i = 0; i < size; ++i) {
        if (!GameTextByte(bytes[i])) {
            if (lineStart) *lineStart = start;
            return line;
        }
        if (bytes[i] == '\n') ++line, start = i + 1;
    }
    // Every byte is text, an empty buffer included, and lineStart is left untouched.
    return 0;
}

void GameTextFault(size_t line, char *why, size_t size) {
    std::snprintf(why, size, "line %zu holds bytes that are no text", line);
}
