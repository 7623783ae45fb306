#pragma once
// Where colour-managed programs read profiles, and where Quillet installs
// them, by each platform's own rules: the XDG base directories on Linux
// and the BSDs, the colour directory on Windows, ColorSync's folders on
// macOS.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// A folder programs read profiles from, with the programs that read it.
struct ReadFolder {
    std::filesystem::path folder;
    std::vector<std::string> programs;
    bool operator==(const ReadFolder &) const = default;
};

struct ProfileLocations {
    std::filesystem::path forMe;       // where "install for me" puts a profile
    std::filesystem::path forEveryone; // where "install for all users" does
    // Every folder programs read, in the order they look; both of the
    // above among them.
    std::vector<ReadFolder> read;
    // Where Quillet keeps what it has read of profiles between runs; none
    // when empty.
    std::filesystem::path cache = {};
};

// A variable of the environment, when it is set and not empty.
using EnvironmentLookup = std::function<std::optional<std::string>(const char *name)>;

// The folders alone, in their order.
std::vector<std::filesystem::path> FoldersOf(const std::vector<ReadFolder> &read);

// The programs that see the profile at `path`: those that read its
// folder, or the folder above it (they look into the folders within),
// each named once.
std::vector<std::string> ProgramsSeeing(const std::vector<ReadFolder> &read, const std::filesystem::path &path);

// The XDG rules, from `environment` and the user's home folder `home`:
// $XDG_DATA_HOME/icc (~/.local/share/icc), ~/.color/icc, the folders
// Scribus, Inkscape, Krita, darktable, RawTherapee and Cyan read of their
// own, color/icc in each of $XDG_DATA_DIRS (/usr/local/share, /usr/share),
// and colord's /var/lib/colord/icc and /var/lib/color/icc; installs for
// all users go to /usr/local/share/color/icc, where packages do not
// write. Relative entries are ignored, as the XDG base directory rules
// ask. The cache is $XDG_CACHE_HOME/quillet (~/.cache/quillet).
ProfileLocations XdgProfileLocations(const EnvironmentLookup &environment, const std::filesystem::path &home);

// The user's folders where programs keep their settings.
struct SettingsFolders {
    std::filesystem::path home;
    std::filesystem::path config;      // $XDG_CONFIG_HOME (~/.config); %APPDATA% on Windows
    std::filesystem::path localConfig; // %LOCALAPPDATA% on Windows; elsewhere `config`
};

SettingsFolders XdgSettingsFolders(const EnvironmentLookup &environment, const std::filesystem::path &home);

// This platform's, for this process.
SettingsFolders SettingsFoldersHere();

// This platform's locations, for this process. Root acting for another
// user keeps no cache: that user's folder could lead root anywhere, and
// what it holds was written by that user.
ProfileLocations ProfileLocationsHere();

// The user root acts for (pkexec's PKEXEC_UID, sudo's SUDO_UID), where it
// runs for another; nothing otherwise, and never where there is no root.
std::optional<unsigned> UserRootActsFor();

// Whether the system itself copies a profile into `folder` and registers
// it (Windows' colour directory, where the colour system installs for a
// user who may not write there), rather than Quillet copying it.
bool SystemInstallsInto(const std::filesystem::path &folder);
// Has the system install `profile` under its own file name; the reason
// when it refuses.
std::optional<std::string> InstallThroughSystem(const std::filesystem::path &profile);
// Has the system take back the profile it installed at `installed`, the
// file too.
void UninstallThroughSystem(const std::filesystem::path &installed);

// Installing for all users needs an administrator's consent asked for
// by another program (pkexec), not the process's own rights alone.
bool InstallForEveryoneAsksForConsent();
