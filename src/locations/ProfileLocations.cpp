/*
 * Works out the folder list for the XDG systems from its two arguments alone, without looking at
 * the disk. The install folders are settled first; the folders to read then go through one helper
 * that drops repeats, so the order of the calls is the search order.
 */
#include "locations/ProfileLocations.h"

#include "fs/PathText.h"

#include <algorithm>

namespace {

void addOnce(std::vector<std::filesystem::path> &folders, const std::filesystem::path &folder)
{
    // A later spelling such as /usr/./share/color/icc normalises to a path already listed and is
    // dropped, which leaves the first one its rank.
    const std::filesystem::path normal = folder.lexically_normal();
    if (std::find(folders.begin(), folders.end(), normal) == folders.end())
        folders.push_back(normal);
}

} // namespace

ProfileLocations XdgProfileLocations(const EnvironmentLookup &environment, const std::filesystem::path &home)
{
    const auto absolute = [&](const char *name) -> std::optional<std::filesystem::path> {
        const std::optional<std::string> value = environment(name);
        if (!value || value->empty() || value->front() != '/')
            return std::nullopt;
        return TextToPath(*value);
    };
    ProfileLocations locations;
    locations.forMe = (absolute("XDG_DATA_HOME").value_or(home / ".local" / "share") / "icc").lexically_normal();
    locations.forEveryone = "/usr/local/share/color/icc";

    addOnce(locations.read, locations.forMe);
    addOnce(locations.read, home / ".color" / "icc");
    const std::optional<std::string> dataDirs = environment("XDG_DATA_DIRS");
    const std::string dirs = dataDirs && !dataDirs->empty() ? *dataDirs : "/usr/local/share:/usr/share";
    // For "/a:/b" the pieces run from 0 to 2 and from 3 to 5; `from` is then 6, past the length of
    // 5, and the loop ends.
    for (std::size_t from = 0; from <= dirs.size();) {
        const std::size_t to = std::min(dirs.find(':', from), dirs.size());
        const std::string dir = dirs.substr(from, to - from);
        if (!dir.empty() && dir.front() == '/')
            addOnce(locations.read, TextToPath(dir) / "color" / "icc");
        from = to + 1;
    }
    addOnce(locations.read, locations.forEveryone);
    addOnce(locations.read, "/var/lib/colord/icc");
    locations.cache = (absolute("XDG_CACHE_HOME").value_or(home / ".cache") / "quillet").lexically_normal();
    return locations;
}
