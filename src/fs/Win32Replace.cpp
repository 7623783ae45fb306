// Windows: a hidden replacement file beside the original swapped in by
// ReplaceFileW, which keeps the original's attributes, ACL and creation
// time; copies to new names.

#include "fs/FileSystem.h"
#include "fs/Win32Common.h"

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include <windows.h>

namespace fsys {

using namespace win32;

namespace {

constexpr const wchar_t *TempPrefix = L".quillet-"; // as TemporaryPrefix, for the wide search

// Written too lately to be a killed run's leftover: another run may be
// between closing its replacement and swapping it in.
bool writtenLately(const FILETIME &written)
{
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    constexpr std::uint64_t TicksPerSecond = 10'000'000;
    return ticksOf(now) < ticksOf(written) + std::uint64_t(LitterMinimumAge()) * TicksPerSecond;
}

// Removes what killed rewrites left in the folder: ours by exact name, not
// written lately, and open nowhere (a live one shares nothing).
void removeLitter(const std::wstring &folder)
{
    WIN32_FIND_DATAW found;
    const HANDLE search = ::FindFirstFileW((folder + L"\\" + TempPrefix + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        // The pattern exactly: a user's own ".quillet-notes" is not ours.
        const std::wstring name = found.cFileName;
        if (!std::all_of(name.begin(), name.end(), [](wchar_t c) { return c < 0x80; }) ||
            !IsTemporaryName(std::string(name.begin(), name.end())) || writtenLately(found.ftLastWriteTime))
            continue;
        const std::wstring path = folder + L"\\" + name;
        // A file with other names is somebody's, whatever this name says.
        Handle held(::CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        BY_HANDLE_FILE_INFORMATION info{};
        if (held.valid() && ::GetFileInformationByHandle(held.value, &info) && info.nNumberOfLinks == 1) {
            FILE_DISPOSITION_INFO disposition{TRUE};
            ::SetFileInformationByHandle(held.value, FileDispositionInfo, &disposition, sizeof disposition);
        }
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
}

} // namespace

struct FolderSyncs::Pending {};

FolderSyncs::FolderSyncs() : m_pending(std::make_unique<Pending>()) {}
FolderSyncs::~FolderSyncs() = default;
// Replacements are written through already; folders have nothing to sync.
void FolderSyncs::SyncAll() noexcept {}

ReplacementFile::ReplacementFile(const InputFile &original, Target target) : m_original(original)
{
    const InputFile::Held &held = *original.m_held;
    if (held.path.empty())
        throw std::logic_error("the file was opened for reading only");
    if (target == Target::Beside) {
        // Open until it has its name: the move needs the deletion shared.
        m_temporary = std::make_unique<TemporaryFile>(held.folder, FILE_SHARE_DELETE);
        m_buffer.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(WriteBufferSize, original.length() + 1024)));
        return;
    }
    if (held.info.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
        throw FileIoError(CouldNotOpen, EACCES);
    {
        Handle writable(openExisting(held.path, GENERIC_WRITE));
        if (!writable.valid())
            fail(CouldNotOpen);
    }
    if (const auto refusal = refusalFor(held.info, FILE_TYPE_DISK))
        throw FileIoError(CouldNotWrite, *refusal);
    removeLitter(held.folder);
    m_temporary = std::make_unique<TemporaryFile>(held.folder);
    m_buffer.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(WriteBufferSize, original.length() + 1024)));
}

ReplacementFile::~ReplacementFile() = default;

void ReplacementFile::advance(std::uint64_t written)
{
    m_written += written;
}

// Always at an offset: writeAt moves a synchronous handle's file pointer.
void ReplacementFile::writeThrough(const std::uint8_t *data, std::size_t size)
{
    writeFully(m_temporary->handle(), data, size, &m_written);
    advance(size);
}

void ReplacementFile::copyFrom(const InputFile &from, std::uint64_t offset, std::uint64_t length)
{
    flush();
    copyThroughBuffer(from, offset, length);
}

void ReplacementFile::writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes)
{
    if (overwriteBuffered(offset, bytes))
        return;
    flush();
    writeFully(m_temporary->handle(), bytes.data(), bytes.size(), &offset);
}

