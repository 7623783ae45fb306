#pragma once
// Whether a profile's embedded description still matches its file name,
// as every program reads it.

#include "text/Translatable.h"

#include "fs/FileSystem.h"
#include "profile/ProfileDescription.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct DescriptionStatus {
    bool readable = false;
    std::string description; // when readable
    bool matchesFileName = false;
    // A v2 text description, whose ASCII part holds only the 7-bit form
    // of a name beyond ASCII.
    bool sevenBitPart = false;
    // Where programs show another name than the file's and than the
    // description, and what.
    std::vector<ShownName> elsewhere;
    std::string reason; // when not readable
};

inline constexpr const char *DescriptionDiffers = TRANSLATABLE("messages", "the description differs from the file name");
inline constexpr const char *AsciiPartShows = TRANSLATABLE("messages", "programs that read only the ASCII part show: %1");
inline constexpr const char *ReadersShow = TRANSLATABLE("messages", "%1 show: %2");
inline constexpr const char *ReadersShowRecord = TRANSLATABLE("messages", "%1 show in %2: %3");
inline constexpr const char *ReadersShowNothing = TRANSLATABLE("messages", "%1 show no name: the tag cannot be read");

// Lets go of the places in `status.elsewhere` that show its description.
void KeepOnlyOtherNames(DescriptionStatus &status);

// What `shown` says, in a sentence for the user.
std::string ShownNameNote(const ShownName &shown);

DescriptionStatus ReadDescriptionStatus(const std::filesystem::path &path);
// The same for `file`, opened from `path`.
DescriptionStatus ReadDescriptionStatus(const fsys::InputFile &file, const std::filesystem::path &path);
