// Key=value lines: KConfig's, GLib's key files, darktable's.

#include "links/SettingsFormats.h"
#include "links/SettingsText.h"

#include <algorithm>

namespace settings {

namespace {

using namespace detail;

// Finds the values of chosen keys in line-by-line settings text, and turns new text into what may
// stand in their place. Find goes through the lines once, keeping track of whether it is inside
// the wanted group, and gives each match as byte offsets of the raw value together with its
// decoded text. Encode works the other way, from plain text to the escaped form those offsets can
// hold. The dialect decides how lines are trimmed, whether group headers count and which escapes
// exist. Nothing changes after construction.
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
            const std::size_t lineEnd = std::min(file.find('\n', line), file.size());
            // KConfig trims a line at both ends, GLib only at its start (a
            // value keeps its trailing blanks), darktable not at all.
            std::size_t from = line, to = lineEnd;
            if (m_dialect != IniDialect::Plain)
                while (from < to && IsBlank(file[from]))
                    ++from;
            // Worked out for every dialect, because a group header is recognised without its
            // trailing blanks even where a value keeps them.
            std::size_t trimmedTo = to;
            while (trimmedTo > from && IsBlank(file[trimmedTo - 1]))
                --trimmedTo;
            if (m_dialect == IniDialect::KConfig)
                to = trimmedTo;
            else if (m_dialect == IniDialect::Plain && to > from && file[to - 1] == '\r')
                --to;
            const std::string_view trimmed = file.substr(from, trimmedTo - from);
            const std::string_view text = file.substr(from, to - from);
            // Plain has no headers, so there inGroup keeps its first value: values are found only
            // when the group was given empty.
            if (m_dialect != IniDialect::Plain && !trimmed.empty() && trimmed.front() == '[') {
                // Any other header ends the group, and a later header of the same name opens it
                // again. With an empty group the first header ends the search for good.
                inGroup = trimmed.size() >= 2 && trimmed.back() == ']' &&
                          trimmed.substr(1, trimmed.size() - 2) == m_group && !m_group.empty();
            } else if (inGroup && !text.empty() && text.front() != '#') {
                // The first '=' divides the line, so a value may hold more of them: "a=b=c" is key
                // "a" with value "b=c". A line without one is passed over.
                if (const std::size_t equals = text.find('='); equals != std::string_view::npos) {
                    std::size_t keyEnd = equals;
                    if (m_dialect != IniDialect::Plain)
                        while (keyEnd > 0 && IsBlank(text[keyEnd - 1]))
                            --keyEnd;
                    const std::string_view key = text.substr(0, keyEnd);
                    std::size_t valueFrom = equals + 1;
                    if (m_dialect != IniDialect::Plain)
                        while (valueFrom < text.size() && IsBlank(text[valueFrom]))
                            ++valueFrom;
                    if (Matches(m_keys, key)) {
                        // Offsets count from the start of the file and enclose the raw, still
                        // escaped bytes. For "Profile = x" at offset 0, keyEnd goes from 8 to 7
                        // and valueFrom from 9 to 10, so the value is [10, 11). An empty value has
                        // begin equal to end.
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
        return std::nullopt;
    }

private:
    // One pass from left to right, so that an escaped backslash followed by n comes back as a
    // backslash and an n, not as a line end. A lone backslash at the end of the value stays.
    std::string decode(std::string_view text) const
    {
        if (m_dialect == IniDialect::Plain)
            return std::string(text);
        std::string result;
        for (std::size_t i = 0; i < text.size(); ++i) {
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
                // Both digits must be there, else the backslash and the x are kept as text. "\x41"
                // gives 4 * 16 + 1 = 65, the letter A.
                if (m_dialect == IniDialect::KConfig && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
                    HexValue(text[i + 2]) >= 0) {
                    result += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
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
        // Stays true until the first character copied as it is, so " a b" becomes "\sa b": the
        // inner space needs no escape.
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
        // Takes an unsigned byte, since a negative char would index outside the digits. 0x12 is
        // written as \x12.
        const auto hex = [&](unsigned char byte) {
            result += "\\x";
            result += HexDigits[byte >> 4];
            result += HexDigits[byte & 0xF];
        };
        for (std::size_t i = 0; i < text.size();) {
            const char c = text[i];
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
                hex(static_cast<unsigned char>(c));
            } else if (const std::size_t length = Utf8Length(text, i); length == 0) {
                hex(static_cast<unsigned char>(c));
            } else {
                result.append(text.substr(i, length));
                i += length;
                continue;
            }
            ++i;
        }
        // The last space was copied as a single byte, so replacing one byte is enough: "a "
        // becomes "a\s". A text of just one space is left out, as the loop has already written it
        // as \s and would have its s replaced here.
        if (text.size() > 1 && text.back() == ' ')
            result.replace(result.size() - 1, 1, "\\s");
        return result;
    }

    IniDialect m_dialect;
    std::string m_group;
    std::vector<Key> m_keys;
};

} // namespace

std::unique_ptr<Format> IniFormat(IniDialect dialect, std::string group, std::vector<Key> keys)
{
    return std::make_unique<Ini>(dialect, std::move(group), std::move(keys));
}

} // namespace settings
