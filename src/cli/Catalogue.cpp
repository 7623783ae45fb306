/*
 * Picks one of the built-in translation tables by the user's language and makes it the source of
 * translated texts. InstallCatalogue gets a language code from the system or the environment and
 * looks for a table with exactly that code. On a match it sets the chosen table first and then
 * hands the lookup function to SetTranslator; without one, neither is touched. The lookup reads
 * the chosen table with no check for null, so this order has to stay.
 */
#include "cli/Catalogue.h"

#include "text/Translatable.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

struct Entry {
    const char *context;
    const char *source;
    const char *translation;
};

struct Catalogue {
    const char *language;
    const Entry *entries;
    std::size_t count;
};

#include "cli/CatalogueTables.inc"

#ifndef _WIN32
// The language code of a locale name such as "de_DE.UTF-8".
std::string_view languageOf(std::string_view locale)
{
    // A bare "de" has none of these characters: the search gives npos, and substr keeps the whole
    // name.
    return locale.substr(0, locale.find_first_of("_.@"));
}
#endif

std::string userLanguage()
{
#ifdef _WIN32
    char name[LOCALE_NAME_MAX_LENGTH] = {};
    if (::GetLocaleInfoA(MAKELCID(::GetUserDefaultUILanguage(), SORT_DEFAULT), LOCALE_SISO639LANGNAME, name,
                         sizeof name) > 0)
        return name;
    return {};
#else
    std::string_view locale;
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char *value = std::getenv(variable);
        // A variable set to nothing counts as unset: with LC_ALL="" and LANG="de_DE.UTF-8", LANG
        // decides.
        if (value && *value) {
            locale = value;
            break;
        }
    }
    // The plain C locale means untranslated, whatever LANGUAGE says.
    if (locale.empty() || locale == "C" || locale == "POSIX" || locale.substr(0, 2) == "C.")
        return {};
    if (const char *wanted = std::getenv("LANGUAGE"); wanted && *wanted) {
        // Only the first language of the list counts: "de:fr" gives "de". A list that begins with
        // a colon falls back to the locale.
        const std::string_view first(wanted, std::strcspn(wanted, ":"));
        if (!first.empty())
            return std::string(languageOf(first));
    }
    return std::string(languageOf(locale));
#endif
}

const Catalogue *chosen = nullptr;

std::string fromCatalogue(const char *context, const std::string &text)
{
    for (std::size_t i = 0; i < chosen->count; ++i) {
        const Entry &entry = chosen->entries[i];
        // The context must match as well, so one source text can have a different translation in
        // each context.
        if (text == entry.source && std::strcmp(context, entry.context) == 0)
            return entry.translation;
    }
    return text;
}

} // namespace

void InstallCatalogue()
{
    const std::string language = userLanguage();
    for (const Catalogue &catalogue : Catalogues) {
        if (language == catalogue.language) {
            chosen = &catalogue;
            SetTranslator(&fromCatalogue);
            return;
        }
    }
}
