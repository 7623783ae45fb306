// What every POSIX system shares; PosixCommon.h names the rest.

#include "fs/FileSystem.h"
#include "fs/PathText.h"
#include "fs/PosixCommon.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <stdexcept>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fsys {

namespace {

using posix::RetryOnInterrupt;
using posix::UniqueFd;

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
    return std::time(nullptr) - info.st_ctime < LitterMinimumAge();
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

// Removes `name` if it is a replacement file that a killed rewrite left:
// ours by exact name and owner, with no other name, not the file being
// rewritten, no writer holds its lock, and nothing has changed it for a
// while (another run may have swapped a newer save out under such a name
// for a moment).
bool removeIfLitter(int directoryFd, const char *name, const struct stat &rewritten)
{
    if (!IsTemporaryName(name))
        return false;
    const UniqueFd fd(::openat(directoryFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    // A file with other names is somebody's, whatever this name says.
    return fd && ::fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1 &&
           info.st_uid == ::geteuid() && !(info.st_dev == rewritten.st_dev && info.st_ino == rewritten.st_ino) &&
           !changedLately(info) && !posix::LockedByAnother(fd.get()) && ::unlinkat(directoryFd, name, 0) == 0;
}

// Every leftover of the folder, once per folder and process: a batch's
// sweep, which reads the whole folder.
void sweepFolder(int directoryFd, const struct stat &folder, const struct stat &rewritten)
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
        removeIfLitter(directoryFd, entry->d_name, rewritten);
    ::closedir(list);
}

FileIdentity identityOf(const struct stat &info)
{
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::uint64_t>(info.st_size),
            std::int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec,
            std::int64_t{info.st_ctim.tv_sec} * 1'000'000'000 + info.st_ctim.tv_nsec};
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

// For a new file beside the original: its permission bits always (without
// the set-id bits, which a copy must not carry), its owner, group and
// extended attributes (the ACL among them) where they can be kept. Where
// the owner cannot be given, the file is the user's, with the same bits.
void keepMetadataWherePossible(int from, int to, const struct stat &original)
{
    struct stat made {};
    if (::fstat(to, &made) != 0)
        throw FileIoError("could not write the file", errno);
    if (made.st_uid != original.st_uid || made.st_gid != original.st_gid) {
        if (::fchown(to, original.st_uid, original.st_gid) != 0)
            (void)::fchown(to, static_cast<uid_t>(-1), original.st_gid); // the group, where the user is in it
    }
    if (::fchmod(to, original.st_mode & 0777) != 0)
        throw FileIoError("could not write the file", errno);
    std::string failed;
    posix::CopyExtendedAttributes(from, to, failed);
}

// Unnamed where the system can make one, which a crash or a kill cannot
// leave behind; else named at once.
class TemporaryFile {
public:
    // In the folder `directoryFd`, which must outlive it. A replacement
    // of the file `replacedName` (`replaced`) is named after it where it can be.
    explicit TemporaryFile(int directoryFd, const std::string &replacedName = {},
                           const struct stat *replaced = nullptr)
        : m_directoryFd(directoryFd), m_replaced(replaced),
          m_ownName(replaced ? TemporaryNameFor(replacedName) : std::string())
    {
        m_fd.reset(posix::OpenUnnamedFile(directoryFd));
        if (!m_fd && m_replaced)
            m_fd.reset(createOwnName());
        if (!m_fd)
            m_fd.reset(posix::CreateNamedFile(directoryFd, m_name));
        if (!m_fd)
            throw FileIoError("could not write the file", errno);
        if (!posix::LockForWriting(m_fd.get())) {
            const int error = errno;
            removeName(); // no destructor runs for a constructor that throws
            throw FileIoError("could not write the file", error);
        }
    }
    ~TemporaryFile() { removeName(); }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    int fd() const { return m_fd.get(); }
    const std::string &name() const { return m_name; }

    // An unnamed file gets a temporary name, for an exchange.
    void giveTemporaryName()
    {
        if (m_name.empty() && m_replaced)
            takeOwnName([&] { return posix::NameUnnamedFile(m_fd.get(), m_directoryFd, m_ownName); });
        for (int attempt = 0; m_name.empty(); ++attempt) {
            std::string name = randomName();
            if (posix::NameUnnamedFile(m_fd.get(), m_directoryFd, name))
                m_name = std::move(name);
            else if (errno != EEXIST || attempt == 100)
                throw FileIoError("could not write the file", errno);
        }
    }

    // Gives the file the name `name`, never replacing a file: 0, or the
    // system's error number (EEXIST where the name is taken).
    int moveTo(const std::string &name)
    {
        if (m_name.empty())
            return posix::NameUnnamedFile(m_fd.get(), m_directoryFd, name) ? 0 : errno;
        if (!posix::RenameNoReplaceAt(m_directoryFd, m_name.c_str(), name.c_str()))
            return errno;
        m_name.clear();
        return 0;
    }

    // The name is no longer ours to remove (it was swapped in, or stranded).
    void forgetName() { m_name.clear(); }

    // Closes, which drops the lock, reporting a late write error.
    void close()
    {
        if (::close(m_fd.release()) != 0 && errno != EINTR)
            throw FileIoError("could not write the file", errno);
    }

private:
    // Gives the file the own name by `take` (false with errno set where it
    // could not): what a killed rewrite left there goes first; anything
    // else there (a live run's file) keeps it, and a random name is taken.
    template <class Take>
    void takeOwnName(Take take)
    {
        if (take() || (errno == EEXIST && removeIfLitter(m_directoryFd, m_ownName.c_str(), *m_replaced) && take()))
            m_name = m_ownName;
    }
    int createOwnName()
    {
        int fd = -1;
        takeOwnName([&] {
            fd = ::openat(m_directoryFd, m_ownName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            return fd >= 0;
        });
        return fd;
    }
    void removeName() noexcept
    {
        m_fd.reset();
        if (!m_name.empty())
            ::unlinkat(m_directoryFd, m_name.c_str(), 0);
    }

    int m_directoryFd;
    const struct stat *m_replaced;
    std::string m_ownName;
    UniqueFd m_fd;
    std::string m_name; // while it has one that is ours
};

struct InputFile::Held {
    UniqueFd fd;
    UniqueFd directoryFd; // when opened for replacing
    std::string name;     // within that folder, links resolved
    struct stat info {};
};

struct HeldFolder::Held {
    UniqueFd fd;
    std::string resolved; // its path, links resolved
};

HeldFolder::HeldFolder(const std::filesystem::path &folder) : m_held(std::make_unique<Held>())
{
    char resolved[PATH_MAX];
    if (::realpath(folder.empty() ? "." : folder.c_str(), resolved) == nullptr)
        throw FileIoError("could not open the file", errno);
    m_held->resolved = resolved;
    m_held->fd.reset(posix::OpenFolderWithoutLinks(resolved));
    if (!m_held->fd)
        throw FileIoError("could not open the file", errno == ELOOP ? "a folder on its path was replaced by a link "
                                                                      "meanwhile"
                                                                    : ReasonText(errno));
}

HeldFolder::~HeldFolder() = default;

int HeldFolder::RenameNoReplace(const std::string &from, const std::string &to) const
{
    if (from == to) {
        struct stat info {};
        return ::fstatat(m_held->fd.get(), from.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
    }
    return posix::RenameNoReplaceAt(m_held->fd.get(), from.c_str(), to.c_str()) ? 0 : errno;
}

// Root never follows another user's link into a file of its.
void InputFile::openIn(int directoryFd, const std::string &folder, const std::string &name, bool ownLink)
{
    Held &held = *m_held;
    constexpr int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
    held.directoryFd.reset(directoryFd);
    if (!held.directoryFd)
        throw FileIoError("could not open the file", errno);
    held.name = name;
    held.fd.reset(::openat(held.directoryFd.get(), name.c_str(), flags | O_NOFOLLOW));
    if (held.fd || errno != ELOOP || !ownLink)
        return;
    struct stat info {};
    if (::fstatat(held.directoryFd.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        info.st_uid != ::geteuid())
        throw FileIoError("could not open the file", "it is a link that another user made");
    char target[PATH_MAX];
    if (::realpath((folder + "/" + name).c_str(), target) == nullptr)
        throw FileIoError("could not open the file", errno);
    const std::filesystem::path resolved = target;
    const HeldFolder linked(resolved.parent_path());
    openIn(linked.m_held->fd.release(), linked.m_held->resolved, resolved.filename().string(), false);
}

InputFile::InputFile(const std::filesystem::path &path, Purpose purpose)
    : m_held(std::make_unique<Held>()), m_prefixSize(prefixFor(purpose))
{
    Held &held = *m_held;
    if (purpose == Purpose::Reading) {
        // Never blocks: a FIFO opens at once, and is refused below.
        held.fd.reset(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    } else {
        const HeldFolder folder(path.has_parent_path() ? path.parent_path() : std::filesystem::path("."));
        openIn(folder.m_held->fd.release(), folder.m_held->resolved, path.filename().string(), true);
    }
    finishOpening();
}

InputFile::InputFile(const HeldFolder &folder, const std::string &name)
    : m_held(std::make_unique<Held>()), m_prefixSize(ReplacingPrefix)
{
    openIn(::fcntl(folder.m_held->fd.get(), F_DUPFD_CLOEXEC, 0), folder.m_held->resolved, name, true);
    finishOpening();
}

void InputFile::finishOpening()
{
    Held &held = *m_held;
    if (!held.fd)
        throw FileIoError("could not open the file", errno);
    if (::fstat(held.fd.get(), &held.info) != 0)
        throw FileIoError("could not read the file", errno);
    if (!S_ISREG(held.info.st_mode))
        throw FileIoError("could not read the file", NotARegularFile);
    m_identity = identityOf(held.info);
}

InputFile::~InputFile() = default;

namespace {

// Whether the user `uid` is a member of `group`, as the group database
// says (POSIX has no call for all of a user's groups).
bool userIsMemberOf(uid_t uid, gid_t group)
{
    std::vector<char> buffer(16384);
    struct passwd user {}, *foundUser = nullptr;
    if (::getpwuid_r(uid, &user, buffer.data(), buffer.size(), &foundUser) != 0 || !foundUser)
        return false;
    if (user.pw_gid == group)
        return true;
    const std::string name = user.pw_name;
    for (;;) {
        struct group entry {}, *found = nullptr;
        const int error = ::getgrgid_r(group, &entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE && buffer.size() < (1u << 24)) {
            buffer.resize(buffer.size() * 4);
            continue;
        }
        if (error != 0 || !found)
            return false;
        for (char **member = entry.gr_mem; *member; ++member)
            if (name == *member)
                return true;
        return false;
    }
}

} // namespace

// Whether `info` grants `uid` the right: `bits` of owner, group, others
// (read 4, search 1).
bool grants(const struct stat &info, uid_t uid, mode_t bits)
{
    if (info.st_uid == uid)
        return (info.st_mode & (bits << 6)) != 0;
    if ((info.st_mode & (bits << 3)) && userIsMemberOf(uid, info.st_gid))
        return true;
    return (info.st_mode & bits) != 0;
}

bool InputFile::ReadableBy(unsigned uid, const std::filesystem::path &path) const
{
    const struct stat &info = m_held->info;
    if (!grants(info, static_cast<uid_t>(uid), 4))
        return false;
    // The folders of the file as its path leads now, which must still be
    // this very file.
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::canonical(path, error);
    struct stat now {};
    if (error || ::stat(resolved.c_str(), &now) != 0 || now.st_dev != info.st_dev || now.st_ino != info.st_ino)
        return false;
    for (std::filesystem::path folder = resolved.parent_path();; folder = folder.parent_path()) {
        struct stat above {};
        if (::stat(folder.c_str(), &above) != 0 || !grants(above, static_cast<uid_t>(uid), 1))
            return false;
        if (folder == folder.root_path() || folder.empty())
            return true;
    }
}

void InputFile::readFromSystem(std::uint64_t offset, std::span<std::uint8_t> into) const
{
    readFully(m_held->fd.get(), offset, into);
}

void InputFile::doneReading(std::uint64_t offset, std::uint64_t length) const
{
    posix::DropCached(m_held->fd.get(), offset, length);
}

// Folders a batch keeps open for its final sync, well within the usual
// limit of 1024 open files.
constexpr std::size_t MaxHeldFolders = 64;

struct FolderSyncs::Pending {
    std::mutex guard; // replacements of one batch may be committed side by side
    std::set<std::pair<dev_t, ino_t>> seen;
    std::vector<UniqueFd> folders;
};

FolderSyncs::FolderSyncs() : m_pending(std::make_unique<Pending>()) {}

FolderSyncs::~FolderSyncs()
{
    SyncAll();
}

void FolderSyncs::SyncAll() noexcept
{
    const std::lock_guard lock(m_pending->guard);
    for (const UniqueFd &fd : m_pending->folders)
        ::fsync(fd.get());
    m_pending->folders.clear();
    m_pending->seen.clear();
}

ReplacementFile::ReplacementFile(const InputFile &original, Target target) : m_original(original)
{
    const InputFile::Held &held = *original.m_held;
    if (!held.directoryFd)
        throw std::logic_error("the file was opened for reading only");
    if (target == Target::Beside) {
        m_temporary = std::make_unique<TemporaryFile>(held.directoryFd.get());
        keepMetadataWherePossible(held.fd.get(), m_temporary->fd(), held.info);
    } else {
        // Replacing needs only the folder's write permission; the file's
        // own must still count, as it would for writing in place.
        if (::faccessat(held.directoryFd.get(), held.name.c_str(), W_OK, AT_SYMLINK_NOFOLLOW) != 0)
            throw FileIoError("could not open the file", errno);
        if (const auto refusal = refusalFor(held.info))
            throw FileIoError("could not write the file", *refusal);
        m_temporary = std::make_unique<TemporaryFile>(held.directoryFd.get(), held.name, &held.info);
        keepMetadata(held.fd.get(), m_temporary->fd(), held.info);
    }
    // About the new file's size where it is small: a larger buffer would
    // cost a mapping of its own.
    m_buffer.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(WriteBufferSize, original.length() + 1024)));
}

ReplacementFile::~ReplacementFile() = default;

// The disk writes each chunk while the next one is made (and hashed).
void ReplacementFile::advance(std::uint64_t written)
{
    m_written += written;
    if (m_written - m_writeBackFrom >= WriteBufferSize) {
        posix::StartWriteBack(m_temporary->fd(), m_writeBackFrom, m_written - m_writeBackFrom);
        m_writeBackFrom = m_written;
    }
}

void ReplacementFile::writeThrough(const std::uint8_t *data, std::size_t size)
{
    writeAll(m_temporary->fd(), data, size);
    advance(size);
}

void ReplacementFile::copyFrom(const InputFile &from, std::uint64_t offset, std::uint64_t length)
{
    flush();
    const long long copied = posix::CopyRange(from.m_held->fd.get(), offset, m_temporary->fd(), length);
    const std::uint64_t done = copied > 0 ? static_cast<std::uint64_t>(copied) : 0;
    advance(done);
    copyThroughBuffer(from, offset + done, length - done); // what the system could not
}

void ReplacementFile::writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes)
{
    if (overwriteBuffered(offset, bytes))
        return;
    flush();
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = RetryOnInterrupt([&] {
            return ::pwrite(m_temporary->fd(), bytes.data() + done, bytes.size() - done,
                            static_cast<off_t>(offset + done));
        });
        if (written < 0)
            throw FileIoError("could not write the file", errno);
        done += static_cast<std::size_t>(written);
    }
}

void ReplacementFile::commit(FolderSyncs *batch)
{
    const InputFile::Held &held = *m_original.m_held;
    const int directoryFd = held.directoryFd.get();
    flush();
    if (::fsync(m_temporary->fd()) != 0)
        throw FileIoError("could not write the file", errno);

    m_temporary->giveTemporaryName();
    const auto result = posix::ReplaceIfUnchanged(directoryFd, m_temporary->name(), held.name, held.info);
    const int error = errno;
    if (result != posix::ReplaceResult::Replaced) {
        std::string reason;
        switch (result) {
        case posix::ReplaceResult::Changed:
            reason = "it was moved or replaced meanwhile, and is left as it is";
            break;
        case posix::ReplaceResult::Unsupported:
            reason = CannotReplaceSafely;
            break;
        case posix::ReplaceResult::Stranded:
            // The other file is under our temporary name now: it stays
            // there, and the user is told where.
            reason = "it was replaced meanwhile, and the newer file could not be put back: it is now " +
                     m_temporary->name() + " in the same folder";
            m_temporary->forgetName();
            break;
        default:
            reason = ReasonText(error);
        }
        m_temporary.reset(); // nothing of ours is left
        throw FileIoError("could not write the file", reason);
    }
    m_temporary->forgetName();
    // The lock goes only now: until the rename the file was in use.
    m_temporary->close();
    m_temporary.reset();
    struct stat folder {};
    if (batch && ::fstat(directoryFd, &folder) == 0)
        sweepFolder(directoryFd, folder, held.info);
    syncFolder(directoryFd, batch);
}

// Best effort: the rename is done and cannot be taken back. In a batch,
// the folder is kept to be synced once at its end.
void ReplacementFile::syncFolder(int directoryFd, FolderSyncs *batch)
{
    struct stat folder {};
    if (!batch || ::fstat(directoryFd, &folder) != 0) {
        ::fsync(directoryFd);
        return;
    }
    FolderSyncs::Pending &pending = *batch->m_pending;
    const std::lock_guard lock(pending.guard);
    if (pending.seen.count({folder.st_dev, folder.st_ino}))
        return;
    // Within the open-file limit: past the budget a folder is synced now,
    // and again for each later replacement in it.
    UniqueFd kept(pending.folders.size() < MaxHeldFolders ? ::fcntl(directoryFd, F_DUPFD_CLOEXEC, 0) : -1);
    if (!kept) {
        ::fsync(directoryFd);
        return;
    }
    pending.seen.insert({folder.st_dev, folder.st_ino});
    pending.folders.push_back(std::move(kept));
}

namespace {

// The folder a new file `path` is made in.
UniqueFd openFolderOf(const std::filesystem::path &path)
{
    const std::string folder = path.parent_path().empty() ? "." : path.parent_path().string();
    UniqueFd directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!directory)
        throw FileIoError("could not write the file", errno);
    return directory;
}

} // namespace

int ReplacementFile::commitAs(const std::string &name, FolderSyncs *batch)
{
    const int directoryFd = m_original.m_held->directoryFd.get();
    flush();
    if (::fsync(m_temporary->fd()) != 0)
        throw FileIoError("could not write the file", errno);
    const int error = m_temporary->moveTo(name);
    if (error != 0) {
        m_temporary.reset(); // nothing of ours is left
        return error;
    }
    m_temporary->close();
    m_temporary.reset();
    syncFolder(directoryFd, batch);
    return 0;
}

int CopyToNewFile(const InputFile &from, const std::filesystem::path &to)
{
    const UniqueFd directory = openFolderOf(to);
    TemporaryFile temporary(directory.get());
    if (::fchmod(temporary.fd(), 0644) != 0)
        throw FileIoError("could not write the file", errno);
    const long long copied = posix::CopyRange(from.m_held->fd.get(), 0, temporary.fd(), from.length());
    const std::uint64_t done = copied > 0 ? static_cast<std::uint64_t>(copied) : 0;
    detail::CopyInChunks(from, done, from.length() - done, [&](const std::uint8_t *data, std::size_t size) {
        writeAll(temporary.fd(), data, size);
    });
    if (::fsync(temporary.fd()) != 0)
        throw FileIoError("could not write the file", errno);
    const int error = temporary.moveTo(to.filename().string());
    if (error == 0)
        ::fsync(directory.get());
    return error;
}

struct PrivateFolder::Held {
    UniqueFd fd;
};

PrivateFolder::PrivateFolder(std::unique_ptr<Held> held) : m_held(std::move(held)) {}
PrivateFolder::~PrivateFolder() = default;

namespace {

// The current user's alone: theirs, and writable by nobody else.
bool usersAlone(const struct stat &info)
{
    return info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

std::unique_ptr<PrivateFolder> PrivateFolder::Open(const std::filesystem::path &folder, bool create)
{
    const std::filesystem::path parent = folder.parent_path();
    const std::string name = folder.filename().string();
    if (name.empty())
        return nullptr;
    std::error_code error;
    // The folders above are the user's to lay out as they like; only the
    // last one is ours.
    if (create)
        std::filesystem::create_directories(parent, error);
    const UniqueFd above(::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!above)
        return nullptr;
    if (create && ::mkdirat(above.get(), name.c_str(), 0700) != 0 && errno != EEXIST)
        return nullptr;
    auto held = std::make_unique<Held>();
    held->fd.reset(::openat(above.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (!held->fd || ::fstat(held->fd.get(), &info) != 0 || !usersAlone(info))
        return nullptr;
    return std::unique_ptr<PrivateFolder>(new PrivateFolder(std::move(held)));
}

std::optional<std::vector<std::uint8_t>> PrivateFolder::read(const std::string &name, std::uint64_t limit) const
{
    const UniqueFd file(::openat(m_held->fd.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (!file || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || !usersAlone(info) ||
        static_cast<std::uint64_t>(info.st_size) > limit)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t got = RetryOnInterrupt([&] { return ::read(file.get(), bytes.data() + done, bytes.size() - done); });
        if (got <= 0)
            return std::nullopt;
        done += static_cast<std::size_t>(got);
    }
    return bytes;
}

void PrivateFolder::write(const std::string &name, std::span<const std::uint8_t> bytes) const
{
    const int directory = m_held->fd.get();
    TemporaryFile temporary(directory);
    if (::fchmod(temporary.fd(), 0600) != 0)
        throw FileIoError("could not write the file", errno);
    writeAll(temporary.fd(), bytes.data(), bytes.size());
    temporary.giveTemporaryName();
    if (::renameat(directory, temporary.name().c_str(), directory, name.c_str()) != 0)
        throw FileIoError("could not write the file", errno);
    temporary.forgetName();
}

std::optional<FileIdentity> IdentityOf(const std::filesystem::path &path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return identityOf(info);
}

std::vector<std::optional<FileIdentity>> IdentitiesIn(const std::filesystem::path &folder,
                                                      std::span<const std::filesystem::path> names)
{
    if (names.size() == 1) // the folder's open would cost more than it spares
        return {IdentityOf(folder / names.front())};
    std::vector<std::optional<FileIdentity>> identities;
    identities.reserve(names.size());
    const UniqueFd directory(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (const std::filesystem::path &name : names) {
        struct stat info {};
        if (!directory) // a folder that may be passed through but not read
            identities.push_back(IdentityOf(folder / name));
        else if (::fstatat(directory.get(), name.c_str(), &info, 0) == 0 && S_ISREG(info.st_mode))
            identities.push_back(identityOf(info));
        else
            identities.push_back(std::nullopt);
    }
    return identities;
}

std::vector<ListedFile> ListFiles(const std::filesystem::path &folder,
                                  const std::function<bool(const std::filesystem::path &name)> &take)
{
    std::vector<ListedFile> files;
    UniqueFd listFd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    DIR *list = listFd ? ::fdopendir(listFd.get()) : nullptr;
    if (!list)
        return files;
    listFd.release(); // the list owns it now
    while (const dirent *entry = ::readdir(list)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == ".." || !take(std::filesystem::path(name)))
            continue;
        // By the folder's descriptor: no walk of the whole path per file.
        struct stat info {};
        if (::fstatat(::dirfd(list), entry->d_name, &info, 0) != 0)
            files.push_back({entry->d_name, std::nullopt});
        else if (!S_ISDIR(info.st_mode))
            files.push_back({entry->d_name, S_ISREG(info.st_mode) ? std::optional(identityOf(info)) : std::nullopt});
    }
    ::closedir(list);
    return files;
}

bool FileExists(const std::filesystem::path &path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

namespace {

// Whether the file system of the device `device`, on which lies `folder`,
// can exchange two names: asked once per device and process. Where it
// cannot be told, yes, asked again next time, and the replacement finds
// out.
bool canExchangeOn(dev_t device, const std::filesystem::path &folder)
{
    static std::mutex guard;
    static std::map<dev_t, bool> known;
    {
        const std::lock_guard lock(guard);
        if (const auto found = known.find(device); found != known.end())
            return found->second;
    }
    const UniqueFd directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!directory)
        return true; // the rewrite says why
    const std::optional<bool> can = posix::CanExchange(directory.get());
    if (!can)
        return true;
    const std::lock_guard lock(guard);
    known[device] = *can;
    return *can;
}

} // namespace

Replaceability CheckReplaceable(const std::filesystem::path &path)
{
    // The open file's status: a FUSE file system (bindfs) answers a stat
    // by path from a cache that may still count the name a rename has
    // just removed.
    struct stat info {};
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if ((fd ? ::fstat(fd.get(), &info) : ::stat(path.c_str(), &info)) != 0 || S_ISDIR(info.st_mode))
        return {};
    const int denied = ::access(path.c_str(), W_OK) == 0 ? 0 : errno;
    if (denied != 0 && denied != EACCES)
        return {true, ReasonText(denied)}; // EROFS: "read-only file system"
    if ((info.st_mode & S_IWUSR) == 0)
        return {true, ""}; // the mark itself
    if (denied != 0)
        return {true, ReasonText(EACCES)};
    if (auto refusal = refusalFor(info))
        return {true, std::move(refusal)};
    // Known before anything is done: a rename must not go ahead of a
    // rewrite that the file system would refuse.
    if (!canExchangeOn(info.st_dev, path.has_parent_path() ? path.parent_path() : "."))
        return {true, CannotReplaceSafely};
    return {true, std::nullopt};
}

int RenameNoReplace(const std::filesystem::path &from, const std::filesystem::path &to)
{
    if (from == to)
        return FileExists(from) ? 0 : ENOENT;
    return posix::RenameNoReplaceAt(AT_FDCWD, from.c_str(), to.c_str()) ? 0 : errno;
}

// Linux grows the table of open files of a process with more than one
// thread only after every thread has passed a quiescent point, and the
// thread that needs the room waits: tens of milliseconds. Grown while there
// is one thread, it costs nothing, and it never shrinks.
int OpenFileLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > 1 << 20)
        return 1 << 20;
    return static_cast<int>(limit.rlim_cur);
}

void ReserveOpenFiles(int count)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return;
    if (limit.rlim_cur != RLIM_INFINITY && count > 0 && static_cast<rlim_t>(count) > limit.rlim_cur)
        count = static_cast<int>(limit.rlim_cur);
    if (count < 2)
        return;
    const UniqueFd any(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    if (any.get() < 0)
        return;
    // A duplicate in the last place wanted grows the table to hold it.
    if (const int highest = ::fcntl(any.get(), F_DUPFD_CLOEXEC, count - 1); highest >= 0)
        ::close(highest);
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
