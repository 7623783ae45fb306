/*
 * Checks how a profile's description is read: after the rewriter wrote it, from hand-built tags as
 * other writers might leave them, and from damaged ones that must be refused with a ProfileError.
 * Profiles are built in memory, written to a temporary directory and read from there by path, in
 * many tests through readBack. The tables of cases feed parameterised tests, and a few small
 * builders bend single fields of a good payload. The ShownNames cases go one step further and hand
 * the reading to PartsNotShowing and ShowsName, which have to agree with each other.
 */
#include "profile/ProfileRewriter.h"
#include "profile/ProfileDescription.h"
#include "profile/ProfileErrors.h"
#include "support/RowName.h"
#include "support/TempDir.h"
#include "support/TestProfiles.h"

#include <gtest/gtest.h>

namespace {

// The file goes away with the TempDir on return. A ProfileError passes through, which the tests of
// refusals count on.
std::string readBack(const Bytes &profile)
{
    TempDir dir;
    return ReadProfileDescription(dir.write("p.icc", profile)).text;
}

// What the rewriter writes, read back.
struct RoundTripCase {
    const char *name;
    Bytes profile;
    std::string written;
    std::string read;
    std::optional<std::string> asciiPart; // v2 only
};

std::ostream &operator<<(std::ostream &out, const RoundTripCase &c) { return out << c.name; }

class RoundTripTest : public testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTripTest, ReadsWhatTheRewriterWrote)
{
    TempDir dir;
    const std::string path = dir.write("p.icc", GetParam().profile);
    RewriteProfileDescription(path, GetParam().written);
    const DescriptionReading read = ReadProfileDescription(path);
    EXPECT_EQ(read.text, GetParam().read);
    // The 'mluc' rows leave asciiPart empty, so reporting an ASCII part for them would fail.
    EXPECT_EQ(read.desc.asciiPart, GetParam().asciiPart);
}

// v2 and v4 differ here in the type of the description tag alone; neither sets a header version.
const Bytes v2 = ProfileBuilder().tag("desc", TextDescriptionPayload("old")).build();
const Bytes v4 = ProfileBuilder().tag("desc", MultiLocalizedPayload({{"en", "US", u"old"}})).build();
const std::string emoji = "\xF0\x9F\x98\x80";
const std::string cyrillic = "\xD0\x9C\xD0\xBE\xD0\xBD\xD0\xB8\xD1\x82\xD0\xBE\xD1\x80"; // Монитор

INSTANTIATE_TEST_SUITE_P(Cases, RoundTripTest, testing::Values(
    RoundTripCase{"v2 ascii", v2, "Display 1", "Display 1", "Display 1"},
    RoundTripCase{"v2 latin1", v2, "Gr\xC3\xBCn", "Gr\xC3\xBCn", "Grun"},
    RoundTripCase{"v2 cyrillic", v2, cyrillic, cyrillic, "Monitor"},
    RoundTripCase{"v2 beyond the bmp", v2, "\xE4\xB8\xAD" + emoji, "\xE4\xB8\xAD" + emoji, "??"},
    RoundTripCase{"v2 long", v2, std::string(200, 'x'), std::string(200, 'x'), std::string(200, 'x')},
    RoundTripCase{"v4 non-ascii", v4, "Gr\xC3\xBCn \xE4\xB8\xAD " + emoji, "Gr\xC3\xBCn \xE4\xB8\xAD " + emoji},
    RoundTripCase{"v4 long", v4, std::string(200, 'y'), std::string(200, 'y')},
    RoundTripCase{"empty", v4, "", ""}),
    RowName());

TEST(ReadProfileDescription, PrefersEnUsElseTheFirstRecord)
{
    EXPECT_EQ(readBack(ProfileBuilder()
                           .tag("desc", MultiLocalizedPayload({{"de", "DE", u"Alt"}, {"fr", "FR", u"Vieux"}}))
                           .build()),
              "Alt");
    // The en-US record wins though it comes second; a list with no records, below, reads as empty
    // text and is no error.
    EXPECT_EQ(readBack(ProfileBuilder()
                           .tag("desc", MultiLocalizedPayload({{"de", "DE", u"Alt"}, {"en", "US", u"Old"}}))
                           .build()),
              "Old");
    EXPECT_EQ(readBack(ProfileBuilder().tag("desc", MultiLocalizedPayload({})).build()), "");
}

