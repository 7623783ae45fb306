#include "fs/FileSystem.h"
#include "profile/Md5.h"
#include "profile/ProfileRewriter.h"
#include "profile/ProfileErrors.h"
#include "support/RowName.h"
#include "support/TempDir.h"
#include "support/TestProfiles.h"
#include "RewriteFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>

namespace {

Bytes rewrite(const Bytes &profile, const std::string &description = "abc")
{
    TempDir dir;
    const std::string path = dir.write("p.icc", profile);
    RewriteProfileDescription(path, description);
    return ReadFileBytes(path);
}

// Properties every rewritten profile has.
void expectWellFormed(const Bytes &file)
{
    const ReadProfile read = ParseForTest(file);
    EXPECT_EQ(read.declaredSize, file.size());
    EXPECT_EQ(file.size() % 4, 0u);
    for (const ReadEntry &entry : read.entries) {
        EXPECT_EQ(entry.offset % 4, 0u) << entry.signature;
        EXPECT_LE(std::uint64_t{entry.offset} + entry.size, file.size()) << entry.signature;
    }
}

TEST(RewriteProfileDescription, NoTagsLeavesHeaderAndCount)
{
    const Bytes out = rewrite(ProfileBuilder().build());
    ASSERT_EQ(out.size(), 132u);
    EXPECT_EQ(BE32(out, 0), 132u);
    EXPECT_EQ(BE32(out, 128), 0u);
}

TEST(RewriteProfileDescription, KeepsHeaderAndOtherTagsByteForByte)
{
    const Bytes in = ProfileBuilder()
                         .tag("wtpt", Filler(20, 1))
                         .tag("desc", TextDescriptionPayload("old"))
                         .tag("rTRC", Filler(14, 2))
                         .tag("cprt", Filler(33, 3))
                         .build();
    const Bytes out = rewrite(in, "abc");
    expectWellFormed(out);
    EXPECT_TRUE(std::equal(in.begin() + 4, in.begin() + 128, out.begin() + 4));
    const ReadProfile before = ParseForTest(in), after = ParseForTest(out);
    ASSERT_EQ(after.entries.size(), 4u);
    for (std::size_t i : {0u, 2u, 3u}) {
        EXPECT_EQ(after.entries[i].signature, before.entries[i].signature);
        EXPECT_EQ(after.data(out, i), before.data(in, i));
    }
    EXPECT_EQ(after.data(out, 1), newText("abc"));
    // Blocks follow the table directly, in table order.
    EXPECT_EQ(after.entries[0].offset, 132u + 48);
    EXPECT_EQ(after.entries[1].offset, 132u + 48 + 20);
    EXPECT_EQ(after.entries[2].offset, 132u + 48 + 20 + 144);
    EXPECT_EQ(after.entries[3].offset, 132u + 48 + 20 + 144 + 16);
}

TEST(RewriteProfileDescription, WithoutDescriptionTagOnlyTheLayoutChanges)
{
    // A gap between the table and the data, and unaligned sizes.
    Bytes in = ProfileBuilder().tag("rXYZ", Filler(20, 1)).tag("cprt", Filler(9, 2)).build();
    const Bytes out = rewrite(in);
    expectWellFormed(out);
    const ReadProfile after = ParseForTest(out);
    EXPECT_EQ(after.data(out, 0), Filler(20, 1));
    EXPECT_EQ(after.data(out, 1), Filler(9, 2));
}

TEST(RewriteProfileDescription, EveryDescriptionTagIsRebuilt)
{
    const Bytes out = rewrite(ProfileBuilder()
                                  .tag("desc", TextDescriptionPayload("one"))
                                  .tag("cprt", Filler(8, 1))
                                  .tag("desc", MultiLocalizedPayload({{"en", "US", u"two"}}))
                                  .build(),
                              "abc");
    const ReadProfile after = ParseForTest(out);
    EXPECT_EQ(after.data(out, 0), newText("abc"));
    EXPECT_EQ(after.entries[2].size, 288u);
    EXPECT_EQ(after.data(out, 2)[29], 'a');
}

// Which entries share a block after the call, as groups of table indexes.
struct SharingCase {
    const char *name;
    ProfileBuilder builder;
    std::vector<std::vector<std::size_t>> sharedGroups; // indexes with one offset
    std::vector<std::pair<std::size_t, Bytes>> contents;
};

std::ostream &operator<<(std::ostream &out, const SharingCase &c) { return out << c.name; }

class SharingTest : public testing::TestWithParam<SharingCase> {};

TEST_P(SharingTest, SharesOnlyWhatStillHoldsTheSameData)
{
    const SharingCase &c = GetParam();
    const Bytes in = c.builder.build();
    const Bytes out = rewrite(in, "abc");
    expectWellFormed(out);
    const ReadProfile after = ParseForTest(out);

    std::set<std::uint32_t> offsets;
    for (const ReadEntry &entry : after.entries)
        offsets.insert(entry.offset);
    EXPECT_EQ(offsets.size(), c.sharedGroups.size()) << "distinct blocks";
    for (const auto &group : c.sharedGroups)
        for (std::size_t i : group)
            EXPECT_EQ(after.entries[i].offset, after.entries[group.front()].offset) << "entry " << i;
    for (const auto &[index, bytes] : c.contents)
        EXPECT_EQ(after.data(out, index), bytes) << "entry " << index;
}


Bytes tail(const Bytes &bytes, std::size_t from) { return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end()); }

