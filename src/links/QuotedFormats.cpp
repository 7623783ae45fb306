// Quoted strings with backslash escapes: GIMP's gimprc and XSane's rc files.

#include "links/SettingsFormats.h"
#include "links/SettingsText.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace settings {

namespace {

using namespace detail;

// A string in double quotes from `at` (its opening quote): its end past
// the closing quote, or npos where it does not close.
std::size_t quotedEnd(std::string_view file, std::size_t at)
{
    // An escaped character is stepped over together with its backslash, so an escaped quote does
    // not end the string. A backslash as the very last byte moves `i` past the end, which gives
    // npos.
    for (std::size_t i = at + 1; i < file.size(); ++i) {
        if (file[i] == '\\')
            ++i;
        else if (file[i] == '"')
            return i + 1;
    }
    return std::string_view::npos;
}

// Walks the nested lists of a gimprc and reports strings two levels deep: the outer list must open
// with m_section, the inner one with a wanted key. For (color-management (display-profile
// "/a.icc")) the first symbol sets inSection, the second becomes `key`, and the string is then
// recorded.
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
                // A comment without a line end runs to the end of the file; min turns npos into
                // that.
                i = std::min(file.find('\n', i), file.size());
            } else if (c == '(') {
                ++depth;
                expectKey = true;
                ++i;
            } else if (c == ')') {
                // Closing the outermost list ends the section, whichever it was.
                if (depth == 1)
                    inSection = false;
                // A surplus closing bracket must not push the depth below 0, or every later list
                // would be counted one level too low.
                depth = std::max(depth - 1, 0);
                key.clear();
                expectKey = false;
                ++i;
            } else if (c == '"') {
                const std::size_t end = quotedEnd(file, i);
                // After a string that does not close nothing can be told apart any more, so the
                // scan ends with what was found so far.
                if (end == std::string_view::npos)
                    break;
                // `end` lies past the closing quote, so the range i + 1 to end - 1 covers the raw
                // text without its quotes, and its length is end - i - 2.
                if (inSection && depth == 2 && Matches(m_keys, key))
                    found.push_back({key, i + 1, end - 1, decode(file.substr(i + 1, end - i - 2)), '"'});
                expectKey = false;
                i = end;
            } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                ++i;
            } else {
                std::size_t end = i;
                while (end < file.size() && std::string_view(" \t\r\n()\"#").find(file[end]) == std::string_view::npos)
                    ++end;
                const std::string_view symbol = file.substr(i, end - i);
                // Only the first symbol after an opening bracket names the list; later ones are
                // plain values and leave `key` alone.
                if (expectKey) {
                    key = std::string(symbol);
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
        return CEscaped(text, ControlEscape::Octal);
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
                    // At most three octal digits belong to one escape: \101 gives 1 * 64 + 0 * 8 +
                    // 1 = 65, the letter A, and a fourth digit would be ordinary text.
                    while (digits < 3 && i < text.size() && text[i] >= '0' && text[i] <= '7') {
                        value = value * 8 + (text[i++] - '0');
                        ++digits;
                    }
                    // The loop stopped one past the last digit, and the for loop adds one more.
                    --i;
                    result += static_cast<char>(value);
                } else {
                    result += c;
                }
            }
        }
        return result;
    }

    std::string m_section;
    std::vector<Key> m_keys;
};

// Sees the file as quoted keys, each followed by its value. `key` is set between a wanted key and
// its value, and the next quoted string is taken as that value even if it reads like a key itself.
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
            if (end == std::string_view::npos)
                break;
            std::string text = decode(file.substr(i + 1, end - i - 2));
            if (key) {
                found.push_back({*key, i + 1, end - 1, std::move(text), '"'});
                // Without this the next key in the file would be recorded as a second value of
                // this one.
                key.reset();
            } else if (Matches(m_keys, text)) {
                key = std::move(text);
            }
            i = end;
        }
        return found;
    }

    // XSane escapes the quote and the backslash, and nothing else.
    std::optional<std::string> Encode(std::string_view text, const Value &) const override
    {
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
            // The backslash is dropped and the character after it kept, whatever it is. A lone
            // backslash at the end stays.
            if (text[i] == '\\' && i + 1 < text.size())
                ++i;
            result += text[i];
        }
        return result;
    }

    std::vector<Key> m_keys;
};

} // namespace

// The class is hidden in the unnamed namespace, so this is the only way to make one; the caller
// owns it.
std::unique_ptr<Format> GimpRcFormat(std::string section, std::vector<Key> keys)
{
    return std::make_unique<GimpRc>(std::move(section), std::move(keys));
}

std::unique_ptr<Format> XsaneRcFormat(std::vector<Key> keys)
{
    return std::make_unique<XsaneRc>(std::move(keys));
}

} // namespace settings
