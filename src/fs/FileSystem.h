#pragma once
// The few file-system calls the core needs, behind one small interface:
// each platform supplies its own implementation, chosen by the build
// (PosixCommon.cpp with PosixLinux.cpp or PosixGeneric.cpp, or
// Win32.cpp), beside what they share (FileSystem.cpp).

#include "text/Translatable.h"
#include "text/UserError.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace fsys {

// What is read, written and buffered at once.
inline constexpr std::size_t WriteBufferSize = 1 << 20;
// A write this large goes to the system at once, not through the buffer.
inline constexpr std::size_t DirectWriteSize = 64 << 10;

// What a FileIoError says was being done; with its reason, one sentence
// in the user's language.
inline constexpr const char *CouldNotOpen = TRANSLATABLE("messages", "could not open the file");
inline constexpr const char *CouldNotRead = TRANSLATABLE("messages", "could not read the file");
inline constexpr const char *CouldNotWrite = TRANSLATABLE("messages", "could not write the file");

// An operation on a file failed; what() names the operation and the
// reason (the system's, or one of ours), in the program's message style.
class FileIoError : public UserError {
public:
    FileIoError(const std::string &action, int errorNumber);
    FileIoError(const std::string &action, const std::string &reason);
    // The system's error number, where the reason is the system's; else 0.
    int errorNumber() const { return m_errorNumber; }

private:
    int m_errorNumber = 0;
};

// Whether a failure was the process (or the system) out of file
// descriptors, which passes once others are closed.
bool OutOfDescriptors(const FileIoError &error);

// Our temporary files' names, and only those: a prefix, eight lower-case
// letters or digits, a suffix. A killed run's leftovers are known by it;
// no name a profile can have matches it.
inline constexpr const char *TemporaryPrefix = ".quillet-";
inline constexpr const char *TemporarySuffix = ".part";
inline constexpr std::size_t TemporaryRandomLength = 8;
// The name for `random` (any number, of which 41 bits are used).
std::string TemporaryName(std::uint64_t random);
bool IsTemporaryName(const std::string &name);
// The temporary name a replacement of the file `name` takes first: what a
// killed rewrite of that file left is found there, by name, without
// reading the folder. Only a batch sweeps a whole folder, once.
std::string TemporaryNameFor(const std::string &name);
// A leftover is removed only when nothing has changed it for this long:
// another run's file that it swaps out for a moment is never one.
inline constexpr int LitterMinimumAgeSeconds = 600;
// That age, unless a test has set QUILLET_LITTER_MIN_AGE (a test cannot
// age a file's times).
int LitterMinimumAge();

// A file system without an atomic exchange of two names (FUSE file
// systems such as bindfs, NFS): a replacement there could lose another
// program's save unseen, so none is made.
inline constexpr const char *CannotReplaceSafely = TRANSLATABLE("messages", "this file system cannot replace the file safely");

// Another program moved or replaced the file after it was read: what it
// did stands, and nothing of the rewrite is left.
inline constexpr const char *ReplacedMeanwhile =
    TRANSLATABLE("messages", "it was moved or replaced meanwhile, and is left as it is");

// Anything but a regular file (a FIFO, a device, a socket) is refused at
// once and never opened for a blocking read.
inline constexpr const char *NotARegularFile = TRANSLATABLE("messages", "not a regular file");

// What tells a file's version apart: which file it is, its length, when
// it was last modified and when its inode last changed (nanoseconds since
// 1970, UTC). A write that puts the modification time back still moves
// the change time, which no one can set. Windows keeps none here: 0.
struct FileIdentity {
    std::uint64_t device = 0, inode = 0; // the volume and the file's number on it
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    bool operator==(const FileIdentity &) const = default;
};

// That of the regular file at `path`, links followed; nothing when there
// is none.
std::optional<FileIdentity> IdentityOf(const std::filesystem::path &path);

// Those of the files `names` directly in `folder`, in that order, each
// looked at by the folder's descriptor where the system has one.
std::vector<std::optional<FileIdentity>> IdentitiesIn(const std::filesystem::path &folder,
                                                      std::span<const std::filesystem::path> names);

