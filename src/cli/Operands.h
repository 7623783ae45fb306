#pragma once
// The profiles the operands of --list and --verify stand for, and those of
// the folders programs read.

#include "text/JoinedNames.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace cli {

// The profiles an operand stands for: a folder's own, sorted, or itself;
// or why they cannot be listed. Each path is `folder` and a name, as
// text: a folder of thousands would otherwise hold its text in each.
struct Listing {
    std::string folder; // with its separator; empty before a file's own path
    JoinedNames names;
    std::string problem;
};
Listing listingOf(const std::filesystem::path &operand);

// The same, a folder that cannot be read named on standard error.
std::optional<std::vector<std::filesystem::path>> profilesOf(const std::filesystem::path &operand);

// The profiles of the folders programs read, each folder that could not
// be read named.
std::vector<std::filesystem::path> standardProfiles();
// The same, a folder at a time, of `folders` (FoldersOf those programs
// read) and their subfolders.
std::vector<Listing> standardListings(const std::vector<std::filesystem::path> &folders);

} // namespace cli