// Whatever the tag holds, the text read is valid UTF-8 (it reaches --list).
TEST(ReadProfileDescription, LoneSurrogatesReadAsReplacementCharacters)
{
    EXPECT_EQ(readBack(ProfileBuilder().tag("desc", MultiLocalizedPayload({{"en", "US", u"\xDC00x\xD800"}})).build()),
              "\xEF\xBF\xBDx\xEF\xBF\xBD");
    // The first high surrogate has no partner and becomes U+FFFD; the second pairs with 0xDC00
    // into U+10000. Dropping both highs, or pairing the wrong one, would show here.
    EXPECT_EQ(readBack(ProfileBuilder().tag("desc", MultiLocalizedPayload({{"en", "US", u"\xD800\xD800\xDC00"}})).build()),
              "\xEF\xBF\xBD\xF0\x90\x80\x80");
}

TEST(ReadProfileDescription, V2BytesAbove127AreTheirCodes)
{
    // 0xC4 is read as U+00C4, which is C3 84 in UTF-8.
    EXPECT_EQ(readBack(ProfileBuilder().tag("desc", TextDescriptionPayload("\xC4pfel")).build()), "\xC3\x84pfel");
}

// The v2 Unicode part as other writers leave it: the name when it lies
// within the tag and holds text, else the ASCII part.
Bytes withUnicodePart(std::uint32_t count, std::u16string units, std::size_t trailing = 70)
{
    // Keeps the 12 bytes of type, reserved field and ASCII count, and the six of "Ascii" with its
    // zero, then appends a language code of 0, the Unicode count and the units. The count is
    // passed apart from the units so that it can disagree with them.
    Bytes payload = TextDescriptionPayload("Ascii");
    payload.resize(12 + 6); // the ASCII part
    for (const std::uint32_t field : {0u, count})
        for (int i = 0; i < 4; ++i)
            payload.push_back(static_cast<std::uint8_t>(field >> (24 - 8 * i)));
    for (const char16_t unit : units)
        payload.insert(payload.end(), {static_cast<std::uint8_t>(unit >> 8), static_cast<std::uint8_t>(unit)});
    payload.resize(payload.size() + trailing, 0);
    return payload;
}

TEST(ReadProfileDescription, V2UnicodePartWhenItHoldsText)
{
    const auto read = [](const Bytes &payload) { return readBack(ProfileBuilder().tag("desc", payload).build()); };
    // A literal becomes a std::u16string only up to its first zero, so the zeros the reader meets
    // come from the trailing bytes.
    EXPECT_EQ(read(withUnicodePart(4, u"\u00C9t\u00E9\0")), "\xC3\x89t\xC3\xA9");
    EXPECT_EQ(read(withUnicodePart(6, u"ab\0\0\0\0")), "ab") << "text ends at its first zero";
    EXPECT_EQ(read(withUnicodePart(2, u"ab", 0)), "ab") << "a count without the terminator";
    EXPECT_EQ(read(withUnicodePart(3, u"\xD800x\0")), "\xEF\xBF\xBDx") << "a lone surrogate";
    EXPECT_EQ(read(withUnicodePart(0, u"")), "Ascii") << "empty";
    EXPECT_EQ(read(withUnicodePart(1, u"\0")), "Ascii") << "only the terminator";
    // Four units need eight bytes and the tag has six left. A bad Unicode part falls back to the
    // ASCII part instead of being an error.
    EXPECT_EQ(read(withUnicodePart(4, u"abc", 0)), "Ascii") << "one unit past the tag";
    // Twice 0x80000001 is 2 in 32 bits, which would seem to fit within the tag.
    EXPECT_EQ(read(withUnicodePart(0x80000001, u"abc")), "Ascii") << "a count that wraps";
    Bytes cut = withUnicodePart(0, u"", 0);
    // Seven of the eight bytes of language code and count remain.
    cut.resize(12 + 6 + 7);
    EXPECT_EQ(read(cut), "Ascii") << "the count field cut off";
}

// The most bytes a description tag may take are read; one more is damaged.
TEST(ReadProfileDescription, ATagOfTheMostBytesIsReadAndNoMore)
{
    Bytes payload = TextDescriptionPayload("x");
    payload.resize(MaxDescriptionTagSize);
    EXPECT_EQ(readBack(ProfileBuilder().tag("desc", payload).build()), "x");
    payload.push_back(0);
    EXPECT_THROW(readBack(ProfileBuilder().tag("desc", payload).build()), ProfileError);
}

