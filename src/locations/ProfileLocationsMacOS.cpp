// macOS: ColorSync's folders, the user's and the computer's.

#include "locations/ProfileLocations.h"

#include "fs/PathText.h"

#include <cstdlib>

// An unset or empty HOME falls back to the root folder, which keeps the paths absolute.
ProfileLocations ProfileLocationsHere()
{
    const char *home = std::getenv("HOME");
    const std::filesystem::path library = TextToPath(home && *home ? home : "/") / "Library";
    const std::filesystem::path user = library / "ColorSync/Profiles";
    const std::filesystem::path computer = "/Library/ColorSync/Profiles";
    // Krita and Scribus read ColorSync's folders too.
    const std::vector<std::string> readers = {"ColorSync", "Krita", "Scribus"};
    // The braces fill ProfileLocations in the order of its members: for me, for everyone, the
    // folders read, the cache. Changing that order there would swap paths here.
    return {user,
            computer,
            {{user, readers}, {computer, readers}, {"/System/Library/ColorSync/Profiles", readers}},
            library / "Caches/Quillet"};
}

// Preferences serve as both settings folders, since there is no roaming and local pair as on
// Windows.
SettingsFolders SettingsFoldersHere()
{
    const char *home = std::getenv("HOME");
    const std::filesystem::path folder = TextToPath(home && *home ? home : "/");
    const std::filesystem::path preferences = folder / "Library" / "Preferences";
    return {folder, preferences, preferences};
}

