/*
 * Finds settings in the text of several file formats and turns new text into the form each format
 * can hold. A factory at the end makes an object for one format, told which keys, group or element
 * to look for. Its Find returns values with their decoded text and the byte range of the raw text
 * in the file; its Encode goes the other way, and some formats return nothing for text they cannot
 * carry. Replaced then puts encoded text into those ranges, so the ranges must come from a Find
 * over the very same bytes. No file is opened here, and Find leaves the object unchanged, so one
 * object can serve many files.
 */
#include "links/SettingsFormats.h"

#include <algorithm>
#include <cstdint>

namespace settings {

namespace {

// Accepts a key's own name and, for a key marked as numbered, the name with an underscore and
// digits. With monitorProfile numbered, monitorProfile_1 passes, while monitorProfile_ has no
// digits and monitorProfile_1x has more than digits.
bool matches(const std::vector<Key> &keys, std::string_view name)
{
    return std::any_of(keys.begin(), keys.end(), [&](const Key &key) {
        if (name == key.name)
            return true;
        // The length is tested first, so that the index of the underscore and the substr after it
        // stay within `name`.
        if (!key.numbered || name.size() <= key.name.size() + 1 || name.substr(0, key.name.size()) != key.name ||
            name[key.name.size()] != '_')
            return false;
        const std::string_view number = name.substr(key.name.size() + 1);
        return number.find_first_not_of("0123456789") == std::string_view::npos;
    });
}

// Carriage return counts as blank, so that trimming also takes care of lines that end in CR LF.
// The line feed is left out because callers have already split the text there.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

// Shared by the KConfig and JSON encoders, which index it with half a byte, 0 to 15.
const char HexDigits[] = "0123456789abcdef";

// The value of one hexadecimal digit in either case, or -1 for any other character. Callers have
// to test for the -1 before they calculate with it.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The length of the well-formed UTF-8 sequence at `at`, or 0.
std::size_t utf8Length(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(at);
    if (first < 0x80)
        return 1;
    const std::size_t length = first >= 0xF0 && first <= 0xF4 ? 4 : first >= 0xE0 ? 3 : first >= 0xC2 && first < 0xE0 ? 2 : 0;
    // A sequence cut off by the end of the text is not well-formed, and the test also keeps the
    // reads below within bounds.
    if (length == 0 || at + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
    // No overlong forms, surrogates or code points past U+10FFFF.
    const unsigned char second = byte(at + 1);
    // The second byte alone settles these cases: E0 80 would be an overlong form, ED A0 starts a
    // surrogate, and F4 90 would begin at U+110000.
    if ((first == 0xE0 && second < 0xA0) || (first == 0xED && second >= 0xA0) || (first == 0xF0 && second < 0x90) ||
        (first == 0xF4 && second >= 0x90))
        return 0;
    return length;
}

// Bytes from 0x80 up, as UTF-8 uses them, are no controls. The cast is needed for that, since a
// signed char would make them negative and so less than 0x20.
bool hasControl(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

// --- key=value lines -----------------------------------------------------

class Ini : public Format {
public:
    Ini(IniDialect dialect, std::string group, std::vector<Key> keys)
        : m_dialect(dialect), m_group(std::move(group)), m_keys(std::move(keys))
    {
    }

    std::vector<Value> Find(std::string_view file) const override
    {
        std::vector<Value> found;
        // KConfig's root group comes before any header; the others have
        // none.
        bool inGroup = m_group.empty();
        for (std::size_t line = 0; line < file.size();) {
            // A last line without a line end reaches to the end of the file. Adding 1 further down
            // then moves `line` past the end and ends the loop.
            const std::size_t lineEnd = std::min(file.find('\n', line), file.size());
            // KConfig trims a line at both ends, GLib only at its start (a
            // value keeps its trailing blanks), darktable not at all.
            std::size_t from = line, to = lineEnd;
            if (m_dialect != IniDialect::Plain)
                while (from < to && isBlank(file[from]))
                    ++from;
            // Trimmed apart from `to`, because a header is recognised without its trailing blanks
            // in the dialects that have headers, while a value may have to keep them.
            std::size_t trimmedTo = to;
            while (trimmedTo > from && isBlank(file[trimmedTo - 1]))
                --trimmedTo;
            if (m_dialect == IniDialect::KConfig)
                to = trimmedTo;
            else if (m_dialect == IniDialect::Plain && to > from && file[to - 1] == '\r')
                --to;
            const std::string_view trimmed = file.substr(from, trimmedTo - from);
            const std::string_view text = file.substr(from, to - from);
            if (m_dialect != IniDialect::Plain && !trimmed.empty() && trimmed.front() == '[') {
                // Every line that starts with a bracket decides anew. Without a group any header
                // ends the search area for good; with one, the text between the brackets must
                // equal it exactly, and a later header of the same name opens it again.
                inGroup = trimmed.size() >= 2 && trimmed.back() == ']' &&
                          trimmed.substr(1, trimmed.size() - 2) == m_group && !m_group.empty();
            } else if (inGroup && !text.empty() && text.front() != '#') {
                // Only the first equals sign divides the line, so a value may contain more of
                // them.
                if (const std::size_t equals = text.find('='); equals != std::string_view::npos) {
                    std::size_t keyEnd = equals;
                    if (m_dialect != IniDialect::Plain)
                        while (keyEnd > 0 && isBlank(text[keyEnd - 1]))
                            --keyEnd;
                    const std::string_view key = text.substr(0, keyEnd);
                    std::size_t valueFrom = equals + 1;
                    if (m_dialect != IniDialect::Plain)
                        while (valueFrom < text.size() && isBlank(text[valueFrom]))
                            ++valueFrom;
                    if (matches(m_keys, key)) {
                        // Offsets are counted in the whole file, not in the line. In a KConfig
                        // file that starts with two blanks and then monitorProfile=sRGB, `from` is
                        // 2 and valueFrom is 15, so the value begins at 17 and ends before 21.
                        const std::size_t begin = from + valueFrom;
                        found.push_back({std::string(key), begin, to, decode(file.substr(begin, to - begin))});
                    }
                }
            }
            line = lineEnd + 1;
        }
        return found;
    }

    std::optional<std::string> Encode(std::string_view text, const Value &) const override
    {
        switch (m_dialect) {
        case IniDialect::Plain:
            // darktable reads a value to the line's end, as it is.
            if (text.find_first_of("\r\n") != std::string_view::npos)
                return std::nullopt;
            return std::string(text);
        case IniDialect::GKeyFile: return encodeKeyFile(text);
        case IniDialect::KConfig: return encodeKConfig(text);
        }
        // Reached only with a dialect that the switch does not name.
        return std::nullopt;
    }

private:
    // Undoes the escapes of GKeyFile and KConfig; a Plain value is taken as it stands, backslashes
    // included.
    std::string decode(std::string_view text) const
    {
        if (m_dialect == IniDialect::Plain)
            return std::string(text);
        std::string result;
        for (std::size_t i = 0; i < text.size(); ++i) {
            // A backslash at the very end has nothing to escape and is kept as text.
            if (text[i] != '\\' || i + 1 == text.size()) {
                result += text[i];
                continue;
            }
            const char escaped = text[++i];
            switch (escaped) {
            case 's': result += ' '; break;
            case 't': result += '\t'; break;
            case 'n': result += '\n'; break;
            case 'r': result += '\r'; break;
            case '\\': result += '\\'; break;
            case 'x':
                // Only KConfig has \x, and only with two hexadecimal digits after it: \x41 gives 4
                // * 16 + 1 = 65, the letter A. Anything else falls through and keeps both its
                // characters.
                if (m_dialect == IniDialect::KConfig && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
                    hexValue(text[i + 2]) >= 0) {
                    result += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
                    // Steps over the two digits; the loop itself moves on from the second one.
                    i += 2;
                    break;
                }
                [[fallthrough]];
            default:
                // Not an escape of the format: both characters stay, as the
                // programs read them.
                result += '\\';
                result += escaped;
            }
        }
        return result;
    }

    // As GLib writes a string: spaces and tabs that lead it escaped, and
    // line ends and backslashes everywhere.
    static std::string encodeKeyFile(std::string_view text)
    {
        std::string result;
        // Find skips blanks after the equals sign, so unescaped leading ones would be lost. The
        // flag stays set until the first ordinary character: two blanks, then a b, become \s\sa b,
        // with the inner blank left alone.
        bool leading = true;
        for (const char c : text) {
            if (c == ' ' && leading)
                result += "\\s";
            else if (c == '\t' && leading)
                result += "\\t";
            else if (c == '\n')
                result += "\\n";
            else if (c == '\r')
                result += "\\r";
            else if (c == '\\')
                result += "\\\\";
            else {
                result += c;
                leading = false;
            }
        }
        return result;
    }

    // As KConfig writes a value: a space at either end as \s, control
    // characters and bytes that are no UTF-8 as \xNN.
    static std::string encodeKConfig(std::string_view text)
    {
        std::string result;
        // Writes exactly two digits, which is what decode needs to recognise the escape.
        const auto hex = [&](unsigned char byte) {
            result += "\\x";
            result += HexDigits[byte >> 4];
            result += HexDigits[byte & 0xF];
        };
        for (std::size_t i = 0; i < text.size();) {
            const char c = text[i];
            // Only the first blank needs the escape: once \s stands there, Find no longer sees
            // blanks to trim, and those that follow are kept.
            if (i == 0 && c == ' ') {
                result += "\\s";
            } else if (c == '\n') {
                result += "\\n";
            } else if (c == '\t') {
                result += "\\t";
            } else if (c == '\r') {
                result += "\\r";
            } else if (c == '\\') {
                result += "\\\\";
            } else if (static_cast<unsigned char>(c) < 0x20) {
                // Controls are handled before the UTF-8 test, because utf8Length would accept them
                // as sequences of one byte.
                hex(static_cast<unsigned char>(c));
            } else if (const std::size_t length = utf8Length(text, i); length == 0) {
                // A byte that starts no well-formed sequence is escaped alone and the next byte is
                // tried afresh, so one bad byte does not spoil the good text after it.
                hex(static_cast<unsigned char>(c));
            } else {
                result.append(text.substr(i, length));
                // Moves past the whole character, and `continue` skips the step of one byte below.
                i += length;
                continue;
            }
            ++i;
        }
        // Find trims the end of a KConfig line, so a last blank has to be escaped. A text of one
        // blank was already written as \s at the start; without the size test its s would be
        // replaced here.
        if (text.size() > 1 && text.back() == ' ')
            result.replace(result.size() - 1, 1, "\\s");
        return result;
    }

    IniDialect m_dialect;
    std::string m_group;
    std::vector<Key> m_keys;
};

// --- quoted strings: gimprc and XSane -----------------------------------

// A string in double quotes from `at` (its opening quote): its end past
// the closing quote, or npos where it does not close.
std::size_t quotedEnd(std::string_view file, std::size_t at)
{
    // The character after a backslash is never examined, so "a\"b" is one string: starting at 0,
    // the quote at 3 is passed over, the one at 5 closes it, and 6 is returned.
    for (std::size_t i = at + 1; i < file.size(); ++i) {
        if (file[i] == '\\')
            ++i;
        else if (file[i] == '"')
            return i + 1;
    }
    return std::string_view::npos;
}

// Follows the brackets of a gimprc with a depth and two flags instead of building a tree. A string
// counts only at depth 2, in a list that starts with a wanted key, inside a top-level list that
// starts with m_section.
class GimpRc : public Format {
public:
    GimpRc(std::string section, std::vector<Key> keys) : m_section(std::move(section)), m_keys(std::move(keys)) {}

    std::vector<Value> Find(std::string_view file) const override
    {
        std::vector<Value> found;
        int depth = 0;
        bool inSection = false;
        std::string key; // the symbol that opened the list we are in
        bool expectKey = false;
        for (std::size_t i = 0; i < file.size();) {
            const char c = file[i];
            if (c == '#') {
                // Stops at the line end, which the next turn takes as a blank. Brackets and quotes
                // in a comment are therefore never counted.
                i = std::min(file.find('\n', i), file.size());
            } else if (c == '(') {
                ++depth;
                expectKey = true;
                ++i;
            } else if (c == ')') {
                // Tested before the depth is lowered: 1 means that this bracket closes the
                // top-level list.
                if (depth == 1)
                    inSection = false;
                depth = std::max(depth - 1, 0);
                // Back in the outer list, the name of the inner one no longer holds, so a string
                // that follows there must not be recorded under it.
                key.clear();
                expectKey = false;
                ++i;
            } else if (c == '"') {
                const std::size_t end = quotedEnd(file, i);
                if (end == std::string_view::npos)
                    break;
                // The range leaves both quotes out, so a replacement must be escaped by Encode but
                // must not bring quotes of its own.
                if (inSection && depth == 2 && matches(m_keys, key))
                    found.push_back({key, i + 1, end - 1, decode(file.substr(i + 1, end - i - 2)), '"'});
                // A list that opens with a string has no name, so a symbol after the string is not
                // taken as one.
                expectKey = false;
                i = end;
            } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                ++i;
            } else {
                std::size_t end = i;
                // A symbol runs up to the next blank, bracket, quote or comment sign. As the
                // current character is none of these, each turn moves on by at least one.
                while (end < file.size() && std::string_view(" \t\r\n()\"#").find(file[end]) == std::string_view::npos)
                    ++end;
                const std::string_view symbol = file.substr(i, end - i);
                if (expectKey) {
                    key = std::string(symbol);
                    // Only a top-level name can switch the section, so an inner list that is named
                    // like the section changes nothing.
                    if (depth == 1)
                        inSection = symbol == m_section;
                }
                expectKey = false;
                i = end;
            }
        }
        return found;
    }

    // As gimp_config_string_append_escaped writes it.
    std::optional<std::string> Encode(std::string_view text, const Value &) const override
    {
        std::string result;
        for (const char c : text) {
            const unsigned char byte = static_cast<unsigned char>(c);
            switch (c) {
            case '\b': result += "\\b"; break;
            case '\f': result += "\\f"; break;
            case '\n': result += "\\n"; break;
            case '\r': result += "\\r"; break;
            case '\t': result += "\\t"; break;
            case '\\': result += "\\\\"; break;
            case '"': result += "\\\""; break;
            default:
                // Other controls get three octal digits, even small ones: byte 1 becomes \001 and
                // byte 31 becomes \037. With a fixed width, decode does not take a digit that
                // follows in the text as part of the escape.
                if (byte < 0x20) {
                    result += '\\';
                    result += static_cast<char>('0' + ((byte >> 6) & 7));
                    result += static_cast<char>('0' + ((byte >> 3) & 7));
                    result += static_cast<char>('0' + (byte & 7));
                } else {
                    result += c;
                }
            }
        }
        return result;
    }

private:
    // As GLib's scanner reads a string: C escapes, octal ones too.
    static std::string decode(std::string_view text)
    {
        std::string result;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '\\' || i + 1 == text.size()) {
                result += text[i];
                continue;
            }
            const char c = text[++i];
            switch (c) {
            case 'b': result += '\b'; break;
            case 'f': result += '\f'; break;
            case 'n': result += '\n'; break;
            case 'r': result += '\r'; break;
            case 't': result += '\t'; break;
            default:
                if (c >= '0' && c <= '7') {
                    int value = 0, digits = 0;
                    // Reads one to three digits, so \7 works as well as \007. `i` stands on the
                    // first digit when the loop starts.
                    while (digits < 3 && i < text.size() && text[i] >= '0' && text[i] <= '7') {
                        value = value * 8 + (text[i++] - '0');
                        ++digits;
                    }
                    // Goes back to the last digit used, because the for loop steps forward once
                    // more.
                    --i;
                    result += static_cast<char>(value);
                } else {
                    // A backslash before any other character just stands for that character, which
                    // covers the quote and the backslash itself.
                    result += c;
                }
            }
        }
        return result;
    }

