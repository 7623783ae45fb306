#include "profile/DescriptionPayload.h"

#include "Dstrmath/Dstrmath.h"
#include "profile/ProfileErrors.h"
#include "profile/ProfileFormat.h"

#include <algorithm>

namespace {

[[noreturn]] void malformed()
{
    throw MalformedProfileError("the description tag is damaged!");
}

using Bytes = std::vector<std::uint8_t>;
using Head = std::span<const std::uint8_t, DescriptionHeadSize>;

// textDescriptionType (ICC.1:2001-04, 6.5.17): ASCII count and text, then
// the Unicode and ScriptCode parts, left empty. The payload keeps its
// classic 144 bytes while the whole layout fits; beyond that it grows so
// that no field is cut off.
namespace textDescription {
constexpr std::size_t AsciiCount = 8;
constexpr std::size_t AsciiText = 12;
constexpr std::size_t TrailingFields = 4 + 4 + 2 + 1 + 67; // Unicode code and count, ScriptCode code and count, Macintosh text
constexpr std::size_t ClassicSize = 144;
} // namespace textDescription

Bytes buildTextDescription(Head head, const std::u32string &text)
{
    using namespace textDescription;
    const std::size_t size = std::max(ClassicSize, AsciiText + text.size() + 1 + TrailingFields);
    Bytes payload(size, 0);
    std::copy(head.begin(), head.end(), payload.begin());
    icc::WriteBE32(payload, AsciiCount, static_cast<std::uint32_t>(text.size() + 1));
    for (std::size_t i = 0; i < text.size(); ++i)
        payload[AsciiText + i] = text[i] < 256 ? static_cast<std::uint8_t>(text[i]) : '?';
    return payload;
}

std::string readTextDescription(std::span<const std::uint8_t> payload)
{
    using namespace textDescription;
    if (payload.size() < AsciiText)
        malformed();
    const std::uint32_t count = icc::ReadBE32(payload, AsciiCount);
    if (count > payload.size() - AsciiText)
        malformed();
    std::u32string text;
    for (std::size_t i = AsciiText; i < AsciiText + count && payload[i] != 0; ++i)
        text += static_cast<char32_t>(payload[i]);
    return EncodeUtf8(text);
}

// multiLocalizedUnicodeType (ICC.1:2022, 10.15): a single en/US record.
namespace multiLocalized {
constexpr std::size_t RecordCount = 8;
constexpr std::size_t RecordSize = 12;
constexpr std::size_t FirstRecord = 16;
constexpr std::size_t RecordLength = 12;
constexpr std::size_t Language = 16;
constexpr std::size_t Country = 18;
constexpr std::size_t StringLength = 20;
constexpr std::size_t StringOffset = 24;
constexpr std::size_t String = 28;
constexpr std::size_t ClassicSize = 288;
// Fields of each record, from the record's start: language and country
// codes (2 bytes each), then these.
namespace record {
constexpr std::size_t StringLength = 4;
constexpr std::size_t StringOffset = 8;
} // namespace record
} // namespace multiLocalized

std::u16string toUtf16(const std::u32string &text)
{
    std::u16string units;
    units.reserve(text.size());
    for (const char32_t c : text) {
        if (c < 0x10000) {
            units += static_cast<char16_t>(c);
        } else {
            const char32_t v = c - 0x10000;
            units += static_cast<char16_t>(0xD800 + (v >> 10));
            units += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        }
    }
    return units;
}

Bytes buildMultiLocalized(Head head, const std::u32string &text)
{
    using namespace multiLocalized;
    const std::u16string units = toUtf16(text);
    const std::size_t size = std::max(ClassicSize, String + 2 * units.size());
    Bytes payload(size, 0);
    std::copy(head.begin(), head.end(), payload.begin());
    icc::WriteBE32(payload, RecordCount, 1);
    icc::WriteBE32(payload, RecordSize, RecordLength);
    payload[Language] = 'e', payload[Language + 1] = 'n';
    payload[Country] = 'U', payload[Country + 1] = 'S';
    icc::WriteBE32(payload, StringLength, static_cast<std::uint32_t>(2 * units.size()));
    icc::WriteBE32(payload, StringOffset, String);
    for (std::size_t i = 0; i < units.size(); ++i)
        icc::WriteBE16(payload, String + 2 * i, units[i]);
    return payload;
}

std::string decodeUtf16(std::span<const std::uint8_t> payload, std::size_t offset, std::size_t length)
{
    std::u32string text;
    for (std::size_t i = 0; i + 1 < length; i += 2) {
        char32_t unit = icc::ReadBE16(payload, offset + i);
        if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < length) {
            const char32_t low = icc::ReadBE16(payload, offset + i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        text += unit >= 0xD800 && unit < 0xE000 ? U'\uFFFD' : unit;
    }
    return EncodeUtf8(text);
}

std::string readMultiLocalized(std::span<const std::uint8_t> payload)
{
    using namespace multiLocalized;
    if (payload.size() < FirstRecord)
        malformed();
    const std::uint64_t count = icc::ReadBE32(payload, RecordCount);
    const std::uint64_t recordSize = icc::ReadBE32(payload, multiLocalized::RecordSize);
    if (count == 0)
        return {};
    if (recordSize < RecordLength || count * recordSize > payload.size() - FirstRecord)
        malformed();
    // The en/US record, else the first.
    std::size_t at = FirstRecord;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t candidate = FirstRecord + i * recordSize;
        const auto locale = payload.subspan(candidate, 4);
        if (std::equal(locale.begin(), locale.end(), "enUS")) {
            at = candidate;
            break;
        }
    }
    const std::uint32_t length = icc::ReadBE32(payload, at + record::StringLength);
    const std::uint32_t offset = icc::ReadBE32(payload, at + record::StringOffset);
    if (offset > payload.size() || length > payload.size() - offset)
        malformed();
    return decodeUtf16(payload, offset, length);
}

struct PayloadHandler {
    icc::Signature type; // lower case
    Bytes (*build)(Head head, const std::u32string &text);
    std::string (*read)(std::span<const std::uint8_t> payload);
};

constexpr PayloadHandler Handlers[] = {
    {icc::MakeSignature("desc"), buildTextDescription, readTextDescription},
    {icc::MakeSignature("mluc"), buildMultiLocalized, readMultiLocalized},
};

// The handler for the payload's type, compared without regard to the case
// of its letters, or none.
const PayloadHandler *handlerFor(std::span<const std::uint8_t> payload)
{
    if (payload.size() < DescriptionHeadSize)
        throw MalformedProfileError("description tag too short!");
    icc::Signature type = icc::ReadSignature(payload, 0);
    for (auto &byte : type)
        byte = static_cast<std::uint8_t>(LowerChar(byte));
    for (const PayloadHandler &handler : Handlers)
        if (handler.type == type)
            return &handler;
    return nullptr;
}

} // namespace

std::optional<std::vector<std::uint8_t>> RebuildDescriptionPayload(std::span<const std::uint8_t> payload,
                                                                   const std::string &description)
{
    const PayloadHandler *handler = handlerFor(payload);
    if (!handler)
        return std::nullopt;
    return handler->build(payload.first<DescriptionHeadSize>(), DecodeUtf8(CutToChars(description)));
}

std::string ReadDescriptionPayload(std::span<const std::uint8_t> payload)
{
    const PayloadHandler *handler = handlerFor(payload);
    if (!handler)
        throw MalformedProfileError("the description is of an unknown type!");
    return handler->read(payload);
}
