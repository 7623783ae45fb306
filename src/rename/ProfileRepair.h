#pragma once
// Repairing what can be repaired without loss: the layout (alignment,
// padding, the declared size), a wrong profile ID, a description's counts
// and terminators, an empty description (it gets the file's name).
// Always to a new file beside the original, unless in place.

#include "fs/FileSystem.h"
#include "profile/ProfileVerify.h"

#include <filesystem>
#include <string>
#include <vector>

enum class RepairWhere { NewFile, InPlace };

struct RepairResult {
    bool repaired = false;           // something was written
    std::filesystem::path path;      // the repaired file
    std::vector<std::string> fixed;  // the codes of the findings mended
    std::vector<Finding> left;       // what is still wrong
    std::string refusal;             // why nothing could be done, when it could not
};

// "NAME (repaired).EXT" beside `profile`.
std::filesystem::path RepairedPath(const std::filesystem::path &profile);

RepairResult RepairProfile(const std::filesystem::path &profile, RepairWhere where);

// The findings of the profile at `path`; throws UserError when it cannot
// be read at all.
std::vector<Finding> VerifyProfileFile(const std::filesystem::path &path);
// The same of a file open already.
std::vector<Finding> VerifyProfileFile(const fsys::InputFile &file);
