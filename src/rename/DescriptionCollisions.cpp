/*
 * Lists the profiles in the given folders and their direct subfolders, and words the note about a
 * collision. One recursive scan groups the names by folder, and the flat list of paths is joined
 * from those groups, so both keep the same order: a folder's own profiles come before those of its
 * subfolders.
 */
#include "rename/DescriptionCollisions.h"

#include "text/StringHelpers.h"
#include "fs/FileSystem.h"
#include "fs/PathText.h"
#include "rename/DescriptionStatus.h"
#include "rename/ProfilePath.h"

#include <algorithm>

std::vector<FolderProfiles> ProfileFoldersIn(const std::vector<std::filesystem::path> &folders,
                                             std::vector<FolderProblem> *problems)
{
    std::vector<FolderProfiles> found;
    // A folder that fails mid-way is named, and the others are read all
    // the same.
    const auto scan = [&](const std::filesystem::path &folder, bool deeper, const auto &self) -> void {
        std::vector<std::filesystem::path> subfolders;
        FolderProfiles own{folder, {}};
        // The second level passes an empty callback, so no subfolders are gathered there and the
        // recursion ends.
        const int failed = fsys::VisitFolder(
            folder, [](const std::filesystem::path &name) { return IsProfilePath(name); },
            [&](fsys::ListedFile &&file) {
                // A listed file without an identity is left out and adds nothing to `problems`.
                if (file.identity)
                    own.names.push_back(PathToText(file.name));
            },
            deeper ? [&](std::filesystem::path &&name) { subfolders.push_back(std::move(name)); }
                   : std::function<void(std::filesystem::path &&)>());
        if (!own.names.empty())
            found.push_back(std::move(own));
        for (const std::filesystem::path &name : subfolders)
            self(folder / name, false, self);
        // What was gathered before the failure is already in `found`, so a folder can appear in
        // both results.
        if (failed && failed != ENOENT && problems)
            problems->push_back({folder, fsys::ReasonText(failed)});
    };
    for (const std::filesystem::path &folder : folders)
        scan(folder, true, scan);
    return found;
}

std::vector<std::filesystem::path> ProfilesIn(const std::vector<std::filesystem::path> &folders,
                                              std::vector<FolderProblem> *problems)
{
    std::vector<std::filesystem::path> profiles;
    for (const FolderProfiles &folder : ProfileFoldersIn(folders, problems))
        for (const std::string &name : folder.names)
            profiles.push_back(folder.folder / TextToPath(name));
    return profiles;
}

std::string CollisionNote(const Collision &collision)
{
    // SameDescription ends in a colon and a space, which its translations must keep, as the path
    // follows directly.
    return collision.other ? Translated(SameDescription) + PathToText(*collision.other) : Translated(EmptyDescription);
}
