#include "profile/DescriptionPayload.h"

#include "text/AsciiView.h"
#include "text/StringHelpers.h"
#include "profile/ProfileErrors.h"
#include "profile/ProfileFormat.h"
#include "text/Translatable.h"

#include <algorithm>
#include <cctype>

namespace {

[[noreturn]] void malformed()
{
    throw MalformedProfileError(DamagedDescriptionText);
}

using Bytes = std::vector<std::uint8_t>;
using Head = std::span<const std::uint8_t, DescriptionHeadSize>;

// textDescriptionType (ICC.1:2001-04, 6.5.17): a 7-bit ASCII part, then
// a Unicode part and a ScriptCode part. A name beyond ASCII goes whole
// into the Unicode part, and its 7-bit view into the ASCII part, so that
// readers of either part get a valid text. The ScriptCode part stays
// empty. The payload keeps its classic 144 bytes while the whole layout
// fits; beyond that it grows so that no field is cut off.
namespace textDescription {
constexpr std::size_t AsciiCount = 8;
constexpr std::size_t AsciiText = 12;
// From the end of the ASCII text, terminator included.
namespace unicode {
constexpr std::size_t Language = 0;
constexpr std::size_t Count = 4;
constexpr std::size_t Text = 8;
} // namespace unicode
constexpr std::size_t ScriptCodeFields = 2 + 1 + 67; // code, count, Macintosh text
constexpr std::size_t ClassicSize = 144;
} // namespace textDescription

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

// UTF-16 code units, big-endian, from `at`; the payload was sized for them.
void writeUtf16(std::span<std::uint8_t> payload, std::size_t at, const std::u16string &units)
{
    for (std::size_t i = 0; i < units.size(); ++i)
        icc::WriteBE16(payload, at + 2 * i, units[i]);
}

// Lone surrogates read as U+FFFD, so the text is always valid UTF-8.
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

Bytes buildTextDescription(Head head, const std::u32string &text)
{
    using namespace textDescription;
    const std::string ascii = AsciiView(text);
    // A pure ASCII name leaves the Unicode part empty, count 0.
    const std::u16string units = IsAscii(text) ? std::u16string() : toUtf16(text) + u'\0';
    const std::size_t unicodeAt = AsciiText + ascii.size() + 1;
    const std::size_t scriptCodeAt = unicodeAt + unicode::Text + 2 * units.size();
    const std::size_t size = std::max(ClassicSize, scriptCodeAt + ScriptCodeFields);

    Bytes payload(size, 0);
    std::copy(head.begin(), head.end(), payload.begin());
    icc::WriteBE32(payload, AsciiCount, static_cast<std::uint32_t>(ascii.size() + 1));
    std::copy(ascii.begin(), ascii.end(), payload.begin() + AsciiText);
    icc::WriteBE32(payload, unicodeAt + unicode::Count, static_cast<std::uint32_t>(units.size()));
    writeUtf16(payload, unicodeAt + unicode::Text, units);
    return payload;
}

// The ASCII part up to its first zero; bytes above 127, which only
// non-conforming writers leave there, read as the characters of those codes.
std::string readAsciiPart(std::span<const std::uint8_t> payload, std::uint32_t count)
{
    std::u32string text;
    for (std::size_t i = textDescription::AsciiText; i < textDescription::AsciiText + count && payload[i] != 0; ++i)
        text += static_cast<char32_t>(payload[i]);
    return EncodeUtf8(text);
}

// The Unicode part's text, or nothing when it is empty or does not lie
// within the payload (many writers leave it out or get it wrong).
std::optional<std::string> readUnicodePart(std::span<const std::uint8_t> payload, std::size_t at)
{
    using namespace textDescription;
    if (at > payload.size() || payload.size() - at < unicode::Text)
        return std::nullopt;
    const std::uint64_t count = icc::ReadBE32(payload, at + unicode::Count);
    if (count == 0 || count > (payload.size() - at - unicode::Text) / 2)
        return std::nullopt;
    std::string text = decodeUtf16(payload, at + unicode::Text, 2 * count);
    text.resize(std::min(text.size(), text.find('\0')));
    if (text.empty())
        return std::nullopt;
    return text;
}

DescriptionText readTextDescription(std::span<const std::uint8_t> payload)
{
    using namespace textDescription;
    if (payload.size() < AsciiText)
        malformed();
    const std::uint32_t count = icc::ReadBE32(payload, AsciiCount);
    if (count > payload.size() - AsciiText)
        malformed();
    DescriptionText read;
    read.asciiPart = readAsciiPart(payload, count);
    read.unicodePart = readUnicodePart(payload, AsciiText + count);
    read.text = read.unicodePart.value_or(*read.asciiPart);
    return read;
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
    writeUtf16(payload, String, units);
    return payload;
}

DescriptionText readMultiLocalized(std::span<const std::uint8_t> payload)
{
    using namespace multiLocalized;
    if (payload.size() < FirstRecord)
        malformed();
    const std::uint64_t count = icc::ReadBE32(payload, RecordCount);
    const std::uint64_t recordSize = icc::ReadBE32(payload, multiLocalized::RecordSize);
    if (count == 0)
        return {{}, std::nullopt};
    // Little CMS reads records of 12 bytes only, and strings that lie
    // after them; anything else it calls corrupted, and shows no name.
    if (recordSize != RecordLength || count > (payload.size() - FirstRecord) / recordSize)
        malformed();
    const std::uint64_t strings = FirstRecord + count * recordSize;
    DescriptionText read;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = FirstRecord + i * recordSize;
        const std::uint32_t length = icc::ReadBE32(payload, at + record::StringLength);
        const std::uint32_t offset = icc::ReadBE32(payload, at + record::StringOffset);
        // At an odd byte Little CMS reads the text out of step: garbage.
        if (offset < strings || offset % 2 != 0 || offset > payload.size() || length > payload.size() - offset)
            malformed();
        const auto code = [&](std::size_t from) {
            std::string letters;
            for (std::size_t j = from; j < from + 2 && payload[at + j] != 0; ++j)
                letters += static_cast<char>(std::isalnum(payload[at + j]) ? payload[at + j] : '?');
            return letters;
        };
        // Shown as far as its first zero, which some writers end it with.
        std::string text = decodeUtf16(payload, offset, length);
        text.resize(std::min(text.size(), text.find('\0')));
        read.records.push_back({code(0), code(2), std::move(text)});
    }
    // The en/US record, else the first.
    const auto enUs = std::find_if(read.records.begin(), read.records.end(),
                                   [](const LocalizedText &r) { return r.language == "en" && r.country == "US"; });
    read.text = (enUs != read.records.end() ? *enUs : read.records.front()).text;
    return read;
}

