/*
 * Reads and rewrites settings text files a whole file at a time: sections of ".ini" files and the
 * values of one key in the key file. Each call reads every line with readLines and works on them
 * in memory. Writes then put all the lines back through writeLines, which flushes the path cache
 * so that a file just created is found by later lookups. Section headers are found with
 * sectionName and compared without regard to case. osRegistryKeyWrite also calls osRegistryFlush,
 * so the registry's own copy of the lines is read again on its next lookup.
 */
#include "os/files/profile.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "os/files/paths.h"
#include "os/files/registry.h"

namespace {

// A relative name, resolved against the working folder at each call.
const char kKeyFile[] = "ruvo.reg";

// The file goes into the Windows folder only when RUVO_WINDIR is set and not empty. In both cases
// the path is resolved for reading, so an existing file in another letter case is found.
std::string iniPath(const char *file) {
    const char *windir = std::getenv("RUVO_WINDIR");
    // The data root is the working folder: a relative name stays relative.
    std::string path = windir && *windir ? std::string(osWindowsFolder()) + "/" + file : std::string(file);
    return osResolvePath(path.c_str(), false);
}

// Splits at '\n' and drops every '\r', so files with Windows line ends read the same. A last line
// without a newline is kept unless it is empty. When the file cannot be opened, `*opened` is false
// and the result is empty.
std::vector<std::string> readLines(const std::string &path, bool *opened) {
    std::vector<std::string> lines;
    FILE *f = std::fopen(path.c_str(), "rb");
    *opened = f != nullptr;
    if (!f) return lines;
    std::string line;
    int c;
    while ((c = std::fgetc(f)) != EOF) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line += char(c);
        }
    }
    if (!line.empty()) lines.push_back(line);
    std::fclose(f);
    return lines;
}

// Each line is written with a bare '\n', so any '\r' endings of the file read are not written
// back.
bool writeLines(const std::string &path, const std::vector<std::string> &lines) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    for (const std::string &l : lines) std::fprintf(f, "%s\n", l.c_str());
    bool ok = std::fclose(f) == 0;
    // The file may have just been created, so cached folder listings that lacked it are dropped.
    osFlushPathCache();
    return ok;
}

// Strips spaces and tabs from both ends; an all-blank line gives an empty string.
std::string trim(const std::string &s) {
    size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// "[name]" lines: the section's name, or empty for other lines.
std::string sectionName(const std::string &line) {
    std::string t = trim(line);
    // "[]" passes this test but yields an empty name, so it is treated as an ordinary line.
    if (t.size() < 2 || t.front() != '[' || t.back() != ']') return std::string();
    return trim(t.substr(1, t.size() - 2));
}

}  // namespace

// Fills a list of zero-terminated strings ended by an extra zero. Lines that are blank or begin
// with ';' are skipped. `inside` is set again at each header, so every section of that name
// contributes. Example: lines "a=1" and "b=22" with size 20 store "a=1\0b=22\0\0" and return 9.
size_t osIniSectionRead(const char *file, const char *section, char *buf, size_t size) {
    // Two bytes are the least that can hold an empty list.
    if (buf == nullptr || size < 2) return 0;
    buf[0] = buf[1] = '\0';
    bool opened;
    std::vector<std::string> lines = readLines(iniPath(file), &opened);
    bool inside = false;
    size_t n = 0;
    for (const std::string &raw : lines) {
        std::string name = sectionName(raw);
        if (!name.empty()) {
            inside = strcasecmp(name.c_str(), section) == 0;
            continue;
        }
        std::string line = trim(raw);
        if (!inside || line.empty() || line[0] == ';') continue;
        // The +2 is room for this line's zero and the list's final zero.
        if (n + line.size() + 2 > size) {
            // As much as fits, cut, and the two final zeros. The lines before
            // may already reach the last byte, leaving no room at all.
            size_t room = n < size - 2 ? size - 2 - n : 0;
            // Example: with size 8, after "a=1" n is 4; "b=22" would need 10 bytes, room is 2, so
            // "b=" is kept and 6 is returned.
            memcpy(buf + n, line.data(), room);
            buf[size - 2] = buf[size - 1] = '\0';
            return size - 2;
        }
        memcpy(buf + n, line.c_str(), line.size() + 1);
        n += line.size() + 1;
    }
    buf[n] = '\0';
    // When only one byte is left, the single zero at buf[n] ends the list.
    if (n + 1 < size) buf[n + 1] = '\0';
    return n;
}

