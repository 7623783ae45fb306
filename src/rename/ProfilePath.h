#pragma once
// Parts of a path by this platform's rules, and which files are profiles.

#include <string>

struct ProfilePathParts {
    std::string directory; // up to and including the last separator
    std::string name;      // the file name without its extension
    std::string extension; // from the file name's last '.', or empty
};

ProfilePathParts SplitProfilePath(const std::string &path);

// The lower-cased extension is ".icc" or ".icm".
bool IsProfileExtension(const std::string &lowerExtension);
bool IsProfilePath(const std::string &path);

// The characters that end a folder name in a path on this platform.
bool IsPathSeparator(char c);
