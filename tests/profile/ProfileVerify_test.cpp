// The verifier: a clean profile has no finding; each crafted fault is
// found, with its code and severity.

#include "profile/ProfileVerify.h"
#include "support/RowName.h"
#include "support/TempDir.h"
#include "support/TestProfiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

namespace {

// An XYZ tag: signature, four reserved bytes, then three big-endian s15Fixed16 numbers. 0x0000F6D6
// is 63190 / 65536 = 0.9642, 0x00010000 is 1.0 and 0x0000D32D is 0.8249, which is D50. The white
// point and the three colourants share it, so the colourants have the right form but are no real
// primaries.
const Bytes xyz = {'X', 'Y', 'Z', ' ', 0, 0, 0, 0, 0, 0, 0xF6, 0xD6, 0, 1, 0, 0, 0, 0, 0xD3, 0x2D};
// One curve entry is a gamma in u8Fixed8: 0x0233 is 2 + 51 / 256, about 2.2.
const Bytes curve = {'c', 'u', 'r', 'v', 0, 0, 0, 0, 0, 0, 0, 1, 2, 0x33};
// Eleven bytes, so one byte of padding follows before the next multiple of four. The "non-zero
// padding" case writes to just that byte; with a length divisible by four it would hit whatever
// comes next.
const Bytes copyright = {'t', 'e', 'x', 't', 0, 0, 0, 0, 'P', 'D', 0};

// A v2 display profile with everything the checks ask for.
ProfileBuilder cleanBuilder(Bytes description = TextDescriptionPayload("Clean"))
{
    // The illuminant is not set here: a profile built from this draws header.illuminant until
    // withD50() has gone over the built bytes.
    ProfileBuilder builder;
    builder.tag("desc", std::move(description)).tag("cprt", copyright).tag("wtpt", xyz);
    for (const char *tag : {"rXYZ", "gXYZ", "bXYZ"})
        builder.tag(tag, xyz);
    for (const char *tag : {"rTRC", "gTRC", "bTRC"})
        builder.tag(tag, curve);
    return builder;
}

// Writes the header's illuminant, bytes 68 to 79, with the same three numbers as the white point
// tag. It works on the built bytes, so it comes after build(), and the profile must hold at least
// 80 bytes.
Bytes withD50(Bytes profile)
{
    const std::uint8_t d50[12] = {0, 0, 0xF6, 0xD6, 0, 1, 0, 0, 0, 0, 0xD3, 0x2D};
    std::copy(std::begin(d50), std::end(d50), profile.begin() + 68);
    return profile;
}

Bytes clean() { return withD50(cleanBuilder().build()); }

void put32(Bytes &bytes, std::size_t at, std::uint32_t value)
{
    // Highest byte first, as ICC files store numbers: 5000 is 0x1388 and becomes 00 00 13 88. The
    // four bytes must already exist, since nothing is appended.
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// The table entry of `signature`, by its position in the table.
std::size_t entry(const Bytes &profile, const std::string &signature)
{
    // The table starts after the 128-byte header and its four-byte count, with 12 bytes to an
    // entry: signature, offset, size. Callers therefore add 4 to the result for the tag's offset
    // and 8 for its size. Only a match ends the loop, so the signature must be in the table.
    for (std::size_t at = 132;; at += 12)
        if (std::equal(signature.begin(), signature.end(), profile.begin() + static_cast<std::ptrdiff_t>(at)))
            return at;
}

// The default argument is evaluated anew at each call and the profile is taken by value, so one
// case's damage never reaches another.
Bytes changed(std::function<void(Bytes &)> change, Bytes profile = clean())
{
    change(profile);
    return profile;
}

Bytes without(const char *signature)
{
    ProfileBuilder builder;
    // The same nine tags as in cleanBuilder(), to be kept in step with it: a required tag absent
    // here would add a second finding to each case built this way.
    const std::pair<const char *, Bytes> tags[] = {{"desc", TextDescriptionPayload("x")}, {"cprt", copyright}, {"wtpt", xyz},
                                                   {"rXYZ", xyz}, {"gXYZ", xyz}, {"bXYZ", xyz}, {"rTRC", curve},
                                                   {"gTRC", curve}, {"bTRC", curve}};
    // The profile is built anew with eight tags instead of having one cut out, so its count,
    // offsets and size stay consistent and the absent tag is the one fault.
    for (const auto &[name, data] : tags)
        if (std::string(name) != signature)
            builder.tag(name, data);
    return withD50(builder.build());
}

struct VerifyCase {
    const char *name;
    Bytes profile;
    std::string code;
    Severity severity;
    // Cases that leave this out also assert that the finding is not repairable.
    bool repairable = false;
};

// GoogleTest prints a failing parameter with this, giving the case's name instead of a dump of the
// profile's bytes.
std::ostream &operator<<(std::ostream &out, const VerifyCase &c) { return out << c.name; }

class VerifyTest : public testing::TestWithParam<VerifyCase> {};

TEST(VerifyProfile, ACleanProfileHasNoFinding)
{
    const std::vector<Finding> findings = VerifyProfile(clean());
    // Each finding becomes a failure of its own, so one run shows all of them with their
    // sentences.
    for (const Finding &finding : findings)
        ADD_FAILURE() << finding.code << ": " << finding.sentence;
}

TEST_P(VerifyTest, FindsTheFault)
{
    const VerifyCase &c = GetParam();
    const std::vector<Finding> findings = VerifyProfile(c.profile);
    // Other findings may stand beside the expected one, as one fault can upset several checks. The
    // first with the code is the one compared.
    const auto found = std::find_if(findings.begin(), findings.end(), [&](const Finding &f) { return f.code == c.code; });
    // ASSERT leaves the test here, so the end iterator is not dereferenced below.
    ASSERT_NE(found, findings.end()) << "found instead: " << (findings.empty() ? "nothing" : findings.front().code);
    // The code alone does not settle the severity: header.id is a warning for v2 and an error for
    // v4, and header.size depends on whether the file is too short or too long.
    EXPECT_EQ(found->severity, c.severity);
    EXPECT_EQ(found->repairable, c.repairable);
    EXPECT_FALSE(found->sentence.empty());
}

Bytes mluc(const std::string &language, const std::string &country)
{
    return MultiLocalizedPayload({{language, country, u"Name"}});
}

// The offsets are those of the ICC layouts. In a v2 description the count is at 8 and the text at
// 12, so "Name" counts 5 with its zero: 500 runs past the tag, 4 leaves the zero out, and byte 13
// is the "a". In an mluc payload byte 20 holds the first record's length. "RGB " is a valid colour
// space but no connection space, and 0x07E8 is the year 2024, so only the month is wrong there.
INSTANTIATE_TEST_SUITE_P(Cases, VerifyTest, testing::Values(
    VerifyCase{"too short", Bytes(100, 0), "header.short", Severity::Error},
    VerifyCase{"no acsp", changed([](Bytes &p) { p[36] = 'x'; }), "header.signature", Severity::Error},
    VerifyCase{"claims more than it holds", changed([](Bytes &p) { put32(p, 0, static_cast<std::uint32_t>(p.size() + 4)); }),
               "header.size", Severity::Error},
    VerifyCase{"bytes past its end", withD50(cleanBuilder().surplus(8).build()), "header.size", Severity::Warning, true},
    VerifyCase{"unknown version", changed([](Bytes &p) { p[8] = 3; }), "header.version", Severity::Warning},
    VerifyCase{"unknown class", changed([](Bytes &p) { std::copy_n("abcd", 4, p.begin() + 12); }), "header.class", Severity::Error},
    VerifyCase{"unknown colour space", changed([](Bytes &p) { std::copy_n("XXXX", 4, p.begin() + 16); }),
               "header.colourspace", Severity::Error},
    VerifyCase{"unknown connection space", changed([](Bytes &p) { std::copy_n("RGB ", 4, p.begin() + 20); }),
               "header.pcs", Severity::Error},
    VerifyCase{"intent beyond three", changed([](Bytes &p) { p[67] = 9; }), "header.intent", Severity::Warning},
    VerifyCase{"illuminant not D50", cleanBuilder().build(), "header.illuminant", Severity::Warning},
    VerifyCase{"reserved bytes set", changed([](Bytes &p) { p[110] = 1; }), "header.reserved", Severity::Warning},
    VerifyCase{"month 13", changed([](Bytes &p) { p[24] = 0x07, p[25] = 0xE8, p[27] = 13, p[29] = 1; }), "header.date",
               Severity::Warning},
    VerifyCase{"wrong v2 ID", withD50(cleanBuilder().profileId(0x11).build()), "header.id", Severity::Warning, true},
    VerifyCase{"wrong v4 ID", withD50(cleanBuilder(mluc("en", "US")).version(4).profileId(0x11).build()), "header.id",
               Severity::Error, true},
    VerifyCase{"table past the file", changed([](Bytes &p) { put32(p, 128, 5000); }), "table.count", Severity::Error},
    VerifyCase{"tag past the file", changed([](Bytes &p) { put32(p, entry(p, "cprt") + 8, 1 << 20); }), "tag.bounds",
               Severity::Error},
    VerifyCase{"unaligned tag", changed([](Bytes &p) { put32(p, entry(p, "cprt") + 4, BE32(p, entry(p, "cprt") + 4) + 1); }),
               "tag.align", Severity::Warning, true},
    VerifyCase{"two of one signature", withD50(cleanBuilder().tag("cprt", copyright).build()), "tag.duplicate",
               Severity::Error},
    VerifyCase{"overlapping tags", withD50(cleanBuilder().tag("A2B0", Filler(40, 1)).overlappingTag("A2B1", 9, 8).build()),
               "tag.overlap", Severity::Warning},
    VerifyCase{"non-zero padding", changed([](Bytes &p) { p[BE32(p, entry(p, "cprt") + 4) + copyright.size()] = 0xFF; }),
               "tag.padding", Severity::Warning, true},
    VerifyCase{"no description", without("desc"), "required.desc", Severity::Error},
    VerifyCase{"no copyright", without("cprt"), "required.cprt", Severity::Warning},
    VerifyCase{"no white point", without("wtpt"), "required.wtpt", Severity::Warning},
    VerifyCase{"no green tone curve", without("gTRC"), "required.matrix", Severity::Error},
    VerifyCase{"empty description", withD50(cleanBuilder(TextDescriptionPayload("")).build()), "desc.empty",
               Severity::Error, true},
    VerifyCase{"count past the tag", withD50(cleanBuilder([] { Bytes d = TextDescriptionPayload("Name"); put32(d, 8, 500); return d; }()).build()),
               "desc.count", Severity::Error, true},
    VerifyCase{"count without the zero", withD50(cleanBuilder([] { Bytes d = TextDescriptionPayload("Name"); put32(d, 8, 4); return d; }()).build()),
               "desc.terminator", Severity::Warning, true},
    VerifyCase{"beyond ASCII", withD50(cleanBuilder([] { Bytes d = TextDescriptionPayload("Name"); d[13] = 0xE9; return d; }()).build()),
               "desc.ascii", Severity::Warning, true},
    VerifyCase{"no ScriptCode part", withD50(cleanBuilder([] { Bytes d = TextDescriptionPayload("Name"); d.resize(d.size() - 40); return d; }()).build()),
               "desc.scriptcode", Severity::Warning, true},
    VerifyCase{"record past the tag", withD50(cleanBuilder([] { Bytes d = mluc("en", "US"); put32(d, 20, 400); return d; }()).build()),
               "desc.records", Severity::Error},
    VerifyCase{"language in capitals", withD50(cleanBuilder(mluc("EN", "us")).build()), "desc.language", Severity::Warning},
    VerifyCase{"Apple's name differs", withD50(cleanBuilder().tag("dscm", mluc("en", "US")).build()), "dscm.differs",
               Severity::Warning, true},
    VerifyCase{"a tag of a type not allowed", withD50(cleanBuilder().tag("lumi", curve).build()), "tag.type",
               Severity::Warning}),
    RowName());

// The profiles Debian ships: no error, which programs would reject them
// for (they are used everywhere); warnings may be.
TEST(VerifyProfile, ShippedProfilesHaveNoError)
{
    int read = 0;
    // With an error code, a folder that cannot be opened gives an end iterator instead of an
    // exception, so the loop is passed over and the test reaches the skip below.
    std::error_code ignored;
    for (const auto &entry : std::filesystem::recursive_directory_iterator("/usr/share/color", ignored)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".icc" && extension != ".icm" && extension != ".ICM"))
            continue;
        for (const Finding &finding : VerifyProfile(ReadFileBytes(entry.path().string())))
            EXPECT_NE(finding.severity, Severity::Error) << entry.path() << ": " << finding.code << ": " << finding.sentence;
        ++read;
    }
    // Without a single profile read, no expectation has run, and a pass would claim something that
    // was not checked.
    if (read == 0)
        GTEST_SKIP() << "no profiles under /usr/share/color (install icc-profiles-free and colord-data)";
}

} // namespace
