#include "text/StringHelpers.h"

#include "support/RowName.h"

#include <gtest/gtest.h>

namespace {

struct TextCase {
    const char *name;
    std::string input;
    std::string expected;
};

std::ostream &operator<<(std::ostream &out, const TextCase &c) { return out << c.name; }

class LowerStrTest : public testing::TestWithParam<TextCase> {};

TEST_P(LowerStrTest, MapsOnlyAsciiCapitalsAndUmlauts)
{
    EXPECT_EQ(LowerStr(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, LowerStrTest,
    testing::Values(
        TextCase{"ascii", ".ICC", ".icc"},
        TextCase{"mixed", ".IcM", ".icm"},
        TextCase{"umlauts", "\xC3\x84\xC3\x96\xC3\x9C", "\xC3\xA4\xC3\xB6\xC3\xBC"},
        // Other Latin-1 capitals stay, as in the code page table.
        TextCase{"other capitals stay", "\xC3\x89\xC3\x85", "\xC3\x89\xC3\x85"},
        // Stray bytes are not UTF-8 and must come back as they were.
        TextCase{"invalid bytes kept", std::string("A\xC4Z"), std::string("a\xC4z")},
        TextCase{"digits and signs", "1-_.", "1-_."}),
    RowName());

TEST(TrimSpaces, RemovesOnlyTheSpaceCharacter)
{
    EXPECT_EQ(TrimSpaces("  Foo Bar  "), "Foo Bar");
    EXPECT_EQ(TrimSpaces("     "), "");
    EXPECT_EQ(TrimSpaces(""), "");
    EXPECT_EQ(TrimSpaces("\tFoo\t"), "\tFoo\t");
}

TEST(Utf8, InvalidBytesStandForTheirCodes)
{
    EXPECT_EQ(DecodeUtf8("a\xC3\xA4"), U"a\u00E4");
    EXPECT_EQ(DecodeUtf8("\xC4"), U"\u00C4");             // lone lead byte
    EXPECT_EQ(DecodeUtf8("\xC0\xAF"), U"\u00C0\u00AF");   // overlong '/'
    EXPECT_EQ(DecodeUtf8("\xED\xA0\x80"), U"\u00ED\u00A0\u0080"); // a surrogate
    EXPECT_EQ(DecodeUtf8("\xF0\x9F\x98\x80"), U"\U0001F600");
    EXPECT_EQ(EncodeUtf8(U"\u00E4\U0001F600"), "\xC3\xA4\xF0\x9F\x98\x80");
}

TEST(CutToChars, NeverSplitsACharacter)
{
    EXPECT_EQ(CutToChars(std::string(300, 'x')).size(), 255u);
    EXPECT_EQ(CutToChars("\xC3\xA4\xC3\xA4\xC3\xA4", 2), "\xC3\xA4\xC3\xA4");
    EXPECT_EQ(CutToChars("ab", 5), "ab");
    std::string emoji;
    for (int i = 0; i < 300; ++i)
        emoji += "\xF0\x9F\x98\x80";
    EXPECT_EQ(DecodeUtf8(CutToChars(emoji)).size(), 255u);
}

// What a terminal would take for a command is written out; every other
// byte, invalid UTF-8 included, stays as it was.
TEST(EscapeControlChars, WritesOutWhatATerminalWouldObey)
{
    const std::pair<std::string, std::string> cases[] = {
        {"plain \xC3\xA9 \xE6\x98\xBE", "plain \xC3\xA9 \xE6\x98\xBE"},
        {"\x1B]52;c;aGk=\x07", "\\x1b]52;c;aGk=\\x07"}, // OSC 52: the clipboard
        {"\x1B[2J", "\\x1b[2J"},                           // clears the screen
        {"a\tb\nc\rd", "a\\tb\\nc\\rd"},
        {"del\x7F", "del\\x7f"},
        {"c1 \xC2\x9B", "c1 \\u009b"},  // CSI as UTF-8
        {"lone \x9B", "lone \\x9b"},    // CSI as a byte of its own
        {"\xE9t\xE9", "\xE9t\xE9"},    // Latin-1, not UTF-8: kept
        {"\xE2\x82\xAC", "\xE2\x82\xAC"}, // a continuation byte in 80-9F is no C1
        {"back\\slash", "back\\slash"},
    };
    for (const auto &[text, printed] : cases)
        EXPECT_EQ(EscapeControlChars(text), printed) << text;
    EXPECT_EQ(EscapeControlChars("a\\b", Backslash::Escaped), "a\\\\b");
    EXPECT_TRUE(HasControlChars("a\nb"));
    EXPECT_TRUE(HasControlChars("\xC2\x85"));
    EXPECT_FALSE(HasControlChars("Caf\xC3\xA9"));
    EXPECT_EQ(DropControlChars("\x1B[2JEvil\x07 name"), "[2JEvil name");
}

} // namespace
