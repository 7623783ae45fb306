#pragma once
// Repairing what can be repaired without loss: the layout (alignment,
// padding, the declared size), a wrong profile ID, a description's counts
// and terminators, an empty description (it gets the file's name), a v4
// description of the old type, and Apple's description where it or
// 'desc' disagrees with the file's name. Every record of every language
// is kept. To a new file beside the original, unless in place.

#include "fs/FileSystem.h"
#include "profile/ProfileVerify.h"
#include "text/Translatable.h"

#include <filesystem>
#include <string>
#include <vector>

enum class RepairWhere { NewFile, InPlace };

struct RepairResult {
    bool repaired = false;          // something was written
    std::filesystem::path path;     // the repaired file
    std::vector<Finding> fixed;     // the findings mended
    std::vector<Finding> left;      // what is still wrong
    std::vector<std::string> notes; // what was not done, and why, for the user
    std::string refusal;            // why nothing could be done, when it could not
};

inline constexpr const char *NeitherIsTheName =
    TRANSLATABLE("messages", "neither 'desc' nor Apple's 'dscm' is the file's name, so neither was changed: "
                             "rename the profile to the name it should have");

// "NAME (repaired).EXT" beside `profile`.
std::filesystem::path RepairedPath(const std::filesystem::path &profile);

// In a `batch`, the folders are synced once, at its end.
RepairResult RepairProfile(const std::filesystem::path &profile, RepairWhere where, fsys::FolderSyncs *batch = nullptr);

// The findings of the profile at `path`; throws UserError when it cannot
// be read at all.
std::vector<Finding> VerifyProfileFile(const std::filesystem::path &path);
// The same of a file open already.
std::vector<Finding> VerifyProfileFile(const fsys::InputFile &file);
