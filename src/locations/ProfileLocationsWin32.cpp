// Windows: one colour directory for everyone (normally
// %WINDIR%\System32\spool\drivers\color), which the colour system
// registers profiles in; there is no folder of the user's own, so both
// installs go there, and the colour system copies the file itself.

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

bool SystemInstallsInto(const std::filesystem::path &folder)
{
    std::error_code error;
    return std::filesystem::equivalent(folder, colourDirectory(), error);
}

// The colour system copies the file (never over another) and registers it.
std::optional<std::string> InstallThroughSystem(const std::filesystem::path &profile)
{
    std::error_code error;
    const std::filesystem::path whole = std::filesystem::absolute(profile, error).make_preferred();
    if (::InstallColorProfileW(nullptr, (error ? profile : whole).c_str()))
        return std::nullopt;
    return "the colour system did not install it (error " + std::to_string(::GetLastError()) + ")";
}

void UninstallThroughSystem(const std::filesystem::path &installed)
{
    ::UninstallColorProfileW(nullptr, std::filesystem::path(installed).make_preferred().c_str(), TRUE);
}

bool InstallForEveryoneAsksForConsent()
{
    return false;
}

std::optional<unsigned> UserRootActsFor()
{
    return std::nullopt;
}