void ReplacementFile::commit(FolderSyncs *)
{
    const InputFile::Held &held = *m_original.m_held;
    flush();
    if (!::FlushFileBuffers(m_temporary->handle()))
        fail(CouldNotWrite);
    // The profile's own attributes, whatever ReplaceFileW takes from which
    // file (Wine keeps the replacement's, hidden and all).
    m_temporary->setAttributes(held.info.dwFileAttributes);
    m_temporary->close();

    // The name must still be the file that was read.
    BY_HANDLE_FILE_INFORMATION current{};
    {
        Handle now(openExisting(held.path, FILE_READ_ATTRIBUTES));
        if (!now.valid() || !::GetFileInformationByHandle(now.value, &current) || !sameFile(current, held.info)) {
            m_temporary.reset(); // nothing of ours is left
            throw FileIoError(CouldNotWrite, ReplacedMeanwhile);
        }
    }
    const std::wstring &temporary = m_temporary->path();
    if (::ReplaceFileW(held.path.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                       nullptr)) {
        m_temporary->forgetName();
        return;
    }
    // No other way in: a move would put the replacement over the profile
    // without its ACL. Only where ReplaceFileW removed the profile and then
    // failed does the whole replacement take the free name.
    const DWORD error = ::GetLastError();
    if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT && ::GetFileAttributesW(held.path.c_str()) == INVALID_FILE_ATTRIBUTES &&
        ::MoveFileExW(temporary.c_str(), held.path.c_str(), MOVEFILE_WRITE_THROUGH)) {
        m_temporary->forgetName();
        return;
    }
    m_temporary.reset();
    fail(CouldNotWrite, error);
}

int ReplacementFile::commitAs(const std::string &name, FolderSyncs *)
{
    const InputFile::Held &held = *m_original.m_held;
    flush();
    if (!::FlushFileBuffers(m_temporary->handle()))
        fail(CouldNotWrite);
    // Without MOVEFILE_REPLACE_EXISTING a taken name is refused. The new
    // file inherits the folder's ACL, as a file made there does.
    const std::wstring target = held.folder + L"\\" + std::filesystem::path(std::u8string(name.begin(), name.end())).wstring();
    if (!::MoveFileExW(m_temporary->path().c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
        const int error = errnoFor(::GetLastError());
        m_temporary.reset();
        return error;
    }
    m_temporary->forgetName();
    m_temporary->setAttributes(held.info.dwFileAttributes);
    m_temporary.reset();
    return 0;
}

int CopyToNewFile(const InputFile &from, const std::filesystem::path &to)
{
    const std::wstring target = nativePath(to);
    // Open until it has its name: the move needs the deletion shared.
    TemporaryFile temporary(folderOf(target), FILE_SHARE_DELETE);
    std::uint64_t at = 0;
    detail::CopyInChunks(from, 0, from.length(), [&](const std::uint8_t *data, std::size_t size) {
        writeFully(temporary.handle(), data, size, &at);
        at += size;
    });
    if (!::FlushFileBuffers(temporary.handle()))
        fail(CouldNotWrite);
    // Without MOVEFILE_REPLACE_EXISTING a taken name is refused.
    if (!::MoveFileExW(temporary.path().c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH))
        return errnoFor(::GetLastError());
    temporary.forgetName();
    temporary.setAttributes(FILE_ATTRIBUTE_NORMAL);
    return 0;
}

Replaceability CheckReplaceable(const std::filesystem::path &path)
{
    const std::wstring native = nativePath(path);
    const DWORD attributes = ::GetFileAttributesW(native.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return {};
    // The read-only attribute says it all, as does a denying ACL.
    if (attributes & FILE_ATTRIBUTE_READONLY)
        return {true, ""};
    {
        Handle writable(openExisting(native, GENERIC_WRITE));
        if (!writable.valid() && ::GetLastError() == ERROR_ACCESS_DENIED)
            return {true, ""};
    }
    Handle file(openExisting(native, FILE_READ_ATTRIBUTES));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file.valid() || !::GetFileInformationByHandle(file.value, &info))
        return {true, ReasonText(errnoFor(::GetLastError()))};
    return {true, refusalFor(info, ::GetFileType(file.value))};
}

} // namespace fsys