INSTANTIATE_TEST_SUITE_P(Cases, SharingTest, testing::Values(
    SharingCase{"desc first, two later share its block",
                ProfileBuilder().tag("desc", oldDesc).sharedTag("dmdd", 0).sharedTag("dmnd", 0),
                {{0}, {1}, {2}}, {{0, newText("abc")}, {1, oldDesc}, {2, oldDesc}}},
    SharingCase{"other, desc, third all share one block",
                ProfileBuilder().tag("dmnd", oldDesc).sharedTag("desc", 0).sharedTag("dmdd", 0),
                {{0, 2}, {1}}, {{0, oldDesc}, {1, newText("abc")}, {2, oldDesc}}},
    SharingCase{"three non-description tags keep one block",
                ProfileBuilder().tag("rTRC", Filler(14, 1)).sharedTag("gTRC", 0).sharedTag("bTRC", 0),
                {{0, 1, 2}}, {{2, Filler(14, 1)}}},
    // One block holding both, gTRC four bytes into it (its offset is one
    // of its own, so it counts as a group here; see below).
    SharingCase{"overlapping data keeps its overlap",
                ProfileBuilder().tag("rTRC", Filler(16, 1)).overlappingTag("gTRC", 0, 4),
                {{0}, {1}}, {{0, Filler(16, 1)}, {1, tail(Filler(16, 1), 4)}}},
    // The last owned block is 5 bytes long; the shared entries after it
    // must not make the declared size run past the written bytes.
    SharingCase{"shared entries after an unaligned last block",
                ProfileBuilder().tag("rTRC", Filler(5, 1)).sharedTag("gTRC", 0).sharedTag("bTRC", 0),
                {{0, 1, 2}}, {{0, Filler(5, 1)}}}),
    RowName());

// A thousand tags that overlap on one 512 KiB block once grew the file to
// nearly 500 MiB: the overlap is kept, each byte of tag data copied once.
TEST(RewriteProfileDescription, OverlappingTagsAreLaidOutOnce)
{
    ProfileBuilder builder;
    const Bytes big = Filler(512 << 10, 7);
    builder.tag("desc", oldDesc).tag("A2B0", big);
    for (int i = 0; i < 998; ++i)
        builder.overlappingTag("t" + std::to_string(100 + i % 900).substr(0, 3), 1, static_cast<std::uint32_t>(4 * i));
    const Bytes in = builder.build();
    const Bytes out = rewrite(in, "abc");
    expectWellFormed(out);
    EXPECT_LE(out.size(), in.size() + 144);
    const ReadProfile before = ParseForTest(in), after = ParseForTest(out);
    ASSERT_EQ(after.entries.size(), before.entries.size());
    for (std::size_t i = 1; i < after.entries.size(); ++i) {
        ASSERT_EQ(after.entries[i].size, before.entries[i].size) << i;
        EXPECT_EQ(after.entries[i].offset - after.entries[1].offset, before.entries[i].offset - before.entries[1].offset)
            << i;
    }
    // The data of a few, byte for byte.
    for (const std::size_t i : {std::size_t{1}, std::size_t{2}, std::size_t{500}, after.entries.size() - 1})
        EXPECT_EQ(after.data(out, i), before.data(in, i)) << i;
}

// A non-conforming table whose tags overlap at offsets that are not a
// multiple of four apart: each still starts on a 4-byte boundary.
TEST(RewriteProfileDescription, UnalignedOverlapsStillStartOnFourByteBoundaries)
{
    ProfileBuilder builder;
    builder.tag("A2B0", Filler(64, 3));
    for (std::uint32_t skip : {1u, 2u, 3u, 4u, 5u, 6u})
        builder.overlappingTag("t" + std::to_string(skip) + "xx", 0, skip);
    const Bytes in = builder.build();
    const Bytes out = rewrite(in, "abc");
    expectWellFormed(out);
    EXPECT_LE(out.size(), in.size() + 4 * 64);
    const ReadProfile before = ParseForTest(in), after = ParseForTest(out);
    for (std::size_t i = 0; i < after.entries.size(); ++i)
        EXPECT_EQ(after.data(out, i), before.data(in, i)) << i;
}

