/*
 * Maps the disc's program names to host program names and starts command lines.
 * SetupRunCommandLine splits the line, turns every backslash in each word into a slash, renames
 * the first word through SetupProgramPath, then starts it and optionally waits.
 * SetupReadInstallPath reads the value Path under kAppPathsKey.
 */
#include "tools/common/setup.h"

#include <strings.h>

#include <algorithm>
#include <vector>

#include "os/files/registry.h"
#include "os/machine/process.h"

namespace {

// The disc names its programs the other system's way; the case of the name
// differs between callers ("Ruvo.exe", "ruvo.exe").
const struct {
    const char *disc;
    const char *host;
} kPrograms[] = {
    {"ruvo.exe", "ruvo"},
    {"lumaquill.exe", "lumaquill"},
};

std::string Slashes(std::string s) {
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

}  // namespace

std::string SetupProgramPath(const std::string &name) {
    std::string path = Slashes(name);
    size_t cut = path.rfind('/');
    size_t start = cut == std::string::npos ? 0 : cut + 1;
    for (const auto &p : kPrograms)
        if (strcasecmp(path.c_str() + start, p.disc) == 0) return path.substr(0, start) + p.host;
    return path;
}

bool SetupReadInstallPath(std::string *path) { return osRegistryRead(kAppPathsKey, "Path", path); }

bool SetupRunCommandLine(const std::string &commandLine, const char *folder, bool wait, uint32_t waitLimitMs,
                         std::string *error, int *pid) {
    std::vector<std::string> argv = osSplitCommandLine(commandLine.c_str());
    for (std::string &word : argv) word = Slashes(word);
    if (!argv.empty()) argv[0] = SetupProgramPath(argv[0]);
    int started = osStartProcess(argv, folder, error);
    // The caller gets osStartProcess's result even when it is negative, before the failure return.
    if (pid) *pid = started;
    if (started < 0) return false;
    if (wait) osWaitProcess(started, waitLimitMs);
    return true;
}
