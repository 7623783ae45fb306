#pragma once
// The command's translations: the window's catalogue (translations/*.ts)
// built in as tables, so that the command needs no Qt. The language is
// the user's, from the environment as gettext reads it (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG), or Windows' display language.

#include "text/Translatable.h"

// Translated() looks texts up in the user's language from now on.
void InstallCatalogue();
