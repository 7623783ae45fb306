#pragma once

#include <string>

// A profile's current description as UTF-8: the ASCII part of a v2 text
// description (bytes above 127 read as the characters of those codes), or
// the en/US record of a v4 multi-localized one, else its first record.
// Reads the header, the tag table and that one tag, nothing more. Throws
// ProfileError or fsys::FileIoError with the reason when it cannot.
std::string ReadProfileDescription(const std::string &path);
