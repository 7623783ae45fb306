/*
 * Text work shared by the settings formats: matching key names, checking UTF-8 and control bytes,
 * decoding XML entities, escaping strings as C does, and splicing new values into a file's text.
 * The functions keep no state and call each other little: a result depends on the arguments alone.
 * Positions are byte offsets, so text is taken byte by byte and a character outside ASCII spans
 * several steps. Replaced works on the offsets that a Value holds, which have to come from the
 * same text it is given.
 */
#include "links/SettingsText.h"

#include "text/StringHelpers.h"

#include <algorithm>
#include <cstdint>

namespace settings::detail {

bool Matches(const std::vector<Key> &keys, std::string_view name)
{
    return std::any_of(keys.begin(), keys.end(), [&](const Key &key) {
        if (name == key.name)
            return true;
        // For a numbered key "profile", "profile_12" matches but "profile_" and "profile_1a" do
        // not. The length test comes first, so that the index of the underscore is within the name
        // and at least one digit follows it.
        if (!key.numbered || name.size() <= key.name.size() + 1 || name.substr(0, key.name.size()) != key.name ||
            name[key.name.size()] != '_')
            return false;
        const std::string_view number = name.substr(key.name.size() + 1);
        return number.find_first_not_of("0123456789") == std::string_view::npos;
    });
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::size_t Utf8Length(std::string_view text, std::size_t at)
{
    // `at` has to be within the text, as the first byte is read unchecked. The cast keeps bytes
    // from 0x80 up from comparing as negative where char is signed.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(at);
    if (first < 0x80)
        return 1;
    const std::size_t length = first >= 0xF0 && first <= 0xF4 ? 4 : first >= 0xE0 ? 3 : first >= 0xC2 && first < 0xE0 ? 2 : 0;
    if (length == 0 || at + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
    // No overlong forms, surrogates or code points past U+10FFFF.
    const unsigned char second = byte(at + 1);
    // E0 9F BF would spell U+07FF, which fits two bytes; ED A0 80 would be the surrogate U+D800,
    // and F4 90 80 80 would be U+110000.
    if ((first == 0xE0 && second < 0xA0) || (first == 0xED && second >= 0xA0) || (first == 0xF0 && second < 0x90) ||
        (first == 0xF4 && second >= 0x90))
        return 0;
    return length;
}

bool HasControl(std::string_view text)
{
    // Without the cast a signed char would make every byte of a UTF-8 sequence negative, and so
    // count it as a control character.
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

std::string DecodeEntities(std::string_view text)
{
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t semicolon = text[i] == '&' ? text.find(';', i) : std::string_view::npos;
        // An ampersand with no semicolon within ten bytes is plain text. The longest plain
        // reference, "&#x10FFFF;", has its semicolon nine bytes on.
        if (semicolon == std::string_view::npos || semicolon - i > 10) {
            result += text[i];
            continue;
        }
        const std::string_view name = text.substr(i + 1, semicolon - i - 1);
        std::uint32_t code = 0;
        if (name == "amp")
            code = '&';
        else if (name == "lt")
            code = '<';
        else if (name == "gt")
            code = '>';
        else if (name == "quot")
            code = '"';
        else if (name == "apos")
            code = '\'';
        else if (name.size() > 1 && name[0] == '#') {
            const bool hexadecimal = name[1] == 'x' || name[1] == 'X';
            for (const char digit : name.substr(hexadecimal ? 2 : 1)) {
                const int value = hexadecimal ? HexValue(digit) : digit >= '0' && digit <= '9' ? digit - '0' : -1;
                // Checked before multiplying, so `code` is at most 0x10FFFF then and times 16
                // still fits 32 bits. "&#xE9;" gives 14 * 16 + 9 = 233.
                if (value < 0 || code > 0x10FFFF) {
                    code = 0;
                    break;
                }
                code = code * (hexadecimal ? 16 : 10) + static_cast<std::uint32_t>(value);
            }
        }
        // Zero stands for an unknown name, a bad digit or no digits at all. Just the ampersand is
        // copied here and the loop goes on behind it, so "&foo;" comes out unchanged.
        if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) {
            result += text[i];
            continue;
        }
        result += EncodeUtf8(std::u32string(1, static_cast<char32_t>(code)));
        // The loop's own step then passes the semicolon. What was decoded is not read again:
        // "&amp;lt;" becomes "&lt;", not "<".
        i = semicolon;
    }
    return result;
}

std::string CEscaped(std::string_view text, ControlEscape control)
{
    std::string result;
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"': result += "\\\""; break;
        case '\\': result += "\\\\"; break;
        case '\b': result += "\\b"; break;
        case '\f': result += "\\f"; break;
        case '\n': result += "\\n"; break;
        case '\r': result += "\\r"; break;
        case '\t': result += "\\t"; break;
        default:
            if (byte >= 0x20) {
                result += c;
            } else if (control == ControlEscape::Unicode) {
                result += "\\u00";
                result += HexDigits[byte >> 4];
                result += HexDigits[byte & 0xF];
            } else {
                result += '\\';
                // Three digits each time, so that a digit following in the text is not taken for
                // part of the escape: 0x1B becomes \033.
                result += static_cast<char>('0' + ((byte >> 6) & 7));
                result += static_cast<char>('0' + ((byte >> 3) & 7));
                result += static_cast<char>('0' + (byte & 7));
            }
        }
    }
    return result;
}

} // namespace settings::detail

namespace settings {

std::string Replaced(std::string_view file, std::vector<std::pair<Value, std::string>> changes)
{
    // Last value first: a replacement of another length moves only what is behind it, so the
    // offsets of values further ahead still hold. The values must not overlap.
    std::sort(changes.begin(), changes.end(), [](const auto &a, const auto &b) { return a.first.begin > b.first.begin; });
    std::string result(file);
    for (const auto &[value, text] : changes)
        result.replace(value.begin, value.end - value.begin, text);
    return result;
}

} // namespace settings
