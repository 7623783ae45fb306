// Installing on POSIX systems: Quillet copies the file, and the colour
// service finds it in its folders itself (colord watches them, ColorSync
// reads them); the folder for all users needs an administrator's consent.

#include "locations/ProfileLocations.h"

bool SystemInstallsInto(const std::filesystem::path &)
{
    return false;
}

std::optional<std::string> InstallThroughSystem(const std::filesystem::path &)
{
    return "this system installs no profiles itself";
}

void UninstallThroughSystem(const std::filesystem::path &) {}

bool InstallForEveryoneAsksForConsent()
{
    return true;
}
