#pragma once
// What users read is English at the source and translated where it is
// shown. TRANSLATABLE marks a text for the catalogue (lupdate reads the
// mark, as QT_TRANSLATE_NOOP); Translated looks a whole text up through
// the translator the program installed, and gives it back as it is when
// there is none or the catalogue lacks it.

#include <initializer_list>
#include <span>
#include <string>

#define TRANSLATABLE(context, text) text

// The context of the core's messages in the catalogue.
inline constexpr const char *MessagesContext = "messages";

using Translator = std::string (*)(const char *context, const std::string &text);
void SetTranslator(Translator translator);

std::string Translated(const std::string &text, const char *context = MessagesContext);

// `pattern` with %1, %2... replaced by `arguments`, in one pass: an
// argument's own "%2" stays as it is. Messages are whole sentences with
// places for what varies, never pieces put together.
std::string Formatted(const std::string &pattern, std::initializer_list<std::string> arguments);
std::string Formatted(const std::string &pattern, std::span<const std::string> arguments);