struct PayloadHandler {
    icc::Signature type; // lower case
    DescriptionType kind;
    Bytes (*build)(Head head, const std::u32string &text);
    DescriptionText (*read)(std::span<const std::uint8_t> payload);
};

constexpr PayloadHandler Handlers[] = {
    {icc::MakeSignature("desc"), DescriptionType::TextDescription, buildTextDescription, readTextDescription},
    {icc::MakeSignature("mluc"), DescriptionType::MultiLocalized, buildMultiLocalized, readMultiLocalized},
};

// The handler for the payload's type, compared without regard to the case
// of its letters, or none.
const PayloadHandler *handlerFor(std::span<const std::uint8_t> payload)
{
    if (payload.size() < DescriptionHeadSize)
        throw MalformedProfileError(TRANSLATABLE("messages", "description tag too short!"));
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

DescriptionType DescriptionPayloadType(std::span<const std::uint8_t> payload)
{
    const PayloadHandler *handler = handlerFor(payload);
    return handler ? handler->kind : DescriptionType::Other;
}

std::vector<std::uint8_t> NewMultiLocalizedPayload(const std::string &description)
{
    static constexpr std::uint8_t head[DescriptionHeadSize] = {'m', 'l', 'u', 'c', 0, 0, 0, 0};
    return buildMultiLocalized(head, DecodeUtf8(CutToChars(description)));
}

DescriptionText ReadDescriptionPayload(std::span<const std::uint8_t> payload)
{
    const PayloadHandler *handler = handlerFor(payload);
    if (!handler)
        throw MalformedProfileError(UnknownDescriptionText);
    return handler->read(payload);
}

namespace {

// A text description's parts as far as they can be read, for mending.
struct TextParts {
    std::vector<std::uint8_t> ascii;   // without its terminator
    std::array<std::uint8_t, 4> language{};
    std::u16string unicode;            // without its terminator
    std::array<std::uint8_t, textDescription::ScriptCodeFields> scriptCode{};
};

TextParts textParts(std::span<const std::uint8_t> payload)
{
    using namespace textDescription;
    TextParts parts;
    if (payload.size() < AsciiText)
        return parts;
    std::uint64_t count = icc::ReadBE32(payload, AsciiCount);
    // A count that leaves out the terminator that follows it: the parts
    // after it start past that zero.
    if (count > 0 && AsciiText + count < payload.size() && payload[AsciiText + count - 1] != 0 &&
        payload[AsciiText + count] == 0)
        ++count;
    const std::size_t asciiEnd = static_cast<std::size_t>(std::min<std::uint64_t>(AsciiText + count, payload.size()));
    for (std::size_t i = AsciiText; i < asciiEnd && payload[i] != 0; ++i)
        parts.ascii.push_back(payload[i]);
    // Where the count ran past the tag, nothing after it can be found.
    const std::uint64_t unicodeAt = AsciiText + count;
    if (unicodeAt > payload.size() || payload.size() - unicodeAt < unicode::Text)
        return parts;
    std::copy_n(payload.begin() + static_cast<std::ptrdiff_t>(unicodeAt), 4, parts.language.begin());
    const std::uint64_t units = icc::ReadBE32(payload, unicodeAt + unicode::Count);
    const std::uint64_t within = std::min<std::uint64_t>(units, (payload.size() - unicodeAt - unicode::Text) / 2);
    for (std::uint64_t i = 0; i < within; ++i) {
        const char16_t unit = icc::ReadBE16(payload, unicodeAt + unicode::Text + 2 * i);
        if (unit == 0)
            break;
        parts.unicode += unit;
    }
    const std::uint64_t scriptAt = unicodeAt + unicode::Text + 2 * units;
    if (units == within && scriptAt <= payload.size() && payload.size() - scriptAt >= ScriptCodeFields)
        std::copy_n(payload.begin() + static_cast<std::ptrdiff_t>(scriptAt), ScriptCodeFields, parts.scriptCode.begin());
    return parts;
}

std::u32string decodeUtf16(const std::u16string &units)
{
    std::vector<std::uint8_t> bytes;
    for (const char16_t unit : units)
        bytes.insert(bytes.end(), {static_cast<std::uint8_t>(unit >> 8), static_cast<std::uint8_t>(unit)});
    return DecodeUtf8(decodeUtf16(bytes, 0, bytes.size()));
}

// The whole name the parts hold: the Unicode part's, else the ASCII part's
// bytes as their codes.
std::u32string wholeName(const TextParts &parts)
{
    if (!parts.unicode.empty())
        return decodeUtf16(parts.unicode);
    return std::u32string(parts.ascii.begin(), parts.ascii.end());
}

} // namespace

std::vector<std::uint8_t> MendedTextDescription(std::span<const std::uint8_t> payload)
{
    using namespace textDescription;
    TextParts parts = textParts(payload);
    if (std::any_of(parts.ascii.begin(), parts.ascii.end(), [](std::uint8_t b) { return b > 127; })) {
        const std::string sevenBit = AsciiView(wholeName(parts));
        parts.ascii.assign(sevenBit.begin(), sevenBit.end());
    }
    const std::size_t unicodeAt = AsciiText + parts.ascii.size() + 1;
    const std::size_t units = parts.unicode.empty() ? 0 : parts.unicode.size() + 1;
    const std::size_t scriptAt = unicodeAt + unicode::Text + 2 * units;
    Bytes mended(std::max(ClassicSize, scriptAt + ScriptCodeFields), 0);
    std::copy_n(payload.begin(), std::min(payload.size(), DescriptionHeadSize), mended.begin());
    icc::WriteBE32(mended, AsciiCount, static_cast<std::uint32_t>(parts.ascii.size() + 1));
    std::copy(parts.ascii.begin(), parts.ascii.end(), mended.begin() + AsciiText);
    std::copy(parts.language.begin(), parts.language.end(), mended.begin() + static_cast<std::ptrdiff_t>(unicodeAt));
    icc::WriteBE32(mended, unicodeAt + unicode::Count, static_cast<std::uint32_t>(units));
    writeUtf16(mended, unicodeAt + unicode::Text, parts.unicode);
    std::copy(parts.scriptCode.begin(), parts.scriptCode.end(), mended.begin() + static_cast<std::ptrdiff_t>(scriptAt));
    return mended;
}

std::vector<std::uint8_t> MultiLocalizedFromText(std::span<const std::uint8_t> payload)
{
    return NewMultiLocalizedPayload(EncodeUtf8(wholeName(textParts(payload))));
}

std::vector<std::uint8_t> WithMainRecord(std::span<const std::uint8_t> payload, const std::string &text)
{
    using namespace multiLocalized;
    DescriptionText read = ReadDescriptionPayload(payload);
    if (read.records.empty())
        return NewMultiLocalizedPayload(text);
    const auto main = std::find_if(read.records.begin(), read.records.end(),
                                   [](const LocalizedText &r) { return r.language == "en" && r.country == "US"; });
    (main != read.records.end() ? *main : read.records.front()).text = text;
    std::vector<std::u16string> strings;
    std::size_t size = FirstRecord + RecordLength * read.records.size();
    for (const LocalizedText &record : read.records) {
        strings.push_back(toUtf16(DecodeUtf8(record.text)));
        size += 2 * strings.back().size();
    }
    Bytes rebuilt(size, 0);
    std::copy_n(payload.begin(), DescriptionHeadSize, rebuilt.begin());
    icc::WriteBE32(rebuilt, RecordCount, static_cast<std::uint32_t>(read.records.size()));
    icc::WriteBE32(rebuilt, RecordSize, RecordLength);
    std::size_t at = FirstRecord + RecordLength * read.records.size();
    for (std::size_t i = 0; i < read.records.size(); ++i) {
        const std::size_t record = FirstRecord + RecordLength * i;
        // The codes as they were, for the codes read may have been cleaned.
        std::copy_n(payload.begin() + static_cast<std::ptrdiff_t>(record), 4, rebuilt.begin() + static_cast<std::ptrdiff_t>(record));
        icc::WriteBE32(rebuilt, record + record::StringLength, static_cast<std::uint32_t>(2 * strings[i].size()));
        icc::WriteBE32(rebuilt, record + record::StringOffset, static_cast<std::uint32_t>(at));
        writeUtf16(rebuilt, at, strings[i]);
        at += 2 * strings[i].size();
    }
    return rebuilt;
}