// Two blocks a multiple of four apart, joined only by a tag that starts
// between: in the new file each tag still has its bytes, and what lies
// between the blocks is zero, not the joining tag's bytes.
TEST(RewriteProfileDescription, TagsJoinedOnlyByAnUnalignedOneLeaveNoBytesBetween)
{
    Bytes in = ProfileBuilder().tag("A2B0", Filler(58, 3)).tag("B2A0", Filler(64, 5)).overlappingTag("t2xx", 0, 2).build();
    // The third tag runs from inside the first into the second, over the
    // padding between them, which it gives bytes of its own.
    const ReadProfile laid = ParseForTest(in);
    const std::uint32_t joined = laid.entries[1].offset + 16 - laid.entries[2].offset;
    for (int b = 0; b < 4; ++b)
        in[132 + 2 * 12 + 8 + b] = static_cast<std::uint8_t>(joined >> (24 - 8 * b));
    std::fill(in.begin() + laid.entries[0].offset + 58, in.begin() + laid.entries[1].offset, 0xAB);

    const Bytes out = rewrite(in, "abc");
    expectWellFormed(out);
    const ReadProfile before = ParseForTest(in), after = ParseForTest(out);
    for (std::size_t i = 0; i < after.entries.size(); ++i)
        EXPECT_EQ(after.data(out, i), before.data(in, i)) << i;
    const std::uint32_t firstEnd = after.entries[0].offset + after.entries[0].size;
    ASSERT_EQ(after.entries[1].offset, firstEnd + 2);
    EXPECT_EQ(Bytes(out.begin() + firstEnd, out.begin() + firstEnd + 2), Bytes(2, 0));
}

TEST(RewriteProfileDescription, DropsSurplusAndPadsToAMultipleOfFour)
{
    const Bytes in = ProfileBuilder().tag("cprt", Filler(9, 1)).unpadded().surplus(100).build();
    const Bytes out = rewrite(in);
    EXPECT_EQ(out.size(), 132u + 12 + 12);
    EXPECT_EQ(BE32(out, 0), out.size());
    EXPECT_EQ(Bytes(out.end() - 3, out.end()), Bytes(3, 0));
}

TEST(RewriteProfileDescription, DeclaredSizeWithTopBitSetPassesTheLengthCheck)
{
    Bytes in = ProfileBuilder().tag("cprt", Filler(8, 1)).build();
    in[0] = 0x80;
    const Bytes out = rewrite(in);
    EXPECT_EQ(BE32(out, 0), out.size());
}

// Read as Little CMS reads it, as far as the file goes: the rewrite makes
// the declared size true.
TEST(RewriteProfileDescription, ADeclaredSizePastTheFileIsMadeTrue)
{
    Bytes in = ProfileBuilder().tag("desc", oldDesc).tag("cprt", Filler(8, 1)).build();
    in[3] = static_cast<std::uint8_t>(in[3] + 8);
    const Bytes out = rewrite(in);
    EXPECT_EQ(BE32(out, 0), out.size());
    EXPECT_EQ(DescriptionOf(out), "abc");
}

// Version 2 reserved the ID's bytes: where they are zero, they stay so.
TEST(RewriteProfileDescription, AVersion2ProfileWithoutAnIdGetsNone)
{
    const Bytes out = rewrite(ProfileBuilder().version(2).tag("desc", oldDesc).tag("cprt", Filler(8, 1)).build());
    EXPECT_EQ(Bytes(out.begin() + 84, out.begin() + 100), Bytes(16, 0));
}

TEST(RewriteProfileDescription, ProfileIdIsRecomputedUnlessZero)
{
    const auto id = [](const Bytes &file) { return Bytes(file.begin() + 84, file.begin() + 100); };
    const Bytes zero = rewrite(ProfileBuilder().tag("desc", oldDesc).build());
    EXPECT_EQ(id(zero), Bytes(16, 0));

    const Bytes in = ProfileBuilder().tag("desc", oldDesc).profileId(0x11).build();
    const Bytes first = rewrite(in, "abc");
    EXPECT_NE(id(first), Bytes(16, 0x11));
    EXPECT_NE(id(first), Bytes(16, 0));
    // Flags and intent are left out of the hash: changing them keeps the ID.
    Bytes flagged = in;
    flagged[44] = 0xFF, flagged[66] = 3;
    EXPECT_EQ(id(rewrite(flagged, "abc")), id(first));
    EXPECT_NE(id(rewrite(in, "abd")), id(first));
}

