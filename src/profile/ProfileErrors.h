#pragma once
// What the profile library refuses a file for. The subclasses tell the
// kinds apart; file-system failures come as fsys::FileIoError.

#include "text/Translatable.h"
#include "text/UserError.h"

#include <string>

class ProfileError : public UserError {
public:
    using UserError::UserError;
};

// The file is not an ICC profile at all (too short, no "acsp", shorter
// than it claims to be).
inline constexpr const char *NotAProfileText = TRANSLATABLE("messages", "no ICC/ICM file!");

class NotAProfileError : public ProfileError {
public:
    NotAProfileError() : ProfileError(NotAProfileText) {}
};

inline constexpr const char *NoDescriptionText = TRANSLATABLE("messages", "the profile has no description!");
inline constexpr const char *UnknownDescriptionText = TRANSLATABLE("messages", "the description is of an unknown type!");
inline constexpr const char *DamagedDescriptionText = TRANSLATABLE("messages", "the description tag is damaged!");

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
