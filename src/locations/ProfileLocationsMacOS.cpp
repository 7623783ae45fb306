// macOS: ColorSync's folders, the user's and the computer's.

#include "locations/ProfileLocations.h"

#include "fs/PathText.h"

#include <cstdlib>

ProfileLocations ProfileLocationsHere()
{
    const char *home = std::getenv("HOME");
    const std::filesystem::path library = TextToPath(home && *home ? home : "/") / "Library";
    const std::filesystem::path user = library / "ColorSync/Profiles";
    const std::filesystem::path computer = "/Library/ColorSync/Profiles";
    return {user, computer, {user, computer, "/System/Library/ColorSync/Profiles"}, library / "Caches/Quillet"};
}

// ColorSync finds new files in its folders itself.
std::optional<std::string> RegisterInstalledProfile(const std::filesystem::path &)
{
    return std::nullopt;
}

bool InstallForEveryoneAsksForConsent()
{
    return true;
}