class HostileReadTest : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileReadTest, RefusesWithTheReason)
{
    // Caught by hand because EXPECT_THROW would not compare the message. FAIL covers a read that
    // succeeds, and an exception of another type fails the test as uncaught.
    try {
        readBack(GetParam().file);
        FAIL() << "read";
    } catch (const ProfileError &error) {
        EXPECT_EQ(std::string(error.what()), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileReadTest, testing::ValuesIn(HostileProfiles()), RowName());

// Payloads whose own counts and offsets point past the tag.
struct DamagedCase {
    const char *name;
    Bytes payload;
    std::string message;
};

std::ostream &operator<<(std::ostream &out, const DamagedCase &c) { return out << c.name; }

// Overwrites four bytes, big-endian, in its own copy; `at` + 4 must lie within the payload. 1000
// is written as 00 00 03 E8.
Bytes patched(Bytes bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    return bytes;
}

// The rows below patch this payload by offset: record count at 8, record size at 12, then in the
// one record the string's length at 20 and its offset at 24. The records end at 28.
const Bytes mluc = MultiLocalizedPayload({{"en", "US", u"text"}});
const std::string damaged = "the description tag is damaged!";

class DamagedPayloadTest : public testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedPayloadTest, IsRefused)
{
    try {
        readBack(ProfileBuilder().tag("desc", GetParam().payload).tag("wtpt", Filler(20, 1)).build());
        FAIL() << "read";
    } catch (const ProfileError &error) {
        EXPECT_EQ(std::string(error.what()), GetParam().message);
    }
}

// Some rows sit right at a limit: in a tag of 144 bytes with text from 12, a count of 132 fits and
// 133 does not. Others would pass a 32-bit sum: 12 + 0xFFFFFFFF wraps to 11, and a string at 28 of
// length 0xFFFFFFF0 would end at 12.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedPayloadTest, testing::Values(
    DamagedCase{"ascii count past the tag", patched(TextDescriptionPayload("x"), 8, 1000), damaged},
    DamagedCase{"ascii count one past the tag", patched(TextDescriptionPayload("x"), 8, 144 - 12 + 1), damaged},
    DamagedCase{"ascii count wraps", patched(TextDescriptionPayload("x"), 8, 0xFFFFFFFF), damaged},
    DamagedCase{"text head only", Bytes{'d', 'e', 's', 'c', 0, 0, 0, 0}, damaged},
    DamagedCase{"record count past the tag", patched(mluc, 8, 0xFFFFFFFF), damaged},
    DamagedCase{"record size below twelve", patched(mluc, 12, 4), damaged},
    // Little CMS reads records of twelve bytes only, and strings after them.
    DamagedCase{"record size above twelve", patched(mluc, 12, 16), damaged},
    DamagedCase{"string offset into the records", patched(mluc, 24, 16), damaged},
    DamagedCase{"string at an odd offset", patched(patched(mluc, 24, 29), 20, 6), damaged},
    DamagedCase{"string past the tag", patched(mluc, 20, 0xFFFFFFF0), damaged},
    DamagedCase{"string offset past the tag", patched(mluc, 24, 0x7FFFFFFF), damaged},
    DamagedCase{"another type", Bytes{'t', 'e', 'x', 't', 0, 0, 0, 0, 'h', 'i', 0, 0}, "the description is of an unknown type!"}),
    RowName());

// ---- What every program shows --------------------------------------------

using Parts = std::vector<std::pair<std::string, std::optional<std::string>>>;

struct ShownCase {
    const char *name;
    Bytes profile;
    std::string fileName;
    Parts notShowing; // where programs show something else, and what
};

std::ostream &operator<<(std::ostream &out, const ShownCase &c) { return out << c.name; }

class ShownNamesTest : public testing::TestWithParam<ShownCase> {};

TEST_P(ShownNamesTest, SameOnlyWhereEveryProgramShowsTheName)
{
    TempDir dir;
    const DescriptionReading read = ReadProfileDescription(dir.write("p.icc", GetParam().profile));
    Parts parts;
    for (const ShownName &shown : PartsNotShowing(read, GetParam().fileName))
        parts.emplace_back(shown.part, shown.text);
    EXPECT_EQ(parts, GetParam().notShowing);
    // ShowsName must say yes exactly when the list of differing parts is empty.
    EXPECT_EQ(ShowsName(read, GetParam().fileName), GetParam().notShowing.empty());
}

