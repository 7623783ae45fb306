// What every POSIX system shares; PosixPlatform.h names the rest.

#include "fs/FileSystem.h"
#include "fs/PathText.h"
#include "fs/PosixPlatform.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <random>
#include <set>
#include <stdexcept>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fsys {

namespace {

using posix::RetryOnInterrupt;


void closeIfOpen(int &fd) noexcept
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

void writeAll(int fd, const std::uint8_t *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = RetryOnInterrupt([&] { return ::write(fd, data, size); });
        if (written < 0)
            throw FileIoError("could not write the file", errno);
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

void readFully(int fd, std::uint64_t offset, std::span<std::uint8_t> into)
{
    std::size_t done = 0;
    while (done < into.size()) {
        const ssize_t got = RetryOnInterrupt([&] {
            return ::pread(fd, into.data() + done, into.size() - done, static_cast<off_t>(offset + done));
        });
        if (got < 0)
            throw FileIoError("could not read the file", errno);
        if (got == 0) // the file shrank behind our back
            throw FileIoError("could not read the file", EIO);
        done += static_cast<std::size_t>(got);
    }
}

// Short, whatever the profile's name: a name of 255 bytes leaves no room
// for a suffix to it.
std::string randomName()
{
    static std::mutex guard;
    static std::mt19937_64 generator{std::random_device{}()};
    const std::lock_guard lock(guard);
    return TemporaryName(generator());
}

// Changed too lately to be a killed run's leftover, by its status-change
// time, which a rename or an exchange sets too.
bool changedLately(const struct stat &info)
{
    static const int minimumAge = [] {
        // For tests, which cannot age a file's status-change time.
        const char *told = std::getenv("QUILLET_LITTER_MIN_AGE");
        return told ? std::atoi(told) : LitterMinimumAgeSeconds;
    }();
    return std::time(nullptr) - info.st_ctime < minimumAge;
}

bool isMemberOf(gid_t group)
{
    if (group == ::getegid())
        return true;
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(count, 0)));
    const int got = ::getgroups(count, groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, group) != groups.begin() + got;
}

// What keeps a file from being replaced by one that has all it has.
std::optional<std::string> refusalFor(const struct stat &info)
{
    if (!S_ISREG(info.st_mode))
        return NotARegularFile;
    // The other names would keep the old profile.
    if (info.st_nlink > 1)
        return "it has other hard links";
    if (::geteuid() == 0)
        return std::nullopt;
    if (info.st_uid != ::geteuid())
        return "it belongs to another user";
    if (!isMemberOf(info.st_gid))
        return "its group is not one of the user's";
    return std::nullopt;
}

