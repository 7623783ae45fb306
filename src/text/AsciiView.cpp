/*
 * Reduces decoded text to ASCII: characters below 128 pass through, and the others are looked up
 * by binary search in a compile-time table.
 */
#include "text/AsciiView.h"

#include <algorithm>
#include <iterator>

namespace {

struct Spelling {
    char32_t code;
    const char *letters;
};

constexpr Spelling Spellings[] = {
#include "text/AsciiViewTable.inc"
};

// AsciiView's binary search needs the rows in rising order of code; a row out of place stops the
// build here.
static_assert(std::is_sorted(std::begin(Spellings), std::end(Spellings),
                             [](const Spelling &a, const Spelling &b) { return a.code < b.code; }));

} // namespace

std::string AsciiView(const std::u32string &text)
{
    std::string view;
    view.reserve(text.size());
    for (const char32_t c : text) {
        if (c < 128) {
            view += static_cast<char>(c);
            continue;
        }
        const auto found = std::lower_bound(std::begin(Spellings), std::end(Spellings), c,
                                            [](const Spelling &row, char32_t code) { return row.code < code; });
        // lower_bound gives the first row not below c, which may belong to a later character,
        // hence the test for equality.
        view += found != std::end(Spellings) && found->code == c ? found->letters : "?";
    }
    return view;
}

bool IsAscii(const std::u32string &text)
{
    return std::all_of(text.begin(), text.end(), [](char32_t c) { return c < 128; });
}
