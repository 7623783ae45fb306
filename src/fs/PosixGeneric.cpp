// Plain POSIX: no unnamed files, no extended attributes, no atomic rename
// without replacing or exchange, record locks in place of flock, fsync in
// place of fdatasync. CI compiles it with only POSIX declared.

#include "fs/PosixCommon.h"

#include <fcntl.h>

namespace fsys::posix {

int OpenFolderWithoutLinks(const std::string &path)
{
    return OpenFolderByWalk(path);
}

// Plain POSIX has no exchange: its replacement is a check and a rename
// (ReplaceAfterCheck), documented as the weaker path.
std::optional<bool> CanExchange(int)
{
    return true;
}

int OpenUnnamedFile(int)
{
    return -1;
}

bool NameUnnamedFile(int, int, const std::string &)
{
    errno = ENOTSUP;
    return false;
}

bool CopyExtendedAttributes(int, int, std::string &)
{
    return true;
}

ReplaceResult ReplaceIfUnchanged(int directoryFd, const std::string &temporary, const std::string &name,
                                 const struct stat &original)
{
    return ReplaceAfterCheck(directoryFd, temporary, name, original);
}

// A record lock over the whole file. It belongs to the process, and any
// descriptor of the file that the process closes drops it: the sweep
// therefore only asks (F_GETLK) and never locks.
bool LockForWriting(int fd)
{
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    return RetryOnInterrupt([&] { return ::fcntl(fd, F_SETLKW, &whole); }) == 0;
}

bool LockedByAnother(int fd)
{
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    return ::fcntl(fd, F_GETLK, &whole) != 0 || whole.l_type != F_UNLCK;
}

void StartWriteBack(int, std::uint64_t, std::uint64_t)
{
}

void DropCached(int, std::uint64_t, std::uint64_t)
{
}

long long CopyRange(int, std::uint64_t, int, std::uint64_t)
{
    errno = ENOSYS;
    return -1;
}

bool RenameNoReplaceAt(int directoryFd, const char *from, const char *to)
{
    return RenameByLinkAt(directoryFd, from, to);
}

} // namespace fsys::posix
