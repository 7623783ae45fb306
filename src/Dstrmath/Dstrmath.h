#pragma once
// Text helpers shared by the core and the windows. Free of Qt: the
// profile library links this file and nothing beyond the standard library.

#include <cstddef>
#include <string>

// Texts are UTF-8 here. A short text holds at most this many characters.
inline constexpr std::size_t ShortTextLength = 255;

// A-Z and the three German capital umlauts (Ä Ö Ü) to lower case; every
// other character stays as it is.
char32_t LowerChar(char32_t c);

// LowerChar over every character of a UTF-8 text. Bytes that are not valid
// UTF-8 are kept unchanged, so the result is never longer or less valid.
std::string LowerStr(const std::string &text);

// Removes trailing, then leading spaces (code 32 only; tabs stay).
std::string TrimSpaces(const std::string &text);

// Decodes UTF-8; a byte that is not part of a valid sequence stands for the
// character with that byte's code, so any byte string has a reading.
std::u32string DecodeUtf8(const std::string &text);
std::string EncodeUtf8(const std::u32string &text);

// The first `maxChars` characters of a UTF-8 text, never cutting inside
// a character.
std::string CutToChars(const std::string &text, std::size_t maxChars = ShortTextLength);