// Large enough that its data is hashed beside the copy, read back from
// the new file: the ID is that of the bytes written.
TEST(RewriteProfileDescription, ProfileIdOfALargeProfile)
{
    const Bytes out = rewrite(ProfileBuilder().tag("desc", oldDesc).tag("A2B0", Filler(5 << 20, 8)).profileId(0x11).build());
    Bytes hashed = out;
    std::fill_n(hashed.begin() + 44, 4, 0);
    std::fill_n(hashed.begin() + 64, 4, 0);
    std::fill_n(hashed.begin() + 84, 16, 0);
    const Md5::Digest id = Md5::of(hashed);
    EXPECT_EQ(Bytes(out.begin() + 84, out.begin() + 100), Bytes(id.begin(), id.end()));
    EXPECT_EQ(ParseForTest(out).data(out, 1), Filler(5 << 20, 8));
}

// Hostile and broken files: refused with a message, the file untouched.
class RefusalTest : public testing::TestWithParam<HostileCase> {};

TEST_P(RefusalTest, RefusesAndLeavesTheFileAsItWas)
{
    TempDir dir;
    const std::string path = dir.write("p.icc", GetParam().file);
    try {
        RewriteProfileDescription(path, "abc");
        FAIL() << "accepted";
    } catch (const ProfileError &error) {
        EXPECT_EQ(std::string(error.what()), GetParam().message);
    }
    EXPECT_EQ(ReadFileBytes(path), GetParam().file);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"p.icc"});
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusalTest, testing::ValuesIn(HostileProfiles()), RowName());

// The limits hold exactly: what reaches them is still a profile.
TEST(RewriteProfileDescription, LimitsAreInclusive)
{
    ProfileBuilder thousand;
    thousand.tag("desc", TextDescriptionPayload("old"));
    for (int i = 1; i < 1000; ++i)
        thousand.sharedTag("wtpt", 0);
    const Bytes out = rewrite(thousand.build());
    EXPECT_EQ(BE32(out, 128), 1000u);
    EXPECT_EQ(DescriptionOf(out), "abc");

    // A table that ends where the file does, its one tag in the header.
    Bytes tableAtTheEnd = ProfileBuilder().tag("cprt", Filler(12, 1)).build();
    tableAtTheEnd.resize(144);
    tableAtTheEnd[0] = tableAtTheEnd[1] = tableAtTheEnd[2] = tableAtTheEnd[3] = 0;
    for (const auto [at, value] : {std::pair{136, 0}, {140, 12}})
        for (int i = 0; i < 4; ++i)
            tableAtTheEnd[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    EXPECT_EQ(ParseForTest(rewrite(tableAtTheEnd)).entries.size(), 1u);
}

TEST(RewriteProfileDescription, MissingFileIsAnIoError)
{
    TempDir dir;
    EXPECT_THROW(RewriteProfileDescription(dir.file("none.icc"), "abc"), fsys::FileIoError);
}

// 600 description entries of a type that is not rebuilt, all on one 8 MiB
// block: each gets a block of its own, which no 32-bit size can hold.
TEST(RewriteProfileDescription, LayoutBeyondFourGigabytesIsRefused)
{
    ProfileBuilder builder;
    Bytes text = Filler(8 << 20, 1);
    text[0] = 't', text[1] = 'e', text[2] = 'x', text[3] = 't';
    builder.tag("desc", text);
    for (int i = 1; i < 600; ++i)
        builder.sharedTag("desc", 0);
    TempDir dir;
    const Bytes in = builder.build();
    const std::string path = dir.write("big.icc", in);
    EXPECT_THROW(RewriteProfileDescription(path, "abc"), ProfileTooLargeError);
    EXPECT_EQ(ReadFileBytes(path), in);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"big.icc"});
}

} // namespace

namespace {

// The replacement is made beside the profile under a name of its own; a
// profile whose name uses all 255 bytes must still be rewritable.
TEST(RewriteProfileDescription, LongestFileName)
{
    TempDir dir;
    const std::string path = dir.write(std::string(251, 'a') + ".icc", ProfileBuilder().tag("desc", oldDesc).build());
    RewriteProfileDescription(path, "abc");
    const Bytes out = ReadFileBytes(path);
    EXPECT_EQ(ParseForTest(out).data(out, 0), newText("abc"));
}

} // namespace
