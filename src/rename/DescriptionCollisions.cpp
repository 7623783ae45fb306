#include "rename/DescriptionCollisions.h"

#include "text/StringHelpers.h"
#include "fs/FileSystem.h"
#include "fs/PathText.h"
#include "rename/DescriptionStatus.h"
#include "rename/ProfilePath.h"

#include <algorithm>

std::vector<std::filesystem::path> ProfilesIn(const std::vector<std::filesystem::path> &folders,
                                              std::vector<FolderProblem> *problems)
{
    std::vector<std::filesystem::path> profiles;
    // A folder that fails mid-way is named, and the others are read all
    // the same.
    const auto scan = [&](const std::filesystem::path &folder, bool deeper, const auto &self) -> void {
        const fsys::FolderListing listing = fsys::ListFolder(
            folder, [](const std::filesystem::path &name) { return IsProfilePath(name); },
            deeper ? fsys::FoldersToo::Yes : fsys::FoldersToo::No);
        for (const fsys::ListedFile &file : listing.files)
            if (file.identity)
                profiles.push_back(folder / file.name);
        for (const std::filesystem::path &name : listing.folders)
            self(folder / name, false, self);
        if (listing.error && listing.error != ENOENT && problems)
            problems->push_back({folder, fsys::ReasonText(listing.error)});
    };
    for (const std::filesystem::path &folder : folders)
        scan(folder, true, scan);
    return profiles;
}

std::string CollisionNote(const Collision &collision)
{
    return collision.other ? Translated(SameDescription) + PathToText(*collision.other) : Translated(EmptyDescription);
}
