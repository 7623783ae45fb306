#pragma once
// The 7-bit view of a text, for fields that the ICC standard keeps to
// ASCII (the first part of a v2 text description).

#include <string>

// The text in NFC, each character as ICU's "Any-Latin; Latin-ASCII" spells
// it on its own ("Профиль" → "Profil'", "’" → "'", "Ｆ" → "F"), marks left
// over dropped, and "?" for what has no such form (Han, whose reading
// depends on the language, "€").
std::string AsciiView(const std::u32string &text);

bool IsAscii(const std::u32string &text);