    std::string m_section;
    std::vector<Key> m_keys;
};

// Takes quoted strings in pairs of key and value. Blanks between the two are ignored, while any
// other unquoted character drops the pending key.
class XsaneRc : public Format {
public:
    explicit XsaneRc(std::vector<Key> keys) : m_keys(std::move(keys)) {}

    std::vector<Value> Find(std::string_view file) const override
    {
        std::vector<Value> found;
        std::optional<std::string> key; // a quoted token that names one of ours
        for (std::size_t i = 0; i < file.size();) {
            if (file[i] != '"') {
                // A number or (nil): a value, so what follows is a key.
                if (!std::isspace(static_cast<unsigned char>(file[i])))
                    key.reset();
                ++i;
                continue;
            }
            const std::size_t end = quotedEnd(file, i);
            // An unclosed string ends the scan, and the pairs read before it are still returned.
            if (end == std::string_view::npos)
                break;
            std::string text = decode(file.substr(i + 1, end - i - 2));
            // Asked before the string is compared with the keys, so a value that happens to equal
            // a key's name is still recorded as a value.
            if (key) {
                found.push_back({*key, i + 1, end - 1, std::move(text), '"'});
                key.reset();
            } else if (matches(m_keys, text)) {
                key = std::move(text);
            }
            i = end;
        }
        return found;
    }

