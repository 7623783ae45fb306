#pragma once
// Unicode's canonical composition (NFC), from tables generated out of
// ICU's data by make_ascii_view.py: what a name is compared and viewed
// in, however it was typed (an accent typed apart from its letter, or with
// it).

#include <string>

std::u32string ComposedNfc(const std::u32string &text);
