// Apple's 'dscm', which colord and macOS show in place of 'desc': kept in
// step with the name, and added where only it can carry a v2 name beyond
// ASCII.

#include "profile/ProfileRewriter.h"
#include "profile/ProfileDescription.h"
#include "profile/ProfileFormat.h"
#include "support/RowName.h"
#include "support/TempDir.h"
#include "support/TestProfiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace {

// The same seven letters twice: 14 bytes of UTF-8 to pass in as a name, and below them seven
// UTF-16 units to compare with what a payload stores. The two must be changed together.
const std::string cyrillic = "\xD0\x9C\xD0\xBE\xD0\xBD\xD0\xB8\xD1\x82\xD0\xBE\xD1\x80"; // Монитор
const std::u16string cyrillicUnits = u"\u041C\u043E\u043D\u0438\u0442\u043E\u0440";

// Puts the profile in a temporary file because the rewriter works in place on a path. The result
// is read back and returned by value, so callers need nothing from the directory afterwards.
Bytes rewrite(const Bytes &profile, const std::string &description)
{
    TempDir dir;
    const std::string path = dir.write("p.icc", profile);
    RewriteProfileDescription(path, description);
    return ReadFileBytes(path);
}

// The text of a payload that must be exactly one en/US record at offset
// 28, zero after it; nothing when it is not. The type keeps its case.
std::optional<std::u16string> singleEnUsRecord(const Bytes &payload)
{
    // Setting bit 0x20 turns an ASCII capital into its small letter: 'M' is 0x4D and becomes 0x6D,
    // 'm'. So "MLUC" passes as well as "mluc".
    const auto sameLetter = [](std::uint8_t byte, char lower) { return (byte | 0x20) == lower; };
    // The size test must come first, as the reads after it reach up to byte 27. They check in turn
    // the record count at 8, the record size at 12, the locale at 16, the text offset at 24, and
    // that the byte length at 20 ends within the payload.
    if (payload.size() < 28 || !std::equal(payload.begin(), payload.begin() + 4, "mluc", sameLetter) || BE32(payload, 8) != 1 ||
        BE32(payload, 12) != 12 || !std::equal(payload.begin() + 16, payload.begin() + 20, "enUS") ||
        BE32(payload, 24) != 28 || 28 + BE32(payload, 20) > payload.size())
        return std::nullopt;
    std::u16string text;
    // The length at 20 counts bytes, so the loop steps by two and joins each big-endian pair into
    // one UTF-16 unit.
    for (std::size_t at = 28; at < 28 + BE32(payload, 20); at += 2)
        text += static_cast<char16_t>(payload[at] << 8 | payload[at + 1]);
    // Whatever follows the text has to be zero, so leftovers of an older, longer text or of
    // further records make the check fail.
    if (!std::all_of(payload.begin() + 28 + 2 * text.size(), payload.end(), [](auto b) { return b == 0; }))
        return std::nullopt;
    return text;
}

// Gives the position in the tag table, which is also the index that data() takes. With a repeated
// signature the first one wins.
std::optional<std::size_t> indexOf(const ReadProfile &read, const std::string &signature)
{
    for (std::size_t i = 0; i < read.entries.size(); ++i)
        if (read.entries[i].signature == signature)
            return i;
    return std::nullopt;
}

TEST(AppleDescription, AV2NameBeyondAsciiGetsOneAddedLast)
{
    // 'bkpt' points at the data of tag 0, 'wtpt', so the test can see whether sharing survives.
    // The 33 bytes of 'cprt' do not end on a 4-byte boundary, which brings padding into play.
    const Bytes in = ProfileBuilder()
                         .tag("wtpt", Filler(20, 1))
                         .tag("desc", TextDescriptionPayload("old"))
                         .tag("cprt", Filler(33, 3))
                         .sharedTag("bkpt", 0)
                         .profileId(0x11)
                         .build();
    const Bytes out = rewrite(in, cyrillic);
    const ReadProfile before = ParseForTest(in), after = ParseForTest(out);

    ASSERT_EQ(after.entries.size(), 5u);
    // The tag count is read straight from the bytes behind the 128-byte header, as a check apart
    // from the parsed list.
    EXPECT_EQ(BE32(out, 128), 5u);
    EXPECT_EQ(after.declaredSize, out.size());
    const ReadEntry &added = after.entries.back();
    EXPECT_EQ(added.signature, "dscm");
    EXPECT_EQ(singleEnUsRecord(after.data(out, 4)), cyrillicUnits);
    // After every other tag's data, on a 4-byte boundary.
    EXPECT_EQ(added.offset % 4, 0u);
    // Compares with each of the four older tags, since table order need not be the order of the
    // data.
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_GE(added.offset, after.entries[i].offset + after.entries[i].size) << after.entries[i].signature;
    // The file ends with the new tag's data rounded up to a multiple of four: an end at 1021 would
    // give a file of 1024 bytes.
    EXPECT_EQ(out.size(), (added.offset + added.size + 3) / 4 * 4);
    // The rest as before: table order, data byte for byte, sharing kept.
    for (std::size_t i : {0u, 2u, 3u}) {
        EXPECT_EQ(after.entries[i].signature, before.entries[i].signature);
        EXPECT_EQ(after.data(out, i), before.data(in, i));
    }
    // Equal data alone would also hold for two copies; the equal offsets show that 'bkpt' and
    // 'wtpt' still use one block.
    EXPECT_EQ(after.entries[3].offset, after.entries[0].offset);
    EXPECT_EQ(DescriptionOf(out), cyrillic);
}

