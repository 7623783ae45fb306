/*
 * Walks the given folders in order, each with its direct subfolders, gathering the paths that
 * count as profiles, and words the note for a profile whose description is empty or shared.
 * Folders that fail are reported beside the result.
 */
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
    // The error-code forms throughout: a folder that fails mid-way is
    // named, and the others are read all the same.
    const auto scan = [&](const std::filesystem::path &folder, bool deeper, const auto &self) -> void {
        std::error_code error;
        std::filesystem::directory_iterator entries(folder, error);
        for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
            // Kept apart from error: an entry whose kind cannot be told is skipped without ending
            // the walk.
            std::error_code ignored;
            if (entries->is_directory(ignored)) {
                // True only for the folders given, so the walk stops one level down.
                if (deeper)
                    self(entries->path(), false, self);
            } else if (entries->is_regular_file(ignored) && IsProfilePath(entries->path())) {
                profiles.push_back(entries->path());
            }
        }
        // Profiles found before the failure stay in the result.
        if (error && error != std::errc::no_such_file_or_directory && problems)
            problems->push_back({folder, fsys::ReasonText(error.value())});
    };
    for (const std::filesystem::path &folder : folders)
        scan(folder, true, scan);
    return profiles;
}

std::string CollisionNote(const Collision &collision)
{
    return collision.other ? Translated(SameDescription) + PathToText(*collision.other) : Translated(EmptyDescription);
}
