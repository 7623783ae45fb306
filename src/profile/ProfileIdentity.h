#pragma once

#include <filesystem>
#include <string>

// What colour services key a profile by (colord's "icc-" ids, its device
// assignments): the profile ID of the header when there is one, else the
// MD5 of the whole file; lower-case hexadecimal. A rewrite changes it.
// Throws UserError when the file cannot be read.
std::string ProfileChecksum(const std::filesystem::path &path);
