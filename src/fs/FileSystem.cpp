// What every platform's file-system file shares.

#include "fs/FileSystem.h"

#include <cerrno>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace fsys {

// The reasons a user meets, in the system's own words (glibc's, in lower
// case), for the catalogue; others as the system says them.
namespace {

// One row of the lookup ReasonText makes: an errno value and its English wording. The text stays
// untranslated in the table and goes through Translated when it is looked up.
struct Reason {
    int errorNumber;
    const char *text;
};
constexpr Reason Reasons[] = {
    {EACCES, TRANSLATABLE("messages", "permission denied")},
    {EPERM, TRANSLATABLE("messages", "operation not permitted")},
    {ENOENT, TRANSLATABLE("messages", "no such file or directory")},
    {ENOTDIR, TRANSLATABLE("messages", "not a directory")},
    {EISDIR, TRANSLATABLE("messages", "is a directory")},
    {EEXIST, TRANSLATABLE("messages", "file exists")},
    {ENOTEMPTY, TRANSLATABLE("messages", "directory not empty")},
    {ENOSPC, TRANSLATABLE("messages", "no space left on device")},
#ifdef EDQUOT // not in Windows' C library
    {EDQUOT, TRANSLATABLE("messages", "disk quota exceeded")},
#endif
    {EFBIG, TRANSLATABLE("messages", "file too large")},
    {EROFS, TRANSLATABLE("messages", "read-only file system")},
    {EIO, TRANSLATABLE("messages", "input/output error")},
    {EBUSY, TRANSLATABLE("messages", "device or resource busy")},
    {ETXTBSY, TRANSLATABLE("messages", "text file busy")},
    {EXDEV, TRANSLATABLE("messages", "invalid cross-device link")},
    {ENAMETOOLONG, TRANSLATABLE("messages", "file name too long")},
    {ELOOP, TRANSLATABLE("messages", "too many levels of symbolic links")},
    {EMFILE, TRANSLATABLE("messages", "too many open files")},
    {ENFILE, TRANSLATABLE("messages", "too many open files in system")},
    {ENOMEM, TRANSLATABLE("messages", "cannot allocate memory")},
    {EINVAL, TRANSLATABLE("messages", "invalid argument")},
    {EOPNOTSUPP, TRANSLATABLE("messages", "operation not supported")},
};

} // namespace

// The first matching row wins. A number missing from the table falls back to strerror, copied into
// a string at once because the C library may reuse its buffer.
std::string ReasonText(int errorNumber)
{
    for (const Reason &known : Reasons)
        if (known.errorNumber == errorNumber)
            return Translated(known.text);
    std::string reason = std::strerror(errorNumber);
    // Only an ASCII capital at the start is lowered, to match the table's lower-case wording, so
    // "Broken pipe" becomes "broken pipe".
    if (!reason.empty() && reason[0] >= 'A' && reason[0] <= 'Z')
        reason[0] = static_cast<char>(reason[0] - 'A' + 'a');
    return reason;
}

FileIoError::FileIoError(const std::string &action, int errorNumber) : FileIoError(action, ReasonText(errorNumber))
{
    // Set in the body because a delegating constructor can have no other member initialisers.
    m_errorNumber = errorNumber;
}

// Collects what VisitFolder hands over. Files already gathered stay in the listing even when an
// error is reported, so callers have to look at both.
FolderListing ListFolder(const std::filesystem::path &folder,
                         const std::function<bool(const std::filesystem::path &name)> &take)
{
    FolderListing listing;
    listing.error = VisitFolder(folder, take, [&](ListedFile &&file) { listing.files.push_back(std::move(file)); });
    return listing;
}

// EMFILE is the process's own limit, ENFILE the whole system's.
bool OutOfDescriptors(const FileIoError &error)
{
    return error.errorNumber() == EMFILE || error.errorNumber() == ENFILE;
}

FileIoError::FileIoError(const std::string &action, const std::string &reason)
    : UserError(Formatted(Translated(TRANSLATABLE("messages", "%1: %2!")), {Translated(action), Translated(reason)}))
{
}

namespace {
constexpr char TemporaryLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
// Less one for the terminating zero, which leaves 36 letters.
constexpr std::size_t TemporaryLetterCount = sizeof TemporaryLetters - 1;
} // namespace

// Writes the number in base 36, lowest digit first, always TemporaryRandomLength digits long. 37
// gives "bb" (37 % 36 = 1, then 1) and is filled up with "a".
std::string TemporaryName(std::uint64_t random)
{
    std::string name = TemporaryPrefix;
    for (std::size_t i = 0; i < TemporaryRandomLength; ++i, random /= TemporaryLetterCount)
        name += TemporaryLetters[random % TemporaryLetterCount];
    return name + TemporarySuffix;
}

// The same name always gives the same temporary name, unlike one made from a random number.
std::string TemporaryNameFor(const std::string &name)
{
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a: stable across runs and builds
    // The cast keeps bytes above 127 from being sign-extended where char is signed, which would
    // change the hash between platforms. The multiplication is meant to wrap at 64 bits.
    for (const char c : name)
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return TemporaryName(hash);
}

