// Plain POSIX: no unnamed files, no atomic rename without replacing.

#include "fs/PosixPlatform.h"

namespace fsys::posix {

int OpenUnnamedFile(const std::string &)
{
    return -1;
}

bool NameUnnamedFile(int, const std::string &)
{
    errno = ENOTSUP;
    return false;
}

bool RenameNoReplace(const char *from, const char *to)
{
    return RenameByLink(from, to);
}

} // namespace fsys::posix
