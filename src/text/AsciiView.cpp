/*
 * Composes the text first, so that a letter and its marks are looked up as one character, then
 * spells each character by itself: ASCII as it is, Hangul by its jamo, the rest from a sorted
 * table.
 */
#include "text/AsciiView.h"

#include "text/Normalization.h"

#include <algorithm>
#include <iterator>

namespace {

struct Spelling {
    char32_t code;
    const char *letters;
};

#include "text/AsciiViewTable.inc"

// The binary search in appendView needs the rows in order of code; a table out of order stops the
// build.
static_assert(std::is_sorted(std::begin(Spellings), std::end(Spellings),
                             [](const Spelling &a, const Spelling &b) { return a.code < b.code; }));

void appendView(char32_t c, std::string &view)
{
    if (c < 128) {
        view += static_cast<char>(c);
        return;
    }
    const auto found = std::lower_bound(std::begin(Spellings), std::end(Spellings), c,
                                        [](const Spelling &row, char32_t code) { return row.code < code; });
    // The search gives the first row not below c, so its code must still be compared.
    view += found != std::end(Spellings) && found->code == c ? found->letters : "?";
}

// A Hangul syllable is spelled as its jamo are, one after another.
constexpr char32_t SBase = 0xAC00, SCount = 11172, LBase = 0x1100, VBase = 0x1161, TBase = 0x11A7;
constexpr char32_t NCount = 588, TCount = 28;

} // namespace

std::string AsciiView(const std::u32string &text)
{
    std::string view;
    view.reserve(text.size());
    for (const char32_t c : ComposedNfc(text)) {
        if (c >= SBase && c < SBase + SCount) {
            // U+D55C has index 10588, which gives U+1112, U+1161 and, from the remainder 4,
            // U+11AB.
            const char32_t index = c - SBase;
            appendView(LBase + index / NCount, view);
            appendView(VBase + index % NCount / TCount, view);
            if (index % TCount != 0)
                appendView(TBase + index % TCount, view);
            continue;
        }
        appendView(c, view);
    }
    return view;
}

bool IsAscii(const std::u32string &text)
{
    return std::all_of(text.begin(), text.end(), [](char32_t c) { return c < 128; });
}