    // XSane escapes the quote and the backslash, and nothing else.
    std::optional<std::string> Encode(std::string_view text, const Value &) const override
    {
        // The reverse of decode, which drops one backslash and keeps the character after it: a\b
        // is written as a\\b and read back as a\b.
        std::string result;
        for (const char c : text) {
            if (c == '"' || c == '\\')
                result += '\\';
            result += c;
        }
        return result;
    }

private:
    static std::string decode(std::string_view text)
    {
        std::string result;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\\' && i + 1 < text.size())
                ++i;
            result += text[i];
        }
        return result;
    }

    std::vector<Key> m_keys;
};

// --- XML attributes -------------------------------------------------------

std::string decodeEntities(std::string_view text)
{
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t semicolon = text[i] == '&' ? text.find(';', i) : std::string_view::npos;
        // A semicolon far away does not belong to this ampersand. The longest references needed,
        // such as &#1114111; and &#x10FFFF; have theirs 9 characters on, within the limit of 10.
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
                const int value = hexadecimal ? hexValue(digit) : digit >= '0' && digit <= '9' ? digit - '0' : -1;
                // The size is tested before each new digit, so a long row of digits is given up
                // before `code` can overflow 32 bits.
                if (value < 0 || code > 0x10FFFF) {
                    code = 0;
                    break;
                }
                code = code * (hexadecimal ? 16 : 10) + static_cast<std::uint32_t>(value);
            }
        }
        // 0 also stands for an unknown name or a bad digit. Only the ampersand is copied then, and
        // the loop goes on with the character after it.
        if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) {
            result += text[i];
            continue;
        }
        if (code < 0x80) {
            result += static_cast<char>(code);
        } else if (code < 0x800) {
            result += static_cast<char>(0xC0 | (code >> 6));
            result += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            // For &#8364; the code is 0x20AC, and the three bytes become E2 82 AC: the top 4 bits,
            // then 6 and 6.
            result += static_cast<char>(0xE0 | (code >> 12));
            result += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            result += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            result += static_cast<char>(0xF0 | (code >> 18));
            result += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            result += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            result += static_cast<char>(0x80 | (code & 0x3F));
        }
        // The loop's own step then leaves the semicolon behind.
        i = semicolon;
    }
    return result;
}

