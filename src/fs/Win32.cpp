// Windows: UTF-16 paths (with the \\?\ prefix past MAX_PATH), files read
// and folders listed; Win32Replace.cpp replaces them.

#include "fs/FileSystem.h"
#include "fs/PathText.h"
#include "fs/Win32Common.h"

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <random>
#include <span>
#include <vector>

#include <windows.h>

#include <fcntl.h>
#include <io.h>

namespace fsys {

using namespace win32;

namespace win32 {

int errnoFor(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT: return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return EBUSY;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW: return ENAMETOOLONG;
    case ERROR_INVALID_NAME: return EINVAL;
    case ERROR_NOT_SAME_DEVICE: return EXDEV;
    case ERROR_DIRECTORY: return ENOTDIR;
    default: return EIO;
    }
}

[[noreturn]] void fail(const char *action, DWORD error)
{
    throw FileIoError(action, errnoFor(error));
}

std::wstring nativePath(const std::filesystem::path &path)
{
    std::error_code ignored;
    std::wstring full = std::filesystem::absolute(path, ignored).make_preferred().wstring();
    if (full.size() < MAX_PATH || full.rfind(L"\\\\?\\", 0) == 0)
        return full;
    if (full.rfind(L"\\\\", 0) == 0)
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

HANDLE openExisting(const std::wstring &path, DWORD access, DWORD share)
{
    return ::CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool sameFile(const BY_HANDLE_FILE_INFORMATION &a, const BY_HANDLE_FILE_INFORMATION &b)
{
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
           a.nFileIndexLow == b.nFileIndexLow;
}

std::wstring randomName()
{
    static std::mutex guard;
    static std::mt19937_64 generator{std::random_device{}()};
    const std::lock_guard lock(guard);
    const std::string name = TemporaryName(generator());
    return std::wstring(name.begin(), name.end()); // ASCII
}

void writeFully(HANDLE file, const std::uint8_t *data, std::size_t size, const std::uint64_t *offset)
{
    std::size_t done = 0;
    while (done < size) {
        OVERLAPPED at{};
        const std::uint64_t position = *offset + done;
        at.Offset = static_cast<DWORD>(position);
        at.OffsetHigh = static_cast<DWORD>(position >> 32);
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(file, data + done, want, &written, &at))
            fail(CouldNotWrite);
        done += written;
    }
}

std::optional<std::string> refusalFor(const BY_HANDLE_FILE_INFORMATION &info, DWORD type)
{
    if (type != FILE_TYPE_DISK || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return NotARegularFile;
    if (info.nNumberOfLinks > 1)
        return TRANSLATABLE("messages", "it has other hard links");
    return std::nullopt;
}

std::wstring folderOf(const std::wstring &path)
{
    return path.substr(0, path.find_last_of(L'\\'));
}

std::uint64_t ticksOf(const FILETIME &time)
{
    return std::uint64_t{time.dwHighDateTime} << 32 | time.dwLowDateTime;
}

} // namespace win32

namespace {

void readFully(HANDLE file, std::uint64_t offset, std::span<std::uint8_t> into)
{
    std::size_t done = 0;
    while (done < into.size()) {
        OVERLAPPED at{};
        const std::uint64_t position = offset + done;
        at.Offset = static_cast<DWORD>(position);
        at.OffsetHigh = static_cast<DWORD>(position >> 32);
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(into.size() - done, 1u << 30));
        DWORD got = 0;
        if (!::ReadFile(file, into.data() + done, want, &got, &at)) {
            if (::GetLastError() == ERROR_HANDLE_EOF)
                throw FileIoError(CouldNotRead, EIO);
            fail(CouldNotRead);
        }
        if (got == 0) // the file shrank behind our back
            throw FileIoError(CouldNotRead, EIO);
        done += got;
    }
}

// The change time too, which a rewrite moves even where it puts the
// modification time back (zero where the system does not say).
FileIdentity identityOf(HANDLE file, const BY_HANDLE_FILE_INFORMATION &info)
{
    // FILETIME counts 100 ns from 1601.
    constexpr std::int64_t TicksFrom1601To1970 = 116444736000000000;
    FILE_BASIC_INFO basic{};
    const std::int64_t changed =
        ::GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic) && basic.ChangeTime.QuadPart != 0
            ? (basic.ChangeTime.QuadPart - TicksFrom1601To1970) * 100
            : 0;
    return {info.dwVolumeSerialNumber, std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow,
            std::uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow,
            (static_cast<std::int64_t>(ticksOf(info.ftLastWriteTime)) - TicksFrom1601To1970) * 100, changed};
}

} // namespace

