// The names scripts and data files give for the game's files: whatever the
// bytes, a name is refused or resolves to a game path that stays inside the
// game's folder, and a body name becomes one plain file name.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/game_paths.h"
#include "fuzz_files.h"

namespace {

// A resolved path: relative, on no drive, no component empty, "." or "..",
// and the same when resolved again.
void CheckInside(const char *path) {
    const size_t n = std::strlen(path);
    if (n == 0 || n >= kGamePathBytes || path[0] == '\\' || std::strchr(path, '/')) std::abort();
    if (std::isalpha((unsigned char)path[0]) && path[1] == ':') std::abort();
    for (const char *p = path; *p;) {
        const char *end = std::strchr(p, '\\');
        const std::string component(p, end ? size_t(end - p) : std::strlen(p));
        if (component.empty() || component == "." || component == "..") std::abort();
        p = end ? end + 1 : p + component.size();
    }
    char again[kGamePathBytes];
    if (GamePathFault(path, again, sizeof again) || std::strcmp(again, path)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzzfiles::EnterDataRoot();
    const std::string given(reinterpret_cast<const char *>(data), size);
    char out[kGamePathBytes];
    if (ConfineGamePath("fuzz", given.c_str(), out, sizeof out)) CheckInside(out);
    char small[16];
    if (!GamePathFault(given.c_str(), small, sizeof small)) CheckInside(small);
    char safe[80];
    SafeFileName(given.c_str(), safe, sizeof safe);
    if (!*safe || std::strlen(safe) > 64) std::abort();
    for (const char *p = safe; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':' || *p == '.' || (unsigned char)*p < 32) std::abort();
    return 0;
}
