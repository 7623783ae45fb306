/*
 * Validates, decodes, rebuilds and escapes UTF-8 text. One decoder checks a sequence at a
 * position, and a walker built on it hands characters to a callback, which is how lower-casing,
 * decoding and cutting work. A byte that fits no valid sequence arrives with length 0 and its own
 * code, so a caller can copy it raw or count it as one character. Control characters are looked
 * for among decoded characters, except when escaping, which goes over the bytes themselves.
 */
#include "text/StringHelpers.h"

#include <algorithm>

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
    // The smallest code that needs this many bytes: C0 80 would decode to 0, below 0x80, and is
    // refused as overlong.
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
    // `pos` lies inside the text, so the subtraction cannot wrap; a sequence cut off by the end is
    // refused before its bytes are read.
    if (length > text.size() - pos)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(pos + i);
        if ((next & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (next & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    out = value;
    return length;
}

// The length follows from the code's range alone. U+00E4 gives 0xC0 | 3 = C3, then 0x80 | 0x24 =
// A4.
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
        if (length == 0)
            c = static_cast<unsigned char>(text[pos]);
        onCharacter(c, length);
        // At least one byte further, or an invalid byte would hold the loop for good.
        pos += length == 0 ? 1 : length;
    }
}

} // namespace

char32_t LowerChar(char32_t c)
{
    if (c >= U'A' && c <= U'Z')
        return c + (U'a' - U'A');
    // Capital and small umlaut both take two bytes in UTF-8, so LowerStr keeps the length of its
    // text.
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
        // A raw byte goes back as it came: appendUtf8 would turn FF into the two bytes C3 BF.
        if (length == 0)
            out += static_cast<char>(c);
        else
            appendUtf8(out, LowerChar(c));
    });
    return out;
}

std::string_view TrimSpaces(std::string_view text)
{
    const std::size_t last = text.find_last_not_of(' ');
    // Searched first: an empty text or one of spaces alone ends here, so `first` below is found
    // for certain.
    if (last == std::string_view::npos)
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
        // The walk runs to the end of the text, but `end` stands still after `maxChars`
        // characters: "äbc" cut to 2 gives 2 + 1 = 3 bytes.
        if (count++ < maxChars)
            end += length == 0 ? 1 : length;
    });
    return text.substr(0, end);
}

bool IsControlChar(char32_t c)
{
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F);
}

bool HasControlChars(const std::string &text)
{
    // Decoded first, so a lone byte 9B counts as a C1 character, while the 80 inside E2 80 A6 does
    // not.
    const std::u32string chars = DecodeUtf8(text);
    return std::any_of(chars.begin(), chars.end(), IsControlChar);
}

// Byte by byte, so that everything else is printed as it was, invalid
// UTF-8 included.
std::string EscapeControlChars(const std::string &text, Backslash backslash)
{
    // Most text is printable ASCII with nothing to escape: a list of
    // thousands passes it as it is.
    const bool plain = std::all_of(text.begin(), text.end(), [&](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte < 0x7F && !(byte == '\\' && backslash == Backslash::Escaped);
    });
    if (plain)
        return text;
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    const auto escape = [&](const char *prefix, unsigned code) {
        out += prefix;
        out += hex[(code >> 4) & 0xF];
        out += hex[code & 0xF];
    };
    int continuations = 0; // still to come in the current UTF-8 sequence
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const bool continuation = byte >= 0x80 && byte <= 0xBF;
        // Bytes that an earlier lead byte announced belong to its character: in E2 80 A6 the 80 is
        // no control character.
        if (continuation && continuations > 0) {
            --continuations;
            out += text[i];
            continue;
        }
        // A sequence broken off early is owed nothing more, so later lone bytes are judged by
        // themselves.
        continuations = 0;
        if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            escape("\\u00", static_cast<unsigned char>(text[++i])); // C1, as UTF-8
        } else if (byte == '\\' && backslash == Backslash::Escaped) {
            out += "\\\\";
        } else if (byte == '\t') {
            out += "\\t";
        } else if (byte == '\n') {
            out += "\\n";
        } else if (byte == '\r') {
            out += "\\r";
        } else if (byte < 0x20 || byte == 0x7F || (byte >= 0x80 && byte <= 0x9F)) {
            escape("\\x", byte); // C0, DEL, and C1 as a lone byte
        } else {
            continuations = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
            out += text[i];
        }
    }
    return out;
}

std::string DropControlChars(const std::string &text)
{
    // The way through code points also rewrites invalid bytes that are no control characters: FF
    // comes back as C3 BF.
    std::u32string chars = DecodeUtf8(text);
    chars.erase(std::remove_if(chars.begin(), chars.end(), IsControlChar), chars.end());
    return EncodeUtf8(chars);
}