InputFile::InputFile(const std::filesystem::path &path, Purpose purpose)
    : m_held(std::make_unique<Held>()), m_prefixSize(prefixFor(purpose))
{
    Held &held = *m_held;
    held.file.value = openExisting(nativePath(path), GENERIC_READ);
    if (!held.file.valid())
        fail(CouldNotOpen);
    if (!::GetFileInformationByHandle(held.file.value, &held.info))
        fail(CouldNotRead);
    if (refusalFor(held.info, ::GetFileType(held.file.value)) == std::optional<std::string>(NotARegularFile))
        throw FileIoError(CouldNotRead, NotARegularFile);
    m_identity = identityOf(held.file.value, held.info);
    if (purpose == Purpose::Replacing) {
        // Resolved once, from what was opened; where the system cannot say
        // (Wine, past MAX_PATH), the path as given, which the identity
        // check at the end guards all the same.
        std::vector<wchar_t> resolved(32768);
        const DWORD length = ::GetFinalPathNameByHandleW(held.file.value, resolved.data(),
                                                         static_cast<DWORD>(resolved.size()), FILE_NAME_NORMALIZED);
        if (length > 0 && length < resolved.size())
            held.path.assign(resolved.data(), length);
        else
            held.path = nativePath(path);
        held.folder = folderOf(held.path);
    }
}

// Windows folders are held by path: the identity check of the replacement
// guards the file, and links need a privilege that users do not have.
struct HeldFolder::Held {
    std::filesystem::path path;
};

HeldFolder::HeldFolder(const std::filesystem::path &folder) : m_held(std::make_unique<Held>())
{
    m_held->path = folder.empty() ? std::filesystem::path(".") : folder;
}

HeldFolder::~HeldFolder() = default;

int HeldFolder::RenameNoReplace(const std::string &from, const std::string &to) const
{
    return fsys::RenameNoReplace(m_held->path / TextToPath(from), m_held->path / TextToPath(to));
}

InputFile::InputFile(const HeldFolder &folder, const std::string &name)
    : InputFile(folder.m_held->path / TextToPath(name), Purpose::Replacing)
{
}

InputFile::~InputFile() = default;

bool InputFile::ReadableBy(unsigned, const std::filesystem::path &) const
{
    return true; // the installer's elevation asks for the user's consent itself
}

void InputFile::doneReading(std::uint64_t, std::uint64_t) const
{
}

void InputFile::readFromSystem(std::uint64_t offset, std::span<std::uint8_t> into) const
{
    readFully(m_held->file.value, offset, into);
}

std::FILE *InputFile::OpenStream() const
{
    // Its reads move the position the copy shares; readAt names its own.
    HANDLE copy = nullptr;
    if (!::DuplicateHandle(::GetCurrentProcess(), m_held->file.value, ::GetCurrentProcess(), &copy, 0, FALSE,
                           DUPLICATE_SAME_ACCESS))
        return nullptr;
    const int descriptor = ::_open_osfhandle(reinterpret_cast<intptr_t>(copy), _O_RDONLY | _O_BINARY);
    if (descriptor < 0) {
        ::CloseHandle(copy);
        return nullptr;
    }
    std::FILE *stream = ::_fdopen(descriptor, "rb");
    if (!stream) {
        ::_close(descriptor);
        return nullptr;
    }
    std::rewind(stream);
    return stream;
}

// The folder under %LOCALAPPDATA%, which only the user and the system may
// enter; held by path.
struct PrivateFolder::Held {
    std::filesystem::path folder;
};

PrivateFolder::PrivateFolder(std::unique_ptr<Held> held) : m_held(std::move(held)) {}
PrivateFolder::~PrivateFolder() = default;

std::unique_ptr<PrivateFolder> PrivateFolder::Open(const std::filesystem::path &folder, bool create)
{
    std::error_code error;
    if (create)
        std::filesystem::create_directories(folder, error);
    const std::filesystem::file_status status = std::filesystem::symlink_status(folder, error);
    if (error || status.type() != std::filesystem::file_type::directory)
        return nullptr;
    auto held = std::make_unique<Held>();
    held->folder = folder;
    return std::unique_ptr<PrivateFolder>(new PrivateFolder(std::move(held)));
}

bool PrivateFolder::read(const std::string &name, std::uint64_t limit, std::size_t pieceBytes, const Piece &each) const
{
    try {
        const std::filesystem::path path = m_held->folder / std::filesystem::path(std::u8string(name.begin(), name.end()));
        std::error_code error;
        if (std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::regular)
            return false;
        const InputFile file(path);
        if (file.length() > limit)
            return false;
        std::vector<std::uint8_t> piece(
            static_cast<std::size_t>(std::min<std::uint64_t>(file.length(), std::max<std::size_t>(pieceBytes, 1))));
        for (std::uint64_t at = 0; at < file.length();) {
            const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(file.length() - at, piece.size()));
            file.readAt(at, std::span(piece.data(), wanted));
            at += wanted;
            if (!each(std::span<const std::uint8_t>(piece.data(), wanted)))
                return false;
        }
        return true;
    } catch (const UserError &) {
        return false;
    }
}

