#pragma once
// Profiles that colour-managed programs would confuse: programs list
// profiles by description, so two with the same one look alike in their
// menus (and some keep only the first), and one without any vanishes.

#include "text/Translatable.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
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

// Why programs would confuse a profile: it has no description, or
// another profile has the same.
struct Collision {
    std::optional<std::filesystem::path> other; // none: the description is empty
};

inline constexpr const char *EmptyDescription = TRANSLATABLE("messages", "the description is empty");
inline constexpr const char *SameDescription = TRANSLATABLE("messages", "another profile has the same description: ");

// The note for the user: EmptyDescription, or SameDescription and the path.
std::string CollisionNote(const Collision &collision);

class DescriptionIndex {
public:
    // Reads the descriptions of `profiles`; those that cannot be read are
    // left out. Ends early, between two profiles, once `stopped` says so.
    void addProfiles(const std::vector<std::filesystem::path> &profiles, const std::function<bool()> &stopped = {});
    void add(const std::filesystem::path &profile, const std::string &description);
    // Why `profile` with `description` would be confused: it is empty, or
    // another profile here has the same (compared after trimming spaces);
    // nothing when it stands out.
    std::optional<Collision> collision(const std::filesystem::path &profile, const std::string &description) const;

private:
    // Keyed containers: linear in the number of profiles, however many
    // share one description.
    std::unordered_map<std::string, std::vector<std::filesystem::path>> m_byDescription;
    std::unordered_set<std::string> m_known; // "description\0path"
};
