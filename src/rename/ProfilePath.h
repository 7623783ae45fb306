#pragma once
// Parts of a path by this platform's rules, and which files are profiles.
// The parts are text (UTF-8): a name becomes a description as it is.

#include <filesystem>
#include <string>

struct ProfilePathParts {
    std::string directory; // up to and including the last separator
    std::string name;      // the file name without its extension
    std::string extension; // from the file name's last '.', or empty
};

ProfilePathParts SplitProfilePath(const std::filesystem::path &path);

// The lower-cased extension is ".icc" or ".icm".
bool IsProfileExtension(const std::string &lowerExtension);
bool IsProfilePath(const std::filesystem::path &path);

// The characters that end a folder name in a path on this platform.
bool IsPathSeparator(char c);
