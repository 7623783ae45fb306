#pragma once

#include "fs/FileSystem.h"
#include "profile/DescriptionPayload.h"

#include <cstdint>
#include <filesystem>

// Far more than any description holds: 255 characters in the largest
// payload take under 2 KiB.
inline constexpr std::uint32_t MaxDescriptionTagSize = 64 * 1024;

// A profile's current description as colord and macOS show it: its
// 'dscm' when that is a readable, non-empty multi-localized text, else its
// 'desc' (see DescriptionText); the other tag goes to `otherTags`. Reads
// the header, the tag table and those tags, nothing more; a tag larger
// than MaxDescriptionTagSize is damaged. Throws
// ProfileError or fsys::FileIoError with the reason when it cannot.
DescriptionText ReadProfileDescription(const std::filesystem::path &path);
// The same, of a file already open.
DescriptionText ReadProfileDescription(const fsys::InputFile &file);
