#pragma once
// What differs between the POSIX systems: one implementation file each,
// chosen by the build (FileSystemLinux.cpp, FileSystemPosix.cpp). The
// shared code is PosixFiles.cpp.

#include <cerrno>
#include <string>

namespace fsys::posix {

// Repeats a system call that a signal interrupted.
template <class Call>
auto RetryOnInterrupt(Call call)
{
    for (;;) {
        const auto result = call();
        if (result >= 0 || errno != EINTR)
            return result;
    }
}

// An unnamed file for writing in `directory`, which a crash cannot leave
// behind, or -1 where the system or the file system has none.
int OpenUnnamedFile(const std::string &directory);

// Gives the unnamed file `fd` the name `path`; false with errno set.
bool NameUnnamedFile(int fd, const std::string &path);

// Renames without replacing; false with errno set.
bool RenameNoReplace(const char *from, const char *to);

// RenameNoReplace by a hard link and an unlink: what every POSIX system
// can do, for those without an atomic call.
bool RenameByLink(const char *from, const char *to);

} // namespace fsys::posix