// Finds attributes of one kind of element by a single scan, without checking that the document is
// well-formed or how elements nest. A non-empty m_id limits the search to elements whose id
// attribute equals it; an empty one lets every element of that name count.
class XmlAttributes : public Format {
public:
    XmlAttributes(std::string element, std::string id, std::vector<Key> attributes)
        : m_element(std::move(element)), m_id(std::move(id)), m_attributes(std::move(attributes))
    {
    }

    std::vector<Value> Find(std::string_view file) const override
    {
        std::vector<Value> found;
        for (std::size_t i = file.find('<'); i != std::string_view::npos; i = file.find('<', i)) {
            // What holds no attributes of elements is passed over whole.
            const std::pair<std::string_view, std::string_view> skipped[] = {
                {"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}, {"<!", ">"}, {"</", ">"}};
            // The first entry that fits is used, so the comment and CDATA openers must stand
            // before the shorter <! in the list. Otherwise a comment would seem to end at the
            // first > inside it.
            const auto skip = std::find_if(std::begin(skipped), std::end(skipped),
                                           [&](const auto &each) { return file.substr(i, each.first.size()) == each.first; });
            if (skip != std::end(skipped)) {
                const std::size_t end = file.find(skip->second, i + skip->first.size());
                // Something left open hides the rest of the file, so the search ends with what it
                // has.
                if (end == std::string_view::npos)
                    break;
                i = end + skip->second.size();
                continue;
            }
            // element() returns the place where it stopped reading, and the next find goes on from
            // there to the next opening bracket.
            i = element(file, i + 1, found);
        }
        return found;
    }

    // Within double quotes as Qt and Inkscape write them. A control
    // character would not come back as it was.
    std::optional<std::string> Encode(std::string_view text, const Value &value) const override
    {
        // Refused as a whole: the caller gets no value rather than one with characters missing.
        if (hasControl(text))
            return std::nullopt;
        std::string result;
        for (const char c : text) {
            switch (c) {
            case '&': result += "&amp;"; break;
            case '<': result += "&lt;"; break;
            case '>': result += "&gt;"; break;
            case '"': result += "&quot;"; break;
            case '\'':
                // An apostrophe ends the value only where the file quotes it with apostrophes.
                // Find noted which quote was used, so that the replacement fits the quotes that
                // stay in the file.
                if (value.quote == '\'') {
                    result += "&apos;";
                    break;
                }
                [[fallthrough]];
            default: result += c;
            }
        }
        return result;
    }

private:
    // Reads the start tag whose name begins at `at`; returns where it ends.
    std::size_t element(std::string_view file, std::size_t at, std::vector<Value> &found) const
    {
        const auto isName = [](char c) {
            return std::string_view(" \t\r\n/>=\"'<").find(c) == std::string_view::npos;
        };
        std::size_t i = at;
        while (i < file.size() && isName(file[i]))
            ++i;
        // Tags of other elements are read through all the same, so that a < inside one of their
        // quoted values is not taken for a new tag.
        const bool ours = file.substr(at, i - at) == m_element;
        // Held back until the tag has been read, because the id may stand after the attributes it
        // decides on.
        std::vector<Value> attributes;
        bool idMatches = m_id.empty();
        for (;;) {
            while (i < file.size() && std::isspace(static_cast<unsigned char>(file[i])))
                ++i;
            if (i >= file.size() || file[i] == '>' || file[i] == '/' || file[i] == '<')
                break;
            const std::size_t nameFrom = i;
            while (i < file.size() && isName(file[i]))
                ++i;
            const std::string_view name = file.substr(nameFrom, i - nameFrom);
            while (i < file.size() && std::isspace(static_cast<unsigned char>(file[i])))
                ++i;
            // An attribute without a value, or one without quotes further down, ends the reading
            // of this tag. Those collected before it still count if the id has been seen.
            if (i >= file.size() || file[i] != '=')
                break;
            ++i;
            while (i < file.size() && std::isspace(static_cast<unsigned char>(file[i])))
                ++i;
            if (i >= file.size() || (file[i] != '"' && file[i] != '\''))
                break;
            const char quote = file[i];
            const std::size_t end = file.find(quote, i + 1);
            // Without the closing quote the end of the tag is unknown. The whole file counts as
            // read, and nothing from this tag is reported.
            if (end == std::string_view::npos)
                return file.size();
            // Compared and reported in decoded form, while the range stays that of the raw text,
            // which may be longer.
            std::string text = decodeEntities(file.substr(i + 1, end - i - 1));
            if (ours && name == "id" && text == m_id)
                idMatches = true;
            if (ours && matches(m_attributes, name))
                attributes.push_back({std::string(name), i + 1, end, std::move(text), quote});
            i = end + 1;
        }
        if (ours && idMatches)
            found.insert(found.end(), attributes.begin(), attributes.end());
        return i;
    }

    std::string m_element, m_id;
    std::vector<Key> m_attributes;
};

// --- JSON -------------------------------------------------------------------

class Json : public Format {
public:
    explicit Json(std::vector<Key> keys) : m_keys(std::move(keys)) {}

    std::vector<Value> Find(std::string_view file) const override
    {
        std::vector<Value> found;
        Parser parser{file, m_keys, found};
        std::size_t at = 0;
        // Whether the walk succeeds is not asked: on broken text, the values of objects finished
        // before the break are still returned.
        parser.value(at, 0);
        return found;
    }

    // As Qt writes a string: quotes, backslashes and control characters
    // escaped, everything else as UTF-8.
    std::optional<std::string> Encode(std::string_view text, const Value &) const override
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
                if (byte < 0x20) {
                    result += "\\u00";
                    result += HexDigits[byte >> 4];
                    result += HexDigits[byte & 0xF];
                } else {
                    result += c;
                }
            }
        }
        return result;
    }

