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

struct ProfileLocations {
    std::filesystem::path forMe;       // where "install for me" puts a profile
    std::filesystem::path forEveryone; // where "install for all users" does
    // Every folder programs read, in the order they look; both of the
    // above among them.
    std::vector<std::filesystem::path> read;
    // Where Quillet keeps what it has read of profiles between runs; none
    // when empty.
    std::filesystem::path cache = {};
};

// A variable of the environment, when it is set and not empty.
using EnvironmentLookup = std::function<std::optional<std::string>(const char *name)>;

// The XDG rules, from `environment` and the user's home folder `home`:
// $XDG_DATA_HOME/icc (~/.local/share/icc), ~/.color/icc, color/icc in
// each of $XDG_DATA_DIRS (/usr/local/share, /usr/share), and colord's
// /var/lib/colord/icc; installs for all users go to
// /usr/local/share/color/icc, where packages do not write. Relative
// entries are ignored, as the XDG base directory rules ask. The cache is
// $XDG_CACHE_HOME/quillet (~/.cache/quillet).
ProfileLocations XdgProfileLocations(const EnvironmentLookup &environment, const std::filesystem::path &home);

// This platform's locations, for this process. Root acting for another
// user keeps no cache: that user's folder could lead root anywhere, and
// what it holds was written by that user.
ProfileLocations ProfileLocationsHere();

// The user root acts for (pkexec's PKEXEC_UID, sudo's SUDO_UID), where it
// runs for another; nothing otherwise, and never where there is no root.
std::optional<unsigned> UserRootActsFor();

// Tells the system of a profile just installed to `path`, where it keeps
// a register of its own (Windows); the reason when it refuses.
std::optional<std::string> RegisterInstalledProfile(const std::filesystem::path &path);

// Installing for all users needs an administrator's consent asked for
// by another program (pkexec), not the process's own rights alone.
bool InstallForEveryoneAsksForConsent();
