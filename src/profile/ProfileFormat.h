#pragma once
// The ICC profile layout (ICC.1:2022, section 7): a 128-byte header, a
// 4-byte tag count, a table of 12-byte tag entries, then the tag data.
// All numbers are big-endian.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace icc {

using Signature = std::array<std::uint8_t, 4>;

constexpr Signature MakeSignature(const char (&text)[5])
{
    return {static_cast<std::uint8_t>(text[0]), static_cast<std::uint8_t>(text[1]),
            static_cast<std::uint8_t>(text[2]), static_cast<std::uint8_t>(text[3])};
}

// Four bytes as text to show, whatever they hold.
inline std::string SignatureText(const Signature &signature)
{
    std::string text;
    for (const std::uint8_t byte : signature)
        text += byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '?';
    return text;
}

inline constexpr Signature ProfileFileSignature = MakeSignature("acsp");
inline constexpr Signature DescriptionTag = MakeSignature("desc");
// Apple's localized description, a multiLocalizedUnicodeType that colord
// and macOS show in place of 'desc'.
inline constexpr Signature AppleDescriptionTag = MakeSignature("dscm");

// Header fields by byte offset.
namespace header {
inline constexpr std::size_t ProfileSize = 0;
inline constexpr std::size_t Version = 8;         // major, minor and bug-fix nibbles, 2 zero bytes
inline constexpr std::size_t DeviceClass = 12;
inline constexpr std::size_t ColourSpace = 16;
inline constexpr std::size_t ConnectionSpace = 20;
inline constexpr std::size_t DateTime = 24;       // year, month, day, hours, minutes, seconds: 6 x 16 bits
inline constexpr std::size_t FileSignature = 36;
inline constexpr std::size_t Flags = 44;
inline constexpr std::size_t RenderingIntent = 64;
inline constexpr std::size_t Creator = 80;
inline constexpr std::size_t ProfileId = 84;
inline constexpr std::size_t ProfileIdLength = 16;
} // namespace header

inline constexpr std::size_t HeaderSize = 128;
inline constexpr std::size_t TagCountOffset = HeaderSize;
inline constexpr std::size_t TagTableOffset = TagCountOffset + 4;
inline constexpr std::size_t TagEntrySize = 12;
inline constexpr std::int32_t MaxTagCount = 1000;

// Fields of one tag table entry, by byte offset within the entry.
namespace tagEntry {
inline constexpr std::size_t Signature = 0;
inline constexpr std::size_t Offset = 4;
inline constexpr std::size_t Size = 8;
} // namespace tagEntry

// Every tag's data starts on a 4-byte boundary, and since v4.2 the
// profile's length is a multiple of 4 as well.
inline constexpr std::uint64_t AlignTo4(std::uint64_t value) { return (value + 3) & ~std::uint64_t{3}; }

inline std::uint32_t ReadBE32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
           std::uint32_t{bytes[at + 2]} << 8 | std::uint32_t{bytes[at + 3]};
}

inline std::uint16_t ReadBE16(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

inline void WriteBE32(std::span<std::uint8_t> bytes, std::size_t at, std::uint32_t value)
{
    bytes[at] = static_cast<std::uint8_t>(value >> 24);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 16);
    bytes[at + 2] = static_cast<std::uint8_t>(value >> 8);
    bytes[at + 3] = static_cast<std::uint8_t>(value);
}

inline void WriteBE16(std::span<std::uint8_t> bytes, std::size_t at, std::uint16_t value)
{
    bytes[at] = static_cast<std::uint8_t>(value >> 8);
    bytes[at + 1] = static_cast<std::uint8_t>(value);
}

inline Signature ReadSignature(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return {bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]};
}

} // namespace icc
