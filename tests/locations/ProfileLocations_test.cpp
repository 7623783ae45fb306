/*
 * Checks which folders the profile locations resolve to, and in what order. The XDG rules run
 * against a made-up set of variables and a fixed home, `/home/a`, so the machine's own environment
 * has no say in them. `ProfileLocationsHere` takes no such input, so its tests check the shape of
 * the paths rather than exact ones, and the test outside Windows changes the process environment
 * for the length of the call.
 */
#include "locations/ProfileLocations.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using Folders = std::vector<fs::path>;

// The lookup reports a variable set to nothing as unset. It refers to `variables`, often a
// temporary, so it is valid only during the call.
ProfileLocations xdg(const std::map<std::string, std::string> &variables)
{
    return XdgProfileLocations(
        [&](const char *name) -> std::optional<std::string> {
            const auto found = variables.find(name);
            return found != variables.end() && !found->second.empty() ? std::optional(found->second) : std::nullopt;
        },
        "/home/a");
}

TEST(XdgProfileLocations, FollowTheBaseDirectories)
{
    // The whole list is compared, so order and repeats count: the user's folders, then `color/icc`
    // under each data directory, then colord's. In the last case `/opt/share::relative:` splits
    // into one absolute entry, two empty ones and a relative one; only `/opt/share` gives a
    // folder. The folder for everyone is then added because the variable did not bring it, while
    // in the GNOME case it is listed once, in the variable's place.
    const struct {
        const char *what;
        std::map<std::string, std::string> variables;
        fs::path forMe;
        Folders read;
    } cases[] = {
        {"nothing set",
         {},
         "/home/a/.local/share/icc",
         {"/home/a/.local/share/icc", "/home/a/.color/icc", "/usr/local/share/color/icc", "/usr/share/color/icc",
          "/var/lib/colord/icc"}},
        {"XDG_DATA_HOME",
         {{"XDG_DATA_HOME", "/data/"}},
         "/data/icc",
         {"/data/icc", "/home/a/.color/icc", "/usr/local/share/color/icc", "/usr/share/color/icc",
          "/var/lib/colord/icc"}},
        {"a relative XDG_DATA_HOME is ignored",
         {{"XDG_DATA_HOME", "data"}},
         "/home/a/.local/share/icc",
         {"/home/a/.local/share/icc", "/home/a/.color/icc", "/usr/local/share/color/icc", "/usr/share/color/icc",
          "/var/lib/colord/icc"}},
        {"GNOME's XDG_DATA_DIRS, trailing slashes and all",
         {{"XDG_DATA_DIRS", "/usr/share/gnome:/usr/local/share/:/usr/share/"}},
         "/home/a/.local/share/icc",
         {"/home/a/.local/share/icc", "/home/a/.color/icc", "/usr/share/gnome/color/icc",
          "/usr/local/share/color/icc", "/usr/share/color/icc", "/var/lib/colord/icc"}},
        {"XDG_DATA_DIRS without /usr/local/share, with empty and relative entries",
         {{"XDG_DATA_DIRS", "/opt/share::relative:"}},
         "/home/a/.local/share/icc",
         {"/home/a/.local/share/icc", "/home/a/.color/icc", "/opt/share/color/icc", "/usr/local/share/color/icc",
          "/var/lib/colord/icc"}},
    };
    for (const auto &each : cases) {
        const ProfileLocations locations = xdg(each.variables);
        EXPECT_EQ(locations.cache, fs::path("/home/a/.cache/quillet")) << each.what;
        EXPECT_EQ(locations.forMe, each.forMe) << each.what;
        EXPECT_EQ(locations.forEveryone, fs::path("/usr/local/share/color/icc")) << each.what;
        EXPECT_EQ(locations.read, each.read) << each.what;
    }
}

TEST(XdgProfileLocations, TheCacheFollowsXdgCacheHome)
{
    EXPECT_EQ(xdg({{"XDG_CACHE_HOME", "/var/cache/a/"}}).cache, fs::path("/var/cache/a/quillet"));
    EXPECT_EQ(xdg({{"XDG_CACHE_HOME", "relative"}}).cache, fs::path("/home/a/.cache/quillet"));
}

#ifdef _WIN32
// The colour directory the system names, for both installs.
TEST(ProfileLocationsHere, AreTheColourDirectory)
{
    const ProfileLocations here = ProfileLocationsHere();
    EXPECT_TRUE(here.forMe.is_absolute()) << here.forMe;
    EXPECT_EQ(here.forMe.filename(), fs::path("color"));
    EXPECT_EQ(here.forMe.parent_path().filename(), fs::path("drivers"));
    EXPECT_EQ(here.forEveryone, here.forMe);
    EXPECT_EQ(here.read, Folders{here.forMe});
    EXPECT_FALSE(InstallForEveryoneAsksForConsent());
}
#else
// Without HOME the user's folders still lie in the user's home, never in
// the current folder.
TEST(ProfileLocationsHere, WithoutHomeAskTheUserDatabase)
{
    // An empty optional marks a variable that was not set, which differs from one set to an empty
    // string. Values are copied because `unsetenv` may invalidate what `getenv` returned.
    std::map<std::string, std::optional<std::string>> saved;
    for (const char *name : {"HOME", "XDG_DATA_HOME"}) {
        const char *value = std::getenv(name);
        saved[name] = value ? std::optional<std::string>(value) : std::nullopt;
        ::unsetenv(name);
    }
    const ProfileLocations here = ProfileLocationsHere();
    // Restored before the checks; a variable that was unset needs nothing, as the loop above left
    // it so.
    for (const auto &[name, value] : saved)
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
    EXPECT_TRUE(here.forMe.is_absolute()) << here.forMe;
    EXPECT_EQ(here.forMe.filename(), fs::path("icc"));
    // The second folder is `.color/icc` in the home, which XDG_DATA_HOME does not affect.
    EXPECT_TRUE(here.read[1].is_absolute()) << here.read[1];
}
#endif

} // namespace