// The first header of the section is replaced by the new header and lines. The old lines of that
// section, and of any later section of the same name, are dropped, and every other line is copied
// as it was. An absent section is appended at the end, and a missing file becomes a file holding
// just that section.
bool osIniSectionWrite(const char *file, const char *section, const char *lines) {
    std::string path = iniPath(file);
    bool opened;
    std::vector<std::string> old = readLines(path, &opened);
    std::vector<std::string> out;
    bool inside = false, written = false;
    auto emit = [&] {
        out.push_back(std::string("[") + section + "]");
        // `lines` is walked string by string until the empty one that ends the list.
        for (const char *p = lines; *p; p += strlen(p) + 1) out.push_back(p);
        written = true;
    };
    for (const std::string &raw : old) {
        std::string name = sectionName(raw);
        if (!name.empty()) {
            inside = strcasecmp(name.c_str(), section) == 0;
            if (inside && !written) emit();
            if (inside) continue;
        }
        if (!inside) out.push_back(raw);
    }
    if (!written) emit();
    return writeLines(path, out);
}

// A line counts when its path begins with the key (ignoring case), then one backslash, then a name
// with no further backslash. Example: for key "DRIVES", "drives\D=x" gives name "D" and data "x";
// "DRIVES\X\Y=1" and "DRIVES\@=x" are skipped.
bool osRegistryKeyEnum(const char *key, osRegistryValueFn *fn, void *arg) {
    bool opened;
    std::vector<std::string> lines = readLines(osResolvePath(kKeyFile, false), &opened);
    size_t klen = strlen(key);
    bool any = false;
    for (const std::string &line : lines) {
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        size_t eq = line.find('=');
        std::string path = line.substr(0, eq);
        // The length test also rejects a path that is only the key and its backslash, which would
        // leave an empty name.
        if (path.size() <= klen + 1 || strncasecmp(path.c_str(), key, klen) != 0 || path[klen] != '\\') continue;
        std::string name = path.substr(klen + 1);
        if (name.find('\\') != std::string::npos || name == "@")
            continue;  // a value of a subkey, or the key's default value
        any = true;
        if (eq == std::string::npos) fn(name.c_str(), nullptr, arg);
        else fn(name.c_str(), line.c_str() + eq + 1, arg);
    }
    return any;
}

// Replaces the first line whose part before '=' equals `key\name` ignoring case, else appends one.
// All other lines are kept as they were. The new line uses the case given here, and null data is
// written as an empty value. The path is resolved for writing, so a new key file keeps the name as
// given.
bool osRegistryKeyWrite(const char *key, const char *name, const char *data) {
    std::string path = osResolvePath(kKeyFile, true);
    bool opened;
    std::vector<std::string> lines = readLines(path, &opened);
    std::string want = std::string(key) + "\\" + name;
    std::string line = want + "=" + (data ? data : "");
    bool replaced = false;
    for (std::string &l : lines) {
        std::string p = l.substr(0, l.find('='));
        if (strcasecmp(p.c_str(), want.c_str()) == 0) {
            l = line;
            replaced = true;
            break;
        }
    }
    if (!replaced) lines.push_back(line);
    bool ok = writeLines(path, lines);
    // The registry reads from its own copy of the lines; this makes it load the file again.
    osRegistryFlush();
    return ok;
}
