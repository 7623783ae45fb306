// The verifier's severities against what Little CMS does: every crafted
// fault that makes it refuse the profile, build no transform from it or
// read no name is an error, and the table's column of what it does is
// what it does.

#include "profile/CraftedFaults.h"
#include "support/RowName.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <filesystem>

namespace {

void quiet(cmsContext, cmsUInt32Number, const char *) {}

LittleCmsMakes whatLittleCmsMakes(const Bytes &bytes)
{
    cmsSetLogErrorHandler(quiet);
    LittleCmsMakes makes{false, false, false};
    cmsHPROFILE profile = cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size()));
    if (!profile)
        return makes;
    makes.opens = true;
    wchar_t text[256] = {};
    makes.describes = cmsGetProfileInfo(profile, cmsInfoDescription, "en", "US", text, 256) > 0 && text[0] != 0;
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    const cmsUInt32Number format = cmsFormatterForColorspaceOfProfile(profile, 2, FALSE);
    cmsHTRANSFORM transform =
        format ? cmsCreateTransform(profile, format, lab, TYPE_Lab_DBL, INTENT_PERCEPTUAL, 0) : nullptr;
    makes.transforms = transform != nullptr;
    if (transform)
        cmsDeleteTransform(transform);
    cmsCloseProfile(lab);
    cmsCloseProfile(profile);
    return makes;
}

class FaultsAgainstLittleCms : public testing::TestWithParam<FaultCase> {};

TEST_P(FaultsAgainstLittleCms, AnythingItCannotDoIsAnError)
{
    const FaultCase &c = GetParam();
    const LittleCmsMakes makes = whatLittleCmsMakes(c.profile);
    EXPECT_EQ(makes.opens, c.littleCms.opens);
    EXPECT_EQ(makes.transforms, c.littleCms.transforms);
    EXPECT_EQ(makes.describes, c.littleCms.describes);
    const std::vector<Finding> findings = VerifyProfile(c.profile);
    const auto found = std::find_if(findings.begin(), findings.end(), [&](const Finding &f) { return f.code == c.code; });
    ASSERT_NE(found, findings.end());
    if (!makes.opens || !makes.transforms || !makes.describes)
        EXPECT_EQ(found->severity, Severity::Error) << found->sentence;
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultsAgainstLittleCms, testing::ValuesIn(CraftedFaults()), RowName());

// Shipped profiles of each kind with the tag they convert with made of
// another type: Little CMS converts nothing, and the verifier says so
// with an error. Monaco's broken curve type, which it reads for RGB,
// counts for nothing in a grey profile.
struct RetypedCase {
    const char *name;
    const char *path;
    const char *tag;
    std::uint8_t type[4];
};

std::ostream &operator<<(std::ostream &out, const RetypedCase &c) { return out << c.name; }

class RetypedAgainstLittleCms : public testing::TestWithParam<RetypedCase> {};

TEST_P(RetypedAgainstLittleCms, ATagItConvertsWithOfAnotherTypeIsAnError)
{
    const RetypedCase &c = GetParam();
    if (!std::filesystem::exists(c.path))
        GTEST_SKIP() << c.path << " is not installed";
    Bytes profile = ReadFileBytes(c.path);
    bool retyped = false;
    for (std::uint32_t i = 0; i < BE32(profile, 128); ++i)
        if (std::equal(c.tag, c.tag + 4, profile.begin() + 132 + 12 * i)) {
            std::copy_n(c.type, 4, profile.begin() + BE32(profile, 132 + 12 * i + 4));
            retyped = true;
        }
    ASSERT_TRUE(retyped);
    ASSERT_FALSE(whatLittleCmsMakes(profile).transforms);
    const std::vector<Finding> findings = VerifyProfile(profile);
    EXPECT_TRUE(std::any_of(findings.begin(), findings.end(), [](const Finding &f) {
        return f.code == "tag.type" && f.severity == Severity::Error;
    }));
}

INSTANTIATE_TEST_SUITE_P(Shipped, RetypedAgainstLittleCms, testing::Values(
    RetypedCase{"named colours", "/usr/share/color/icc/colord/Crayons.icc", "ncl2", {'n', 'c', 'l', '3'}},
    RetypedCase{"grey of Monaco's curve type", "/usr/share/color/icc/ghostscript/sgray.icc", "kTRC", {0x94, 0x78, 0xEE, 0x00}},
    RetypedCase{"RGB", "/usr/share/color/icc/colord/sRGB.icc", "rTRC", {'t', 'w', 'a', 'r'}}),
    RowName());

// colord's named colours with a count that Little CMS cannot take: more
// device coordinates than it keeps, or more colours than the tag holds.
TEST(NamedColoursAgainstLittleCms, CountsItCannotTakeAreErrors)
{
    const char *const path = "/usr/share/color/icc/colord/Crayons.icc";
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << path << " is not installed";
    const Bytes shipped = ReadFileBytes(path);
    std::size_t at = 0;
    for (std::uint32_t i = 0; i < BE32(shipped, 128); ++i)
        if (std::equal(shipped.begin() + 132 + 12 * i, shipped.begin() + 136 + 12 * i, "ncl2"))
            at = BE32(shipped, 132 + 12 * i + 4);
    ASSERT_NE(at, 0u);
    for (const auto &[field, value] : {std::pair{16u, 17u}, std::pair{12u, 1000000u}}) {
        Bytes profile = shipped;
        for (int b = 0; b < 4; ++b)
            profile[at + field + b] = static_cast<std::uint8_t>(value >> (24 - 8 * b));
        EXPECT_FALSE(whatLittleCmsMakes(profile).transforms) << field;
        const std::vector<Finding> findings = VerifyProfile(profile);
        EXPECT_TRUE(std::any_of(findings.begin(), findings.end(), [](const Finding &f) {
            return f.code == "tag.structure" && f.where == "tag 'ncl2'" && f.severity == Severity::Error;
        })) << field;
    }
}

class WholeAgainstLittleCms : public testing::TestWithParam<WholeCase> {};

TEST_P(WholeAgainstLittleCms, ItDoesEverything)
{
    EXPECT_EQ(whatLittleCmsMakes(GetParam().profile), (LittleCmsMakes{}));
}

INSTANTIATE_TEST_SUITE_P(Whole, WholeAgainstLittleCms, testing::ValuesIn(WholeProfiles()), RowName());

} // namespace
