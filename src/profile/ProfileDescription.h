#pragma once

#include "profile/DescriptionPayload.h"

#include <cstdint>
#include <filesystem>

// Far more than any description holds: 255 characters in the largest
// payload take under 2 KiB.
inline constexpr std::uint32_t MaxDescriptionTagSize = 64 * 1024;

// A profile's current description (see DescriptionText). Reads the
// header, the tag table and that one tag, nothing more; a tag larger than
// MaxDescriptionTagSize is damaged. Throws
// ProfileError or fsys::FileIoError with the reason when it cannot.
DescriptionText ReadProfileDescription(const std::filesystem::path &path);
