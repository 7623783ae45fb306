// Linux and the other XDG systems.

#include "locations/ProfileLocations.h"

#include "fs/PathText.h"

#include <cstdlib>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// $HOME, else the password database's entry: never the current folder.
std::filesystem::path homeFolder()
{
    if (const char *home = std::getenv("HOME"); home && *home)
        return TextToPath(home);
    std::vector<char> buffer(16384);
    struct passwd entry {}, *found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return TextToPath(found->pw_dir);
    return "/";
}

std::optional<std::string> variable(const char *name)
{
    const char *value = std::getenv(name);
    return value && *value ? std::optional<std::string>(value) : std::nullopt;
}

} // namespace

ProfileLocations ProfileLocationsHere()
{
    const std::filesystem::path home = homeFolder();
    ProfileLocations locations = XdgProfileLocations(variable, home);
    // Root with another's home (sudo -E) is root acting for that user too.
    struct stat homeInfo {};
    const bool othersHome = ::geteuid() == 0 && ::stat(home.c_str(), &homeInfo) == 0 && homeInfo.st_uid != 0;
    if (UserRootActsFor() || othersHome)
        locations.cache.clear();
    return locations;
}

SettingsFolders SettingsFoldersHere()
{
    return XdgSettingsFolders(variable, homeFolder());
}

