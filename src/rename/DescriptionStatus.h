#pragma once
// Whether a profile's embedded description still matches its file name.

#include <string>

struct DescriptionStatus {
    bool readable = false;
    std::string description; // when readable
    bool matchesFileName = false;
    std::string reason; // when not readable
};

inline constexpr const char *DescriptionDiffers = "the description differs from the file name";

DescriptionStatus ReadDescriptionStatus(const std::string &path);