// Profiles that keep their tag table as it was: only 'desc' and an
// existing multi-localized 'dscm' change.
struct KeptTableCase {
    const char *name;
    Bytes profile;
    std::string newName;
    bool dscmRebuilt; // else it travels byte for byte, if there is one
};

// GoogleTest prints the parameter of a failed case through this; without it the output would be a
// dump of the struct's bytes.
std::ostream &operator<<(std::ostream &out, const KeptTableCase &c) { return out << c.name; }

class KeptTableTest : public testing::TestWithParam<KeptTableCase> {};

TEST_P(KeptTableTest, AddsNoTag)
{
    const KeptTableCase &c = GetParam();
    const Bytes out = rewrite(c.profile, c.newName);
    const ReadProfile before = ParseForTest(c.profile), after = ParseForTest(out);
    // An ASSERT, because the loop below indexes both lists by the size of one.
    ASSERT_EQ(after.entries.size(), before.entries.size());
    EXPECT_TRUE(std::equal(c.profile.begin() + 128, c.profile.begin() + 132, out.begin() + 128));
    for (std::size_t i = 0; i < after.entries.size(); ++i)
        EXPECT_EQ(after.entries[i].signature, before.entries[i].signature);
    const auto dscm = indexOf(after, "dscm");
    if (c.dscmRebuilt) {
        ASSERT_TRUE(dscm);
        // The expected units follow from the name read back, which suits the two names used in the
        // table. A case with a third name needs its own branch here.
        EXPECT_EQ(singleEnUsRecord(after.data(out, *dscm)), DescriptionOf(out) == cyrillic ? cyrillicUnits : u"Studio");
    } else if (dscm) {
        EXPECT_EQ(after.data(out, *dscm), before.data(c.profile, *dscm));
    }
}

const Bytes v2 = ProfileBuilder().tag("desc", TextDescriptionPayload("old")).tag("cprt", Filler(9, 1)).build();
const Bytes v4 = ProfileBuilder().version(4).tag("desc", MultiLocalizedPayload({{"en", "US", u"old"}})).build();
const Bytes v2WithDscm = ProfileBuilder()
                             .tag("desc", TextDescriptionPayload("old"))
                             .tag("dscm", MultiLocalizedPayload({{"de", "DE", u"Alt"}, {"en", "US", u"old"}}))
                             .build();
const Bytes v4WithDscm = ProfileBuilder()
                             .version(4)
                             .tag("desc", MultiLocalizedPayload({{"en", "US", u"old"}}))
                             .tag("dscm", MultiLocalizedPayload({{"fr", "FR", u"Vieux"}}, "MLUC"))
                             .build();
// One block for both: each gets its own, rebuilt.
const Bytes v4SharedDscm =
    ProfileBuilder().version(4).tag("desc", MultiLocalizedPayload({{"en", "US", u"old"}})).sharedTag("dscm", 0).build();
// Too short to have a type, which colord cannot read either.
const Bytes v2ShortDscm =
    ProfileBuilder().tag("desc", TextDescriptionPayload("old")).tag("dscm", Bytes{'m', 'l', 'u', 'c'}).build();
// Another writer's 'dscm' of the text type is not Apple's: left alone.
const Bytes v2TextDscm =
    ProfileBuilder().tag("desc", TextDescriptionPayload("old")).tag("dscm", TextDescriptionPayload("other")).build();

// At the most tags a profile may have: one more and no reader takes it.
const Bytes v2AtMostTags = [] {
    ProfileBuilder builder;
    builder.tag("desc", TextDescriptionPayload("old"));
    for (int i = 1; i < icc::MaxTagCount; ++i) {
        char signature[8];
        std::snprintf(signature, sizeof signature, "x%03d", i);
        builder.tag(signature, Filler(4, 1));
    }
    return builder.build();
}();

INSTANTIATE_TEST_SUITE_P(Cases, KeptTableTest, testing::Values(
    KeptTableCase{"v2 ascii name", v2, "Studio", false},
    KeptTableCase{"v4 name beyond ascii", v4, cyrillic, false},
    KeptTableCase{"v2 with dscm, ascii name", v2WithDscm, "Studio", true},
    KeptTableCase{"v2 with dscm, name beyond ascii", v2WithDscm, cyrillic, true},
    KeptTableCase{"v4 with dscm", v4WithDscm, cyrillic, true},
    KeptTableCase{"v4 sharing desc and dscm", v4SharedDscm, "Studio", true},
    KeptTableCase{"v2 with a text dscm", v2TextDscm, cyrillic, false},
    KeptTableCase{"v2 with a dscm too short for a type", v2ShortDscm, cyrillic, true},
    KeptTableCase{"v2 at the most tags, name beyond ascii", v2AtMostTags, cyrillic, false}),
    RowName());

