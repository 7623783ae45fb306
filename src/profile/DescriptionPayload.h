#pragma once
// Reading and rebuilding the payload of a description tag, one handler
// per payload type: the v2 text description ("desc") and the v4
// multi-localized Unicode text ("mluc").

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Every description payload starts with its type and a reserved field,
// which the rebuilt payload keeps as they were.
inline constexpr std::size_t DescriptionHeadSize = 8;

enum class DescriptionType {
    TextDescription, // v2 'desc'
    MultiLocalized,  // 'mluc'
    Other,           // left untouched
};

// The payload's type, compared without regard to the case of its letters.
// A payload shorter than its head is refused with a MalformedProfileError.
DescriptionType DescriptionPayloadType(std::span<const std::uint8_t> payload);

// The payload that carries `description` (UTF-8, cut to a short text) in
// place of `payload`, or nothing when the payload's type is neither of the
// two (compared without regard to the case of its letters). A payload
// shorter than its head is refused with a MalformedProfileError.
std::optional<std::vector<std::uint8_t>> RebuildDescriptionPayload(std::span<const std::uint8_t> payload,
                                                                   const std::string &description);

// A multi-localized payload with a head of its own, for a tag that the
// profile did not have.
std::vector<std::uint8_t> NewMultiLocalizedPayload(const std::string &description);

// One record of a multi-localized text.
struct LocalizedText {
    std::string language, country; // two letters each ("en", "US"); either may be empty
    std::string text;
};

// What a description payload says, as UTF-8.
struct DescriptionText {
    // The whole name: a v2 text description's Unicode part when it holds
    // text, else its ASCII part; a multi-localized text's en/US record,
    // else its first.
    std::string text;
    // A text description's ASCII part, which is all that Little CMS and
    // most programs show of it, and its Unicode part where that holds text.
    std::optional<std::string> asciiPart;
    std::optional<std::string> unicodePart = {};
    // A multi-localized text's records, in the payload's order.
    std::vector<LocalizedText> records = {};
};

// Throws MalformedProfileError when the payload is damaged or of another
// type.
DescriptionText ReadDescriptionPayload(std::span<const std::uint8_t> payload);

// Repairs, losing nothing that can be read.
// A text description with true counts and terminators: the ASCII part up
// to its first zero within the tag (bytes beyond ASCII in their 7-bit
// form), the Unicode part as far as it lies within the tag, the
// ScriptCode part where it is whole.
std::vector<std::uint8_t> MendedTextDescription(std::span<const std::uint8_t> payload);
// The same text description's whole name as a multi-localized text.
std::vector<std::uint8_t> MultiLocalizedFromText(std::span<const std::uint8_t> payload);
// A readable multi-localized text with its en/US record (else its first)
// saying `text`, every other record as it was.
std::vector<std::uint8_t> WithMainRecord(std::span<const std::uint8_t> payload, const std::string &text);
