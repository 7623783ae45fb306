// Replacing a file whole, and copying one to a new name, on every POSIX
// system: the new file is written beside, synced, and renamed over or to
// its name only where nothing else took that name meanwhile.

#include "fs/FileSystem.h"
#include "fs/PathText.h"
#include "fs/PosixCommon.h"
#include "fs/PosixTemporary.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fsys {

namespace {

using posix::RetryOnInterrupt;
using posix::UniqueFd;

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
        return TRANSLATABLE("messages", "it has other hard links");
    if (::geteuid() == 0)
        return std::nullopt;
    if (info.st_uid != ::geteuid())
        return TRANSLATABLE("messages", "it belongs to another user");
    if (!isMemberOf(info.st_gid))
        return TRANSLATABLE("messages", "its group is not one of the user's");
    return std::nullopt;
}

// Owner and group first: a change of owner clears the set-id bits that
// fchmod sets. The ACL comes with the extended attributes, after the mode.
void keepMetadata(int from, int to, const struct stat &original)
{
    struct stat made {};
    if (::fstat(to, &made) != 0)
        throw FileIoError(CouldNotWrite, errno);
    if ((made.st_uid != original.st_uid || made.st_gid != original.st_gid) &&
        ::fchown(to, original.st_uid, original.st_gid) != 0)
        throw FileIoError(CouldNotWrite, TRANSLATABLE("messages", "its owner and group cannot be kept"));
    if (::fchmod(to, original.st_mode & 07777) != 0)
        throw FileIoError(CouldNotWrite, errno);
    std::string failed;
    if (!posix::CopyExtendedAttributes(from, to, failed))
        throw FileIoError(CouldNotWrite,
                          Formatted(Translated(TRANSLATABLE("messages", "its extended attribute %1 cannot be kept")), {failed}));
}

// For a new file beside the original: its permission bits always (without
// the set-id bits, which a copy must not carry), its owner, group and
// extended attributes (the ACL among them) where they can be kept. Where
// the owner cannot be given, the file is the user's, with the same bits.
void keepMetadataWherePossible(int from, int to, const struct stat &original)
{
    struct stat made {};
    if (::fstat(to, &made) != 0)
        throw FileIoError(CouldNotWrite, errno);
    if (made.st_uid != original.st_uid || made.st_gid != original.st_gid) {
        if (::fchown(to, original.st_uid, original.st_gid) != 0)
            (void)::fchown(to, static_cast<uid_t>(-1), original.st_gid); // the group, where the user is in it
    }
    if (::fchmod(to, original.st_mode & 0777) != 0)
        throw FileIoError(CouldNotWrite, errno);
    std::string failed;
    posix::CopyExtendedAttributes(from, to, failed);
}

} // namespace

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
            throw FileIoError(CouldNotOpen, errno);
        if (const auto refusal = refusalFor(held.info))
            throw FileIoError(CouldNotWrite, *refusal);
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
    posix::WriteAll(m_temporary->fd(), data, size);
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
            throw FileIoError(CouldNotWrite, errno);
        done += static_cast<std::size_t>(written);
    }
}

void ReplacementFile::commit(FolderSyncs *batch)
{
    const InputFile::Held &held = *m_original.m_held;
    const int directoryFd = held.directoryFd.get();
    flush();
    if (::fsync(m_temporary->fd()) != 0)
        throw FileIoError(CouldNotWrite, errno);

    m_temporary->giveTemporaryName();
    const auto result = posix::ReplaceIfUnchanged(directoryFd, m_temporary->name(), held.name, held.info);
    const int error = errno;
    if (result != posix::ReplaceResult::Replaced) {
        std::string reason;
        switch (result) {
        case posix::ReplaceResult::Changed:
            reason = ReplacedMeanwhile;
            break;
        case posix::ReplaceResult::Unsupported:
            reason = CannotReplaceSafely;
            break;
        case posix::ReplaceResult::Stranded:
            // The other file is under our temporary name now: it stays
            // there, and the user is told where.
            reason = Formatted(Translated(TRANSLATABLE("messages", "it was replaced meanwhile, and the newer file could "
                                                                   "not be put back: it is now %1 in the same folder")),
                               {m_temporary->name()});
            m_temporary->forgetName();
            break;
        default:
            reason = ReasonText(error);
        }
        m_temporary.reset(); // nothing of ours is left
        throw FileIoError(CouldNotWrite, reason);
    }
    m_temporary->forgetName();
    // The lock goes only now: until the rename the file was in use.
    m_temporary->close();
    m_temporary.reset();
    struct stat folder {};
    if (batch && ::fstat(directoryFd, &folder) == 0)
        posix::SweepLeftovers(directoryFd, folder, held.info);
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
        throw FileIoError(CouldNotWrite, errno);
    return directory;
}

} // namespace

int ReplacementFile::commitAs(const std::string &name, FolderSyncs *batch)
{
    const int directoryFd = m_original.m_held->directoryFd.get();
    flush();
    if (::fsync(m_temporary->fd()) != 0)
        throw FileIoError(CouldNotWrite, errno);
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
        throw FileIoError(CouldNotWrite, errno);
    const long long copied = posix::CopyRange(from.m_held->fd.get(), 0, temporary.fd(), from.length());
    const std::uint64_t done = copied > 0 ? static_cast<std::uint64_t>(copied) : 0;
    detail::CopyInChunks(from, done, from.length() - done, [&](const std::uint8_t *data, std::size_t size) {
        posix::WriteAll(temporary.fd(), data, size);
    });
    if (::fsync(temporary.fd()) != 0)
        throw FileIoError(CouldNotWrite, errno);
    const int error = temporary.moveTo(to.filename().string());
    if (error == 0)
        ::fsync(directory.get());
    return error;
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

} // namespace posix

} // namespace fsys
