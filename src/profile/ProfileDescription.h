#pragma once
// A profile's description as each program reads it. Little CMS (and so
// GIMP, Krita, Scribus, darktable, Inkscape), ExifTool and most programs
// read 'desc': of a v2 text description only its ASCII part. colord and
// macOS read Apple's 'dscm' where there is a readable one, else 'desc'.
// A multi-localized text shows the record of the reader's language, so
// every record counts.

#include "fs/FileSystem.h"
#include "profile/DescriptionPayload.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Far more than any description holds: 255 characters in the largest
// payload take under 2 KiB.
inline constexpr std::uint32_t MaxDescriptionTagSize = 64 * 1024;

struct DescriptionReading {
    int version = 0; // the header's major version
    DescriptionText desc;
    // Apple's 'dscm' of the multi-localized type.
    enum class Apple { None, Readable, Damaged } apple = Apple::None;
    DescriptionText appleText; // when readable
    // The name to show for the profile: the readable, non-empty 'dscm''s
    // (what colord shows), else the whole name 'desc' holds.
    std::string text;
};

// Reads the header, the tag table and the description tags, nothing
// more; a tag larger than MaxDescriptionTagSize is damaged. Throws
// ProfileError or fsys::FileIoError with the reason when 'desc' cannot
// be read.
DescriptionReading ReadProfileDescription(const std::filesystem::path &path);
// The same, of a file already open.
DescriptionReading ReadProfileDescription(const fsys::InputFile &file);

// One place programs take the name from, and what they find there.
struct ShownName {
    // Stable, for scripts: "ascii", "unicode", "desc en-US", "dscm de-DE",
    // "dscm" (damaged, or missing where colord needs one).
    std::string part;
    // Who shows it, as the user reads it (a translatable text).
    const char *readers;
    std::optional<std::string> text; // nothing: the part cannot be read, or is missing
    // A v2 ASCII part: it can hold only the 7-bit form of a name.
    bool sevenBit = false;
    bool operator==(const ShownName &) const = default;
};

// Who shows `part`, or nothing for a part no reading gives.
const char *ReadersOfPart(const std::string &part);

// Every place, in the order of the file.
std::vector<ShownName> ShownNames(const DescriptionReading &read);
// Those that do not show `name` (the 7-bit ones its AsciiView): empty
// when every program shows the name.
std::vector<ShownName> PartsNotShowing(const DescriptionReading &read, const std::string &name);
bool ShowsName(const DescriptionReading &read, const std::string &name);

// Whether the profile at `path` shows `name` everywhere already; false
// when it cannot be read.
bool ProfileInStep(const std::filesystem::path &path, const std::string &name);
bool ProfileInStep(const fsys::InputFile &file, const std::string &name);
