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

class WholeAgainstLittleCms : public testing::TestWithParam<WholeCase> {};

TEST_P(WholeAgainstLittleCms, ItDoesEverything)
{
    EXPECT_EQ(whatLittleCmsMakes(GetParam().profile), (LittleCmsMakes{}));
}

INSTANTIATE_TEST_SUITE_P(Whole, WholeAgainstLittleCms, testing::ValuesIn(WholeProfiles()), RowName());

} // namespace
