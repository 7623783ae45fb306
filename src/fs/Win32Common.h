#pragma once
// What the Windows files share: Win32.cpp (reading, folders, listing) and
// Win32Replace.cpp (replacing and copying).

#include "fs/FileSystem.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include <windows.h>

namespace fsys::win32 {

// Windows' error codes in the words the POSIX build uses.
int errnoFor(DWORD error);

[[noreturn]] void fail(const char *action, DWORD error = ::GetLastError());

// The system's form of a path: UTF-16, absolute and prefixed past MAX_PATH.
std::wstring nativePath(const std::filesystem::path &path);

struct Handle {
    HANDLE value = INVALID_HANDLE_VALUE;
    Handle() = default;
    explicit Handle(HANDLE h) : value(h) {}
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    ~Handle() { reset(); }
    void reset() noexcept
    {
        if (value != INVALID_HANDLE_VALUE)
            ::CloseHandle(value);
        value = INVALID_HANDLE_VALUE;
    }
    bool valid() const { return value != INVALID_HANDLE_VALUE; }
};

// Others may read, write and rename the file meanwhile, as on POSIX; the
// identity check at the end tells whether it is still ours to replace.
constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE openExisting(const std::wstring &path, DWORD access, DWORD share = ShareAll);

bool sameFile(const BY_HANDLE_FILE_INFORMATION &a, const BY_HANDLE_FILE_INFORMATION &b);

std::wstring randomName();

void writeFully(HANDLE file, const std::uint8_t *data, std::size_t size, const std::uint64_t *offset);

std::optional<std::string> refusalFor(const BY_HANDLE_FILE_INFORMATION &info, DWORD type);

// The folder of a native path.
std::wstring folderOf(const std::wstring &path);

std::uint64_t ticksOf(const FILETIME &time);

} // namespace fsys::win32

namespace fsys {

struct InputFile::Held {
    win32::Handle file;
    std::wstring path; // links resolved, when opened for replacing
    std::wstring folder;
    BY_HANDLE_FILE_INFORMATION info{};
};

// Hidden, and shared with nobody while it is open, so that a sweep's open
// fails on it. ReplaceFileW needs it closed, for the moment before the
// swap; the sweep passes by a file written lately too.
class TemporaryFile {
public:
    // In `folder`; `share` what a later step of ours needs shared.
    explicit TemporaryFile(const std::wstring &folder, DWORD share = 0)
    {
        for (int attempt = 0;; ++attempt) {
            const std::wstring path = folder + L"\\" + win32::randomName();
            m_handle.value = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, CREATE_NEW,
                                           FILE_ATTRIBUTE_HIDDEN, nullptr);
            if (m_handle.valid()) {
                m_path = path;
                return;
            }
            if (::GetLastError() != ERROR_FILE_EXISTS || attempt == 100)
                win32::fail(CouldNotWrite);
        }
    }
    ~TemporaryFile()
    {
        m_handle.reset();
        if (!m_path.empty())
            ::DeleteFileW(m_path.c_str());
    }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    HANDLE handle() const { return m_handle.value; }
    const std::wstring &path() const { return m_path; }

    // Gives the file the attributes `attributes` (it was hidden so far).
    void setAttributes(DWORD attributes)
    {
        FILE_BASIC_INFO basic{}; // times left as they are
        basic.FileAttributes = attributes & ~DWORD{FILE_ATTRIBUTE_HIDDEN} ? attributes : FILE_ATTRIBUTE_NORMAL;
        if (!::SetFileInformationByHandle(m_handle.value, FileBasicInfo, &basic, sizeof basic))
            win32::fail(CouldNotWrite);
    }
    void close() { m_handle.reset(); }
    // The name is no longer ours to remove: the file was given its own.
    void forgetName() { m_path.clear(); }

private:
    win32::Handle m_handle;
    std::wstring m_path;
};

} // namespace fsys
