/*
 * Keeps single-instance locks as files under XDG_RUNTIME_DIR, or /tmp, held by flock. Acquiring
 * keeps the descriptor open in gOs.held under its name; releasing closes the first entry with that
 * name, which drops the lock. osInstanceLockHeld probes by trying to take the lock itself.
 */
#include "os/files/instance.h"
#include "os/os_state.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {}  // namespace

const char *osInstanceLockPath(const char *name) {
    // One static buffer serves every call and is overwritten each time; a longer path is cut to
    // 511 characters.
    static char path[512];
    const char *dir = std::getenv("XDG_RUNTIME_DIR");
    if (!dir || !*dir) dir = "/tmp";
    std::snprintf(path, sizeof path, "%s/%s", dir, name ? name : "");
    return path;
}

OsInstanceResult osAcquireInstanceLock(const char *name) {
    const char *path = osInstanceLockPath(name);
    int fd = ::open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::fprintf(stderr, "cannot create the instance lock %s: %s\n", path, std::strerror(errno));
        return OS_INSTANCE_FAILED;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        ::close(fd);
        // Another descriptor already holds the lock: reported as taken, not as a failure, and with
        // no message.
        if (err == EWOULDBLOCK) return OS_INSTANCE_TAKEN;
        std::fprintf(stderr, "cannot lock %s: %s\n", path, std::strerror(err));
        return OS_INSTANCE_FAILED;
    }
    // The descriptor stays open: the lock lives as long as the process, or
    // until it is released.
    gOs.held.push_back({name ? name : "", fd});
    return OS_INSTANCE_OWNED;
}

void osReleaseInstanceLock(const char *name) {
    for (size_t i = 0; i < gOs.held.size(); ++i) {
        if (gOs.held[i].name != (name ? name : "")) continue;
        ::close(gOs.held[i].fd);
        gOs.held.erase(gOs.held.begin() + long(i));
        return;
    }
}

bool osInstanceLockHeld(const char *name) {
    int fd = ::open(osInstanceLockPath(name), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // Held when the exclusive try fails; a successful try is undone by the close below, and a
    // missing file counts as not held.
    bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}
