#pragma once
// Whether a profile's embedded description still matches its file name.

#include "text/Translatable.h"

#include "fs/FileSystem.h"

#include <filesystem>
#include <optional>
#include <string>

struct DescriptionStatus {
    bool readable = false;
    std::string description; // when readable
    bool matchesFileName = false;
    // A v2 profile's ASCII part: what programs that read only that part
    // show, which may be less than the description.
    std::optional<std::string> asciiPart;
    std::string reason; // when not readable
};

inline constexpr const char *DescriptionDiffers = TRANSLATABLE("messages", "the description differs from the file name");
inline constexpr const char *AsciiPartShows = TRANSLATABLE("messages", "programs that read only the ASCII part show: ");

DescriptionStatus ReadDescriptionStatus(const std::filesystem::path &path);
// The same for `file`, opened from `path`.
DescriptionStatus ReadDescriptionStatus(const fsys::InputFile &file, const std::filesystem::path &path);
