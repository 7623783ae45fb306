#pragma once
// English a translation leaves behind. Of each source text in a catalogue
// the runs between its places (%1, %n) and lines, of two words or more,
// that its translation does not keep itself; a text shown in that
// language holds none of them.

#include <string>
#include <vector>

std::vector<std::string> EnglishRuns(const std::string &catalogue);
// The runs `shown` holds, each once.
std::vector<std::string> EnglishLeftIn(const std::string &shown, const std::vector<std::string> &runs);
