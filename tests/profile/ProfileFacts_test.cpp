#include "profile/ProfileRewriter.h"
#include "profile/ProfileErrors.h"
#include "profile/ProfileFacts.h"
#include "support/RowName.h"
#include "support/TempDir.h"
#include "support/TestProfiles.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A profile with these header bytes, a description and a copyright.
Bytes withHeader(Bytes profile)
{
    // Writes into the by-value parameter, so the caller's profile is unchanged. The length is
    // passed because several of the fields contain zero bytes, at which a string function would
    // stop.
    const auto put = [&](std::size_t at, const char *bytes, std::size_t length) {
        std::memcpy(profile.data() + at, bytes, length);
    };
    // The first byte is the major version, and the two halves of the second are minor and patch:
    // 0x04 0x30 reads as 4.3.0.
    put(8, "\x04\x30\0\0", 4);
    put(12, "prtr", 4);
    put(16, "CMYK", 4);
    // Signatures are always four bytes, padded with spaces. The reader is expected to drop the
    // padding and give "Lab".
    put(20, "Lab ", 4);
    // Six big-endian 16-bit numbers, from year to second: 0x07E8 is 2024 and 0x1D is 29.
    put(24, "\x07\xE8\0\x02\0\x1D\0\x0D\0\x05\0\x09", 12); // 2024-02-29 13:05:09
    put(80, "QLT ", 4);
    return profile;
}

const Bytes copyrightText = {'t', 'e', 'x', 't', 0, 0, 0, 0, '(', 'c', ')', ' ', 'O', 's', 't', 'v', 'a', 'n', 0};

TEST(ProfileFacts, HeaderFieldsAsPeopleReadThem)
{
    TempDir dir;
    const Bytes profile = withHeader(
        ProfileBuilder().tag("desc", TextDescriptionPayload("Paper")).tag("cprt", copyrightText).build());
    const std::string path = dir.write("p.icc", profile);
    const ProfileFacts facts = ReadProfileFacts(path);
    EXPECT_EQ(facts.header.version, "4.3.0");
    EXPECT_EQ(facts.header.deviceClass, "prtr (output)");
    EXPECT_EQ(facts.header.colourSpace, "CMYK");
    EXPECT_EQ(facts.header.connectionSpace, "Lab");
    EXPECT_EQ(facts.header.created, "2024-02-29T13:05:09");
    EXPECT_EQ(facts.header.creator, "QLT");
    EXPECT_EQ(facts.fileSize, profile.size());
    EXPECT_EQ(facts.description, "Paper");
    EXPECT_EQ(facts.copyright, "(c) Ostvan");
    EXPECT_EQ(facts.profileId, "none");
    // Stops the test here if the count is wrong, as the lines below index the tags.
    ASSERT_EQ(facts.tags.size(), 2u);
    EXPECT_EQ(facts.tags[0].signature, "desc");
    EXPECT_EQ(facts.tags[0].type, "desc");
    EXPECT_EQ(facts.tags[0].size, TextDescriptionPayload("Paper").size());
    EXPECT_EQ(facts.tags[1].type, "text");
    // The header-only reader must agree with the full one.
    EXPECT_EQ(ReadHeaderFacts(path).deviceClass, "prtr (output)");
}

// The builder leaves the date and the creator zero, as some writers do.
TEST(ProfileFacts, FieldsLeftZeroReadAsNone)
{
    TempDir dir;
    const Bytes profile = ProfileBuilder().tag("desc", TextDescriptionPayload("x")).build();
    const HeaderFacts facts = ReadHeaderFacts(dir.write("p.icc", profile));
    EXPECT_EQ(facts.created, "none");
    EXPECT_EQ(facts.creator, "none");
}

TEST(ProfileFacts, ClassNames)
{
    TempDir dir;
    // Classes with a known name get it in brackets. A link profile and the made-up "abcd" show the
    // bare signature.
    for (const auto &[signature, name] : std::vector<std::pair<std::string, std::string>>{
             {"mntr", "mntr (display)"}, {"scnr", "scnr (input)"}, {"link", "link"}, {"spac", "spac (colour space)"},
             {"abst", "abst (abstract)"}, {"nmcl", "nmcl (named colour)"}, {"abcd", "abcd"}}) {
        Bytes profile = ProfileBuilder().tag("desc", TextDescriptionPayload("x")).build();
        // Copies exactly four bytes over the class field, so each signature in the table needs
        // four characters.
        std::memcpy(profile.data() + 12, signature.data(), 4);
        EXPECT_EQ(ReadHeaderFacts(dir.write("p.icc", profile)).deviceClass, name);
    }
}

// The MD5 the rewriter writes is the one checked.
TEST(ProfileFacts, ProfileIdState)
{
    TempDir dir;
    const std::string path = dir.write("p.icc", ProfileBuilder().tag("desc", TextDescriptionPayload("x"))
                                                    .tag("A2B0", Filler(3000, 2)).profileId(0x11).build());
    // Sixteen bytes of 0x11 are not the file's hash. As they are not zero, the rewrite below
    // replaces them with a computed ID.
    EXPECT_EQ(ReadProfileFacts(path).profileId, "wrong");
    RewriteProfileDescription(path, "p");
    EXPECT_EQ(ReadProfileFacts(path).profileId, "valid");
    Bytes changed = ReadFileBytes(path);
    // Flips one bit at the very end of the file, far from the stored ID, so the contents no longer
    // match it.
    changed.back() ^= 1;
    WriteFileBytes(path, changed);
    EXPECT_EQ(ReadProfileFacts(path).profileId, "wrong");
}

TEST(ProfileFacts, CopyrightOfTheOtherTypes)
{
    TempDir dir;
    const auto copyright = [&](const Bytes &payload) {
        // These profiles have no description, which ReadProfileDescription refuses. Here the other
        // facts must still be read.
        return ReadProfileFacts(dir.write("p.icc", ProfileBuilder().tag("cprt", payload).build())).copyright;
    };
    EXPECT_EQ(copyright(MultiLocalizedPayload({{"en", "US", u"Free"}})), "Free");
    EXPECT_EQ(copyright(TextDescriptionPayload("Public domain")), "Public domain");
    EXPECT_EQ(copyright(Filler(20, 1)), std::nullopt);
    // Latin-1 bytes in a text type, never invalid UTF-8.
    EXPECT_EQ(copyright(Bytes{'t', 'e', 'x', 't', 0, 0, 0, 0, 0xA9, ' ', 'M', 0xFC, 'n', 'c', 'h', 0}),
              "\xC2\xA9 M\xC3\xBCnch");
}

class DamagedFactsTest : public testing::TestWithParam<HostileCase> {};

TEST_P(DamagedFactsTest, AreRefusedWithTheReason)
{
    TempDir dir;
    // The same broken files as in the description tests, so both readers must refuse them with the
    // same messages.
    try {
        ReadProfileFacts(dir.write("p.icc", GetParam().file));
        ADD_FAILURE() << "read";
    } catch (const ProfileError &error) {
        EXPECT_EQ(std::string(error.what()), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedFactsTest, testing::ValuesIn(HostileProfiles()), RowName());

} // namespace
