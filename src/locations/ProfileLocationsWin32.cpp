// Windows: one colour directory for everyone (normally
// %WINDIR%\System32\spool\drivers\color), which the colour system
// registers profiles in; there is no folder of the user's own, so both
// installs go there, as far as the user may write it.

#include "locations/ProfileLocations.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <windows.h>
#include <icm.h>

namespace {

std::filesystem::path colourDirectory()
{
    std::vector<wchar_t> buffer(MAX_PATH + 1);
    DWORD size = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
    if (!::GetColorDirectoryW(nullptr, buffer.data(), &size)) {
        buffer.assign(size / sizeof(wchar_t) + 1, L'\0');
        if (!::GetColorDirectoryW(nullptr, buffer.data(), &size))
            return std::filesystem::path(L"C:\\Windows\\System32\\spool\\drivers\\color");
    }
    return std::filesystem::path(buffer.data());
}

// A variable of the environment, or an empty path.
std::filesystem::path variable(const wchar_t *name)
{
    const wchar_t *value = ::_wgetenv(name);
    return value && *value ? std::filesystem::path(value) : std::filesystem::path();
}

} // namespace

ProfileLocations ProfileLocationsHere()
{
    const std::filesystem::path folder = colourDirectory();
    const std::filesystem::path local = variable(L"LOCALAPPDATA");
    // Where GIMP, Krita, RawTherapee and Scribus look on Windows too.
    return {folder, folder, {{folder, {"Windows", "GIMP", "Krita", "RawTherapee", "Scribus"}}},
            local.empty() ? local : local / L"Quillet"};
}

SettingsFolders SettingsFoldersHere()
{
    const std::filesystem::path profile = variable(L"USERPROFILE");
    const std::filesystem::path roaming = variable(L"APPDATA");
    const std::filesystem::path local = variable(L"LOCALAPPDATA");
    return {profile, roaming, local.empty() ? roaming : local};
}

// A file already in the colour directory is only registered, not copied;
// one anywhere else is none of the colour system's business.
std::optional<std::string> RegisterInstalledProfile(const std::filesystem::path &path)
{
    std::error_code error;
    if (!std::filesystem::equivalent(path.parent_path(), colourDirectory(), error))
        return std::nullopt;
    if (::InstallColorProfileW(nullptr, std::filesystem::path(path).make_preferred().c_str()))
        return std::nullopt;
    return "the colour system did not register it (error " + std::to_string(::GetLastError()) + ")";
}

bool InstallForEveryoneAsksForConsent()
{
    return false;
}

std::optional<unsigned> UserRootActsFor()
{
    return std::nullopt;
}
