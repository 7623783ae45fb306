#pragma once

#include "profile/DescriptionPayload.h"

#include <filesystem>

// A profile's current description (see DescriptionText). Reads the
// header, the tag table and that one tag, nothing more. Throws
// ProfileError or fsys::FileIoError with the reason when it cannot.
DescriptionText ReadProfileDescription(const std::filesystem::path &path);
