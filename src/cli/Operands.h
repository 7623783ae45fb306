#pragma once
// The profiles the operands of --list and --verify stand for, and those of
// the folders programs read.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace cli {

// The profiles an operand stands for: a folder's own, sorted, or itself;
// or why they cannot be listed. Their paths as text: a folder of
// thousands would otherwise hold each path's parts as paths of their own.
struct Listing {
    std::vector<std::string> profiles;
    std::string problem;
};
Listing listingOf(const std::filesystem::path &operand);

// The same, a folder that cannot be read named on standard error.
std::optional<std::vector<std::filesystem::path>> profilesOf(const std::filesystem::path &operand);

// The profiles of the folders programs read, each folder that could not
// be read named.
std::vector<std::filesystem::path> standardProfiles();

} // namespace cli