// A folder's entry that is no folder (links followed; a dangling link
// too), with its identity where it is a regular file.
struct ListedFile {
    std::filesystem::path name;
    std::optional<FileIdentity> identity;
};

// Every listing of a folder: each entry that is no folder and that `take`
// accepts by name is handed to `file`, and where `subfolder` is given, the
// name of each folder (by a link too) to it, as they are read. Each entry
// is looked at once at most: nothing is asked of those not taken, unless
// it is whether they are folders. Gives why the folder could not be read,
// or read to its end (the system's error number), else 0.
int VisitFolder(const std::filesystem::path &folder, const std::function<bool(const std::filesystem::path &name)> &take,
                const std::function<void(ListedFile &&file)> &file,
                const std::function<void(std::filesystem::path &&name)> &subfolder = {});

// The same held: the files taken, and the error.
struct FolderListing {
    std::vector<ListedFile> files;
    int error = 0;
};
FolderListing ListFolder(const std::filesystem::path &folder,
                         const std::function<bool(const std::filesystem::path &name)> &take);

// A folder opened once: its path resolved once, and no link followed on
// the way, so that a rename and the rewrite after it act on this folder,
// whatever happens to its path meanwhile. Throws FileIoError.
class HeldFolder {
public:
    explicit HeldFolder(const std::filesystem::path &folder);
    ~HeldFolder();
    HeldFolder(const HeldFolder &) = delete;
    HeldFolder &operator=(const HeldFolder &) = delete;

    // Renames `from` to `to` within the folder without ever replacing a
    // file: 0, or the system's error number (EEXIST for a taken name).
    int RenameNoReplace(const std::string &from, const std::string &to) const;

private:
    friend class InputFile;
    struct Held;
    std::unique_ptr<Held> m_held;
};

// A new file of ours beside the one it will become, under the name pattern
// above and locked (or shared with nobody) while it lives, so that a sweep
// for leftovers passes it by; whatever fails, it is removed with its name.
// Each platform has its own.
class TemporaryFile;

// A regular file opened for reading. Opened for replacing, the folder it
// lies in is held open too and links are resolved once: whatever happens
// to the path meanwhile, this file is what is read and replaced.
class InputFile {
public:
    enum class Purpose { Reading, Replacing };
    explicit InputFile(const std::filesystem::path &path, Purpose purpose = Purpose::Reading);
    // The file `name` of a held folder, for replacing.
    InputFile(const HeldFolder &folder, const std::string &name);
    ~InputFile();
    InputFile(const InputFile &) = delete;
    InputFile &operator=(const InputFile &) = delete;

    std::uint64_t length() const { return m_identity.size; }
    const FileIdentity &identity() const { return m_identity; }
    // Fills `into` completely from `offset`, or throws. The file's first
    // bytes are read once, in one call, and served from memory after:
    // a profile's header, tag table and usually its description lie there.
    void readAt(std::uint64_t offset, std::span<std::uint8_t> into) const;
    // Whether readAt has that range in memory already.
    bool inMemory(std::uint64_t offset, std::uint64_t length) const;
    // A range of a file being replaced that is not read again: its cache
    // is let go of now, beside other work, rather than all at once when
    // the replaced file is removed.
    void doneReading(std::uint64_t offset, std::uint64_t length) const;
    // Whether the user `uid` may read this very file, opened as `path`: by
    // its permissions (owner, group or others), and through every folder on
    // its way, which that user must be allowed to pass. What root does for
    // another must not give that user more than the user has.
    bool ReadableBy(unsigned uid, const std::filesystem::path &path) const;
    // A stream of its own over this very file, from its start, for a
    // library that reads streams; the caller closes it. Null, with errno
    // set, where none can be made.
    std::FILE *OpenStream() const;

private:
    friend class ReplacementFile;
    friend int CopyToNewFile(const InputFile &from, const std::filesystem::path &to);
#ifndef _WIN32
    // For replacing: the file `name` of the folder `directoryFd` (taken
    // over; `folder` is its resolved path), a link followed only where
    // `ownLink` allows it once and the link is the user's own.
    void openIn(int directoryFd, const std::string &folder, const std::string &name, bool ownLink);
    void finishOpening();
#endif
    // What readAt reads past the first bytes, from the system.
    void readFromSystem(std::uint64_t offset, std::span<std::uint8_t> into) const;
    // What is read first: enough for a description, and for replacing,
    // most profiles whole, which are then written from memory.
    static constexpr std::size_t ReadingPrefix = 4096, ReplacingPrefix = 64 << 10;
    static std::size_t prefixFor(Purpose purpose)
    {
        return purpose == Purpose::Reading ? ReadingPrefix : ReplacingPrefix;
    }