bool IsTemporaryName(const std::string &name)
{
    const std::size_t prefix = std::strlen(TemporaryPrefix), suffix = std::strlen(TemporarySuffix);
    // The length is compared first, so the positions used after it lie within the name.
    if (name.size() != prefix + TemporaryRandomLength + suffix || name.compare(0, prefix, TemporaryPrefix) != 0 ||
        name.compare(prefix + TemporaryRandomLength, suffix, TemporarySuffix) != 0)
        return false;
    // strchr also finds the terminating zero, hence the separate test that refuses a zero byte in
    // the name.
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix),
                       name.begin() + static_cast<std::ptrdiff_t>(prefix + TemporaryRandomLength),
                       [](char c) { return std::strchr(TemporaryLetters, c) != nullptr && c != 0; });
}

// The environment is read on the first call only; later changes have no effect. Text that is not a
// number counts as 0.
int LitterMinimumAge()
{
    static const int age = [] {
        const char *told = std::getenv("QUILLET_LITTER_MIN_AGE");
        return told ? std::atoi(told) : LitterMinimumAgeSeconds;
    }();
    return age;
}

// The buffer is cleared only after the write returns, so an exception leaves the bytes in it.
void ReplacementFile::flush()
{
    writeThrough(m_buffer.data(), m_buffer.size());
    m_buffer.clear();
}

void ReplacementFile::write(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() >= DirectWriteSize) {
        // What is buffered comes earlier in the file, so it has to go out before the large block.
        flush();
        writeThrough(bytes.data(), bytes.size());
        return;
    }
    // The subtraction relies on the buffer never holding more than WriteBufferSize.
    if (bytes.size() > WriteBufferSize - m_buffer.size())
        flush();
    m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
}

// Patches bytes still in the buffer, whose first byte stands at file offset m_written. With
// m_written 1000 and 200 bytes buffered, 50 bytes at 1150 fit and 51 do not. On false nothing has
// been changed, not even the part that would fit.
bool ReplacementFile::overwriteBuffered(std::uint64_t offset, std::span<const std::uint8_t> bytes)
{
    if (offset < m_written || offset - m_written > m_buffer.size() ||
        bytes.size() > m_buffer.size() - (offset - m_written))
        return false;
    std::copy(bytes.begin(), bytes.end(), m_buffer.begin() + static_cast<std::ptrdiff_t>(offset - m_written));
    return true;
}

// Hands over pieces of at most WriteBufferSize, in order, the last one shorter where needed; a
// length of 0 never calls `write`.
void detail::CopyInChunks(const InputFile &from, std::uint64_t offset, std::uint64_t length,
                          const std::function<void(const std::uint8_t *, std::size_t)> &write)
{
    std::vector<std::uint8_t> chunk;
    for (std::uint64_t at = 0; at < length;) {
        chunk.resize(static_cast<std::size_t>(std::min<std::uint64_t>(WriteBufferSize, length - at)));
        from.readAt(offset + at, chunk);
        write(chunk.data(), chunk.size());
        at += chunk.size();
    }
}

// The pieces go straight to writeThrough, past m_buffer, so bytes pending there must be flushed
// first to keep their place.
void ReplacementFile::copyThroughBuffer(const InputFile &from, std::uint64_t offset, std::uint64_t length)
{
    detail::CopyInChunks(from, offset, length,
                         [this](const std::uint8_t *data, std::size_t size) { writeThrough(data, size); });
}

// The first read, wherever it falls, also loads the file's beginning, and later reads lying wholly
// within that are copied from memory. With a prefix of 4096 bytes, 6 bytes at 4090 come from
// memory, while 7 are read entirely from the system.
void InputFile::readAt(std::uint64_t offset, std::span<std::uint8_t> into) const
{
    if (!m_prefixRead) {
        std::vector<std::uint8_t> prefix(static_cast<std::size_t>(std::min<std::uint64_t>(length(), m_prefixSize)));
        readFromSystem(0, prefix);
        // Stored only once the read has succeeded; after an exception the next call tries again.
        m_prefix = std::move(prefix);
        m_prefixRead = true;
    }
    if (offset <= m_prefix.size() && into.size() <= m_prefix.size() - offset) {
        std::copy_n(m_prefix.begin() + static_cast<std::ptrdiff_t>(offset), into.size(), into.begin());
        return;
    }
    readFromSystem(offset, into);
}

// Whether readAt would answer without going to the system. It loads nothing itself, so it is false
// until the first read.
bool InputFile::inMemory(std::uint64_t offset, std::uint64_t length) const
{
    return m_prefixRead && offset <= m_prefix.size() && length <= m_prefix.size() - offset;
}

bool SameBytes(const InputFile &a, const InputFile &b)
{
    if (a.length() != b.length())
        return false;
    std::vector<std::uint8_t> left(1 << 16), right(1 << 16);
    for (std::uint64_t at = 0; at < a.length();) {
        const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(left.size(), a.length() - at));
        a.readAt(at, {left.data(), length});
        b.readAt(at, {right.data(), length});
        // Only `length` bytes count: after a short last piece the buffers still hold older bytes
        // beyond it.
        if (!std::equal(left.begin(), left.begin() + static_cast<std::ptrdiff_t>(length), right.begin()))
            return false;
        at += length;
    }
    return true;
}

} // namespace fsys
