/*
 * Passes texts to the installed translator, if there is one, and fills the numbered places of
 * message patterns.
 */
#include "text/Translatable.h"

#include <atomic>

namespace {

// Set once at start-up, read from any thread.
std::atomic<Translator> installed = nullptr;

} // namespace

void SetTranslator(Translator translator)
{
    installed = translator;
}

std::string Translated(const std::string &text, const char *context)
{
    // Read once, so that the test for null and the call see the same pointer.
    const Translator translator = installed;
    return translator && !text.empty() ? translator(context, text) : text;
}

std::string Formatted(const std::string &pattern, std::initializer_list<std::string> arguments)
{
    return Formatted(pattern, std::span<const std::string>(arguments.begin(), arguments.size()));
}

std::string Formatted(const std::string &pattern, std::span<const std::string> arguments)
{
    std::string result;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        // Wraps to a huge number for characters below '1'; the range test on `next` comes before
        // the index is used.
        const std::size_t index = static_cast<std::size_t>(next - '1');
        // A place without an argument stays as written: %3 with two arguments.
        if (pattern[i] == '%' && next >= '1' && next <= '9' && index < arguments.size()) {
            result += arguments[index];
            ++i;
        } else {
            result += pattern[i];
        }
    }
    return result;
}
