#pragma once
// The few file-system calls the core needs, behind one small interface:
// each platform supplies its own implementation, chosen by the build
// (PosixFiles.cpp with FileSystemLinux.cpp or FileSystemPosix.cpp).

#include "Dstrmath/UserError.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace fsys {

// An operation on a file failed; what() names the operation and the
// system's reason, in the program's message style.
class FileIoError : public UserError {
public:
    FileIoError(const std::string &action, int errorNumber);
};

// A file opened for reading at given offsets.
class InputFile {
public:
    explicit InputFile(const std::filesystem::path &path);
    ~InputFile();
    InputFile(const InputFile &) = delete;
    InputFile &operator=(const InputFile &) = delete;

    std::uint64_t length() const { return m_length; }
    // Fills `into` completely from `offset`, or throws.
    void readAt(std::uint64_t offset, std::span<std::uint8_t> into) const;

private:
    int m_fd = -1;
    std::uint64_t m_length = 0;
};

// New content for an existing file. It is written beside the file and only
// replaces it in commit(), after it is on disk: until then, and whatever
// fails, the original stays untouched and no temporary file is left. A
// symbolic link stays a link; the file it points to is replaced, keeping
// its permission bits and, where permitted, its owner.
class ReplacementFile {
public:
    explicit ReplacementFile(const std::filesystem::path &path);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile &) = delete;
    ReplacementFile &operator=(const ReplacementFile &) = delete;

    void write(std::span<const std::uint8_t> bytes);
    // Overwrites bytes already written (after flushing what is buffered).
    void writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes);
    void commit();

private:
    void flush();
    void discard() noexcept;

    std::string m_target;    // the real file, links resolved
    std::string m_directory; // where the replacement is made
    std::string m_tempName;  // the replacement's name while it has one
    int m_fd = -1;
    bool m_unnamed = false;  // O_TMPFILE: the replacement has no name yet
    std::vector<std::uint8_t> m_buffer;
};

// A file exists at `path` and is not a directory.
bool FileExists(const std::filesystem::path &path);

// The file is read-only: its owner has no write permission, or the current
// user may not write it. The first rule holds for root too, as the
// read-only attribute would elsewhere.
bool IsFileReadOnly(const std::filesystem::path &path);

// Renames without ever replacing an existing file. Renaming a path to the
// identical path succeeds and touches nothing.
bool RenameNoReplace(const std::filesystem::path &from, const std::filesystem::path &to);

} // namespace fsys