private:
    // Deep enough for any settings file; deeper is no file of ours.
    static constexpr int MaxDepth = 64;

    // State of one Find call: it refers to the caller's text, keys and result list and must not
    // outlive them. The reading position is passed by reference instead, so each method leaves it
    // behind what it has read.
    struct Parser {
        std::string_view file;
        const std::vector<Key> &keys;
        std::vector<Value> &found;

        void space(std::size_t &at) const
        {
            while (at < file.size() && std::isspace(static_cast<unsigned char>(file[at])))
                ++at;
        }

        // A string from its opening quote: its text, `at` past it.
        std::optional<std::string> string(std::size_t &at) const
        {
            std::string text;
            for (std::size_t i = at + 1; i < file.size(); ++i) {
                const char c = file[i];
                if (c == '"') {
                    // `at` moves only on success; after a failure it still stands on the opening
                    // quote.
                    at = i + 1;
                    return text;
                }
                if (c != '\\') {
                    text += c;
                    continue;
                }
                if (++i >= file.size())
                    return std::nullopt;
                switch (file[i]) {
                case 'b': text += '\b'; break;
                case 'f': text += '\f'; break;
                case 'n': text += '\n'; break;
                case 'r': text += '\r'; break;
                case 't': text += '\t'; break;
                case 'u': {
                    const auto unit = [&](std::size_t from) -> std::optional<std::uint32_t> {
                        // Fewer than four characters left, or one that is no hexadecimal digit,
                        // makes the whole string unreadable.
                        if (from + 4 > file.size())
                            return std::nullopt;
                        std::uint32_t value = 0;
                        for (std::size_t k = from; k < from + 4; ++k) {
                            const int digit = hexValue(file[k]);
                            if (digit < 0)
                                return std::nullopt;
                            value = value * 16 + static_cast<std::uint32_t>(digit);
                        }
                        return value;
                    };
                    std::optional<std::uint32_t> code = unit(i + 1);
                    if (!code)
                        return std::nullopt;
                    // Moves from the u to the last of the four digits, which is where the loop's
                    // step expects to be.
                    i += 4;
                    if (*code >= 0xD800 && *code < 0xDC00 && file.substr(i + 1, 2) == "\\u") {
                        const std::optional<std::uint32_t> low = unit(i + 3);
                        if (low && *low >= 0xDC00 && *low < 0xE000) {
                            code = 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00);
                            // Six more characters are used up: the second backslash, its u and
                            // four digits.
                            i += 6;
                        }
                    }
                    text += decodeEntities("&#" + std::to_string(*code) + ";");
                    break;
                }
                // Covers the quote, the backslash and the slash, which stand for themselves.
                default: text += file[i];
                }
            }
            return std::nullopt;
        }

        bool value(std::size_t &at, int depth)
        {
            space(at);
            // Each nested level adds 1 to the depth, so the limit keeps a file of endless brackets
            // from using up the stack.
            if (at >= file.size() || depth > MaxDepth)
                return false;
            if (file[at] == '{')
                return object(at, depth);
            if (file[at] == '[') {
                ++at;
                for (space(at); at < file.size() && file[at] != ']';) {
                    if (!value(at, depth + 1))
                        return false;
                    space(at);
                    if (at < file.size() && file[at] == ',')
                        ++at;
                    space(at);
                }
                ++at;
                return at <= file.size();
            }
            // A string that arrives here has no key, as in a list, so it is only stepped over.
            // Strings with a key are read in object(), which needs their range.
            if (file[at] == '"')
                return string(at).has_value();
            while (at < file.size() && std::string_view(",]} \t\r\n").find(file[at]) == std::string_view::npos)
                ++at;
            return true;
        }

        // Collects its wanted strings first and hands them on once the object has been read,
        // because connectorName may come after the values it belongs to. An inner object does the
        // same for itself, so its values come before those of the outer one and do not inherit the
        // outer name.
        bool object(std::size_t &at, int depth)
        {
            ++at;
            std::vector<Value> members;
            std::string connector;
            for (space(at); at < file.size() && file[at] != '}';) {
                if (file[at] != '"')
                    return false;
                const std::optional<std::string> key = string(at);
                space(at);
                if (!key || at >= file.size() || file[at] != ':')
                    return false;
                ++at;
                space(at);
                if (at < file.size() && file[at] == '"') {
                    // Taken before string() moves `at`. Afterwards `at` is past the closing quote,
                    // so at - 1 is where the raw text ends.
                    const std::size_t begin = at + 1;
                    const std::optional<std::string> text = string(at);
                    if (!text)
                        return false;
                    // Noted whether or not it is a wanted key, and used as the context of all
                    // strings collected from this object.
                    if (*key == "connectorName")
                        connector = *text;
                    if (matches(keys, *key))
                        members.push_back({*key, begin, at - 1, *text, '"'});
                } else if (!value(at, depth + 1)) {
                    return false;
                }
                space(at);
                if (at < file.size() && file[at] == ',')
                    ++at;
                space(at);
            }
            ++at;
            for (Value &member : members) {
                member.context = connector;
                found.push_back(std::move(member));
            }
            // If the text ended before the closing brace, the step above went one past the end,
            // and the comparison reports that as a failure.
            return at <= file.size();
        }
    };

    std::vector<Key> m_keys;
};

