/*
 * Builds the list of folders where programs look for profiles under the XDG rules, and answers
 * questions about such a list. XdgProfileLocations works from the environment lookup and home
 * folder it is given and passes each folder to addOnce, which keeps one entry per folder and
 * gathers the programs in it. The order of those calls is therefore the order of the list.
 * FoldersOf and ProgramsSeeing then only read it, and nothing here looks at the disk.
 */
#include "locations/ProfileLocations.h"

#include "fs/PathText.h"

#include <algorithm>

namespace {

// A folder in its place, or the programs added to it where it is listed
// already (under another variable's name, say).
void addOnce(std::vector<ReadFolder> &read, const std::filesystem::path &folder,
             std::initializer_list<const char *> programs)
{
    // Normalised so that "/a/./b" and "/a/b" are one entry. This works on the text alone: links
    // are not followed.
    const std::filesystem::path normal = folder.lexically_normal();
    auto known = std::find_if(read.begin(), read.end(), [&](const ReadFolder &each) { return each.folder == normal; });
    if (known == read.end())
        known = read.insert(read.end(), {normal, {}});
    for (const char *program : programs)
        if (std::find(known->programs.begin(), known->programs.end(), program) == known->programs.end())
            known->programs.push_back(program);
}

std::optional<std::filesystem::path> absoluteVariable(const EnvironmentLookup &environment, const char *name)
{
    const std::optional<std::string> value = environment(name);
    // A relative value counts as unset, so callers fall back to their default under the home
    // folder.
    if (!value || value->empty() || value->front() != '/')
        return std::nullopt;
    return TextToPath(*value);
}

} // namespace

std::vector<std::filesystem::path> FoldersOf(const std::vector<ReadFolder> &read)
{
    std::vector<std::filesystem::path> folders;
    for (const ReadFolder &each : read)
        folders.push_back(each.folder);
    return folders;
}

std::vector<std::string> ProgramsSeeing(const std::vector<ReadFolder> &read, const std::filesystem::path &path)
{
    // For /usr/share/color/icc/sub/x.icc the folder is .../icc/sub and its parent .../icc, so the
    // readers of .../icc are named. One level deeper neither would match.
    const std::filesystem::path folder = path.lexically_normal().parent_path();
    std::vector<std::string> programs;
    for (const ReadFolder &each : read) {
        if (each.folder != folder && each.folder != folder.parent_path())
            continue;
        for (const std::string &program : each.programs)
            if (std::find(programs.begin(), programs.end(), program) == programs.end())
                programs.push_back(program);
    }
    return programs;
}

// Who reads what, from their sources: colord's user and machine stores,
// Scribus' fixed list (under the home folder, whatever XDG says),
// Inkscape's and Krita's XDG data folders, darktable's and RawTherapee's
// configuration folders, and GIMP's profile chooser.
ProfileLocations XdgProfileLocations(const EnvironmentLookup &environment, const std::filesystem::path &home)
{
    const std::filesystem::path dataHome = absoluteVariable(environment, "XDG_DATA_HOME").value_or(home / ".local" / "share");
    const std::filesystem::path config = absoluteVariable(environment, "XDG_CONFIG_HOME").value_or(home / ".config");
    ProfileLocations locations;
    // Normalised in the same way as addOnce does it, so that this path equals its entry in the
    // list exactly.
    locations.forMe = (dataHome / "icc").lexically_normal();
    locations.forEveryone = "/usr/local/share/color/icc";

    std::vector<ReadFolder> &read = locations.read;
    addOnce(read, locations.forMe, {"colord"});
    addOnce(read, home / ".color" / "icc", {"colord", "Inkscape", "Scribus"});
    // With XDG_DATA_HOME unset this is the same folder as `forMe`, and Scribus joins colord in
    // that entry; with it set elsewhere the folder gets an entry of its own.
    addOnce(read, home / ".local" / "share" / "icc", {"Scribus"});
    addOnce(read, dataHome / "color" / "icc", {"Inkscape", "Krita"});
    addOnce(read, home / ".local" / "share" / "color" / "icc", {"Scribus"});
    addOnce(read, home / "color" / "icc", {"Scribus"});
    addOnce(read, config / "darktable" / "color" / "in", {"darktable"});
    addOnce(read, config / "darktable" / "color" / "out", {"darktable"});
    addOnce(read, config / "RawTherapee" / "iccprofiles" / "output", {"RawTherapee"});
    addOnce(read, config / "Cyan" / "icc", {"Cyan"});
    const std::optional<std::string> dataDirs = environment("XDG_DATA_DIRS");
    const std::string dirs = dataDirs && !dataDirs->empty() ? *dataDirs : "/usr/local/share:/usr/share";
    // "/a:/b" gives "/a" from 0 to 2 and "/b" from 3 to 5, then 6 ends the loop. The last piece
    // has no colon, so find returns npos and min cuts it to the end. Empty pieces, as from a
    // doubled or trailing colon, are skipped.
    for (std::size_t from = 0; from <= dirs.size();) {
        const std::size_t to = std::min(dirs.find(':', from), dirs.size());
        const std::string dir = dirs.substr(from, to - from);
        if (!dir.empty() && dir.front() == '/')
            addOnce(read, TextToPath(dir) / "color" / "icc", {"Inkscape", "Krita"});
        from = to + 1;
    }
    // With the default data folders this is listed already, so it keeps its earlier place and only
    // gains programs. Where XDG_DATA_DIRS leaves it out, this line is what puts the folder for all
    // users in the list.
    addOnce(read, locations.forEveryone, {"colord", "Scribus"});
    addOnce(read, "/usr/share/color/icc", {"colord", "GIMP", "RawTherapee", "Scribus"});
    addOnce(read, "/var/lib/colord/icc", {"colord"});
    addOnce(read, "/var/lib/color/icc", {"colord", "Scribus"});
    locations.cache = (absoluteVariable(environment, "XDG_CACHE_HOME").value_or(home / ".cache") / "quillet").lexically_normal();
    return locations;
}

SettingsFolders XdgSettingsFolders(const EnvironmentLookup &environment, const std::filesystem::path &home)
{
    const std::filesystem::path config =
        absoluteVariable(environment, "XDG_CONFIG_HOME").value_or(home / ".config").lexically_normal();
    // Both settings folders are the same here, as XDG has no separate local one.
    return {home, config, config};
}