    struct Held; // the system's handles; only replacing needs the folder's
    std::unique_ptr<Held> m_held;
    FileIdentity m_identity;
    // One thread reads a file at a time (each reader opens its own).
    std::size_t m_prefixSize = ReadingPrefix;
    mutable bool m_prefixRead = false;
    mutable std::vector<std::uint8_t> m_prefix;
};

// Whether two files hold the same bytes, read from both as they are open.
bool SameBytes(const InputFile &a, const InputFile &b);

// The folders of a batch of replacements, each synced once at the end of
// the batch (a replacement alone syncs its folder as it is made). Until
// then a replacement is whole under its name but may not outlive a power
// loss, so nothing is reported done before SyncAll. Replacements on
// several threads may share one.
class FolderSyncs {
public:
    FolderSyncs();
    ~FolderSyncs(); // syncs what is still pending
    FolderSyncs(const FolderSyncs &) = delete;
    FolderSyncs &operator=(const FolderSyncs &) = delete;

    // Best effort, as for a replacement alone: the renames are done and
    // cannot be taken back.
    void SyncAll() noexcept;

private:
    friend class ReplacementFile;
    struct Pending;
    std::unique_ptr<Pending> m_pending;
};

// New content for a file opened for replacing. It is written beside the
// file and only replaces it in commit(), after it is on disk and after
// making sure the name still refers to the file that was read: until
// then, and whatever fails, the original stays untouched and no
// temporary file is left. The replacement keeps the original's mode,
// owner and group, ACL and extended attributes; where one of them cannot
// be kept, or the file has other hard links, it is refused at once.
class ReplacementFile {
public:
    // Beside: a new file in the original's folder instead (commitAs), for
    // which only the folder must be writable. It takes the original's
    // permission bits, and its owner, group and extended attributes where
    // they can be kept, so that it is never more open than the original.
    enum class Target { Original, Beside };
    explicit ReplacementFile(const InputFile &original, Target target = Target::Original);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile &) = delete;
    ReplacementFile &operator=(const ReplacementFile &) = delete;

    void write(std::span<const std::uint8_t> bytes);
    // Appends `length` bytes of `from` at `offset`, through the system's
    // own copy where it has one.
    void copyFrom(const InputFile &from, std::uint64_t offset, std::uint64_t length);
    // Overwrites bytes already written: in the buffer while they are
    // still there, so that a small file goes to the system in one write.
    void writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes);
    // With `batch`, the folder is synced by the batch instead of at once.
    void commit(FolderSyncs *batch = nullptr);
    // For Beside: gives the new file the name `name` in that folder, never
    // replacing one: 0, or the system's error number (EEXIST where the name
    // is taken), and then nothing is left.
    int commitAs(const std::string &name, FolderSyncs *batch = nullptr);

private:
    void flush();
#ifndef _WIN32
    static void syncFolder(int directoryFd, FolderSyncs *batch);
