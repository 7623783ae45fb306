// Temporary files and the leftovers of killed runs, on every POSIX system.

#include "fs/PosixTemporary.h"

#include <ctime>
#include <mutex>
#include <random>
#include <set>
#include <utility>

#include <dirent.h>

namespace fsys::posix {

namespace {

// Changed too lately to be a killed run's leftover, by its status-change
// time, which a rename or an exchange sets too.
bool changedLately(const struct stat &info)
{
    return std::time(nullptr) - info.st_ctime < LitterMinimumAge();
}

} // namespace

std::string RandomName()
{
    static std::mutex guard;
    static std::mt19937_64 generator{std::random_device{}()};
    const std::lock_guard lock(guard);
    return TemporaryName(generator());
}

bool RemoveIfLitter(int directoryFd, const char *name, const struct stat &rewritten)
{
    if (!IsTemporaryName(name))
        return false;
    const UniqueFd fd(::openat(directoryFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    // A file with other names is somebody's, whatever this name says.
    return fd && ::fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1 &&
           info.st_uid == ::geteuid() && !(info.st_dev == rewritten.st_dev && info.st_ino == rewritten.st_ino) &&
           !changedLately(info) && !LockedByAnother(fd.get()) && ::unlinkat(directoryFd, name, 0) == 0;
}

void SweepLeftovers(int directoryFd, const struct stat &folder, const struct stat &rewritten)
{
    static std::mutex guard;
    static std::set<std::pair<dev_t, ino_t>> cleaned;
    {
        const std::lock_guard lock(guard);
        if (!cleaned.insert({folder.st_dev, folder.st_ino}).second)
            return;
    }
    UniqueFd listFd(::openat(directoryFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    DIR *list = listFd ? ::fdopendir(listFd.get()) : nullptr;
    if (!list)
        return;
    listFd.release(); // the list owns it now
    while (const dirent *entry = ::readdir(list))
        RemoveIfLitter(directoryFd, entry->d_name, rewritten);
    ::closedir(list);
}

int CreateNamedFile(int directoryFd, std::string &name)
{
    for (int attempt = 0;; ++attempt) {
        name = RandomName();
        const int fd = ::openat(directoryFd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST || attempt == 100) {
            name.clear(); // none was made
            return -1;
        }
    }
}

} // namespace fsys::posix
