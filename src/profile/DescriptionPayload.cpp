#include "profile/DescriptionPayload.h"

#include "Dstrmath/Dstrmath.h"
#include "profile/ProfileErrors.h"
#include "profile/ProfileFormat.h"

#include <algorithm>

namespace {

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

// multiLocalizedUnicodeType (ICC.1:2022, 10.15): a single en/US record.
namespace multiLocalized {
constexpr std::size_t RecordCount = 8;
constexpr std::size_t RecordSize = 12;
constexpr std::size_t Language = 16;
constexpr std::size_t Country = 18;
constexpr std::size_t StringLength = 20;
constexpr std::size_t StringOffset = 24;
constexpr std::size_t String = 28;
constexpr std::size_t ClassicSize = 288;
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
    icc::WriteBE32(payload, RecordSize, 12);
    payload[Language] = 'e', payload[Language + 1] = 'n';
    payload[Country] = 'U', payload[Country + 1] = 'S';
    icc::WriteBE32(payload, StringLength, static_cast<std::uint32_t>(2 * units.size()));
    icc::WriteBE32(payload, StringOffset, String);
    for (std::size_t i = 0; i < units.size(); ++i)
        icc::WriteBE16(payload, String + 2 * i, units[i]);
    return payload;
}

struct PayloadHandler {
    icc::Signature type; // lower case
    Bytes (*build)(Head head, const std::u32string &text);
};

constexpr PayloadHandler Handlers[] = {
    {icc::MakeSignature("desc"), buildTextDescription},
    {icc::MakeSignature("mluc"), buildMultiLocalized},
};

} // namespace

std::optional<std::vector<std::uint8_t>> RebuildDescriptionPayload(std::span<const std::uint8_t> payload,
                                                                   const std::string &description)
{
    if (payload.size() < DescriptionHeadSize)
        throw MalformedProfileError("description tag too short!");
    icc::Signature type = icc::ReadSignature(payload, 0);
    for (auto &byte : type)
        byte = static_cast<std::uint8_t>(LowerChar(byte));
    for (const PayloadHandler &handler : Handlers) {
        if (handler.type == type)
            return handler.build(payload.first<DescriptionHeadSize>(), DecodeUtf8(CutToChars(description)));
    }
    return std::nullopt;
}
