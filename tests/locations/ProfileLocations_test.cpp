/*
 * Checks which colour profile folders are chosen for a given environment, in what order they are
 * read, and which programs are said to read each. The Xdg functions take a variable lookup and a
 * home folder as arguments, so their tests feed them a small map instead of the process
 * environment. Folder lists are compared whole, so a folder that is extra, repeated or out of
 * order fails a case. The ProfileLocationsHere tests ask the running system instead, one on
 * Windows and one elsewhere, and check properties of the answer since the full paths differ
 * between machines.
 */
#include "locations/ProfileLocations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using Folders = std::vector<fs::path>;

// Locations for a user whose home is /home/a, with only the given variables set.
ProfileLocations xdg(const std::map<std::string, std::string> &variables)
{
    return XdgProfileLocations(
        [&](const char *name) -> std::optional<std::string> {
            const auto found = variables.find(name);
            // An empty value is passed on as unset, which is how the XDG base directory rules
            // treat it.
            return found != variables.end() && !found->second.empty() ? std::optional(found->second) : std::nullopt;
        },
        "/home/a");
}

// The folders of programs that read their own, under the home folder.
const Folders ProgramsOwn = {"/home/a/.color/icc",
                             "/home/a/.local/share/color/icc",
                             "/home/a/color/icc",
                             "/home/a/.config/darktable/color/in",
                             "/home/a/.config/darktable/color/out",
                             "/home/a/.config/RawTherapee/iccprofiles/output",
                             "/home/a/.config/Cyan/icc"};

