/*
 * Thin wrappers over Linux calls that report free memory, change the working folder and set
 * environment variables.
 */
#include "os/machine/system.h"

#include <sys/sysinfo.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "os/files/paths.h"

uint64_t osFreeMemoryBytes() {
    struct sysinfo si;
    if (::sysinfo(&si) != 0) return 0;
    // sysinfo counts in units of mem_unit bytes, so the sum is scaled once. Buffer memory counts
    // as available. The result is 0 when the call fails.
    return (uint64_t(si.freeram) + uint64_t(si.bufferram) + uint64_t(si.freeswap)) * si.mem_unit;
}

bool osChangeFolder(const char *gamePath) {
    if (!gamePath) return false;
    std::string host = osResolvePath(gamePath, false);
    // A path that resolves to an empty string enters "." instead. The path cache is flushed only
    // after a change succeeds.
    bool ok = ::chdir(host.empty() ? "." : host.c_str()) == 0;
    if (ok) osFlushPathCache();
    return ok;
}

bool osPutEnv(const char *assignment) {
    const char *eq = assignment ? std::strchr(assignment, '=') : nullptr;
    // Text with no '=' or starting with '=' is refused. The value after the first '=' may be empty
    // and replaces any existing value.
    if (!eq || eq == assignment) return false;
    std::string name(assignment, size_t(eq - assignment));
    return ::setenv(name.c_str(), eq + 1, 1) == 0;
}
