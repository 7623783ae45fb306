// Linux: unnamed replacement files (O_TMPFILE), extended attributes and
// ACLs, renameat2 with RENAME_NOREPLACE and RENAME_EXCHANGE.

#include "fs/FileSystem.h"
#include "fs/PosixCommon.h"

#include <vector>

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/xattr.h>
#include <sys/vfs.h>
#include <linux/magic.h>
#include <sys/syscall.h>
#include <linux/openat2.h>
#include <unistd.h>

namespace fsys::posix {

int OpenUnnamedFile(int directoryFd)
{
    // Naming the file later goes through /proc, which may be missing;
    // it is there or not for the whole run.
    static const bool procMounted = ::access("/proc/self/fd", X_OK) == 0;
    if (!procMounted)
        return -1;
    return ::openat(directoryFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
}

bool NameUnnamedFile(int fd, int directoryFd, const std::string &name)
{
    const std::string procPath = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, procPath.c_str(), directoryFd, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

namespace {

// A value or list of the size the system reports now; it may grow between
// the two calls, so try again then.
template <class Get>
bool readGrowing(std::vector<char> &into, Get get)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = get(nullptr, 0);
        if (size < 0)
            return false;
        if (size == 0) {
            into.clear();
            return true;
        }
        into.resize(static_cast<std::size_t>(size));
        const ssize_t got = get(into.data(), into.size());
        if (got >= 0) {
            into.resize(static_cast<std::size_t>(got));
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
    return false;
}

} // namespace

bool CopyExtendedAttributes(int from, int to, std::string &failed)
{
    std::vector<char> names;
    if (!readGrowing(names, [&](char *list, std::size_t size) { return ::flistxattr(from, list, size); }))
        return errno == ENOTSUP; // a file system without them has none to keep
    std::vector<char> value;
    for (std::size_t at = 0; at < names.size();) {
        const std::string name(names.data() + at);
        at += name.size() + 1;
        const bool read = readGrowing(value, [&](char *data, std::size_t size) {
            return ::fgetxattr(from, name.c_str(), data, size);
        });
        if (read && ::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) == 0)
            continue;
        // A label the system's policy gave the new file itself (SELinux,
        // Smack) stands; one that nobody set would be lost unseen.
        if (name.rfind("security.", 0) == 0 && ::fgetxattr(to, name.c_str(), nullptr, 0) >= 0)
            continue;
        failed = name;
        return false;
    }
    return true;
}

// Not every header names these.
#ifndef CIFS_SUPER_MAGIC
#define CIFS_SUPER_MAGIC 0xFF534D42
#endif
#ifndef SMB2_MAGIC_NUMBER
#define SMB2_MAGIC_NUMBER 0xFE534D42
#endif

std::optional<bool> CanExchange(int directoryFd)
{
    // The common file systems are known by their type; another (a FUSE
    // one, which may or may not) is asked, by trying.
    struct statfs system {};
    if (::fstatfs(directoryFd, &system) == 0) {
        switch (static_cast<unsigned long>(system.f_type)) {
        case EXT4_SUPER_MAGIC: // ext2, ext3 and ext4 alike
        case XFS_SUPER_MAGIC:
        case BTRFS_SUPER_MAGIC:
        case TMPFS_MAGIC:
        case F2FS_SUPER_MAGIC:
        case OVERLAYFS_SUPER_MAGIC:
            return true;
        case NFS_SUPER_MAGIC:
        case SMB_SUPER_MAGIC:
        case SMB2_MAGIC_NUMBER:
        case CIFS_SUPER_MAGIC:
            return false;
        }
    }
    // Two empty files of ours, exchanged and removed.
    std::string names[2];
    for (std::string &name : names)
        if (const int fd = CreateNamedFile(directoryFd, name); fd >= 0)
            ::close(fd);
    std::optional<bool> exchanged;
    if (!names[0].empty() && !names[1].empty())
        exchanged = ::renameat2(directoryFd, names[0].c_str(), directoryFd, names[1].c_str(), RENAME_EXCHANGE) == 0 ||
                    (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP);
    for (const std::string &name : names)
        if (!name.empty())
            ::unlinkat(directoryFd, name.c_str(), 0);
    return exchanged;
}

int OpenFolderWithoutLinks(const std::string &path)
{
    struct open_how how {};
    how.flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    const long fd = ::syscall(SYS_openat2, AT_FDCWD, path.c_str(), &how, sizeof how);
    if (fd >= 0 || (errno != ENOSYS && errno != EPERM))
        return static_cast<int>(fd);
    return OpenFolderByWalk(path); // an older kernel, or a sandbox without it
}

ReplaceResult ReplaceIfUnchanged(int directoryFd, const std::string &temporary, const std::string &name,
                                 const struct stat &original)
{
    // Swap first, then look at what came out: no moment in which another
    // file under the name could be replaced unseen.
    if (::renameat2(directoryFd, temporary.c_str(), directoryFd, name.c_str(), RENAME_EXCHANGE) != 0) {
        if (errno == ENOENT)
            return ReplaceResult::Changed; // moved away meanwhile
        // Without the exchange no replacement is safe: a save made by
        // another program between a check and a rename would be lost
        // unseen. The file stays as it was, and the user is told why.
        if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)
            return ReplaceResult::Unsupported;
        return ReplaceResult::Failed;
    }
    struct stat swapped {};
    if (::fstatat(directoryFd, temporary.c_str(), &swapped, AT_SYMLINK_NOFOLLOW) == 0 &&
        swapped.st_dev == original.st_dev && swapped.st_ino == original.st_ino) {
        ::unlinkat(directoryFd, temporary.c_str(), 0); // the original, now under the temporary name
        return ReplaceResult::Replaced;
    }
    // Another file had taken the name: it gets it back.
    if (::renameat2(directoryFd, temporary.c_str(), directoryFd, name.c_str(), RENAME_EXCHANGE) != 0)
        return ReplaceResult::Stranded;
    return ReplaceResult::Changed;
}

// flock, which belongs to the open file: closing another descriptor of
// the same file (a sweep's probe) releases nothing.
bool LockForWriting(int fd)
{
    return RetryOnInterrupt([&] { return ::flock(fd, LOCK_EX); }) == 0;
}

bool LockedByAnother(int fd)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return false;
    return errno == EWOULDBLOCK;
}

