#pragma once
// What the settings formats share: their keys, and the bytes of text.

#include "links/SettingsFormats.h"

#include <string>
#include <string_view>
#include <vector>

namespace settings::detail {

// Whether `name` is one of `keys`, or a numbered one (key_N) where that counts.
bool Matches(const std::vector<Key> &keys, std::string_view name);

// A space, a tab or a carriage return.
bool IsBlank(char c);

inline constexpr char HexDigits[] = "0123456789abcdef";

// A hexadecimal digit's value, or -1.
int HexValue(char c);

// The length of the well-formed UTF-8 sequence at `at`, or 0.
std::size_t Utf8Length(std::string_view text, std::size_t at);

bool HasControl(std::string_view text);

// A string's text with C's escapes for the quote, the backslash and the
// control characters that have them; the others as JSON writes them
// (\u00XX) or as GIMP does (octal).
enum class ControlEscape { Unicode, Octal };
std::string CEscaped(std::string_view text, ControlEscape control);

// XML's entities and character references read.
std::string DecodeEntities(std::string_view text);

} // namespace settings::detail