const std::string cafe = "Caf\xC3\xA9";
Bytes v2Text(const std::string &ascii, const std::u16string &unicode)
{
    return ProfileBuilder().tag("desc", TextDescriptionPayload(ascii, unicode)).build();
}
Bytes withApple(const Bytes &desc, const std::vector<MlucRecord> &records, std::uint8_t version = 2)
{
    return ProfileBuilder().version(version).tag("desc", desc).tag("dscm", MultiLocalizedPayload(records)).build();
}

// In v2 the ASCII part is held to the name's 7-bit form, so "Cafe" passes for the accented name
// and "Caf?" is listed. Without a 'dscm', "Cafe" is still listed under "no dscm", as what a
// program falling back to the ASCII part shows. An empty optional marks a part that cannot be
// read.
INSTANTIATE_TEST_SUITE_P(Cases, ShownNamesTest, testing::Values(
    ShownCase{"v2 parts agree", v2Text("Studio", u"Studio"), "Studio", {}},
    // Little CMS and ExifTool show the ASCII part; colord too, without a dscm.
    ShownCase{"v2 ASCII part names another", v2Text("Old name", u"New name"), "New name",
              {{"ascii", "Old name"}, {"no dscm", "Old name"}}},
    ShownCase{"v2 Unicode part names another", v2Text("New name", u"Old name"), "New name", {{"unicode", "Old name"}}},
    ShownCase{"v2 beyond ASCII, written whole", withApple(TextDescriptionPayload("Cafe", u"Caf\u00E9"), {{"en", "US", u"Caf\u00E9"}}),
              cafe, {}},
    ShownCase{"v2 beyond ASCII without dscm", v2Text("Cafe", u"Caf\u00E9"), cafe, {{"no dscm", "Cafe"}}},
    ShownCase{"v2 ASCII part not the name's 7-bit form", withApple(TextDescriptionPayload("Caf?", u"Caf\u00E9"), {{"en", "US", u"Caf\u00E9"}}),
              cafe, {{"ascii", "Caf?"}}},
    // A v4 profile must carry the whole name, whatever type it has.
    ShownCase{"v4 with a text description", ProfileBuilder().version(4).tag("desc", TextDescriptionPayload("Cafe", u"Caf\u00E9")).build(),
              cafe, {{"ascii", "Cafe"}}},
    ShownCase{"v4 with an ASCII text description", ProfileBuilder().version(4).tag("desc", TextDescriptionPayload("Display")).build(),
              "Display", {}},
    ShownCase{"a record of another language", ProfileBuilder().version(4).tag("desc", MultiLocalizedPayload({{"en", "US", u"New"}, {"de", "DE", u"Alt"}})).build(),
              "New", {{"desc de-DE", "Alt"}}},
    ShownCase{"a dscm record of another language", withApple(TextDescriptionPayload("New"), {{"en", "US", u"New"}, {"fr", "FR", u"Vieux"}}),
              "New", {{"dscm fr-FR", "Vieux"}}},
    ShownCase{"a damaged dscm", ProfileBuilder().tag("desc", TextDescriptionPayload("New")).tag("dscm", patched(mluc, 24, 16)).build(),
              "New", {{"dscm", std::nullopt}}},
    // Little CMS and colord show a record as far as its first zero.
    ShownCase{"records ending in a zero",
              withApple(MultiLocalizedPayload({{"en", "US", std::u16string(u"Studio") + u'\0'}}),
                        {{"en", "US", std::u16string(u"Studio") + u'\0'}}, 4),
              "Studio", {}},
    ShownCase{"a zero within a record", ProfileBuilder().version(4).tag("desc", MultiLocalizedPayload({{"en", "US", std::u16string(u"Stu") + u'\0' + u"dio"}})).build(),
              "Studio", {{"desc en-US", "Stu"}}}),
    RowName());

// A missing tag has its own message, apart from the one for a damaged tag.
TEST(ReadProfileDescription, ProfileWithoutDescription)
{
    try {
        readBack(ProfileBuilder().tag("cprt", Filler(12, 1)).build());
        FAIL() << "read";
    } catch (const ProfileError &error) {
        EXPECT_EQ(std::string(error.what()), "the profile has no description!");
    }
}

} // namespace