// --- PPD ----------------------------------------------------------------------

class Ppd : public Format {
public:
    // The asterisk is put before the keyword once, for the comparison at each line start. Find
    // takes it off again for the reported key, so that it equals the name the caller gave.
    explicit Ppd(std::string keyword) : m_keyword("*" + std::move(keyword)) {}

    std::vector<Value> Find(std::string_view file) const override
    {
        std::vector<Value> found;
        for (std::size_t line = 0; line < file.size();) {
            const std::size_t lineEnd = std::min(file.find('\n', line), file.size());
            const std::string_view text = file.substr(line, lineEnd - line);
            // The blank after the keyword shows that an option follows. It also keeps out longer
            // keywords that merely start with the same letters.
            if (text.substr(0, m_keyword.size()) == m_keyword && text.size() > m_keyword.size() &&
                isBlank(text[m_keyword.size()])) {
                const std::size_t colon = text.find(':');
                // The quote is looked for after the colon only. Without a colon the search starts
                // at the end of the line, finds nothing, and the line is passed over.
                const std::size_t open = text.find('"', colon == std::string_view::npos ? text.size() : colon);
                // The value has to close on its own line; one that runs on is not reported.
                const std::size_t close = open == std::string_view::npos ? open : text.find('"', open + 1);
                if (close != std::string_view::npos) {
                    std::string option(text.substr(m_keyword.size(), colon - m_keyword.size()));
                    // Removes the blanks between keyword and option, however many there are.
                    option.erase(0, option.find_first_not_of(" \t"));
                    found.push_back({m_keyword.substr(1), line + open + 1, line + close,
                                     std::string(text.substr(open + 1, close - open - 1)), '"',
                                     option.substr(0, option.find('/'))});
                }
            }
            line = lineEnd + 1;
        }
        return found;
    }

