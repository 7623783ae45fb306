#pragma once
// What differs between the POSIX systems: one implementation file each,
// chosen by the build (PosixLinux.cpp, PosixGeneric.cpp). The shared
// code is PosixCommon.cpp (reading, listing, folders), PosixReplace.cpp
// (replacing and copying) and PosixTemporary.cpp (temporary files), which
// share what is declared last here.

#include "fs/FileSystem.h"

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace fsys::posix {

// A descriptor that is closed whatever happens, as the Windows build's
// handles are.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    UniqueFd(UniqueFd &&other) noexcept : m_fd(other.release()) {}
    UniqueFd &operator=(UniqueFd &&other) noexcept
    {
        reset(other.release());
        return *this;
    }
    ~UniqueFd() { reset(); }

    int get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }
    int release() noexcept { return std::exchange(m_fd, -1); }
    void reset(int fd = -1) noexcept
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd = -1;
};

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

// The folder at `path` (absolute, links resolved already), opened so that
// no link on the way is followed: -1 with errno ELOOP where one is. Linux
// asks the kernel (openat2); elsewhere it walks the path component by
// component.
int OpenFolderWithoutLinks(const std::string &path);
int OpenFolderByWalk(const std::string &path);

// An unnamed file for writing in the folder, which a crash cannot leave
// behind, or -1 where the system or the file system has none.
int OpenUnnamedFile(int directoryFd);

// Gives the unnamed file `fd` the name `name` in the folder; false with
// errno set.
bool NameUnnamedFile(int fd, int directoryFd, const std::string &name);

// Copies every extended attribute (the ACL among them) that can be read;
// false with `failed` naming one that could not be kept. Security labels
// that the system does not let us set are left to its policy.
bool CopyExtendedAttributes(int from, int to, std::string &failed);

// Whether the folder's file system exchanges two names atomically, which a
// safe replacement needs; nothing where it cannot tell (no right to make
// a file there to try).
std::optional<bool> CanExchange(int directoryFd);

enum class ReplaceResult {
    Replaced,
    Changed,  // `name` was another file: both are left as they were
    Stranded, // `name` was another file, and putting it back failed: it is under `temporary` now
    Unsupported, // the file system cannot exchange two names: nothing was done
    Failed,   // errno says why
};

// Renames `temporary` to `name` in the folder, if `name` is still the file
// `original` describes.
ReplaceResult ReplaceIfUnchanged(int directoryFd, const std::string &temporary, const std::string &name,
                                 const struct stat &original);

// ReplaceIfUnchanged by a check and a rename: all that plain POSIX has.
ReplaceResult ReplaceAfterCheck(int directoryFd, const std::string &temporary, const std::string &name,
                                const struct stat &original);

// Locks the file `fd` (ours, open for writing) until it is closed, so that
// a sweep for leftovers passes it by; false with errno set.
bool LockForWriting(int fd);
// Whether another process holds that lock on the file.
bool LockedByAnother(int fd);

// Starts writing the range to disk without waiting, so that the fsync at
// the end finds little left to do; nothing where the system cannot.
void StartWriteBack(int fd, std::uint64_t offset, std::uint64_t length);
// Lets the system drop the range's clean pages from its cache; nothing
// where it cannot.
void DropCached(int fd, std::uint64_t offset, std::uint64_t length);

// Copies `length` bytes from `from` at `offset` to the end of `to` in the
// kernel; the bytes copied, or -1 (errno set) where it cannot, so that the
// caller copies the rest itself.
long long CopyRange(int from, std::uint64_t offset, int to, std::uint64_t length);

// A new empty file of ours in the folder, under a fresh temporary name
// (`name`, else left empty); -1 with errno set.
int CreateNamedFile(int directoryFd, std::string &name);

// Renames without replacing, both names relative to one folder (or
// AT_FDCWD); false with errno set.
bool RenameNoReplaceAt(int directoryFd, const char *from, const char *to);

// The same by a hard link and an unlink: what every POSIX system can do,
// for those without an atomic call.
bool RenameByLinkAt(int directoryFd, const char *from, const char *to);

// Writes all of it, as many calls as it takes.
void WriteAll(int fd, const std::uint8_t *data, std::size_t size);

} // namespace fsys::posix

namespace fsys {

struct InputFile::Held {
    posix::UniqueFd fd;
    posix::UniqueFd directoryFd; // when opened for replacing
    std::string name;     // within that folder, links resolved
    struct stat info {};
};

struct HeldFolder::Held {
    posix::UniqueFd fd;
    std::string resolved; // its path, links resolved
};

} // namespace fsys