// 'xtra' shares the block of tag 1, 'dscm'. Overwriting that block in place would change 'xtra'
// too, so the new text needs a block of its own.
TEST(AppleDescription, ASharedDscmBlockKeepsItsOldDataForTheOtherTag)
{
    const Bytes old = MultiLocalizedPayload({{"en", "US", u"old"}});
    const Bytes in = ProfileBuilder().tag("desc", TextDescriptionPayload("old")).tag("dscm", old).sharedTag("xtra", 1).build();
    const Bytes out = rewrite(in, "Studio");
    const ReadProfile after = ParseForTest(out);
    EXPECT_EQ(singleEnUsRecord(after.data(out, 1)), u"Studio");
    EXPECT_EQ(after.data(out, 2), old);
}

// ---- What the reader shows ----------------------------------------------

using Parts = std::vector<std::pair<std::string, std::optional<std::string>>>;

struct ReaderCase {
    const char *name;
    Bytes profile;
    std::string shown;
    Parts parts; // every place programs read, and what it holds
};

std::ostream &operator<<(std::ostream &out, const ReaderCase &c) { return out << c.name; }

class AppleReaderTest : public testing::TestWithParam<ReaderCase> {};

TEST_P(AppleReaderTest, ShowsWhatColordShows)
{
    TempDir dir;
    const DescriptionReading read = ReadProfileDescription(dir.write("p.icc", GetParam().profile));
    EXPECT_EQ(read.text, GetParam().shown);
    Parts parts;
    for (const ShownName &shown : ShownNames(read))
        parts.emplace_back(shown.part, shown.text);
    EXPECT_EQ(parts, GetParam().parts);
}

Bytes withDscm(const Bytes &desc, const Bytes &dscm)
{
    return ProfileBuilder().tag("desc", desc).tag("dscm", dscm).build();
}

// A Unicode part that says something else: another writer's fault.
Bytes garbledUnicodePart()
{
    Bytes payload = TextDescriptionPayload("Studio");
    const std::size_t unicode = 12 + 7; // after the ASCII text and its zero
    // The Unicode part opens with a 4-byte language code and a 4-byte count, so +7 is the count's
    // low byte and the units start at +8. Setting the low bytes at +9 and +11 makes 'X' and 'Y';
    // the third unit stays zero.
    payload[unicode + 7] = 3;           // count: "XY" and a zero
    payload[unicode + 9] = 'X', payload[unicode + 11] = 'Y';
    return payload;
}

// A record that claims more text than the payload holds.
Bytes damagedMluc()
{
    Bytes payload = MultiLocalizedPayload({{"en", "US", u"Studio"}});
    // Byte 23 is the low byte of the record's length at 20. Six letters take 12 bytes; 0xF0 turns
    // that into 240.
    payload[23] = 0xF0;
    return payload;
}

INSTANTIATE_TEST_SUITE_P(Cases, AppleReaderTest, testing::Values(
    ReaderCase{"dscm first", withDscm(TextDescriptionPayload("Monitor"), MultiLocalizedPayload({{"en", "US", cyrillicUnits}})),
               cyrillic, {{"ascii", "Monitor"}, {"dscm en-US", cyrillic}}},
    ReaderCase{"garbled desc, right dscm", withDscm(garbledUnicodePart(), MultiLocalizedPayload({{"en", "US", u"Studio"}})),
               "Studio", {{"ascii", "Studio"}, {"unicode", "XY"}, {"dscm en-US", "Studio"}}},
    ReaderCase{"damaged dscm", withDscm(TextDescriptionPayload("Studio"), damagedMluc()), "Studio",
               {{"ascii", "Studio"}, {"dscm", std::nullopt}}},
    ReaderCase{"empty dscm", withDscm(TextDescriptionPayload("Studio"), MultiLocalizedPayload({})), "Studio",
               {{"ascii", "Studio"}, {"dscm", ""}}},
    // Not of the type colord reads: for colord there is none.
    ReaderCase{"text dscm", withDscm(TextDescriptionPayload("Studio"), TextDescriptionPayload("Other")), "Studio",
               {{"ascii", "Studio"}, {"no dscm", "Studio"}}},
    ReaderCase{"no dscm", ProfileBuilder().tag("desc", TextDescriptionPayload("Studio")).build(), "Studio",
               {{"ascii", "Studio"}, {"no dscm", "Studio"}}},
    ReaderCase{"records of every language", withDscm(MultiLocalizedPayload({{"en", "US", u"Studio"}, {"de", "", u"Atelier"}}),
                                                     MultiLocalizedPayload({{"fr", "FR", u"Studio"}})),
               "Studio", {{"desc en-US", "Studio"}, {"desc de", "Atelier"}, {"dscm fr-FR", "Studio"}}}),
    RowName());

} // namespace
