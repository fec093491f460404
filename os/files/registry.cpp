/*
 * Keeps the key file's value lines in the shared state gOs and answers reads from that copy. Load
 * fills gOs.lines on first use, and again whenever gOs.loaded has been cleared or the working
 * folder has changed since the last load. Lookups go through Find, which compares whole
 * `key\value` paths without regard to case. osRegistryWrite rewrites the file through a second
 * file renamed over it, then clears gOs.loaded so the next read sees the change. The Windows
 * folder, the drive folders and the drive types are derived from these values and the working
 * folder.
 */
#include "os/files/registry.h"
#include "os/os_state.h"

#include <strings.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void Load() {
    std::string root = osDataRoot();
    // Example: after the working folder changes, the root differs and the key file of the new
    // folder is read.
    if (gOs.loaded && root == gOs.rootAtLoad) return;
    gOs.lines.clear();
    gOs.loaded = true;
    gOs.rootAtLoad = root;
    // Opened relative to the working folder, which is the data root.
    FILE *f = std::fopen("ruvo.reg", "rb");
    if (!f) return;
    char buf[1024];
    while (std::fgets(buf, sizeof buf, f)) {
        size_t n = std::strlen(buf);
        while (n && (buf[n - 1] == '\n' || buf[n - 1] == '\r')) buf[--n] = 0;
        if (!n || buf[0] == ';' || buf[0] == '#') continue;
        char *eq = std::strchr(buf, '=');
        // Lines without '=' are not kept. The split is at the first '=', so the data may contain
        // further '=' signs.
        if (!eq) continue;
        *eq = 0;
        gOs.lines.push_back({buf, eq + 1});
    }
    std::fclose(f);
}

}  // namespace

void osRegistryFlush() { gOs.loaded = false; }

namespace {

// A null or empty value name becomes "@", the default value; for example, ValuePath("A\B",
// nullptr) is "A\B\@".
std::string ValuePath(const char *key, const char *valueName) {
    return std::string(key) + "\\" + (valueName && *valueName ? valueName : "@");
}

// Returns a pointer into gOs.lines that stays valid until the next Load clears it. When a path
// appears twice, the first matching line wins.
const OsRegistryLine *Find(const char *key, const char *valueName) {
    if (!key) return nullptr;
    Load();
    std::string want = ValuePath(key, valueName);
    for (const OsRegistryLine &l : gOs.lines)
        if (strcasecmp(l.path.c_str(), want.c_str()) == 0) return &l;
    return nullptr;
}

// A line break in any part would split the stored line in two.
bool HasBreak(const char *text) { return text && std::strpbrk(text, "\r\n"); }
// Key paths and value names end at the first '=' of a line.
bool BadName(const char *text) { return HasBreak(text) || (text && std::strchr(text, '=')); }

}  // namespace

// The value is copied with snprintf, so a long value is cut to outSize - 1 characters and still
// ends in a zero; the result is true even then.
bool osRegistryRead(const char *key, const char *valueName, char *out, size_t outSize) {
    if (!out || !outSize) return false;
    const OsRegistryLine *l = Find(key, valueName);
    if (!l) return false;
    std::snprintf(out, outSize, "%s", l->data.c_str());
    return true;
}

bool osRegistryRead(const char *key, const char *valueName, std::string *out) {
    const OsRegistryLine *l = Find(key, valueName);
    if (!l || !out) return false;
    *out = l->data;
    return true;
}

// Any stored path that begins with the key and a backslash counts. So "A" exists when only "A\B\C"
// is stored, while "AB\x" does not match "A".
bool osRegistryKeyExists(const char *key) {
    if (!key || !*key) return false;
    Load();
    std::string prefix = std::string(key) + "\\";
    for (const OsRegistryLine &l : gOs.lines)
        if (strncasecmp(l.path.c_str(), prefix.c_str(), prefix.size()) == 0) return true;
    return false;
}

