#pragma once
// What a profile is, from its header and tag table, read with the same
// checks as the description: for the --info command, the properties
// dialog and the list's extra columns.

#include "fs/FileSystem.h"
#include "profile/ProfileFormat.h"
#include "text/Translatable.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct TagFacts {
    std::string signature;
    std::string type; // the first four bytes of its data, "" when it has fewer
    std::uint32_t size = 0;
};

// The facts' words are those --info prints; the window shows them through
// Translated(text, FactsContext), which leaves the rest (numbers,
// signatures) as they are.
inline constexpr const char *FactsContext = "facts";
// What a field that a writer left zero reads as.
inline constexpr const char *NoneText = TRANSLATABLE("facts", "none");
inline constexpr const char *ValidText = TRANSLATABLE("facts", "valid");
inline constexpr const char *WrongText = TRANSLATABLE("facts", "wrong");

// The header's own fields, as people read them.
struct HeaderFacts {
    std::string version;         // "2.1.0", "4.3.0"
    std::string deviceClass;     // "mntr (display)", "link", or the signature
    std::string colourSpace;     // "RGB", "CMYK", "GRAY", "Lab"...
    std::string connectionSpace; // "XYZ", "Lab"
    std::string created;         // ISO 8601, "2023-03-02T10:45:31", or "none"
    std::string creator;         // the signature, "lcms", "argl", or "none"
};

struct ProfileFacts {
    HeaderFacts header;
    std::uint64_t fileSize = 0;
    std::uint32_t declaredSize = 0; // the header's own profile size
    std::optional<std::string> description; // nothing when it cannot be read
    std::optional<std::string> copyright;   // from 'cprt', whatever its type
    std::string profileId;                  // "none", "valid" or "wrong"
    std::vector<TagFacts> tags;
};

// The facts as people read them, in this order: description, version,
// class, colour space, connection space, created, creator, size,
// copyright, profile ID, tags ("sig type size", separated by ", ").
std::vector<std::pair<std::string, std::string>> FactLines(const ProfileFacts &facts);

// The header alone: cheap enough for a column. Throws UserError.
HeaderFacts ReadHeaderFacts(const std::filesystem::path &path);
HeaderFacts ReadHeaderFacts(const fsys::InputFile &file);

// Everything, the profile ID checked by the MD5 of the whole file.
// Throws UserError when the header or the tag table cannot be read.
ProfileFacts ReadProfileFacts(const std::filesystem::path &path);
ProfileFacts ReadProfileFacts(const fsys::InputFile &file);
