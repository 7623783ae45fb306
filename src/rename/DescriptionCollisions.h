#pragma once
// Profiles that colour-managed programs would confuse: programs list
// profiles by description, so two with the same one look alike in their
// menus (and some keep only the first), and one without any vanishes.

#include "text/Translatable.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// A folder that could not be read, and why.
struct FolderProblem {
    std::filesystem::path folder;
    std::string reason;
};

// The profiles in `folders` and in their subfolders, one level deep. A
// folder that cannot be read (other than one that does not exist) goes
// to `problems`; the rest are read all the same.
std::vector<std::filesystem::path> ProfilesIn(const std::vector<std::filesystem::path> &folders,
                                              std::vector<FolderProblem> *problems = nullptr);

// The same, a folder at a time, each profile by its name as text: thousands
// of whole paths would hold each folder's text again.
struct FolderProfiles {
    std::filesystem::path folder;
    std::vector<std::string> names;
};
std::vector<FolderProfiles> ProfileFoldersIn(const std::vector<std::filesystem::path> &folders,
                                             std::vector<FolderProblem> *problems = nullptr);

// Why programs would confuse a profile: it has no description, or
// another profile has the same.
struct Collision {
    std::optional<std::filesystem::path> other; // none: the description is empty
};

inline constexpr const char *EmptyDescription = TRANSLATABLE("messages", "the description is empty");
inline constexpr const char *SameDescription = TRANSLATABLE("messages", "another profile has the same description: ");

// The note for the user: EmptyDescription, or SameDescription and the path.
std::string CollisionNote(const Collision &collision);
