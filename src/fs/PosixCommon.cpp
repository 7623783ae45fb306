// Reading, listing and folders on every POSIX system; PosixCommon.h names
// the rest.

#include "fs/FileSystem.h"
#include "fs/PathText.h"
#include "fs/PosixCommon.h"
#include "fs/PosixTemporary.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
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

// A single pread may return less than was asked, so the loop goes on from where it stopped: of 100
// bytes wanted and 60 got, the next call asks for 40 at offset + 60. Since pread takes its own
// offset, the descriptor's position neither matters nor moves. An empty span returns without any
// system call.
void readFully(int fd, std::uint64_t offset, std::span<std::uint8_t> into)
{
    std::size_t done = 0;
    while (done < into.size()) {
        const ssize_t got = RetryOnInterrupt([&] {
            return ::pread(fd, into.data() + done, into.size() - done, static_cast<off_t>(offset + done));
        });
        if (got < 0)
            throw FileIoError(CouldNotRead, errno);
        if (got == 0) // the file shrank behind our back
            throw FileIoError(CouldNotRead, EIO);
        done += static_cast<std::size_t>(got);
    }
}

// Seconds and nanoseconds become one number, so that versions compare with a plain ==: 2 s and 5
// ns give 2'000'000'005. The seconds are widened to 64 bits before the multiplication, which would
// overflow a 32-bit time_t.
FileIdentity identityOf(const struct stat &info)
{
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::uint64_t>(info.st_size),
            std::int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec,
            std::int64_t{info.st_ctim.tv_sec} * 1'000'000'000 + info.st_ctim.tv_nsec};
}

} // namespace