// Removes the replacement files that killed rewrites left in the folder:
// ours by exact name and owner, not the file being rewritten, no writer
// holds their lock, and nothing has changed them for a while (another
// run may have swapped a newer save out under such a name for a moment).
// Once per folder and process; a batch in one folder pays for it once.
void removeLitter(int directoryFd, const struct stat &rewritten)
{
    struct stat folder {};
    if (::fstat(directoryFd, &folder) != 0)
        return;
    static std::mutex guard;
    static std::set<std::pair<dev_t, ino_t>> cleaned;
    {
        const std::lock_guard lock(guard);
        if (!cleaned.insert({folder.st_dev, folder.st_ino}).second)
            return;
    }
    const int listFd = ::openat(directoryFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *list = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!list) {
        if (listFd >= 0)
            ::close(listFd);
        return;
    }
    while (const dirent *entry = ::readdir(list)) {
        if (!IsTemporaryName(entry->d_name))
            continue;
        int fd = ::openat(directoryFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        struct stat info {};
        if (fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
            !(info.st_dev == rewritten.st_dev && info.st_ino == rewritten.st_ino) &&
            !changedLately(info) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(directoryFd, entry->d_name, 0);
        closeIfOpen(fd);
    }
    ::closedir(list);
}

// A new file of ours in the folder, locked. An unnamed one cannot be left
// behind by a crash or a kill; where the system or the file system has
// none, it gets a name at once (`name`, else left empty). The lock is held
// until the file is closed: a rewrite in the same folder sees that it is
// in use, not litter.
int createTemporary(int directoryFd, std::string &name)
{
    int fd = posix::OpenUnnamedFile(directoryFd);
    if (fd < 0)
        fd = posix::CreateNamedFile(directoryFd, name);
    if (fd < 0)
        throw FileIoError("could not write the file", errno);
    if (::flock(fd, LOCK_EX) != 0) {
        const int error = errno;
        ::close(fd);
        if (!name.empty())
            ::unlinkat(directoryFd, name.c_str(), 0);
        name.clear();
        throw FileIoError("could not write the file", error);
    }
    return fd;
}

// Owner and group first: a change of owner clears the set-id bits that
// fchmod sets. The ACL comes with the extended attributes, after the mode.
void keepMetadata(int from, int to, const struct stat &original)
{
    struct stat made {};
    if (::fstat(to, &made) != 0)
        throw FileIoError("could not write the file", errno);
    if ((made.st_uid != original.st_uid || made.st_gid != original.st_gid) &&
        ::fchown(to, original.st_uid, original.st_gid) != 0)
        throw FileIoError("could not write the file", "its owner and group cannot be kept");
    if (::fchmod(to, original.st_mode & 07777) != 0)
        throw FileIoError("could not write the file", errno);
    std::string failed;
    if (!posix::CopyExtendedAttributes(from, to, failed))
        throw FileIoError("could not write the file", "its extended attribute " + failed + " cannot be kept");
}

} // namespace

int posix::OpenFolderByWalk(const std::string &path)
{
    // One component at a time, none of them a link.
    int fd = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::size_t at = 1;
    while (fd >= 0 && at < path.size()) {
        const std::size_t end = std::min(path.find('/', at), path.size());
        const std::string part = path.substr(at, end - at);
        at = end + 1;
        if (part.empty())
            continue;
        const int next = ::openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int error = errno;
        ::close(fd);
        fd = next;
        errno = error;
    }
    return fd;
}

struct InputFile::Held {
    int fd = -1;
    int directoryFd = -1; // when opened for replacing
    std::string name;     // within that folder, links resolved
    struct stat info {};

    ~Held()
    {
        closeIfOpen(fd);
        closeIfOpen(directoryFd);
    }
};

struct HeldFolder::Held {
    int fd = -1;
    std::string resolved; // its path, links resolved
    ~Held() { closeIfOpen(fd); }
};

HeldFolder::HeldFolder(const std::filesystem::path &folder) : m_held(std::make_unique<Held>())
{
    char resolved[PATH_MAX];
    if (::realpath(folder.empty() ? "." : folder.c_str(), resolved) == nullptr)
        throw FileIoError("could not open the file", errno);
    m_held->resolved = resolved;
    m_held->fd = posix::OpenFolderWithoutLinks(resolved);
    if (m_held->fd < 0)
        throw FileIoError("could not open the file", errno == ELOOP ? "a folder on its path was replaced by a link "
                                                                      "meanwhile"
                                                                    : ReasonText(errno));
}

HeldFolder::~HeldFolder() = default;

int HeldFolder::RenameNoReplace(const std::string &from, const std::string &to) const
{
    if (from == to) {
        struct stat info {};
        return ::fstatat(m_held->fd, from.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
    }
    return posix::RenameNoReplaceAt(m_held->fd, from.c_str(), to.c_str()) ? 0 : errno;
}

// Root never follows another user's link into a file of its.
void InputFile::openIn(const HeldFolder &heldFolder, const std::string &name, bool ownLink)
{
    Held &held = *m_held;
    const HeldFolder::Held &folder = *heldFolder.m_held;
    constexpr int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
    held.directoryFd = ::fcntl(folder.fd, F_DUPFD_CLOEXEC, 0);
    if (held.directoryFd < 0)
        throw FileIoError("could not open the file", errno);
    held.name = name;
    held.fd = ::openat(held.directoryFd, name.c_str(), flags | O_NOFOLLOW);
    if (held.fd >= 0 || errno != ELOOP || !ownLink)
        return;
    struct stat info {};
    if (::fstatat(held.directoryFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || info.st_uid != ::geteuid())
        throw FileIoError("could not open the file", "it is a link that another user made");
    char target[PATH_MAX];
    if (::realpath((folder.resolved + "/" + name).c_str(), target) == nullptr)
        throw FileIoError("could not open the file", errno);
    const std::filesystem::path resolved = target;
    const HeldFolder linked(resolved.parent_path());
    closeIfOpen(held.directoryFd);
    openIn(linked, resolved.filename().string(), false);
}

InputFile::InputFile(const std::filesystem::path &path, Purpose purpose) : m_held(std::make_unique<Held>())
{
    Held &held = *m_held;
    if (purpose == Purpose::Reading) {
        // Never blocks: a FIFO opens at once, and is refused below.
        held.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } else {
        const HeldFolder folder(path.has_parent_path() ? path.parent_path() : std::filesystem::path("."));
        openIn(folder, path.filename().string(), true);
    }
    finishOpening();
}

InputFile::InputFile(const HeldFolder &folder, const std::string &name) : m_held(std::make_unique<Held>())
{
    openIn(folder, name, true);
    finishOpening();
}

void InputFile::finishOpening()
{
    Held &held = *m_held;
    if (held.fd < 0)
        throw FileIoError("could not open the file", errno);
    if (::fstat(held.fd, &held.info) != 0)
        throw FileIoError("could not read the file", errno);
    if (!S_ISREG(held.info.st_mode))
        throw FileIoError("could not read the file", NotARegularFile);
    m_length = static_cast<std::uint64_t>(held.info.st_size);
}

InputFile::~InputFile() = default;

bool InputFile::ReadableBy(unsigned uid) const
{
    const struct stat &info = m_held->info;
    if (info.st_mode & S_IROTH)
        return true;
    if (info.st_uid == uid)
        return (info.st_mode & S_IRUSR) != 0;
    if (!(info.st_mode & S_IRGRP))
        return false;
    // The user's groups, as the system knows them.
    struct passwd entry {}, *found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(static_cast<uid_t>(uid), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return false;
    int count = 64;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    if (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0) {
        groups.resize(static_cast<std::size_t>(count));
        if (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0)
            return false;
    }
    return std::find(groups.begin(), groups.begin() + count, info.st_gid) != groups.begin() + count;
}

void InputFile::readAt(std::uint64_t offset, std::span<std::uint8_t> into) const
{
    readFully(m_held->fd, offset, into);
}

// Folders a batch keeps open for its final sync, well within the usual
// limit of 1024 open files.
constexpr std::size_t MaxHeldFolders = 64;

struct FolderSyncs::Pending {
    std::set<std::pair<dev_t, ino_t>> seen;
    std::vector<int> folders;
};

FolderSyncs::FolderSyncs() : m_pending(std::make_unique<Pending>()) {}

FolderSyncs::~FolderSyncs()
{
    SyncAll();
}

void FolderSyncs::SyncAll() noexcept
{
    for (int &fd : m_pending->folders) {
        ::fsync(fd);
        closeIfOpen(fd);
    }
    m_pending->folders.clear();
    m_pending->seen.clear();
}

ReplacementFile::ReplacementFile(const InputFile &original) : m_original(original)
{
    const InputFile::Held &held = *original.m_held;
    if (held.directoryFd < 0)
        throw std::logic_error("the file was opened for reading only");
    // Replacing needs only the folder's write permission; the file's own
    // must still count, as it would for writing in place.
    if (::faccessat(held.directoryFd, held.name.c_str(), W_OK, AT_SYMLINK_NOFOLLOW) != 0)
        throw FileIoError("could not open the file", errno);
    if (const auto refusal = refusalFor(held.info))
        throw FileIoError("could not write the file", *refusal);
    removeLitter(held.directoryFd, held.info);

    m_fd = createTemporary(held.directoryFd, m_tempName);
    m_unnamed = m_tempName.empty();
    try {
        keepMetadata(held.fd, m_fd, held.info);
    } catch (...) {
        discard();
        throw;
    }
    m_buffer.reserve(WriteBufferSize);
}

ReplacementFile::~ReplacementFile()
{
    discard();
}

void ReplacementFile::discard() noexcept
{
    if (m_fd >= 0)
        ::close(static_cast<int>(m_fd));
    m_fd = -1;
    if (!m_tempName.empty()) {
        ::unlinkat(m_original.m_held->directoryFd, m_tempName.c_str(), 0);
        m_tempName.clear();
    }
}

// The disk writes each chunk while the next one is made (and hashed).
void ReplacementFile::advance(std::uint64_t written)
{
    m_written += written;
    if (m_written - m_writeBackFrom >= WriteBufferSize) {
        posix::StartWriteBack(m_fd, m_writeBackFrom, m_written - m_writeBackFrom);
        m_writeBackFrom = m_written;
    }
}

void ReplacementFile::writeThrough(const std::uint8_t *data, std::size_t size)
{
    writeAll(m_fd, data, size);
    advance(size);
}

void ReplacementFile::copyFrom(const InputFile &from, std::uint64_t offset, std::uint64_t length)
{
    flush();
    const long long copied = posix::CopyRange(from.m_held->fd, offset, m_fd, length);
    const std::uint64_t done = copied > 0 ? static_cast<std::uint64_t>(copied) : 0;
    advance(done);
    copyThroughBuffer(from, offset + done, length - done); // what the system could not
}

void ReplacementFile::readBack(std::uint64_t offset, std::span<std::uint8_t> into) const
{
    readFully(m_fd, offset, into);
}

void ReplacementFile::writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes)
{
    flush();
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = RetryOnInterrupt([&] {
            return ::pwrite(m_fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        });
        if (written < 0)
            throw FileIoError("could not write the file", errno);
        done += static_cast<std::size_t>(written);
    }
}

void ReplacementFile::syncData()
{
    flush();
    if (::fdatasync(m_fd) != 0)
        throw FileIoError("could not write the file", errno);
}

void ReplacementFile::commit(FolderSyncs *batch)
{
    const InputFile::Held &held = *m_original.m_held;
    flush();
    if (::fsync(m_fd) != 0)
        throw FileIoError("could not write the file", errno);

    if (m_unnamed) {
        for (int attempt = 0;; ++attempt) {
            std::string name = randomName();
            if (posix::NameUnnamedFile(m_fd, held.directoryFd, name)) {
                m_tempName = std::move(name);
                break;
            }
            if (errno != EEXIST || attempt == 100)
                throw FileIoError("could not write the file", errno);
        }
    }
    switch (posix::ReplaceIfUnchanged(held.directoryFd, m_tempName, held.name, held.info)) {
    case posix::ReplaceResult::Replaced:
        m_tempName.clear();
        break;
    case posix::ReplaceResult::Changed:
        discard();
        throw FileIoError("could not write the file", "it was moved or replaced meanwhile, and is left as it is");
    case posix::ReplaceResult::Unsupported:
        discard();
        throw FileIoError("could not write the file", CannotReplaceSafely);
    case posix::ReplaceResult::Stranded: {
        // The other file is under our temporary name now: it stays there,
        // and the user is told where.
        const std::string stranded = std::exchange(m_tempName, {});
        discard();
        throw FileIoError("could not write the file", "it was replaced meanwhile, and the newer file could not be "
                                                      "put back: it is now " + stranded + " in the same folder");
    }
    case posix::ReplaceResult::Failed: {
        const int error = errno;
        discard();
        throw FileIoError("could not write the file", error);
    }
    }
    // The lock goes only now: until the rename the file was in use.
    const int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0 && errno != EINTR)
        throw FileIoError("could not write the file", errno);
    struct stat folder {};
    if (batch && ::fstat(held.directoryFd, &folder) == 0) {
        FolderSyncs::Pending &pending = *batch->m_pending;
        if (pending.seen.count({folder.st_dev, folder.st_ino}))
            return;
        // Within the open-file limit: past the budget a folder is synced
        // now, and again for each later replacement in it.
        const int kept = pending.folders.size() < MaxHeldFolders ? ::fcntl(held.directoryFd, F_DUPFD_CLOEXEC, 0) : -1;
        if (kept < 0) {
            ::fsync(held.directoryFd);
            return;
        }
        pending.seen.insert({folder.st_dev, folder.st_ino});
        pending.folders.push_back(kept);
        return;
    }
    ::fsync(held.directoryFd); // best effort: the rename is done and cannot be taken back
}

int CopyToNewFile(const InputFile &from, const std::filesystem::path &to)
{
    const std::string folder = to.parent_path().empty() ? "." : to.parent_path().string();
    int directoryFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directoryFd < 0)
        throw FileIoError("could not write the file", errno);
    std::string temporary;
    int fd = -1;
    const auto cleanUp = [&] {
        closeIfOpen(fd);
        if (!temporary.empty())
            ::unlinkat(directoryFd, temporary.c_str(), 0);
        closeIfOpen(directoryFd);
    };
    try {
        fd = createTemporary(directoryFd, temporary);
        if (::fchmod(fd, 0644) != 0)
            throw FileIoError("could not write the file", errno);
        const long long copied = posix::CopyRange(from.m_held->fd, 0, fd, from.length());
        std::uint64_t done = copied > 0 ? static_cast<std::uint64_t>(copied) : 0;
        std::vector<std::uint8_t> chunk;
        while (done < from.length()) {
            chunk.resize(static_cast<std::size_t>(std::min<std::uint64_t>(WriteBufferSize, from.length() - done)));
            from.readAt(done, chunk);
            writeAll(fd, chunk.data(), chunk.size());
            done += chunk.size();
        }
        if (::fsync(fd) != 0)
            throw FileIoError("could not write the file", errno);
    } catch (...) {
        cleanUp();
        throw;
    }
    // A link fails where the name is taken: nothing is ever replaced.
    const std::string name = to.filename().string();
    int error = 0;
    if (temporary.empty()) { // unnamed
        if (!posix::NameUnnamedFile(fd, directoryFd, name))
            error = errno;
    } else if (!posix::RenameNoReplaceAt(directoryFd, temporary.c_str(), name.c_str())) {
        error = errno;
    } else {
        temporary.clear();
    }
    if (error == 0)
        ::fsync(directoryFd);
    cleanUp();
    return error;
}

bool FileExists(const std::filesystem::path &path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool IsFileReadOnly(const std::filesystem::path &path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return true;
    return (info.st_mode & S_IWUSR) == 0 || ::access(path.c_str(), W_OK) != 0;
}

std::optional<std::string> ReadOnlyReason(const std::filesystem::path &path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return ReasonText(errno);
    if (::access(path.c_str(), W_OK) != 0 && errno != EACCES)
        return ReasonText(errno); // EROFS: "read-only file system"
    if ((info.st_mode & S_IWUSR) == 0)
        return std::nullopt; // the mark itself
    return ReasonText(EACCES);
}

std::optional<std::string> ReplaceRefusal(const std::filesystem::path &path)
{
    // The open file's status: a FUSE file system (bindfs) answers a stat
    // by path from a cache that may still count the name a rename has
    // just removed.
    struct stat info {};
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const int status = fd >= 0 ? ::fstat(fd, &info) : ::stat(path.c_str(), &info);
    const int error = errno;
    if (fd >= 0)
        ::close(fd);
    if (status != 0)
        return ReasonText(error);
    if (auto refusal = refusalFor(info))
        return refusal;
    // Known before anything is done: a rename must not go ahead of a
    // rewrite that the file system would refuse.
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    const int directoryFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directoryFd < 0)
        return std::nullopt; // the rewrite says why
    const bool safe = posix::CanExchange(directoryFd);
    ::close(directoryFd);
    return safe ? std::nullopt : std::optional<std::string>(CannotReplaceSafely);
}

int RenameNoReplace(const std::filesystem::path &from, const std::filesystem::path &to)
{
    if (from == to)
        return FileExists(from) ? 0 : ENOENT;
    return posix::RenameNoReplaceAt(AT_FDCWD, from.c_str(), to.c_str()) ? 0 : errno;
}

namespace posix {

ReplaceResult ReplaceAfterCheck(int directoryFd, const std::string &temporary, const std::string &name,
                                const struct stat &original)
{
    struct stat current {};
    if (::fstatat(directoryFd, name.c_str(), &current, AT_SYMLINK_NOFOLLOW) != 0 ||
        current.st_dev != original.st_dev || current.st_ino != original.st_ino)
        return ReplaceResult::Changed;
    return ::renameat(directoryFd, temporary.c_str(), directoryFd, name.c_str()) == 0 ? ReplaceResult::Replaced
                                                                                     : ReplaceResult::Failed;
}

int CreateNamedFile(int directoryFd, std::string &name)
{
    for (int attempt = 0;; ++attempt) {
        name = randomName();
        const int fd = ::openat(directoryFd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST || attempt == 100) {
            name.clear(); // none was made
            return -1;
        }
    }
}

bool RenameByLinkAt(int directoryFd, const char *from, const char *to)
{
    // In a sticky folder only the owners may remove the old name; without
    // that right the new link would stay as a second name.
    struct stat file {}, folder {};
    const std::string fromText = from;
    const std::size_t slash = fromText.rfind('/');
    const std::string folderPath = slash == std::string::npos ? "." : slash == 0 ? "/" : fromText.substr(0, slash);
    if (::fstatat(directoryFd, from, &file, AT_SYMLINK_NOFOLLOW) != 0 ||
        ::fstatat(directoryFd, folderPath.c_str(), &folder, 0) != 0)
        return false;
    const uid_t user = ::geteuid();
    if ((folder.st_mode & S_ISVTX) && user != 0 && file.st_uid != user && folder.st_uid != user) {
        errno = EPERM;
        return false;
    }
    // A hard link never replaces.
    if (::linkat(directoryFd, from, directoryFd, to, 0) != 0)
        return false;
    if (::unlinkat(directoryFd, from, 0) != 0) {
        const int error = errno;
        ::unlinkat(directoryFd, to, 0);
        errno = error;
        return false;
    }
    return true;
}

} // namespace posix

} // namespace fsys
