/*
 * Compares AsciiView with a table of expected spellings, then sweeps a range of Latin letters for
 * any left without one. Each row's UTF-8 text is decoded to code points before the call, so a
 * failure can come from DecodeUtf8 as well. RowName turns the row's name into the test's name.
 */
#include "text/AsciiView.h"
#include "text/StringHelpers.h"

#include "support/RowName.h"

#include <gtest/gtest.h>

namespace {

// Names must still differ once RowName has turned spaces and punctuation into underscores, since
// GoogleTest refuses duplicate test names.
struct ViewCase {
    const char *name;
    std::string text; // UTF-8
    std::string view;
};

std::ostream &operator<<(std::ostream &out, const ViewCase &c) { return out << c.name; }

class AsciiViewTest : public testing::TestWithParam<ViewCase> {};

TEST_P(AsciiViewTest, IsSevenBitAndKeepsTheLetters)
{
    const std::string view = AsciiView(DecodeUtf8(GetParam().text));
    EXPECT_EQ(view, GetParam().view);
    // Without the cast, a byte of 0x80 or more is negative where char is signed and would pass as
    // below 128.
    for (const char c : view)
        EXPECT_LT(static_cast<unsigned char>(c), 128);
}

// A '?' marks a character that has no spelling, one for each: the Japanese row gives two for its
// han, "monita" for the kana and one for the long-vowel mark. A hex escape swallows every hex
// digit after it, so a letter such as c or d is itself escaped there (\x63, \x64), or the literal
// is split as before "B".
INSTANTIATE_TEST_SUITE_P(Cases, AsciiViewTest, testing::Values(
    ViewCase{"ascii stays", "Display 2026 (D65) ~!", "Display 2026 (D65) ~!"},
    ViewCase{"french", "Caf\xC3\xA9 \xC3\xA9\x63ran \xC3\x89l\xC3\xA8ve", "Cafe ecran Eleve"},
    ViewCase{"spanish", "Espa\xC3\xB1ol", "Espanol"},
    ViewCase{"hungarian double acute", "\xC5\x91", "o"},
    ViewCase{"vietnamese two marks", "\xE1\xBA\xBF", "e"},
    ViewCase{"polish", "\xC5\x81\xC3\xB3\x64\xC5\xBA \xC5\x9Bwiat\xC5\x82o", "Lodz swiatlo"},
    ViewCase{"spelled letters", "\xC3\x86\xC3\xA6\xC3\x90\xC3\xB0\xC3\x98\xC3\xB8\xC3\x9E\xC3\xBE\xC3\x9F", "AEaeDdOoTHthss"},
    ViewCase{"more spelled letters", "\xC4\x90\xC4\x91\xC4\xA6\xC4\xA7\xC4\xB1\xC5\x92\xC5\x93\xC5\xA6\xC5\xA7", "DdHhiOEoeTt"},
    ViewCase{"kelvin and angstrom signs", "\xE2\x84\xAA\xE2\x84\xAB", "KA"},
    ViewCase{"superscript two, which ICU leaves", "m\xC2\xB2", "m?"},
    ViewCase{"cyrillic", "\xD0\x9F\xD1\x80\xD0\xBE\xD1\x84\xD0\xB8\xD0\xBB\xD1\x8C \xD0\xBC\xD0\xBE\xD0\xBD\xD0\xB8\xD1\x82\xD0\xBE\xD1\x80\xD0\xB0",
             "Profil' monitora"},
    ViewCase{"greek", "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC", "Ellenika"},
    ViewCase{"quotes and dashes", "Monitor\xE2\x80\x99s \xE2\x80\x9CStudio\xE2\x80\x9D \xE2\x80\x93 proof",
             "Monitor's \"Studio\" - proof"},
    ViewCase{"no-break space and ellipsis", "A\xC2\xA0" "B\xE2\x80\xA6", "A B..."},
    ViewCase{"full-width latin", "\xEF\xBC\xA6\xEF\xBC\xB5\xEF\xBC\xAC\xEF\xBC\xAC", "FULL"},
    ViewCase{"japanese: han unread, kana spelled", "\xE6\x9D\xB1\xE4\xBA\xAC\xE3\x83\xA2\xE3\x83\x8B\xE3\x82\xBF\xE3\x83\xBC",
             "??monita?"},
    ViewCase{"hangul by its jamo", "\xED\x95\x9C\xEA\xB5\xAD", "hangug"},
    ViewCase{"euro sign", "\xE2\x82\xAC", "?"},
    ViewCase{"chinese", "\xE4\xB8\xAD\xE6\x96\x87", "??"},
    ViewCase{"emoji beyond the bmp", "\xF0\x9F\x98\x80!", "?!"},
    // In NFC first: an accent typed apart from its letter is the letter's.
    ViewCase{"accent typed apart", "Cafe\xCC\x81", "Cafe"},
    ViewCase{"breve typed apart makes another letter", "\xD0\xB8\xCC\x86", "j"},
    ViewCase{"mark with nothing to join", "\xCC\x81x", "x"}),
    RowName());

TEST(AsciiView, CoversTheLatinBlocks)
{
    // Every character of Latin-1 Supplement and Latin Extended-A has a
    // form of its own, signs and ligatures too.
    std::u32string unspelled;
    // Starts at 0xC0, above signs such as superscript two (0xB2), which the table expects as '?'.
    // Failures are collected, so one run names them all.
    for (char32_t c = 0xC0; c <= 0x17F; ++c)
        if (AsciiView(std::u32string(1, c)).find('?') != std::string::npos)
            unspelled += c;
    EXPECT_EQ(unspelled, U"");
    // The sweep only rules out '?', so exact spellings are pinned here; U+0132 and U+0149 give two
    // characters each, IJ and 'n.
    EXPECT_EQ(AsciiView(U"\u00D7\u00F7\u0132\u0138\u0149\u017F"), "*/IJq'ns");
}

} // namespace