// Joins the lists in the order given and drops no duplicates, so a case must spell out a folder
// exactly as often as it is expected.
Folders joined(std::initializer_list<Folders> parts)
{
    Folders all;
    for (const Folders &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(XdgProfileLocations, FollowTheBaseDirectories)
{
    // Expected at the end of every case, whatever XDG_DATA_DIRS holds. The first two are also what
    // the XDG default for that variable, /usr/local/share then /usr/share, leads to.
    const Folders system = {"/usr/local/share/color/icc", "/usr/share/color/icc", "/var/lib/colord/icc",
                            "/var/lib/color/icc"};
    // Some cases slice ProgramsOwn by position: its first entry is ~/.color/icc and its first
    // three do not depend on XDG_CONFIG_HOME, so a new folder there shifts these slices. In the
    // GNOME case /usr/local/share/ and /usr/share/ must merge with the system folders despite
    // their trailing slashes, leaving only the gnome folder as an addition. From
    // "/opt/share::relative:" only /opt/share counts; the empty and relative entries are skipped.
    const struct {
        const char *what;
        std::map<std::string, std::string> variables;
        fs::path forMe;
        Folders read;
    } cases[] = {
        {"nothing set", {}, "/home/a/.local/share/icc", joined({{"/home/a/.local/share/icc"}, ProgramsOwn, system})},
        // Scribus reads ~/.local/share whatever XDG says.
        {"XDG_DATA_HOME",
         {{"XDG_DATA_HOME", "/data/"}},
         "/data/icc",
         joined({{"/data/icc", "/home/a/.color/icc", "/home/a/.local/share/icc", "/data/color/icc"},
                 Folders(ProgramsOwn.begin() + 1, ProgramsOwn.end()),
                 system})},
        {"a relative XDG_DATA_HOME is ignored",
         {{"XDG_DATA_HOME", "data"}},
         "/home/a/.local/share/icc",
         joined({{"/home/a/.local/share/icc"}, ProgramsOwn, system})},
        {"XDG_CONFIG_HOME moves darktable's, RawTherapee's and Cyan's",
         {{"XDG_CONFIG_HOME", "/cfg"}},
         "/home/a/.local/share/icc",
         joined({{"/home/a/.local/share/icc"},
                 Folders(ProgramsOwn.begin(), ProgramsOwn.begin() + 3),
                 {"/cfg/darktable/color/in", "/cfg/darktable/color/out", "/cfg/RawTherapee/iccprofiles/output",
                  "/cfg/Cyan/icc"},
                 system})},
        {"GNOME's XDG_DATA_DIRS, trailing slashes and all",
         {{"XDG_DATA_DIRS", "/usr/share/gnome:/usr/local/share/:/usr/share/"}},
         "/home/a/.local/share/icc",
         joined({{"/home/a/.local/share/icc"}, ProgramsOwn, {"/usr/share/gnome/color/icc"}, system})},
        // colord and Scribus read /usr/share/color/icc whatever XDG says.
        {"XDG_DATA_DIRS without /usr/local/share, with empty and relative entries",
         {{"XDG_DATA_DIRS", "/opt/share::relative:"}},
         "/home/a/.local/share/icc",
         joined({{"/home/a/.local/share/icc"}, ProgramsOwn, {"/opt/share/color/icc"}, system})},
    };
    for (const auto &each : cases) {
        const ProfileLocations locations = xdg(each.variables);
        // The same for every case, as none of them sets XDG_CACHE_HOME.
        EXPECT_EQ(locations.cache, fs::path("/home/a/.cache/quillet")) << each.what;
        EXPECT_EQ(locations.forMe, each.forMe) << each.what;
        // Stays the same even when XDG_DATA_DIRS starts with another folder or leaves out
        // /usr/local/share.
        EXPECT_EQ(locations.forEveryone, fs::path("/usr/local/share/color/icc")) << each.what;
        EXPECT_EQ(FoldersOf(locations.read), each.read) << each.what;
    }
}

// Each folder with the programs that read it, as their sources say, and a
// profile seen by those of its folder and of the folder above it.
TEST(XdgProfileLocations, NameWhoReadsEachFolder)
{
    const ProfileLocations locations = xdg({});
    using Programs = std::vector<std::string>;
    // The order of the programs counts too, since the lists are compared as vectors.
    const std::pair<fs::path, Programs> cases[] = {
        {"/home/a/.local/share/icc", {"colord", "Scribus"}},
        {"/home/a/.color/icc", {"colord", "Inkscape", "Scribus"}},
        {"/home/a/.local/share/color/icc", {"Inkscape", "Krita", "Scribus"}},
        {"/home/a/color/icc", {"Scribus"}},
        {"/home/a/.config/darktable/color/out", {"darktable"}},
        {"/home/a/.config/RawTherapee/iccprofiles/output", {"RawTherapee"}},
        {"/home/a/.config/Cyan/icc", {"Cyan"}},
        {"/usr/share/color/icc", {"Inkscape", "Krita", "colord", "GIMP", "RawTherapee", "Scribus"}},
        {"/var/lib/color/icc", {"colord", "Scribus"}},
    };
    for (const auto &[folder, programs] : cases) {
        // Looks the folder up by path, so this test does not depend on its place in the reading
        // order.
        const auto found = std::find_if(locations.read.begin(), locations.read.end(),
                                        [&](const ReadFolder &each) { return each.folder == folder; });
        // Must be an ASSERT: the next line dereferences the iterator, which is not allowed at
        // end().
        ASSERT_NE(found, locations.read.end()) << folder;
        EXPECT_EQ(found->programs, programs) << folder;
        EXPECT_EQ(ProgramsSeeing(locations.read, folder / "a.icc"), programs) << folder;
    }
    // A profile in a subfolder is seen by the programs of the listed folder above it.
    EXPECT_EQ(ProgramsSeeing(locations.read, "/usr/share/color/icc/vendor/a.icc"),
              (Programs{"Inkscape", "Krita", "colord", "GIMP", "RawTherapee", "Scribus"}));
    // A folder outside all the listed ones gives an empty list.
    EXPECT_EQ(ProgramsSeeing(locations.read, "/home/a/Downloads/a.icc"), Programs{});
}

// The settings folders follow XDG_CONFIG_HOME.
TEST(XdgSettingsFolders, FollowXdgConfigHome)
{
    // Unlike xdg above, this lookup hands on a value as it is, without turning an empty one into
    // unset.
    const auto folders = [](const std::map<std::string, std::string> &variables) {
        return XdgSettingsFolders(
            [&](const char *name) -> std::optional<std::string> {
                const auto found = variables.find(name);
                return found != variables.end() ? std::optional(found->second) : std::nullopt;
            },
            "/home/a");
    };
    EXPECT_EQ(folders({}).config, fs::path("/home/a/.config"));
    // The trailing slash is kept and matters to the comparison: as std::filesystem paths, /cfg/
    // and /cfg are not equal.
    EXPECT_EQ(folders({{"XDG_CONFIG_HOME", "/cfg/"}}).config, fs::path("/cfg/"));
    // A relative value is ignored and the default under the home folder used.
    EXPECT_EQ(folders({{"XDG_CONFIG_HOME", "cfg"}}).config, fs::path("/home/a/.config"));
    EXPECT_EQ(folders({}).home, fs::path("/home/a"));
}

TEST(XdgProfileLocations, TheCacheFollowsXdgCacheHome)
{
    // The program's own folder is added below the variable's, and the trailing slash does not
    // double the separator.
    EXPECT_EQ(xdg({{"XDG_CACHE_HOME", "/var/cache/a/"}}).cache, fs::path("/var/cache/a/quillet"));
    EXPECT_EQ(xdg({{"XDG_CACHE_HOME", "relative"}}).cache, fs::path("/home/a/.cache/quillet"));
}

#ifdef _WIN32
// The colour directory the system names, for both installs.
TEST(ProfileLocationsHere, AreTheColourDirectory)
{
    // Only the last two parts of the path are fixed here, drivers and color; the Windows folder
    // above them can differ.
    const ProfileLocations here = ProfileLocationsHere();
    EXPECT_TRUE(here.forMe.is_absolute()) << here.forMe;
    EXPECT_EQ(here.forMe.filename(), fs::path("color"));
    EXPECT_EQ(here.forMe.parent_path().filename(), fs::path("drivers"));
    EXPECT_EQ(here.forEveryone, here.forMe);
    // With both installs going to one folder, it must be listed for reading once, not twice.
    EXPECT_EQ(FoldersOf(here.read), Folders{here.forMe});
    EXPECT_FALSE(InstallForEveryoneAsksForConsent());
}
#else
// Without HOME the user's folders still lie in the user's home, never in
// the current folder.
TEST(ProfileLocationsHere, WithoutHomeAskTheUserDatabase)
{
    // The optional tells a variable that was unset from one that was set but empty, so each can be
    // put back as it was.
    std::map<std::string, std::optional<std::string>> saved;
    // XDG_DATA_HOME has to go as well: left set, it would decide the user's folder and HOME would
    // not matter.
    for (const char *name : {"HOME", "XDG_DATA_HOME"}) {
        const char *value = std::getenv(name);
        // Copied into a string before the variable is removed, because the pointer from getenv may
        // no longer be valid afterwards.
        saved[name] = value ? std::optional<std::string>(value) : std::nullopt;
        ::unsetenv(name);
    }
    const ProfileLocations here = ProfileLocationsHere();
    // Put back before the checks, so that later tests in the same process see the environment they
    // expect. A variable that was unset stays unset.
    for (const auto &[name, value] : saved)
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
    EXPECT_TRUE(here.forMe.is_absolute()) << here.forMe;
    EXPECT_EQ(here.forMe.filename(), fs::path("icc"));
    // The second folder read is ~/.color/icc when XDG_DATA_HOME is unset. It is built from the
    // home folder directly, so it shows that the home itself was found and not only the data
    // folder.
    EXPECT_TRUE(here.read[1].folder.is_absolute()) << here.read[1].folder;
}
#endif

} // namespace
