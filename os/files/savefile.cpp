/*
 * Saves a file by writing a temporary, flushing it to the disk and renaming it over the target.
 * Also clears temporaries left by writers that stopped. A temporary's name is the target name
 * followed by ".tmp" and the writer's process id. osRemoveWriteLeftovers reads that id back with
 * WriterOf and removes the file only when that process is not running, so a save in progress in
 * another process is left alone.
 */
#include "os/files/savefile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char kTemporaryMark[] = ".tmp";

// The writer's process id when the name is one of its temporaries: a file
// name, the mark, and digits only; 0 otherwise.
long WriterOf(const char *name) {
    const char *mark = std::strstr(name, kTemporaryMark);
    for (const char *next = mark; next; next = std::strstr(next + 1, kTemporaryMark)) mark = next;
    if (!mark || mark == name) return 0;
    const char *digits = mark + sizeof kTemporaryMark - 1;
    if (!*digits || std::strlen(digits) > 9) return 0;
    for (const char *d = digits; *d; ++d)
        if (*d < '0' || *d > '9') return 0;
    return std::strtol(digits, nullptr, 10);
}

// A process counts as running when it is this one, or when kill with signal 0 succeeds or fails
// only for lack of permission; any other error counts as ended.
bool Running(long pid) { return pid == long(::getpid()) || ::kill(pid_t(pid), 0) == 0 || errno == EPERM; }

// write may store fewer bytes than asked, so the loop goes on from where it stopped; a call cut
// short by a signal is retried.
bool WriteAll(int fd, const void *data, size_t size) {
    const char *p = static_cast<const char *>(data);
    while (size) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        size -= size_t(n);
    }
    return true;
}

// The folder's entry for the renamed file reaches the disk too.
void SyncFolder(const std::string &path) {
    std::string::size_type slash = path.find_last_of('/');
    // Example: "a/b.sav" syncs "a", "b.sav" syncs "." and "/b.sav" syncs "/".
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened does not fail the save, since the file is already renamed.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool osWriteFileWhole(const std::string &hostPath, const void *data, size_t size) {
    if (hostPath.empty()) return false;
    // One temporary name per process, so that two writers never share one.
    std::string temp = hostPath + kTemporaryMark + std::to_string(::getpid());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // fsync before the rename makes the data reach the disk before the target name can point at
    // it.
    bool ok = WriteAll(fd, data, size) && ::fsync(fd) == 0;
    // Keeps the errno of the first step that failed, since unlink below may change errno.
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && std::rename(temp.c_str(), hostPath.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        // The caller tells the player why.
        errno = error;
        return false;
    }
    SyncFolder(hostPath);
    return true;
}

std::vector<std::string> osRemoveWriteLeftovers(const std::string &hostFolder) {
    std::vector<std::string> removed;
    DIR *dir = ::opendir(hostFolder.empty() ? "." : hostFolder.c_str());
    if (!dir) return removed;
    while (dirent *e = ::readdir(dir)) {
        const long pid = WriterOf(e->d_name);
        // Names that are not temporaries give 0 and are skipped, "." and ".." among them.
        if (pid <= 0 || Running(pid)) continue;
        const std::string path = (hostFolder.empty() ? std::string() : hostFolder + "/") + e->d_name;
        if (::unlink(path.c_str()) == 0) removed.emplace_back(e->d_name);
    }
    ::closedir(dir);
    return removed;
}
