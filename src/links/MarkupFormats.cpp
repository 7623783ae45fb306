// XML attributes, JSON strings and PPD lines.

#include "links/SettingsFormats.h"
#include "links/SettingsText.h"
#include "text/StringHelpers.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>

namespace settings {

namespace {

using namespace detail;

// Finds values in XML attributes, JSON strings and PPD lines, and encodes new text to stand
// between the same quotes. Each Find gives the byte offsets between a value's quotes with the text
// they hold, so that the rest of the file can stay as it is; each Encode makes text fit for that
// place or gives nothing when the format cannot hold it. No document tree is built: the scanners
// pass over what is not asked for, and where they cannot follow the input they stop and keep what
// was already reported. The factory functions at the end choose the format.
class XmlAttributes : public Format {
public:
    XmlAttributes(std::string element, std::string id, std::vector<Key> attributes)
        : m_element(std::move(element)), m_id(std::move(id)), m_attributes(std::move(attributes))
    {
    }

    std::vector<Value> Find(std::string_view file) const override
    {
        std::vector<Value> found;
        // Each turn moves i forward, since element() starts one past the '<' and never goes back.
        // A '<' it stops at is picked up by the next search.
        for (std::size_t i = file.find('<'); i != std::string_view::npos; i = file.find('<', i)) {
            // What holds no attributes of elements is passed over whole.
            const std::pair<std::string_view, std::string_view> skipped[] = {
                {"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}, {"<!", ">"}, {"</", ">"}};
            // The first match wins, so "<!" must come after the comment and CDATA openings:
            // otherwise "<!-- a > b -->" would end at its first '>'.
            const auto skip = std::find_if(std::begin(skipped), std::end(skipped),
                                           [&](const auto &each) { return file.substr(i, each.first.size()) == each.first; });
            if (skip != std::end(skipped)) {
                // Searched for from behind the opening, so that the two cannot share characters.
                // Without an end the rest of the file is passed over.
                const std::size_t end = file.find(skip->second, i + skip->first.size());
                if (end == std::string_view::npos)
                    break;
                i = end + skip->second.size();
                continue;
            }
            i = element(file, i + 1, found);
        }
        return found;
    }

    // Within double quotes as Qt and Inkscape write them. A control
    // character would not come back as it was.
    std::optional<std::string> Encode(std::string_view text, const Value &value) const override
    {
        if (HasControl(text))
            return std::nullopt;
        std::string result;
        for (const char c : text) {
            switch (c) {
            case '&': result += "&amp;"; break;
            case '<': result += "&lt;"; break;
            case '>': result += "&gt;"; break;
            case '"': result += "&quot;"; break;
            case '\'':
                // The quote is the one found in the file. An apostrophe would end the value only
                // between apostrophes; between double quotes it stays as it is.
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
        // Other elements are read through too, so that a '<' inside their quoted values is not
        // taken for a tag.
        const bool ours = file.substr(at, i - at) == m_element;
        // Held back until the tag has been read, because the id may come after the attributes it
        // decides about, as in <a href="x" id="y">.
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
            // An attribute without a value ends the reading of this tag, but those before it still
            // count.
            if (i >= file.size() || file[i] != '=')
                break;
            ++i;
            while (i < file.size() && std::isspace(static_cast<unsigned char>(file[i])))
                ++i;
            if (i >= file.size() || (file[i] != '"' && file[i] != '\''))
                break;
            const char quote = file[i];
            const std::size_t end = file.find(quote, i + 1);
            // An unclosed quote leaves no way to tell where the tag ends: its attributes are
            // dropped, and returning the file's size ends the search in Find.
            if (end == std::string_view::npos)
                return file.size();
            std::string text = DecodeEntities(file.substr(i + 1, end - i - 1));
            // Compared after decoding, so an id written with entities matches as well. An
            // attribute named id can also be one of those asked for.
            if (ours && name == "id" && text == m_id)
                idMatches = true;
            if (ours && Matches(m_attributes, name))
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

// JSON.

class Json : public Format {
public:
    explicit Json(std::vector<Key> keys) : m_keys(std::move(keys)) {}

    std::vector<Value> Find(std::string_view file) const override
    {
        std::vector<Value> found;
        Parser parser{file, m_keys, found};
        std::size_t at = 0;
        // The result is not needed: after a syntax error, what was reported before it is still
        // returned. Text after the first complete value is not read.
        parser.value(at, 0);
        // An object's values come when it closes, after those of the
        // objects it holds.
        std::sort(found.begin(), found.end(), [](const Value &a, const Value &b) { return a.begin < b.begin; });
        return found;
    }

    // As Qt writes a string: quotes, backslashes and control characters
    // escaped, everything else as UTF-8.
    std::optional<std::string> Encode(std::string_view text, const Value &) const override
    {
        return CEscaped(text, ControlEscape::Unicode);
    }

private:
    // Deep enough for any settings file; deeper is no file of ours.
    static constexpr int MaxDepth = 64;

    // A recursive descent over the file. The methods share one position, passed by reference and
    // moved past what was read; a false or empty result ends the whole parse, and the position
    // then means nothing.
    struct Parser {
        std::string_view file;
        const std::vector<Key> &keys;
        std::vector<Value> &found;

        void space(std::size_t &at) const
        {
            while (at < file.size() && std::isspace(static_cast<unsigned char>(file[at])))
                ++at;
        }

        // Past the comma after an element, where there is one.
        void separator(std::size_t &at) const
        {
            space(at);
            // A missing comma is accepted, and so is one before the closing bracket, as in [1,].
            if (at < file.size() && file[at] == ',')
                ++at;
            space(at);
        }

        // A string from its opening quote: its text, `at` past it.
        std::optional<std::string> string(std::size_t &at) const
        {
            std::string text;
            for (std::size_t i = at + 1; i < file.size(); ++i) {
                const char c = file[i];
                if (c == '"') {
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
                    // Four hex digits from the given position as one UTF-16 unit, or nothing if
                    // the file ends or another character comes first.
                    const auto unit = [&](std::size_t from) -> std::optional<std::uint32_t> {
                        if (from + 4 > file.size())
                            return std::nullopt;
                        std::uint32_t value = 0;
                        for (std::size_t k = from; k < from + 4; ++k) {
                            const int digit = HexValue(file[k]);
                            if (digit < 0)
                                return std::nullopt;
                            value = value * 16 + static_cast<std::uint32_t>(digit);
                        }
                        return value;
                    };
                    std::optional<std::uint32_t> code = unit(i + 1);
                    if (!code)
                        return std::nullopt;
                    // Leaves i on the last digit; the loop's own step goes past it.
                    i += 4;
                    // A high surrogate needs the low one right behind it. D83D and DE00 give
                    // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and i skips the six characters of
                    // the second escape. If the second is no low surrogate, i stays and it is read
                    // by itself in the next turn.
                    if (*code >= 0xD800 && *code < 0xDC00 && file.substr(i + 1, 2) == "\\u") {
                        const std::optional<std::uint32_t> low = unit(i + 3);
                        if (low && *low >= 0xDC00 && *low < 0xE000) {
                            code = 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00);
                            i += 6;
                        }
                    }
                    // A zero or a surrogate without its partner is left out of the text, without
                    // failing the string.
                    if (*code != 0 && (*code < 0xD800 || *code >= 0xE000))
                        text += EncodeUtf8(std::u32string(1, static_cast<char32_t>(*code)));
                    break;
                }
                // Quote, backslash and slash stand for themselves. An unknown escape loses its
                // backslash too.
                default: text += file[i];
                }
            }
            return std::nullopt;
        }

        bool value(std::size_t &at, int depth)
        {
            space(at);
            // The depth bounds the recursion, so that deeply nested input cannot exhaust the
            // stack.
            if (at >= file.size() || depth > MaxDepth)
                return false;
            if (file[at] == '{')
                return object(at, depth);
            if (file[at] == '[') {
                ++at;
                for (space(at); at < file.size() && file[at] != ']';) {
                    if (!value(at, depth + 1))
                        return false;
                    separator(at);
                }
                ++at;
                // The loop also ends at the end of the file. Then the step past the bracket makes
                // the position size + 1, which tells an unclosed array from one whose ']' is the
                // last byte.
                return at <= file.size();
            }
            // A string here is only passed over; object() reports those that are members, so
            // strings in arrays are never found.
            if (file[at] == '"')
                return string(at).has_value();
            // A number, true, false or null; nothing (a stray '}') is no value.
            const std::size_t token = at;
            while (at < file.size() && std::string_view(",]} \t\r\n").find(file[at]) == std::string_view::npos)
                ++at;
            // Success must mean progress: without this, a stray '}' inside an array would keep the
            // loop above at the same place forever.
            return at > token;
        }

        bool object(std::size_t &at, int depth)
        {
            ++at;
            // Held until the object closes, since connectorName may come after the members it
            // belongs to. A syntax error on the way drops them, while objects inside that have
            // closed are already reported.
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
                // Strings are read here and not through value(), because their offsets are needed.
                if (at < file.size() && file[at] == '"') {
                    const std::size_t begin = at + 1;
                    const std::optional<std::string> text = string(at);
                    if (!text)
                        return false;
                    // Only for this object's own members: objects inside it do not inherit the
                    // connector. The last one wins if it is repeated.
                    if (*key == "connectorName")
                        connector = *text;
                    // The position is now past the closing quote, so the value ends at one less.
                    // In {"k":"ab"} it begins at 6 and ends at 8, with the position at 9.
                    if (Matches(keys, *key))
                        members.push_back({*key, begin, at - 1, *text, '"'});
                } else if (!value(at, depth + 1)) {
                    return false;
                }
                separator(at);
            }
            ++at;
            for (Value &member : members) {
                member.context = connector;
                found.push_back(std::move(member));
            }
            return at <= file.size();
        }
    };

    std::vector<Key> m_keys;
};

// PPD.

class Ppd : public Format {
public:
    // The asterisk is added once here, so that the start of a line can be compared directly; it is
    // taken off again for the key that is reported.
    explicit Ppd(std::string keyword) : m_keyword("*" + std::move(keyword)) {}

    std::vector<Value> Find(std::string_view file) const override
    {
        std::vector<Value> found;
        for (std::size_t line = 0; line < file.size();) {
            const std::size_t lineEnd = std::min(file.find('\n', line), file.size());
            const std::string_view text = file.substr(line, lineEnd - line);
            // The blank keeps out longer keywords that begin the same way, and lines with a colon
            // right after the keyword.
            if (text.substr(0, m_keyword.size()) == m_keyword && text.size() > m_keyword.size() &&
                IsBlank(text[m_keyword.size()])) {
                const std::size_t colon = text.find(':');
                // Without a colon the search starts at the line's end and finds nothing, so the
                // line is skipped. The value must open and close on this same line.
                const std::size_t open = text.find('"', colon == std::string_view::npos ? text.size() : colon);
                const std::size_t close = open == std::string_view::npos ? open : text.find('"', open + 1);
                if (close != std::string_view::npos) {
                    // What stands between keyword and colon, up to a slash, becomes the context.
                    // For keyword Key, the line *Key A.B/Words: "x.icc" gives the context A.B and
                    // a value from 17 to 22 within the line.
                    std::string option(text.substr(m_keyword.size(), colon - m_keyword.size()));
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
        if (HasControl(text) || text.find_first_of("\"<>") != std::string_view::npos)
            return std::nullopt;
        return std::string(text);
    }

private:
    std::string m_keyword;
};

} // namespace

// With an empty id, every element of that name counts.
std::unique_ptr<Format> XmlAttributeFormat(std::string element, std::string id, std::vector<Key> attributes)
{
    return std::make_unique<XmlAttributes>(std::move(element), std::move(id), std::move(attributes));
}

std::unique_ptr<Format> JsonFormat(std::vector<Key> keys)
{
    return std::make_unique<Json>(std::move(keys));
}

std::unique_ptr<Format> PpdFormat(std::string keyword)
{
    return std::make_unique<Ppd>(std::move(keyword));
}

} // namespace settings
