// The verifier: each crafted fault is found with its code, severity and
// whether it can be mended; whole profiles give nothing to find; and
// whatever a file claims, what is found stays bounded.

#include "profile/CraftedFaults.h"
#include "profile/ProfileVerify.h"
#include "support/RowName.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

class VerifyTest : public testing::TestWithParam<FaultCase> {};

TEST_P(VerifyTest, FindsTheFault)
{
    const FaultCase &c = GetParam();
    const std::vector<Finding> findings = VerifyProfile(c.profile);
    const auto found = std::find_if(findings.begin(), findings.end(), [&](const Finding &f) { return f.code == c.code; });
    ASSERT_NE(found, findings.end()) << "found instead: " << (findings.empty() ? "nothing" : findings.front().code);
    EXPECT_EQ(found->severity, c.severity) << found->sentence;
    EXPECT_EQ(found->repairable, c.repairable) << found->sentence;
    EXPECT_FALSE(found->sentence.empty());
    // The file read in pieces finds the same as the bytes in memory.
    TempDir dir;
    const std::vector<Finding> fromFile = VerifyProfile(fsys::InputFile(dir.write("p.icc", c.profile)));
    ASSERT_EQ(fromFile.size(), findings.size());
    for (std::size_t i = 0; i < findings.size(); ++i)
        EXPECT_EQ(fromFile[i].sentence, findings[i].sentence);
}

INSTANTIATE_TEST_SUITE_P(Faults, VerifyTest, testing::ValuesIn(CraftedFaults()), RowName());

class MustNotFindTest : public testing::TestWithParam<WholeCase> {};

TEST_P(MustNotFindTest, FindsNothing)
{
    for (const Finding &finding : VerifyProfile(GetParam().profile))
        ADD_FAILURE() << finding.code << " " << finding.where << ": " << finding.sentence;
}

INSTANTIATE_TEST_SUITE_P(Whole, MustNotFindTest, testing::ValuesIn(WholeProfiles()), RowName());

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

// A fault met many times in one place is one finding with a count: a
// description of a hundred thousand bad records, a table of a thousand
// misplaced tags.
TEST(VerifyProfile, WhatIsFoundStaysBounded)
{
    std::vector<MlucRecord> records(100000, MlucRecord{"EN", "us", u"x"});
    const std::vector<Finding> manyRecords = VerifyProfile(WithD50(WholeDisplay(4).tag("dscm", MultiLocalizedPayload(records)).build()));
    const auto language = std::find_if(manyRecords.begin(), manyRecords.end(),
                                       [](const Finding &f) { return f.code == "dscm.language"; });
    ASSERT_NE(language, manyRecords.end());
    EXPECT_EQ(language->count, 100000u);
    EXPECT_NE(language->sentence.find("(100000 times)"), std::string::npos) << language->sentence;
    EXPECT_LT(manyRecords.size(), 10u);

    ProfileBuilder builder = WholeDisplay();
    for (int i = 0; i < 990; ++i)
        builder.tag("x" + std::to_string(1000 + i), Filler(6, 1));
    const std::vector<Finding> manyTags = VerifyProfile(WithD50(builder.build()));
    EXPECT_LT(manyTags.size(), 1100u);
    // More tags than any profile has are not looked at one by one.
    Bytes tooMany = WithD50(WholeDisplay().build());
    tooMany.resize(132 + 12 * 5000, 0);
    tooMany[128] = 0, tooMany[129] = 0, tooMany[130] = 0x13, tooMany[131] = 0x88;
    const std::vector<Finding> refused = VerifyProfile(tooMany);
    ASSERT_EQ(refused.size(), 1u) << refused.front().code;
    EXPECT_EQ(refused.front().code, "table.count");
}

} // namespace
