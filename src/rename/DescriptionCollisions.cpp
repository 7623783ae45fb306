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
        std::vector<std::filesystem::path> subfolders;
        const int failed = fsys::VisitFolder(
            folder, [](const std::filesystem::path &name) { return IsProfilePath(name); },
            [&](fsys::ListedFile &&file) {
                if (file.identity)
                    profiles.push_back(folder / file.name);
            },
            deeper ? [&](std::filesystem::path &&name) { subfolders.push_back(std::move(name)); }
                   : std::function<void(std::filesystem::path &&)>());
        for (const std::filesystem::path &name : subfolders)
            self(folder / name, false, self);
        if (failed && failed != ENOENT && problems)
            problems->push_back({folder, fsys::ReasonText(failed)});
    };
    for (const std::filesystem::path &folder : folders)
        scan(folder, true, scan);
    return profiles;
}

std::string CollisionNote(const Collision &collision)
{
    return collision.other ? Translated(SameDescription) + PathToText(*collision.other) : Translated(EmptyDescription);
}
