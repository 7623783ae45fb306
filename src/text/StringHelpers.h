#pragma once
// Text helpers shared by the core and the windows. Free of Qt: the
// profile library links this file and nothing beyond the standard library.

#include <cstddef>
#include <string>
#include <string_view>

// Texts are UTF-8 here. A short text holds at most this many characters.
inline constexpr std::size_t ShortTextLength = 255;

// A-Z and the three German capital umlauts (Ä Ö Ü) to lower case; every
// other character stays as it is.
char32_t LowerChar(char32_t c);

// LowerChar over every character of a UTF-8 text. Bytes that are not valid
// UTF-8 are kept unchanged, so the result is never longer or less valid.
std::string LowerStr(const std::string &text);

// Removes trailing, then leading spaces (code 32 only; tabs stay): the
// part of `text` between them.
std::string_view TrimSpaces(std::string_view text);

// Decodes UTF-8; a byte that is not part of a valid sequence stands for the
// character with that byte's code, so any byte string has a reading.
std::u32string DecodeUtf8(const std::string &text);
std::string EncodeUtf8(const std::u32string &text);

// The first `maxChars` characters of a UTF-8 text, never cutting inside
// a character.
std::string CutToChars(const std::string &text, std::size_t maxChars = ShortTextLength);

// Control characters: C0 (below 32), DEL and C1 (U+0080-U+009F), which a
// terminal takes for commands (OSC 52 sets the clipboard, CSI 2J clears
// the screen).
bool IsControlChar(char32_t c);
bool HasControlChars(const std::string &text);
// The text with each control character written out, so that it can be
// printed safely: \t, \n and \r as such, others as \xHH (C0, DEL) or
// \u00HH (C1); the backslash itself as \\ where a reader must tell them
// apart (a field of --list). Every other byte stays as it was.
enum class Backslash { Kept, Escaped };
std::string EscapeControlChars(const std::string &text, Backslash backslash = Backslash::Kept);
// The text without its control characters.
std::string DropControlChars(const std::string &text);