#endif
    bool overwriteBuffered(std::uint64_t offset, std::span<const std::uint8_t> bytes);
    void writeThrough(const std::uint8_t *data, std::size_t size);
    void copyThroughBuffer(const InputFile &from, std::uint64_t offset, std::uint64_t length);
    void advance(std::uint64_t written);

    const InputFile &m_original;
    std::unique_ptr<TemporaryFile> m_temporary; // until committed
    std::uint64_t m_written = 0; // bytes handed to the system
    std::uint64_t m_writeBackFrom = 0; // where the disk's write-back was last started
    std::vector<std::uint8_t> m_buffer;
};

namespace detail {
// Hands `length` bytes of `from` at `offset` to `write`, one buffer at a
// time: the copy wherever the system has no copy of its own.
void CopyInChunks(const InputFile &from, std::uint64_t offset, std::uint64_t length,
                  const std::function<void(const std::uint8_t *, std::size_t)> &write);
} // namespace detail

// Copies `from` to the new file `to`, made like a replacement (beside it
// under a temporary name, synced, then given its name by a rename that
// never replaces) with mode 0644: 0, or the system's error number for the
// name (EEXIST when it is taken). Throws FileIoError for what fails
// before. Nothing is left behind either way.
int CopyToNewFile(const InputFile &from, const std::filesystem::path &to);

// A folder of the user's alone, for what Quillet keeps between runs: the
// folder itself opened without following a link, made for the user alone
// where it is missing, and taken only where the current user owns it and
// nobody else may write in it. Its files are held to the same: another's,
// or one others may write, is not believed.
class PrivateFolder {
public:
    // Nothing where the folder is not the user's alone, or cannot be made.
    static std::unique_ptr<PrivateFolder> Open(const std::filesystem::path &folder, bool create);
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder &) = delete;
    PrivateFolder &operator=(const PrivateFolder &) = delete;

    // The bytes of the file `name`, in order, a piece of `pieceBytes` or
    // the rest at a time, each given to `each`, which may stop the read
    // with false: a large file is never held whole. False where it is
    // missing, larger than `limit`, a link, not the user's alone, cannot
    // be read to its end, or was stopped.
    using Piece = std::function<bool(std::span<const std::uint8_t>)>;
    bool read(const std::string &name, std::uint64_t limit, std::size_t pieceBytes, const Piece &each) const;
    // Writes what `next` gives, piece after piece until an empty one, as
    // the file `name` (mode 0600), whole or not at all, replacing what is
    // there: for what can be made again, so not synced. A piece stays the
    // caller's, and need last only until `next` is called again. Throws
    // FileIoError.
    using Pieces = std::function<std::span<const std::uint8_t>()>;
    void write(const std::string &name, const Pieces &next) const;

private:
    struct Held;
    explicit PrivateFolder(std::unique_ptr<Held> held);
    std::unique_ptr<Held> m_held;
};

// A file exists at `path` and is not a directory.
bool FileExists(const std::filesystem::path &path);

// What a rename and a rewrite of the file at `path` would meet, at one
// look at it.
struct Replaceability {
    bool found = false; // a file is there, and no folder
    // Why it cannot be replaced keeping everything it has, or nothing when
    // it can. Read-only: its owner has no write permission (which holds
    // for root too, as the read-only attribute would elsewhere), with an
    // empty reason where that mark alone says it, or the current user may
    // not write it (a read-only file system, no permission). Else it is no
    // regular file, has other hard links, belongs to an owner or a group
    // the current user may not give a file, or lies on a file system that
    // cannot replace it safely.
    std::optional<std::string> obstacle;
};
Replaceability CheckReplaceable(const std::filesystem::path &path);

// Renames without ever replacing an existing file: 0, or the system's
// error number. Renaming a path to the identical path succeeds and
// touches nothing.
int RenameNoReplace(const std::filesystem::path &from, const std::filesystem::path &to);

// The system's reason for an error number, in lower case, in the user's
// language where the catalogue has it.
std::string ReasonText(int errorNumber);

// Makes room for `count` files open at once (or as many as the process may
// open), leaving nothing open: called at start-up, before any thread.
void ReserveOpenFiles(int count);
// How many files the process may hold open at once.
int OpenFileLimit();

} // namespace fsys
