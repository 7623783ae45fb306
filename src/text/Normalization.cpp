/*
 * Brings text to NFC in three passes: characters are taken apart, each run of marks is sorted by
 * combining class, and the result is joined again from left to right. The tables are searched by
 * bisection, so their rows must be sorted: by code, and the compositions by first and then second
 * code. Hangul syllables are computed in both directions instead of looked up.
 */
#include "text/Normalization.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

namespace {

struct Decomposition {
    char32_t code;
    std::array<char32_t, 4> into; // zeros after the last
};

struct CombiningClass {
    char32_t code;
    std::uint8_t value;
};

struct Composition {
    char32_t first, second, composite;
};

#include "text/NormalizationTable.inc"

// Hangul syllables are composed by arithmetic (Unicode, section 3.12).
constexpr char32_t SBase = 0xAC00, LBase = 0x1100, VBase = 0x1161, TBase = 0x11A7;
constexpr char32_t LCount = 19, VCount = 21, TCount = 28, NCount = VCount * TCount, SCount = LCount * NCount;

template <class Row>
const Row *find(const Row *begin, const Row *end, char32_t code)
{
    const Row *found = std::lower_bound(begin, end, code, [](const Row &row, char32_t c) { return row.code < c; });
    return found != end && found->code == code ? found : nullptr;
}

std::uint8_t combiningClass(char32_t c)
{
    const CombiningClass *row = find(std::begin(CombiningClasses), std::end(CombiningClasses), c);
    // A character without a row counts as a starter, class 0.
    return row ? row->value : 0;
}

void decompose(char32_t c, std::u32string &out)
{
    if (c >= SBase && c < SBase + SCount) {
        const char32_t index = c - SBase;
        out += LBase + index / NCount;
        out += VBase + index % NCount / TCount;
        if (index % TCount != 0)
            out += TBase + index % TCount;
        return;
    }
    // The parts are not taken apart again, so a row must hold the full decomposition.
    if (const Decomposition *row = find(std::begin(Decompositions), std::end(Decompositions), c)) {
        for (const char32_t part : row->into)
            if (part != 0)
                out += part;
        return;
    }
    out += c;
}

// The primary composite of the pair, or 0.
char32_t composed(char32_t first, char32_t second)
{
    // U+1112 and U+1161 give 0xAC00 + (18 * 21 + 0) * 28, which is U+D558; a following U+11AB then
    // makes it U+D55C below.
    if (first >= LBase && first < LBase + LCount && second >= VBase && second < VBase + VCount)
        return SBase + ((first - LBase) * VCount + (second - VBase)) * TCount;
    // Only a syllable without a final consonant can take one. TBase itself stands for no final,
    // hence the strict comparison.
    if (first >= SBase && first < SBase + SCount && (first - SBase) % TCount == 0 && second > TBase &&
        second < TBase + TCount)
        return first + (second - TBase);
    const auto found = std::lower_bound(std::begin(Compositions), std::end(Compositions), std::pair{first, second},
                                        [](const Composition &row, const std::pair<char32_t, char32_t> &pair) {
                                            return std::pair{row.first, row.second} < pair;
                                        });
    return found != std::end(Compositions) && found->first == first && found->second == second ? found->composite
                                                                                                : 0;
}

} // namespace

std::u32string ComposedNfc(const std::u32string &text)
{
    // Decomposed, then the marks of each letter in canonical order.
    std::u32string decomposed;
    decomposed.reserve(text.size());
    for (const char32_t c : text)
        decompose(c, decomposed);
    for (std::size_t i = 0; i < decomposed.size();) {
        if (combiningClass(decomposed[i]) == 0) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < decomposed.size() && combiningClass(decomposed[end]) != 0)
            ++end;
        // Stable, because marks of equal class must keep their order. Starters are never moved:
        // they bound the runs. After an e, U+0301 (class 230) and U+0323 (class 220) change
        // places.
        std::stable_sort(decomposed.begin() + static_cast<std::ptrdiff_t>(i),
                         decomposed.begin() + static_cast<std::ptrdiff_t>(end),
                         [](char32_t a, char32_t b) { return combiningClass(a) < combiningClass(b); });
        i = end;
    }
    // Composed: each character with the last starter before it, unless a
    // character of the same or a higher class stands between them.
    std::u32string result;
    result.reserve(decomposed.size());
    // Until a first starter is met there is nothing to join with, so marks at the start of the
    // text are kept as they are.
    std::size_t starter = std::u32string::npos;
    std::uint8_t lastClass = 0;
    for (const char32_t c : decomposed) {
        const std::uint8_t cls = combiningClass(c);
        if (starter != std::u32string::npos) {
            // A starter has class 0, so any mark left in between blocks it: it joins only with a
            // starter directly before it.
            const bool blocked = result.size() - 1 != starter && (lastClass == 0 || lastClass >= cls);
            if (!blocked) {
                if (const char32_t composite = composed(result[starter], c)) {
                    result[starter] = composite;
                    // An absorbed mark no longer stands in between, so lastClass stays as it was:
                    // a, U+0323, U+0302 becomes U+1EA1 and then U+1EAD.
                    continue;
                }
            }
        }
        if (cls == 0) {
            starter = result.size();
            lastClass = 0;
        } else {
            lastClass = cls;
        }
        result += c;
    }
    return result;
}