void PrivateFolder::write(const std::string &name, const Pieces &next) const
{
    const std::wstring target = nativePath(m_held->folder / std::filesystem::path(std::u8string(name.begin(), name.end())));
    TemporaryFile temporary(folderOf(target), FILE_SHARE_DELETE);
    std::uint64_t at = 0;
    for (std::span<const std::uint8_t> piece; !(piece = next()).empty(); at += piece.size())
        writeFully(temporary.handle(), piece.data(), piece.size(), &at);
    temporary.close();
    if (!::MoveFileExW(temporary.path().c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING))
        fail(CouldNotWrite);
    temporary.forgetName();
}

std::optional<FileIdentity> IdentityOf(const std::filesystem::path &path)
{
    const Handle file(openExisting(nativePath(path), FILE_READ_ATTRIBUTES));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file.valid() || !::GetFileInformationByHandle(file.value, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || ::GetFileType(file.value) != FILE_TYPE_DISK)
        return std::nullopt;
    return identityOf(file.value, info);
}

std::vector<std::optional<FileIdentity>> IdentitiesIn(const std::filesystem::path &folder,
                                                      std::span<const std::filesystem::path> names)
{
    std::vector<std::optional<FileIdentity>> identities;
    identities.reserve(names.size());
    for (const std::filesystem::path &name : names)
        identities.push_back(IdentityOf(folder / name));
    return identities;
}

int VisitFolder(const std::filesystem::path &folder, const std::function<bool(const std::filesystem::path &name)> &take,
                const std::function<void(ListedFile &&file)> &file,
                const std::function<void(std::filesystem::path &&name)> &subfolder)
{
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::filesystem::path name = it->path().filename();
        std::error_code unknown; // a dangling link: listed, with no identity
        if (it->is_directory(unknown)) {
            if (subfolder)
                subfolder(std::move(name));
        } else if (take(name)) {
            file({std::move(name), IdentityOf(it->path())});
        }
    }
    // As errno says it, as the POSIX listing does: ENOENT for a folder
    // that is not there.
    return error ? error.default_error_condition().value() : 0;
}

bool FileExists(const std::filesystem::path &path)
{
    const DWORD attributes = ::GetFileAttributesW(nativePath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

namespace {

// Two spellings of one name, as a case-insensitive file system sees them.
bool sameNameButCase(const std::wstring &a, const std::wstring &b)
{
    return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                                  TRUE) == CSTR_EQUAL;
}

bool sameFileAt(const std::wstring &a, const std::wstring &b)
{
    BY_HANDLE_FILE_INFORMATION first{}, second{};
    Handle one(openExisting(a, FILE_READ_ATTRIBUTES)), other(openExisting(b, FILE_READ_ATTRIBUTES));
    return one.valid() && other.valid() && ::GetFileInformationByHandle(one.value, &first) &&
           ::GetFileInformationByHandle(other.value, &second) && sameFile(first, second);
}

// A move to another case of the same name succeeds and changes nothing,
// so it goes through a name of its own beside it (never our leftovers'
// pattern, which a sweep would remove after a crash).
int renameCaseOnly(const std::wstring &from, const std::wstring &to)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::wstring between = to + L".renaming" + (attempt ? std::to_wstring(attempt) : std::wstring());
        if (!::MoveFileExW(from.c_str(), between.c_str(), MOVEFILE_WRITE_THROUGH)) {
            if (::GetLastError() == ERROR_ALREADY_EXISTS || ::GetLastError() == ERROR_FILE_EXISTS)
                continue;
            return errnoFor(::GetLastError());
        }
        if (::MoveFileExW(between.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH))
            return 0;
        const DWORD error = ::GetLastError();
        ::MoveFileExW(between.c_str(), from.c_str(), MOVEFILE_WRITE_THROUGH);
        return errnoFor(error);
    }
    return EEXIST;
}

} // namespace

int RenameNoReplace(const std::filesystem::path &from, const std::filesystem::path &to)
{
    if (from == to)
        return FileExists(from) ? 0 : ENOENT;
    const std::wstring source = nativePath(from), target = nativePath(to);
    if (sameNameButCase(source, target) && sameFileAt(source, target))
        return renameCaseOnly(source, target);
    if (::MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH))
        return 0;
    return errnoFor(::GetLastError());
}

// Only Linux is known to make threads wait while the table grows.
int OpenFileLimit()
{
    return 1 << 20; // handles, not a table the C library keeps small
}

void ReserveOpenFiles(int)
{
}

} // namespace fsys