    // A quoted PPD value holds no quote, and its < > would read as hex.
    std::optional<std::string> Encode(std::string_view text, const Value &) const override
    {
        // Refused, because Find reports the quoted text without decoding anything, so an escape
        // written here would come back as plain characters.
        if (hasControl(text) || text.find_first_of("\"<>") != std::string_view::npos)
            return std::nullopt;
        return std::string(text);
    }

private:
    std::string m_keyword;
};

} // namespace

// The keys are passed by value and moved into the object, so a caller may hand over a temporary
// list, as the program table does.
std::unique_ptr<Format> IniFormat(IniDialect dialect, std::string group, std::vector<Key> keys)
{
    return std::make_unique<Ini>(dialect, std::move(group), std::move(keys));
}

std::unique_ptr<Format> GimpRcFormat(std::string section, std::vector<Key> keys)
{
    return std::make_unique<GimpRc>(std::move(section), std::move(keys));
}

std::unique_ptr<Format> XsaneRcFormat(std::vector<Key> keys)
{
    return std::make_unique<XsaneRc>(std::move(keys));
}

// `id` may be empty, and then every element of that name is searched.
std::unique_ptr<Format> XmlAttributeFormat(std::string element, std::string id, std::vector<Key> attributes)
{
    return std::make_unique<XmlAttributes>(std::move(element), std::move(id), std::move(attributes));
}

std::unique_ptr<Format> JsonFormat(std::vector<Key> keys)
{
    return std::make_unique<Json>(std::move(keys));
}

// Takes the keyword without its asterisk.
std::unique_ptr<Format> PpdFormat(std::string keyword)
{
    return std::make_unique<Ppd>(std::move(keyword));
}

// Puts each text in the place of its value, as it is: the caller has to have passed it through the
// Encode of the same format. The ranges must not overlap, and must have been found in exactly this
// text.
std::string Replaced(std::string_view file, std::vector<std::pair<Value, std::string>> changes)
{
    // Works from the back of the file to the front, so that a change of length never shifts a
    // range still to be done. With ranges at 10 and 30, the one at 30 is replaced first and the
    // one at 10 is still where Find saw it.
    std::sort(changes.begin(), changes.end(), [](const auto &a, const auto &b) { return a.first.begin > b.first.begin; });
    std::string result(file);
    for (const auto &[value, text] : changes)
        result.replace(value.begin, value.end - value.begin, text);
    return result;
}

} // namespace settings
