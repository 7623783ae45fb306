#include "profile/ProfileContainer.h"
#include "profile/ProfileDescription.h"
#include "profile/ProfileErrors.h"
#include "support/RowName.h"
#include "support/TempDir.h"
#include "support/TestProfiles.h"

#include <gtest/gtest.h>

namespace {

std::string readBack(const Bytes &profile)
{
    TempDir dir;
    return ReadProfileDescription(dir.write("p.icc", profile));
}

// What the rewriter writes, read back.
struct RoundTripCase {
    const char *name;
    Bytes profile;
    std::string written;
    std::string read;
};

std::ostream &operator<<(std::ostream &out, const RoundTripCase &c) { return out << c.name; }

class RoundTripTest : public testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTripTest, ReadsWhatTheRewriterWrote)
{
    TempDir dir;
    const std::string path = dir.write("p.icc", GetParam().profile);
    RewriteProfileDescription(path, GetParam().written);
    EXPECT_EQ(ReadProfileDescription(path), GetParam().read);
}

const Bytes v2 = ProfileBuilder().tag("desc", TextDescriptionPayload("old")).build();
const Bytes v4 = ProfileBuilder().tag("desc", MultiLocalizedPayload({{"en", "US", u"old"}})).build();
const std::string emoji = "\xF0\x9F\x98\x80";

INSTANTIATE_TEST_SUITE_P(Cases, RoundTripTest, testing::Values(
    RoundTripCase{"v2 ascii", v2, "Display 1", "Display 1"},
    RoundTripCase{"v2 latin1", v2, "Gr\xC3\xBCn", "Gr\xC3\xBCn"},
    RoundTripCase{"v2 beyond latin1 becomes a question mark", v2, "\xE4\xB8\xAD" + emoji, "??"},
    RoundTripCase{"v2 long", v2, std::string(200, 'x'), std::string(200, 'x')},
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
    EXPECT_EQ(readBack(ProfileBuilder()
                           .tag("desc", MultiLocalizedPayload({{"de", "DE", u"Alt"}, {"en", "US", u"Old"}}))
                           .build()),
              "Old");
    EXPECT_EQ(readBack(ProfileBuilder().tag("desc", MultiLocalizedPayload({})).build()), "");
}

TEST(ReadProfileDescription, V2BytesAbove127AreTheirCodes)
{
    EXPECT_EQ(readBack(ProfileBuilder().tag("desc", TextDescriptionPayload("\xC4pfel")).build()), "\xC3\x84pfel");
}

class HostileReadTest : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileReadTest, RefusesWithTheReason)
{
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

Bytes patched(Bytes bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    return bytes;
}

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

INSTANTIATE_TEST_SUITE_P(Cases, DamagedPayloadTest, testing::Values(
    DamagedCase{"ascii count past the tag", patched(TextDescriptionPayload("x"), 8, 1000), damaged},
    DamagedCase{"ascii count wraps", patched(TextDescriptionPayload("x"), 8, 0xFFFFFFFF), damaged},
    DamagedCase{"text head only", Bytes{'d', 'e', 's', 'c', 0, 0, 0, 0}, damaged},
    DamagedCase{"record count past the tag", patched(mluc, 8, 0xFFFFFFFF), damaged},
    DamagedCase{"record size below twelve", patched(mluc, 12, 4), damaged},
    DamagedCase{"string past the tag", patched(mluc, 20, 0xFFFFFFF0), damaged},
    DamagedCase{"string offset past the tag", patched(mluc, 24, 0x7FFFFFFF), damaged},
    DamagedCase{"another type", Bytes{'t', 'e', 'x', 't', 0, 0, 0, 0, 'h', 'i', 0, 0}, "the description is of an unknown type!"}),
    RowName());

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
