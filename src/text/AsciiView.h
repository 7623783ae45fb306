#pragma once
// The 7-bit view of a text, for fields that the ICC standard keeps to
// ASCII (the first part of a v2 text description).

#include <string>

// Characters below 128 stay; a Latin letter with marks loses them (É → E,
// ő → o), a few letters are spelled out (Æ → AE, ß → ss, Ł → L), and every
// other character becomes one '?'.
std::string AsciiView(const std::u32string &text);

bool IsAscii(const std::u32string &text);
