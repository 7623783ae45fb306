#pragma once

#include <filesystem>
#include <string>

// Writes `description` (UTF-8) into every description tag of the profile
// at `fileName` and lays the tag data out afresh. Other tags travel through
// byte for byte. The file is replaced atomically: on any failure it stays
// as it was. Failures throw UserError (ProfileError, fsys::FileIoError).
void RewriteProfileDescription(const std::filesystem::path &fileName, const std::string &description);