// write may take part of the bytes, so pointer and size move on by what was taken: with 4 of 10
// written, the next call gets data + 4 and 6. If a later call fails, the earlier bytes are already
// in the file; callers write to a temporary file, so no half-written one gets the final name.
void posix::WriteAll(int fd, const std::uint8_t *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = RetryOnInterrupt([&] { return ::write(fd, data, size); });
        if (written < 0)
            throw FileIoError(CouldNotWrite, errno);
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

// Expects an absolute path: the walk starts at the root and skips the first character. Returns a
// descriptor the caller must close, or -1 with errno telling why a component could not be opened.
int posix::OpenFolderByWalk(const std::string &path)
{
    // One component at a time, none of them a link.
    int fd = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::size_t at = 1;
    while (fd >= 0 && at < path.size()) {
        // Without a further slash, find gives npos and the minimum makes it the path's end. Empty
        // parts are skipped: "/a//b/" opens "a", then "b", and "/" alone gives the root itself.
        const std::size_t end = std::min(path.find('/', at), path.size());
        const std::string part = path.substr(at, end - at);
        at = end + 1;
        if (part.empty())
            continue;
        const int next = ::openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // Closing the parent may change errno, so the error of openat is kept across it. On
        // failure next is -1, which ends the loop and is returned with that errno.
        const int error = errno;
        ::close(fd);
        fd = next;
        errno = error;
    }
    return fd;
}

// Links the user has on the path are legitimate and are resolved once, by realpath. The resolved
// path should then hold no link, so one met while opening it was put there in between, and the
// folder is refused rather than followed elsewhere.
HeldFolder::HeldFolder(const std::filesystem::path &folder) : m_held(std::make_unique<Held>())
{
    char resolved[PATH_MAX];
    if (::realpath(folder.empty() ? "." : folder.c_str(), resolved) == nullptr)
        throw FileIoError(CouldNotOpen, errno);
    m_held->resolved = resolved;
    m_held->fd.reset(posix::OpenFolderWithoutLinks(resolved));
    if (!m_held->fd)
        throw FileIoError(CouldNotOpen, errno == ELOOP ? TRANSLATABLE("messages", "a folder on its path was replaced "
                                                                              "by a link meanwhile")
                                                       : ReasonText(errno));
}

// Defaulted here and not in the header, because unique_ptr needs the complete Held to delete it.
HeldFolder::~HeldFolder() = default;

int HeldFolder::RenameNoReplace(const std::string &from, const std::string &to) const
{
    // Renaming a name to itself without replacing would report EEXIST, as the name is taken by the
    // file itself. So it is a success if the entry exists; a link counts as an entry, even a
    // dangling one.
    if (from == to) {
        struct stat info {};
        return ::fstatat(m_held->fd.get(), from.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
    }
    return posix::RenameNoReplaceAt(m_held->fd.get(), from.c_str(), to.c_str()) ? 0 : errno;
}

// Root never follows another user's link into a file of its.
void InputFile::openIn(int directoryFd, const std::string &folder, const std::string &name, bool ownLink)
{
    // Takes over directoryFd at once, so that it is closed whatever is thrown below. A caller may
    // pass the -1 of a failed duplication, which is reported from errno here.
    Held &held = *m_held;
    constexpr int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
    held.directoryFd.reset(directoryFd);
    if (!held.directoryFd)
        throw FileIoError(CouldNotOpen, errno);
    held.name = name;
    held.fd.reset(::openat(held.directoryFd.get(), name.c_str(), flags | O_NOFOLLOW));
    // A failed open is not reported here: held.fd stays empty and finishOpening, which must be
    // called next, throws with the errno left by openat. ELOOP is the exception where ownLink is
    // set, as it says that the name is a link.
    if (held.fd || errno != ELOOP || !ownLink)
        return;
    struct stat info {};
    if (::fstatat(held.directoryFd.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        info.st_uid != ::geteuid())
        throw FileIoError(CouldNotOpen, TRANSLATABLE("messages", "it is a link that another user made"));
    // The file is opened again in the folder where it really lies. If /a/x links to /b/y, the held
    // folder becomes /b and the name y, so a replacement lands there and the link /a/x stays a
    // link. The second call passes ownLink as false: realpath has resolved the whole chain, and a
    // link found at the target now is refused.
    char target[PATH_MAX];
    if (::realpath((folder + "/" + name).c_str(), target) == nullptr)
        throw FileIoError(CouldNotOpen, errno);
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
    // openIn takes over the descriptor it gets, so it is given a duplicate: the HeldFolder keeps
    // its own and can serve further files.
    openIn(::fcntl(folder.m_held->fd.get(), F_DUPFD_CLOEXEC, 0), folder.m_held->resolved, name, true);
    finishOpening();
}

void InputFile::finishOpening()
{
    // Common end of both constructors. The type is checked on the open descriptor, not on the
    // path, so it is that of the very file that will be read. The stat result stays in held.info,
    // from which ReadableBy later judges the permissions.
    Held &held = *m_held;
    if (!held.fd)
        throw FileIoError(CouldNotOpen, errno);
    if (::fstat(held.fd.get(), &held.info) != 0)
        throw FileIoError(CouldNotRead, errno);
    if (!S_ISREG(held.info.st_mode))
        throw FileIoError(CouldNotRead, NotARegularFile);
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
    // The primary group comes from the user's own entry; the group's member list need not name the
    // user.
    if (user.pw_gid == group)
        return true;
    // Copied, because pw_name points into the buffer that getgrgid_r overwrites next.
    const std::string name = user.pw_name;
    for (;;) {
        struct group entry {}, *found = nullptr;
        const int error = ::getgrgid_r(group, &entry, buffer.data(), buffer.size(), &found);
        // A group with many members may not fit. The buffer grows fourfold from 16 KiB, up to 16
        // MiB at most; a group too large even for that counts as one the user is not in.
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
    // For the owner, the owner's bits alone decide: with mode 0044 the owner may not read the
    // file, though others may. Read is 4, so 4 << 6 is 0400.
    if (info.st_uid == uid)
        return (info.st_mode & (bits << 6)) != 0;
    if ((info.st_mode & (bits << 3)) && userIsMemberOf(uid, info.st_gid))
        return true;
    return (info.st_mode & bits) != 0;
}

bool InputFile::ReadableBy(unsigned uid, const std::filesystem::path &path) const
{
    // Two things must hold: the file's own bits, as they were when it was opened, must let the
    // user read it, and each folder above it must let the user pass. Any error on the way counts
    // as no.
    const struct stat &info = m_held->info;
    if (!grants(info, static_cast<uid_t>(uid), 4))
        return false;
    // The folders of the file as its path leads now, which must still be
    // this very file.
    std::error_code error;
    // The path is resolved afresh, and device and inode are compared with the open file: otherwise
    // the folders checked could be those of another file that has taken the path since.
    const std::filesystem::path resolved = std::filesystem::canonical(path, error);
    struct stat now {};
    if (error || ::stat(resolved.c_str(), &now) != 0 || now.st_dev != info.st_dev || now.st_ino != info.st_ino)
        return false;
    // From the file's folder up to the root, which is checked too before the loop ends: for
    // /home/u/f these are /home/u, /home and /. One folder without the search right is enough to
    // refuse.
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

std::FILE *InputFile::OpenStream() const
{
    // Its reads move the offset the copy shares; readAt names its own.
    UniqueFd copy(::fcntl(m_held->fd.get(), F_DUPFD_CLOEXEC, 0));
    std::FILE *stream = copy ? ::fdopen(copy.get(), "rb") : nullptr;
    if (stream) {
        // From here fclose closes the descriptor. Where fdopen failed, copy still owns it and
        // closes it on return.
        copy.release();
        // An earlier stream over the same file may have moved the shared offset, so it is put back
        // to the start. For the same reason two such streams must not be read in turns.
        std::rewind(stream);
    }
    return stream;
}

// Reads and writes go through this descriptor, which Open has checked, so a later change of the
// folder's path cannot lead them elsewhere.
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
    // A path that ends in a separator has an empty last name and gives nothing.
    if (name.empty())
        return nullptr;
    std::error_code error;
    // The folders above are the user's to lay out as they like; only the
    // last one is ours.
    if (create)
        std::filesystem::create_directories(parent, error);
    // A failure of create_directories is not looked at, since opening the parent shows whether it
    // is there.
    const UniqueFd above(::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!above)
        return nullptr;
    // EEXIST is no failure: a folder already there goes through the same check as a new one. What
    // is checked is the opened descriptor, so the folder judged is the one that is kept.
    if (create && ::mkdirat(above.get(), name.c_str(), 0700) != 0 && errno != EEXIST)
        return nullptr;
    auto held = std::make_unique<Held>();
    held->fd.reset(::openat(above.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (!held->fd || ::fstat(held->fd.get(), &info) != 0 || !usersAlone(info))
        return nullptr;
    // make_unique cannot reach the private constructor.
    return std::unique_ptr<PrivateFolder>(new PrivateFolder(std::move(held)));
}

bool PrivateFolder::read(const std::string &name, std::uint64_t limit, std::size_t pieceBytes, const Piece &each) const
{
    // O_NONBLOCK keeps a FIFO under that name from holding up the open; S_ISREG then refuses it.
    const UniqueFd file(::openat(m_held->fd.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (!file || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || !usersAlone(info) ||
        static_cast<std::uint64_t>(info.st_size) > limit)
        return false;
    auto left = static_cast<std::uint64_t>(info.st_size);
    // At least one byte, so that a pieceBytes of 0 still moves on, and no more than the file has.
    // For 10 bytes and a pieceBytes of 4, `each` gets 4, 4 and 2. An empty file gives no piece and
    // returns true.
    const std::uint64_t size = std::min<std::uint64_t>(left, std::max<std::size_t>(pieceBytes, 1));
    std::vector<std::uint8_t> piece(static_cast<std::size_t>(size));
    while (left > 0) {
        const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(left, piece.size()));
        for (std::size_t done = 0; done < wanted;) {
            const ssize_t got =
                RetryOnInterrupt([&] { return ::read(file.get(), piece.data() + done, wanted - done); });
            // An end before the size seen at opening means that the file shrank. Pieces may have
            // been handed out by then, so the caller must discard what it made of them when the
            // result is false.
            if (got <= 0)
                return false;
            done += static_cast<std::size_t>(got);
        }
        left -= wanted;
        if (!each(std::span(piece.data(), wanted)))
            return false;
    }
    return true;
}

void PrivateFolder::write(const std::string &name, const Pieces &next) const
{
    const int directory = m_held->fd.get();
    TemporaryFile temporary(directory);
    // Set outright, as the umask does not apply to fchmod.
    if (::fchmod(temporary.fd(), 0600) != 0)
        throw FileIoError(CouldNotWrite, errno);
    for (std::span<const std::uint8_t> piece; !(piece = next()).empty();)
        posix::WriteAll(temporary.fd(), piece.data(), piece.size());
    // The content is complete before the file gets any visible name, and the rename within one
    // folder swaps it in at once: a reader finds the old file or the new one, never a part. After
    // the rename the temporary name is gone, and forgetName keeps the clean-up from acting on it.
    temporary.giveTemporaryName();
    if (::renameat(directory, temporary.name().c_str(), directory, name.c_str()) != 0)
        throw FileIoError(CouldNotWrite, errno);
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
    // Empty `names` does not come here and yields an empty result below.
    if (names.size() == 1) // the folder's open would cost more than it spares
        return {IdentityOf(folder / names.front())};
    std::vector<std::optional<FileIdentity>> identities;
    identities.reserve(names.size());
    const UniqueFd directory(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (const std::filesystem::path &name : names) {
        // Flags 0 follow links, as stat does in IdentityOf, so both ways give the same answer. A
        // missing or irregular file still gets its empty place, which keeps the results in step
        // with `names`.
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

namespace {

// The kind of entry the folder tells, where the system tells it (POSIX
// does not promise it): otherwise a look at the entry says.
#ifdef DT_DIR
bool listedAsFolder(const dirent &entry) { return entry.d_type == DT_DIR; }
// A link or an unknown kind is neither folder nor file here, so VisitFolder looks at the entry
// itself.
bool listedAsFile(const dirent &entry) { return entry.d_type == DT_REG; }
#else
// With no kind to go by, both say no and the entry's own stat decides.
bool listedAsFolder(const dirent &) { return false; }
bool listedAsFile(const dirent &) { return false; }
#endif

} // namespace

int VisitFolder(const std::filesystem::path &folder, const std::function<bool(const std::filesystem::path &name)> &take,
                const std::function<void(ListedFile &&file)> &file,
                const std::function<void(std::filesystem::path &&name)> &subfolder)
{
    UniqueFd listFd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    DIR *list = listFd ? ::fdopendir(listFd.get()) : nullptr;
    if (!list)
        return errno;
    listFd.release(); // the list owns it now
    int error = 0;
    for (;;) {
        // readdir returns null both at the end and on an error, and leaves errno alone at the end;
        // only a zero set before each call tells them apart.
        errno = 0;
        const dirent *entry = ::readdir(list);
        if (!entry) {
            error = errno;
            break;
        }
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        // The kind the folder tells spares a look at each folder and at
        // each file not taken.
        if (listedAsFolder(*entry)) {
            if (subfolder)
                subfolder(std::filesystem::path(name));
            continue;
        }
        const bool taken = take(std::filesystem::path(name));
        // An entry not taken is still of interest where it may be a link to a folder or a folder
        // of unknown kind, and the caller wants subfolders.
        if (!taken && (listedAsFile(*entry) || !subfolder))
            continue;
        // By the folder's descriptor: no walk of the whole path per file.
        struct stat info {};
        // Links are followed, so a link to a folder goes to `subfolder`. A dangling link fails
        // here and is handed over without identity if taken, as is an entry deleted since it was
        // listed.
        if (::fstatat(::dirfd(list), entry->d_name, &info, 0) != 0) {
            if (taken)
                file({entry->d_name, std::nullopt});
        } else if (S_ISDIR(info.st_mode)) {
            if (subfolder)
                subfolder(std::filesystem::path(name));
        } else if (taken) {
            file({entry->d_name, S_ISREG(info.st_mode) ? std::optional(identityOf(info)) : std::nullopt});
        }
    }
    ::closedir(list);
    return error;
}

// Links are followed, so a dangling one does not count as a file.
bool FileExists(const std::filesystem::path &path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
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
    // An unknown, unlimited or very large limit is given as 1 << 20, which also keeps the value
    // within an int.
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > 1 << 20)
        return 1 << 20;
    return static_cast<int>(limit.rlim_cur);
}

void ReserveOpenFiles(int count)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return;
    // The kernel refuses a duplicate at or above the limit. With a limit of 1024 and a count of
    // 5000, count becomes 1024 and the place asked for below is 1023, the last one allowed.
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

// A rename in two steps, for where the system has none that refuses to replace: link the new name,
// then remove the old. Between them the file has both names. Returns false with errno set on
// failure.
bool RenameByLinkAt(int directoryFd, const char *from, const char *to)
{
    // In a sticky folder only the owners may remove the old name; without
    // that right the new link would stay as a second name.
    struct stat file {}, folder {};
    const std::string fromText = from;
    const std::size_t slash = fromText.rfind('/');
    // The folder that holds the old name: "a" gives ".", "/a" gives "/", and "/x/a" gives "/x".
    const std::string folderPath = slash == std::string::npos ? "." : slash == 0 ? "/" : fromText.substr(0, slash);
    if (::fstatat(directoryFd, from, &file, AT_SYMLINK_NOFOLLOW) != 0 ||
        ::fstatat(directoryFd, folderPath.c_str(), &folder, 0) != 0)
        return false;
    const uid_t user = ::geteuid();
    // Checked before linking, so that nothing has to be undone. Root, the file's owner and the
    // folder's owner pass.
    if ((folder.st_mode & S_ISVTX) && user != 0 && file.st_uid != user && folder.st_uid != user) {
        errno = EPERM;
        return false;
    }
    // A hard link never replaces.
    if (::linkat(directoryFd, from, directoryFd, to, 0) != 0)
        return false;
    // The old name could not be removed, so the new one is taken back and the file keeps its one
    // old name. The error reported is that of the first removal, whatever the second does to
    // errno.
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
