#pragma once
// Crafted profiles for tests: small, exact, and bad in exactly one way.

#include <cstdint>
#include <optional>
#include <span>
#include <ostream>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// Builds a profile: header with "acsp", the tag table, then each owned
// block on a 4-byte boundary, in the order the tags were added.
class ProfileBuilder {
public:
    ProfileBuilder &tag(const std::string &signature, Bytes data);
    // An entry with the same offset and size as entry `index` (0-based).
    ProfileBuilder &sharedTag(const std::string &signature, std::size_t index);
    // An entry pointing `skip` bytes into entry `index`'s block.
    ProfileBuilder &overlappingTag(const std::string &signature, std::size_t index, std::uint32_t skip);
    ProfileBuilder &profileId(std::uint8_t fill);
    ProfileBuilder &version(std::uint8_t major); // 2.1 unless told
    ProfileBuilder &surplus(std::size_t bytes); // junk after the declared size
    ProfileBuilder &unpadded();                 // declared size = bytes written, no final padding
    Bytes build() const;

private:
    struct PlannedTag {
        std::string signature;
        Bytes data;
        std::optional<std::size_t> sharedWith;
        std::uint32_t skip = 0;
    };
    std::vector<PlannedTag> m_tags;
    std::uint8_t m_idFill = 0;
    std::uint8_t m_major = 2;
    std::size_t m_surplus = 0;
    bool m_pad = true;
};

// v2 textDescriptionType in its standard layout, ASCII part only.
Bytes TextDescriptionPayload(const std::string &ascii, const std::string &type = "desc");
// The same with a Unicode part (its terminator added).
Bytes TextDescriptionPayload(const std::string &ascii, const std::u16string &unicode);
// multiLocalizedUnicodeType with the given (language, country, text) records.
struct MlucRecord {
    std::string language, country;
    std::u16string text;
};
Bytes MultiLocalizedPayload(const std::vector<MlucRecord> &records, const std::string &type = "mluc");
Bytes Filler(std::size_t size, std::uint8_t seed);

// A profile's table and header as read back by the tests, independent of
// the library's own reader.
struct ReadEntry {
    std::string signature;
    std::uint32_t offset, size;
};
struct ReadProfile {
    std::uint32_t declaredSize;
    std::vector<ReadEntry> entries;
    Bytes data(const Bytes &file, std::size_t i) const;
};
ReadProfile ParseForTest(const Bytes &file);

std::uint32_t BE32(const Bytes &bytes, std::size_t at);

// The description a profile carries, read by the tests' own simple reader:
// a v2 text description's Unicode part when it holds text, else its ASCII
// part (bytes as Latin-1), or the first record of a multi-localized one;
// as UTF-8.
std::string DescriptionOf(const Bytes &file);
// A small valid v2 profile whose description is `description`.
Bytes SmallProfile(const std::string &description);

// Broken and hostile profiles, each with the message it is refused with.
// Each holds a description tag, so a reader meets the fault before it.
struct HostileCase {
    const char *name;
    Bytes file;
    std::string message;
};
std::ostream &operator<<(std::ostream &out, const HostileCase &c);
std::vector<HostileCase> HostileProfiles();

// Lower-case hexadecimal, as md5sum prints digests.
std::string Hex(std::span<const std::uint8_t> bytes);
