#pragma once
// The settings files of colour-managed programs, each format read and
// written as its program does: where a value lies in the file, what it
// says, and how another value is written in its place. A change replaces
// a value's own bytes and nothing else.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace settings {

// One value of a file.
struct Value {
    std::string key;                // the setting, as the format names it
    std::size_t begin = 0, end = 0; // its bytes in the file, without quotes
    std::string text;               // what it says
    char quote = 0;                 // the quote around it, where there is one
    std::string context = {};       // what it belongs to: KWin's output, a CUPS option
};

class Format {
public:
    virtual ~Format() = default;
    // The values of the format's keys, in the order of the file; what
    // cannot be read is passed by.
    virtual std::vector<Value> Find(std::string_view file) const = 0;
    // How `text` is written in place of `value`, or nothing where the
    // format cannot hold it there.
    virtual std::optional<std::string> Encode(std::string_view text, const Value &value) const = 0;
};

// A key, and whether numbered ones (key_1, key_2 …) count too.
struct Key {
    std::string name;
    bool numbered = false;
};

// Lines of key=value under [group] headers. KConfig (Krita's kritarc, with
// its \s, \xNN escapes; an empty group is the one before any header),
// GLib's key files (RawTherapee), or darktable's plain lines without any
// escape.
enum class IniDialect { KConfig, GKeyFile, Plain };
std::unique_ptr<Format> IniFormat(IniDialect dialect, std::string group, std::vector<Key> keys);

// GIMP's gimprc: (section (key "value") …), strings in GIMP's escapes.
std::unique_ptr<Format> GimpRcFormat(std::string section, std::vector<Key> keys);

// XSane's rc files: a quoted key, then its quoted value.
std::unique_ptr<Format> XsaneRcFormat(std::vector<Key> keys);

// Attributes of the XML elements named `element`; with `id`, only those
// whose attribute id has that value (Inkscape's <group id="…">).
std::unique_ptr<Format> XmlAttributeFormat(std::string element, std::string id, std::vector<Key> attributes);

// String members of JSON objects; each value's context is the
// "connectorName" of its object, where it has one (KWin's outputs).
std::unique_ptr<Format> JsonFormat(std::vector<Key> keys);

// A PPD file's *keyword lines: *cupsICCProfile Option/Text: "value"; the
// context is the option.
std::unique_ptr<Format> PpdFormat(std::string keyword);

// `file` with each value's bytes replaced by the text given for it.
std::string Replaced(std::string_view file, std::vector<std::pair<Value, std::string>> changes);

} // namespace settings
