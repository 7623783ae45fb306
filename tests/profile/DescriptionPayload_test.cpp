/*
 * Checks, byte by byte, what RebuildDescriptionPayload makes of an old payload and a new name.
 * Most tests build a v2 text or a v4 multi-localized payload, send it through rebuilt() and
 * compare slices at fixed offsets, so they pin the binary layout itself. Two tables drive the
 * broader checks: one for how characters are encoded in each part, one for how the payload grows
 * and where a long name is cut. Types that are not descriptions and payloads that are too short
 * call the function directly, because there the missing result or the exception is what is tested.
 */
#include "profile/DescriptionPayload.h"
#include "profile/ProfileErrors.h"
#include "support/RowName.h"
#include "support/TestProfiles.h"

#include <gtest/gtest.h>

namespace {

// A range that ends one before its start gives empty bytes, which the character tests rely on when
// a part holds no text: slice(b, 20, 19) is empty.
Bytes slice(const Bytes &bytes, std::size_t from, std::size_t to) // inclusive, as the tables read
{
    return Bytes(bytes.begin() + from, bytes.begin() + to + 1);
}

// An absent result becomes an exception, so a test that expected a rebuild fails at once and never
// dereferences an empty optional.
Bytes rebuilt(const Bytes &payload, const std::string &description)
{
    auto result = RebuildDescriptionPayload(payload, description);
    if (!result)
        throw std::runtime_error("payload was not rebuilt");
    return *result;
}

// Repeats whole UTF-8 sequences, which std::string's count constructor cannot do, as it repeats a
// single char.
std::string repeat(const std::string &unit, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += unit;
    return text;
}

TEST(TextDescriptionPayload, AbcFillsCountTextAndTerminator)
{
    const Bytes payload = rebuilt(TextDescriptionPayload("old name"), "abc");
    ASSERT_EQ(payload.size(), 144u);
    // The type letters and the reserved field are carried over from the old payload.
    EXPECT_EQ(slice(payload, 0, 7), slice(TextDescriptionPayload("old name"), 0, 7));
    // The count is 4 for three letters because it includes the terminating zero.
    EXPECT_EQ(slice(payload, 8, 15), (Bytes{0, 0, 0, 4, 0x61, 0x62, 0x63, 0}));
    // Zeros right up to the end also prove that no letter of the longer old name is left behind.
    EXPECT_EQ(slice(payload, 16, 143), Bytes(128, 0));
}

TEST(MultiLocalizedPayload, AbcIsOneEnUsRecord)
{
    const Bytes old = MultiLocalizedPayload({{"de", "DE", u"alt"}, {"en", "US", u"old"}, {"fr", "FR", u"vieux"}});
    const Bytes payload = rebuilt(old, "abc");
    ASSERT_EQ(payload.size(), 288u);
    EXPECT_EQ(slice(payload, 0, 19), (Bytes{'m', 'l', 'u', 'c', 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 12, 'e', 'n', 'U', 'S'}));
    // The length is 6 bytes, three UTF-16 units with no terminator counted, and the offset 0x1C is
    // 28, just behind the single record.
    EXPECT_EQ(slice(payload, 20, 33), (Bytes{0, 0, 0, 6, 0, 0, 0, 0x1C, 0, 0x61, 0, 0x62, 0, 0x63}));
    EXPECT_EQ(slice(payload, 34, 287), Bytes(254, 0));
}

TEST(DescriptionPayloads, EmptyDescription)
{
    const Bytes text = rebuilt(TextDescriptionPayload("x"), "");
    // An empty name still has its terminator in the text type, so the count is 1; the
    // multi-localized length counts no terminator and is 0.
    EXPECT_EQ(BE32(text, 8), 1u);
    EXPECT_EQ(text[12], 0);
    const Bytes mluc = rebuilt(MultiLocalizedPayload({{"en", "US", u"x"}}), "");
    EXPECT_EQ(BE32(mluc, 20), 0u);
    EXPECT_EQ(slice(mluc, 28, 287), Bytes(260, 0));
}

TEST(DescriptionPayloads, TypeLettersInAnyCaseAreRebuiltAndKept)
{
    for (const std::string type : {"DESC", "Desc", "MLUC", "Mluc"}) {
        SCOPED_TRACE(type);
        // The first letter picks the builder, so each spelling of the text type in this list has
        // to start with a capital 'D'.
        Bytes old = type[0] == 'D' ? TextDescriptionPayload("x", type) : MultiLocalizedPayload({{"en", "US", u"x"}}, type);
        old[4] = 0xAB; // the reserved field travels too
        const Bytes payload = rebuilt(old, "abc");
        EXPECT_EQ(slice(payload, 0, 7), slice(old, 0, 7));
    }
}

TEST(DescriptionPayloads, OtherTypesAreLeftAlone)
{
    Bytes text = {'t', 'e', 'x', 't', 0, 0, 0, 0, 'h', 'i', 0};
    // An unknown type is reported by an empty result, not by an exception, so a caller can tell
    // "not a description" from "broken".
    EXPECT_FALSE(RebuildDescriptionPayload(text, "abc"));
    EXPECT_FALSE(RebuildDescriptionPayload(Filler(40, 3), "abc"));
}

TEST(DescriptionPayloads, PayloadShorterThanItsHeadIsRefused)
{
    // The type letters are right but the payload stops at 7 bytes, inside the reserved field, so
    // this counts as malformed and not as another type.
    const Bytes tooShort = {'d', 'e', 's', 'c', 0, 0, 0};
    EXPECT_THROW(RebuildDescriptionPayload(tooShort, "abc"), MalformedProfileError);
}

// Characters: the v2 ASCII part takes the name's 7-bit view and, for a
// name beyond ASCII, the Unicode part the whole name; v4 takes the name,
// with surrogate pairs beyond the BMP.
struct CharacterCase {
    const char *name;
    std::string description;
    Bytes asciiBytes;   // the v2 ASCII part, terminator excluded
    Bytes unicodeUnits; // the v2 Unicode part, big-endian, terminator excluded
    Bytes mlucUnits;    // the v4 string, big-endian
};

class CharacterTest : public testing::TestWithParam<CharacterCase> {};

TEST_P(CharacterTest, EncodesEachCharacter)
{
    const CharacterCase &c = GetParam();
    const Bytes text = rebuilt(TextDescriptionPayload("x"), c.description);
    const std::size_t n = c.asciiBytes.size();
    EXPECT_EQ(BE32(text, 8), n + 1);
    EXPECT_EQ(slice(text, 12, 11 + n), c.asciiBytes);
    EXPECT_EQ(text[12 + n], 0);
    // The Unicode part begins behind the 12-byte head, n letters and their zero, with no
    // alignment: for "ss" that is byte 15.
    const std::size_t unicode = 13 + n;
    EXPECT_EQ(BE32(text, unicode), 0u) << "language code";
    const std::size_t units = c.unicodeUnits.size();
    // This count is in 16-bit units and includes a terminator, but it is 0 when the part is empty.
    // One CJK character gives two bytes, hence 2 / 2 + 1 = 2.
    EXPECT_EQ(BE32(text, unicode + 4), units == 0 ? 0 : units / 2 + 1);
    EXPECT_EQ(slice(text, unicode + 8, unicode + 7 + units), c.unicodeUnits);
    const std::size_t end = unicode + 8 + units; // the terminator, the ScriptCode part, padding
    EXPECT_EQ(slice(text, end, text.size() - 1), Bytes(text.size() - end, 0));
    // The 2 is the Unicode terminator, present only with Unicode text; the 70 are the ScriptCode
    // fields, which must fit even when they are all zero.
    EXPECT_GE(text.size(), end + (units == 0 ? 0 : 2) + 70);

    const Bytes mluc = rebuilt(MultiLocalizedPayload({{"en", "US", u"x"}}), c.description);
    EXPECT_EQ(BE32(mluc, 20), c.mlucUnits.size());
    EXPECT_EQ(slice(mluc, 28, 27 + c.mlucUnits.size()), c.mlucUnits);
}

// The first two rows expect the same output from a valid UTF-8 letter and from a lone byte 0xC4. A
// character beyond the BMP becomes one '?' in ASCII but two units elsewhere: U+1F600 less 0x10000
// is 0xF600, which splits into D83D and DE00.
INSTANTIATE_TEST_SUITE_P(Cases, CharacterTest, testing::Values(
    CharacterCase{"latin1 as utf8", "\xC3\x84", {'A'}, {0x00, 0xC4}, {0x00, 0xC4}},
    CharacterCase{"stray byte stands for its code", "\xC4", {'A'}, {0x00, 0xC4}, {0x00, 0xC4}},
    CharacterCase{"spelled out", "\xC3\x9F", {'s', 's'}, {0x00, 0xDF}, {0x00, 0xDF}},
    CharacterCase{"cjk", "\xE4\xB8\xAD", {'?'}, {0x4E, 0x2D}, {0x4E, 0x2D}},
    CharacterCase{"beyond the bmp", "\xF0\x9F\x98\x80", {'?'}, {0xD8, 0x3D, 0xDE, 0x00}, {0xD8, 0x3D, 0xDE, 0x00}},
    CharacterCase{"ascii leaves the unicode part empty", "Foo 1", {'F', 'o', 'o', ' ', '1'}, {},
                  {0, 'F', 0, 'o', 0, 'o', 0, ' ', 0, '1'}}),
    RowName());

TEST(TextDescriptionPayload, NonAsciiNameFillsEveryPart)
{
    const Bytes payload = rebuilt(TextDescriptionPayload("old name"), "Caf\xC3\xA9");
    ASSERT_EQ(payload.size(), 144u);
    // Both counts are 5, four characters and a terminator, although the name is five bytes long in
    // UTF-8.
    EXPECT_EQ(slice(payload, 8, 37), (Bytes{0, 0, 0, 5, 'C', 'a', 'f', 'e', 0,     // ASCII part
                                            0, 0, 0, 0, 0, 0, 0, 5,                // Unicode language, count
                                            0, 'C', 0, 'a', 0, 'f', 0, 0xE9, 0, 0, // the name, terminator
                                            0, 0, 0}));                            // ScriptCode code, count
    EXPECT_EQ(slice(payload, 38, 143), Bytes(106, 0));
}

// Sizes: the classic sizes while the text fits, then the full layout, and
// never a count that claims more than the payload holds.
struct SizeCase {
    const char *name;
    std::string description;
    std::size_t textSize;
    std::size_t mlucSize;
};

class PayloadSizeTest : public testing::TestWithParam<SizeCase> {};

TEST_P(PayloadSizeTest, GrowsOnlyWhenTheTextNeedsIt)
{
    const SizeCase &c = GetParam();
    const Bytes text = rebuilt(TextDescriptionPayload("x"), c.description);
    EXPECT_EQ(text.size(), c.textSize);
    // ASCII part, Unicode part, then 70 bytes of ScriptCode fields.
    const std::size_t unicode = 12 + BE32(text, 8);
    // Adds up the parts from the counts stored in the payload, so a count that is too large fails
    // even if the total size is as expected.
    EXPECT_LE(unicode + 8 + 2 * BE32(text, unicode + 4) + 70, text.size());

    const Bytes mluc = rebuilt(MultiLocalizedPayload({{"en", "US", u"x"}}), c.description);
    EXPECT_EQ(mluc.size(), c.mlucSize);
    EXPECT_LE(BE32(mluc, 24) + BE32(mluc, 20), mluc.size());
}

// For plain ASCII the text type needs 12 + (n + 1) + 8 + 70 bytes: 53 letters give exactly 144, 54
// give 145. The multi-localized type needs 28 + 2n, so 130 letters fill 288. Names are cut at 255
// characters, not units: 300 letters leave 256 bytes with the zero, while 200 emoji stay whole
// although they take 400 units.
INSTANTIATE_TEST_SUITE_P(Cases, PayloadSizeTest, testing::Values(
    SizeCase{"53 fits the classic text layout", std::string(53, 'a'), 144, 288},
    SizeCase{"54 needs one byte more", std::string(54, 'a'), 145, 288},
    SizeCase{"125 seen rejected by the reference library", std::string(125, 'a'), 216, 288},
    SizeCase{"130 fits the classic mluc", std::string(130, 'a'), 221, 288},
    SizeCase{"131 needs two bytes more", std::string(131, 'a'), 222, 290},
    SizeCase{"cut to a short text", std::string(300, 'a'), 12 + 256 + 78, 28 + 510},
    SizeCase{"one accented letter fits the classic text layout", "\xC3\xA9", 144, 288},
    SizeCase{"the unicode part grows the text layout", repeat("\xC3\xA9", 40), 12 + 41 + 8 + 82 + 70, 288},
    SizeCase{"a short text beyond ascii", repeat("\xC3\xA9", 300), 12 + 256 + 8 + 512 + 70, 28 + 510},
    SizeCase{"surrogate pairs count twice", repeat("\xF0\x9F\x98\x80", 200), 12 + 201 + 8 + 802 + 70, 28 + 800}),
    RowName());

} // namespace
