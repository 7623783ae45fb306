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
    const Translator translator = installed;
    return translator && !text.empty() ? translator(context, text) : text;
}
