// Plain POSIX: no unnamed files, no extended attributes, no atomic rename
// without replacing or exchange.

#include "fs/PosixPlatform.h"

namespace fsys::posix {

int OpenFolderWithoutLinks(const std::string &path)
{
    return OpenFolderByWalk(path);
}

// Plain POSIX has no exchange: its replacement is a check and a rename
// (ReplaceAfterCheck), documented as the weaker path.
bool CanExchange(int)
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

void StartWriteBack(int, std::uint64_t, std::uint64_t)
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