void StartWriteBack(int fd, std::uint64_t offset, std::uint64_t length)
{
    ::sync_file_range(fd, static_cast<off64_t>(offset), static_cast<off64_t>(length), SYNC_FILE_RANGE_WRITE);
}

void DropCached(int fd, std::uint64_t offset, std::uint64_t length)
{
    ::posix_fadvise(fd, static_cast<off_t>(offset), static_cast<off_t>(length), POSIX_FADV_DONTNEED);
}

long long CopyRange(int from, std::uint64_t offset, int to, std::uint64_t length)
{
    auto in = static_cast<loff_t>(offset);
    std::uint64_t done = 0;
    while (done < length) {
        const ssize_t copied = ::copy_file_range(from, &in, to, nullptr, length - done, 0);
        if (copied < 0 && errno == EINTR)
            continue;
        if (copied < 0)
            return done > 0 ? static_cast<long long>(done) : -1;
        if (copied == 0) // the source shrank
            break;
        done += static_cast<std::uint64_t>(copied);
    }
    return static_cast<long long>(done);
}

bool RenameNoReplaceAt(int directoryFd, const char *from, const char *to)
{
    if (::renameat2(directoryFd, from, directoryFd, to, RENAME_NOREPLACE) == 0)
        return true;
    // Some file systems lack RENAME_NOREPLACE.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return false;
    return RenameByLinkAt(directoryFd, from, to);
}

} // namespace fsys::posix
