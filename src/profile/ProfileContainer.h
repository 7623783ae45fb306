#pragma once

#include <string>

// Writes `description` (UTF-8) into every description tag of the profile
// at `fileName` and lays the tag data out afresh. Other tags travel through
// byte for byte. The file is replaced atomically: on any failure it stays
// as it was. Failures throw std::exception subclasses (ProfileError,
// fsys::FileIoError) whose what() is the message for the user.
void RewriteProfileDescription(const std::string &fileName, const std::string &description);
