#include "text/AsciiView.h"
#include "text/StringHelpers.h"

#include "support/RowName.h"

#include <gtest/gtest.h>

namespace {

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
    for (const char c : view)
        EXPECT_LT(static_cast<unsigned char>(c), 128);
}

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
    // Compatibility forms are not canonical decompositions.
    ViewCase{"superscript two", "m\xC2\xB2", "m?"},
    ViewCase{"one mark per character, not per byte", "\xD0\x9F\xD1\x80\xD0\xB8", "???"},
    ViewCase{"chinese", "\xE4\xB8\xAD\xE6\x96\x87", "??"},
    ViewCase{"emoji beyond the bmp", "\xF0\x9F\x98\x80!", "?!"},
    ViewCase{"combining mark alone", "e\xCC\x81", "e?"}),
    RowName());

TEST(AsciiView, CoversTheLatinBlocks)
{
    // Of Latin-1 Supplement and Latin Extended-A, only these have neither
    // a canonical decomposition nor a spelling: the two signs, and the
    // letters whose decompositions are compatibility forms (Ĳ, Ŀ, ŉ, ſ) or
    // that have none (ĸ, Ŋ).
    const std::u32string unspelledExpected = U"\u00D7\u00F7\u0132\u0133\u0138\u013F\u0140\u0149\u014A\u014B\u017F";
    std::u32string unspelled;
    for (char32_t c = 0xC0; c <= 0x17F; ++c)
        if (AsciiView(std::u32string(1, c)) == "?")
            unspelled += c;
    EXPECT_EQ(unspelled, unspelledExpected);
}

} // namespace