bool osRegistryWrite(const char *key, const char *valueName, const char *data) {
    // Null data is refused. A null value name passes and names the default value.
    if (!key || !*key || !data || BadName(key) || BadName(valueName) || HasBreak(data)) return false;
    std::string path = ValuePath(key, valueName);
    std::string line = path + "=" + data;
    // The file is rewritten whole, line by line, with the one value changed
    // or added at the end.
    std::vector<std::string> lines;
    bool replaced = false;
    // Read from the file rather than from gOs.lines, because Load drops comments and lines without
    // '='; here every line is written back.
    if (FILE *f = std::fopen("ruvo.reg", "rb")) {
        std::string cur;
        int c;
        while ((c = std::fgetc(f)) != EOF) {
            if (c != '\n') {
                cur += char(c);
                continue;
            }
            lines.push_back(cur);
            cur.clear();
        }
        if (!cur.empty()) lines.push_back(cur);
        std::fclose(f);
    }
    for (std::string &l : lines) {
        std::string body = l;
        // A trailing '\r' is ignored only for matching; lines that do not match keep it.
        if (!body.empty() && body.back() == '\r') body.pop_back();
        size_t eq = body.find('=');
        // Only the first matching value line changes; any later duplicates stay as they were.
        if (replaced || body.empty() || body[0] == ';' || body[0] == '#' || eq == std::string::npos) continue;
        if (strcasecmp(body.substr(0, eq).c_str(), path.c_str()) != 0) continue;
        // The value keeps the name it was stored under.
        l = body.substr(0, eq + 1) + data;
        replaced = true;
    }
    if (!replaced) lines.push_back(line);
    // The new content goes to a second file that is renamed over the key file, so a failed write
    // leaves the old file in place.
    FILE *f = std::fopen("ruvo.reg.new", "wb");
    if (!f) return false;
    bool ok = true;
    for (const std::string &l : lines) ok = std::fprintf(f, "%s\n", l.c_str()) >= 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename("ruvo.reg.new", "ruvo.reg") != 0) {
        std::remove("ruvo.reg.new");
        return false;
    }
    // The cached lines are now stale; the next read loads the file again.
    gOs.loaded = false;
    return true;
}

// Asks for the working folder on each call and stores it in one static buffer. The pointer stays
// the same while its text follows the working folder. The text is "." when getcwd fails.
const char *osDataRoot() {
    static char cwd[4096];
    if (!::getcwd(cwd, sizeof cwd)) std::snprintf(cwd, sizeof cwd, ".");
    return cwd;
}

// One static string is reassigned on each call, so a pointer from an earlier call may not stay
// valid. Trailing slashes are removed, but a lone "/" is kept.
const char *osWindowsFolder() {
    static std::string folder;
    const char *env = std::getenv("RUVO_WINDIR");
    folder = env && *env ? env : osDataRoot();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder.c_str();
}

// Uses the value DRIVES\<letter> (the letter uppercased) when it is present and not empty, else
// the data root. Example: 'd' reads DRIVES\D.
const char *osDriveFolder(char letter) {
    static std::string folder;
    char name[2] = {(char)std::toupper((unsigned char)letter), 0};
    char buf[1024];
    if (osRegistryRead("DRIVES", name, buf, sizeof buf) && buf[0]) folder = buf;
    else folder = osDataRoot();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder.c_str();
}

// Example: with no DRIVES\CDROM value the list is "D". Then D gives 5 and C gives 3, while E gives
// 3 only when DRIVES\E exists, else 1. A letter in the CD-ROM list gives 5 even when it is also
// mapped.
int osDriveType(char letter) {
    int up = std::toupper((unsigned char)letter);
    if (up < 'A' || up > 'Z') return 1;
    char cds[64];
    if (!osRegistryRead("DRIVES", "CDROM", cds, sizeof cds)) std::snprintf(cds, sizeof cds, "D");
    for (const char *p = cds; *p; ++p)
        if (std::toupper((unsigned char)*p) == up) return 5;
    char name[2] = {(char)up, 0}, buf[8];
    if (up == 'C' || osRegistryRead("DRIVES", name, buf, sizeof buf)) return 3;
    return 1;
}
