/*
 * Lowers, trims, decodes, encodes and cuts UTF-8 text without failing on malformed bytes.
 * Lowering, decoding and cutting share one walk, which checks each sequence and hands the
 * character to a callback with its byte length. Length 0 marks a stray byte, and each callback
 * decides what becomes of it. Nothing is kept between calls.
 */
#include "Dstrmath/Dstrmath.h"

namespace {

// Length of the valid UTF-8 sequence starting at text[pos], or 0 when the
// byte there does not start one (overlong forms and surrogates included).
std::size_t validSequenceLength(const std::string &text, std::size_t pos, char32_t &out)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        out = lead;
        return 1;
    }
    std::size_t length;
    char32_t value;
    char32_t minimum;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    // Subtracting from the size cannot wrap, since `pos` is inside the text; a sequence cut off by
    // the end is refused before its missing bytes are read.
    if (length > text.size() - pos)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(pos + i);
        if ((next & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        value = (value << 6) | (next & 0x3F);
    }
    // `minimum` catches overlong forms: C0 80 decodes to 0, below 0x80, so it is refused.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    out = value;
    return length;
}

void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Calls onCharacter(c, length) for each character of a UTF-8 text; a byte
// that starts no valid sequence comes as its own code with length 0.
template <class OnCharacter>
void forEachCharacter(const std::string &text, OnCharacter onCharacter)
{
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t c;
        const std::size_t length = validSequenceLength(text, pos, c);
        // `c` has not been set when the length is 0, so the raw byte fills it; the walk then moves
        // on by one byte.
        if (length == 0)
            c = static_cast<unsigned char>(text[pos]);
        onCharacter(c, length);
        pos += length == 0 ? 1 : length;
    }
}

} // namespace

char32_t LowerChar(char32_t c)
{
    if (c >= U'A' && c <= U'Z')
        return c + (U'a' - U'A');
    switch (c) {
    case 196: return 228; // Ä
    case 214: return 246; // Ö
    case 220: return 252; // Ü
    default: return c;
    }
}

std::string LowerStr(const std::string &text)
{
    std::string out;
    out.reserve(text.size());
    forEachCharacter(text, [&](char32_t c, std::size_t length) {
        // A stray byte goes back as it was; encoding it would turn FF into the two bytes C3 BF.
        if (length == 0)
            out += static_cast<char>(c);
        else
            appendUtf8(out, LowerChar(c));
    });
    return out;
}

std::string TrimSpaces(const std::string &text)
{
    const std::size_t last = text.find_last_not_of(' ');
    // Empty or all-space text ends here, so the search for the first character below must succeed.
    if (last == std::string::npos)
        return {};
    const std::size_t first = text.find_first_not_of(' ');
    return text.substr(first, last - first + 1);
}

std::u32string DecodeUtf8(const std::string &text)
{
    std::u32string out;
    out.reserve(text.size());
    forEachCharacter(text, [&](char32_t c, std::size_t) { out += c; });
    return out;
}

std::string EncodeUtf8(const std::u32string &text)
{
    std::string out;
    out.reserve(text.size());
    for (const char32_t c : text)
        appendUtf8(out, c);
    return out;
}

std::string CutToChars(const std::string &text, std::size_t maxChars)
{
    std::size_t end = 0;
    std::size_t count = 0;
    forEachCharacter(text, [&](char32_t, std::size_t length) {
        // Counts characters but adds up bytes: for "Äb" and a limit of 1, `end` stops at 2, and
        // the rest of the walk leaves it there.
        if (count++ < maxChars)
            end += length == 0 ? 1 : length;
    });
    return text.substr(0, end);
}
