#pragma once
// Every failure of the profile library is a ProfileError whose what() is
// the message the user is shown. The subclasses tell the kinds apart.

#include <stdexcept>
#include <string>

class ProfileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file is not an ICC profile at all (too short, no "acsp", shorter
// than it claims to be).
inline constexpr const char *NotAProfileText = "no ICC/ICM file!";

class NotAProfileError : public ProfileError {
public:
    NotAProfileError() : ProfileError(NotAProfileText) {}
};

// The file claims to be a profile but its tag table or tag data cannot be
// trusted: refused before anything is allocated from it.
class MalformedProfileError : public ProfileError {
public:
    using ProfileError::ProfileError;
};

// The rewritten layout would not fit the 32-bit profile size field.
class ProfileTooLargeError : public ProfileError {
public:
    ProfileTooLargeError() : ProfileError("the rewritten profile would be too large!") {}
};
