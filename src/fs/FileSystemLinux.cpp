// Linux: unnamed replacement files (O_TMPFILE) and renameat2.

#include "fs/PosixPlatform.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace fsys::posix {

int OpenUnnamedFile(const std::string &directory)
{
    // Naming the file later goes through /proc, which may be missing.
    if (::access("/proc/self/fd", X_OK) != 0)
        return -1;
    return ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
}

bool NameUnnamedFile(int fd, const std::string &path)
{
    const std::string procPath = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, procPath.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

bool RenameNoReplace(const char *from, const char *to)
{
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return true;
    // Some file systems lack RENAME_NOREPLACE.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return false;
    return RenameByLink(from, to);
}

} // namespace fsys::posix
