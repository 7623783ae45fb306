// What every POSIX system shares; PosixPlatform.h names the rest.

#include "fs/FileSystem.h"
#include "fs/PosixPlatform.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fsys {

namespace {

constexpr std::size_t WriteBufferSize = 1 << 20;

// Short, whatever the profile's name: a name of 255 bytes leaves no room
// for a suffix.
constexpr const char *TempPrefix = ".quillet-";

std::string reasonText(int errorNumber)
{
    std::string reason = std::strerror(errorNumber);
    if (!reason.empty() && reason[0] >= 'A' && reason[0] <= 'Z')
        reason[0] = static_cast<char>(reason[0] - 'A' + 'a');
    return reason;
}

std::string directoryOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

using posix::RetryOnInterrupt;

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

std::string randomSuffix()
{
    static std::mt19937_64 generator{std::random_device{}()};
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix;
    for (int i = 0; i < 8; ++i)
        suffix += letters[generator() % (sizeof letters - 1)];
    return suffix;
}

void syncDirectory(const std::string &directory)
{
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd); // best effort: the rename is done and cannot be taken back
    ::close(fd);
}

} // namespace

FileIoError::FileIoError(const std::string &action, int errorNumber)
    : UserError(action + ": " + reasonText(errorNumber) + "!")
{
}

InputFile::InputFile(const std::filesystem::path &path)
{
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        throw FileIoError("could not open the file", errno);
    struct stat info {};
    if (::fstat(m_fd, &info) != 0) {
        const int error = errno;
        ::close(m_fd);
        throw FileIoError("could not read the file", error);
    }
    if (S_ISDIR(info.st_mode)) {
        ::close(m_fd);
        throw FileIoError("could not read the file", EISDIR);
    }
    m_length = static_cast<std::uint64_t>(info.st_size);
}

InputFile::~InputFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void InputFile::readAt(std::uint64_t offset, std::span<std::uint8_t> into) const
{
    std::size_t done = 0;
    while (done < into.size()) {
        const ssize_t got = RetryOnInterrupt([&] {
            return ::pread(m_fd, into.data() + done, into.size() - done, static_cast<off_t>(offset + done));
        });
        if (got < 0)
            throw FileIoError("could not read the file", errno);
        if (got == 0) // the file shrank behind our back
            throw FileIoError("could not read the file", EIO);
        done += static_cast<std::size_t>(got);
    }
}

ReplacementFile::ReplacementFile(const std::filesystem::path &path)
{
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr)
        throw FileIoError("could not open the file", errno);
    m_target = resolved;
    m_directory = directoryOf(m_target);

    struct stat original {};
    if (::stat(m_target.c_str(), &original) != 0)
        throw FileIoError("could not open the file", errno);
    // Replacing needs only the folder's write permission; the file's own
    // must still count, as it would for writing in place.
    if (::access(m_target.c_str(), W_OK) != 0)
        throw FileIoError("could not open the file", errno);

    // An unnamed file cannot be left behind by a crash or a kill; where the
    // system or the file system has none, fall back to a named one.
    m_fd = posix::OpenUnnamedFile(m_directory);
    m_unnamed = m_fd >= 0;
    if (m_fd < 0) {
        std::string pattern = m_directory + "/" + TempPrefix + "XXXXXX";
        m_fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (m_fd < 0)
            throw FileIoError("could not write the file", errno);
        m_tempName = pattern;
    }
    // Owner first: a change of owner clears the set-id bits that fchmod sets.
    if (::fchown(m_fd, original.st_uid, original.st_gid) != 0)
        (void)::fchown(m_fd, static_cast<uid_t>(-1), original.st_gid);
    if (::fchmod(m_fd, original.st_mode & 07777) != 0) {
        const int error = errno;
        discard();
        throw FileIoError("could not write the file", error);
    }
    m_buffer.reserve(WriteBufferSize);
}

ReplacementFile::~ReplacementFile()
{
    discard();
}

void ReplacementFile::discard() noexcept
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_tempName.empty()) {
        ::unlink(m_tempName.c_str());
        m_tempName.clear();
    }
}

void ReplacementFile::flush()
{
    writeAll(m_fd, m_buffer.data(), m_buffer.size());
    m_buffer.clear();
}

void ReplacementFile::write(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() >= WriteBufferSize) {
        flush();
        writeAll(m_fd, bytes.data(), bytes.size());
        return;
    }
    if (bytes.size() > WriteBufferSize - m_buffer.size())
        flush();
    m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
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

void ReplacementFile::commit()
{
    flush();
    if (::fsync(m_fd) != 0)
        throw FileIoError("could not write the file", errno);

    if (m_unnamed) {
        for (int attempt = 0;; ++attempt) {
            std::string name = m_directory + "/" + TempPrefix + randomSuffix();
            if (posix::NameUnnamedFile(m_fd, name)) {
                m_tempName = std::move(name);
                break;
            }
            if (errno != EEXIST || attempt == 100)
                throw FileIoError("could not write the file", errno);
        }
    }
    if (::close(m_fd) != 0) {
        m_fd = -1;
        throw FileIoError("could not write the file", errno);
    }
    m_fd = -1;
    if (::rename(m_tempName.c_str(), m_target.c_str()) != 0)
        throw FileIoError("could not write the file", errno);
    m_tempName.clear();
    syncDirectory(m_directory);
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

bool RenameNoReplace(const std::filesystem::path &from, const std::filesystem::path &to)
{
    if (from == to)
        return FileExists(from);
    return posix::RenameNoReplace(from.c_str(), to.c_str());
}

namespace posix {

bool RenameByLink(const char *from, const char *to)
{
    // A hard link never replaces.
    if (::link(from, to) != 0)
        return false;
    if (::unlink(from) != 0) {
        ::unlink(to);
        return false;
    }
    return true;
}

} // namespace posix

} // namespace fsys
