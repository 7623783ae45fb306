// Lossless repair: to a new file beside the original (or in place), every
// repairable finding mended, every other tag byte for byte, and colour
// output unchanged as Little CMS computes it.

#include "profile/ProfileVerify.h"
#include "rename/ProfileRepair.h"
#include "support/RunCommand.h"
#include "support/TempDir.h"
#include "support/TestProfiles.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <filesystem>

namespace {

// Twenty bytes, a multiple of four, so the tag that follows needs no padding before it.
const Bytes xyz = {'X', 'Y', 'Z', ' ', 0, 0, 0, 0, 0, 0, 0xF6, 0xD6, 0, 1, 0, 0, 0, 0, 0xD3, 0x2D};

// Writes the highest byte first: a value of 6 becomes 0, 0, 0, 6. The four bytes must exist
// already, as nothing here checks or grows the vector.
void put32(Bytes &bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// Keeps one entry for each finding, so a code found twice appears twice.
std::vector<std::string> codes(const std::vector<Finding> &findings)
{
    std::vector<std::string> out;
    for (const Finding &finding : findings)
        out.push_back(finding.code);
    std::sort(out.begin(), out.end());
    return out;
}

// Builds one file with four separate defects, makes sure the verifier reports them, then looks for
// their codes in the repair's list and for their absence in a second verification.
TEST(RepairProfile, MendsWhatItCanIntoANewFileAndKeepsEveryOtherTag)
{
    TempDir dir;
    Bytes description = TextDescriptionPayload("Studio");
    // "Studio" has six letters, so the payload was built with a count of 7. With 6, a reader that
    // leaves out the terminator would stop at "Studi".
    put32(description, 8, 6); // the count without its terminating zero
    // The ID is sixteen bytes of 0x22 instead of a hash of the file, and the 12 surplus bytes lie
    // beyond the size the header declares.
    Bytes profile = ProfileBuilder()
                        .tag("desc", description)
                        .tag("wtpt", xyz)
                        .tag("A2B0", Filler(37, 5))
                        .tag("cprt", Filler(9, 6))
                        .profileId(0x22)
                        .surplus(12)
                        .build();
    // A2B0 is the third tag, so its table entry starts at 132 + 24 = 156 and its offset field at
    // 160. The table ends at 180, the description takes 97 bytes and is padded to 280, and wtpt
    // fills 280 to 299. A2B0 thus starts at 300 and its 37 bytes end before 337, the first of
    // three padding bytes.
    const std::size_t paddingAfterA2B0 = BE32(profile, 132 + 12 * 2 + 4) + 37;
    profile[paddingAfterA2B0] = 0x7F;
    const std::string path = dir.write("p.icc", profile);
    const std::vector<std::string> before = codes(VerifyProfile(profile));
    // Without this check a code the verifier never reports would seem to be mended afterwards.
    for (const char *code : {"desc.terminator", "header.id", "header.size", "tag.padding"})
        ASSERT_NE(std::find(before.begin(), before.end(), code), before.end()) << code;

    const RepairResult result = RepairProfile(path, RepairWhere::NewFile);
    ASSERT_TRUE(result.repaired) << result.refusal;
    EXPECT_EQ(result.path, dir.file("p (repaired).icc"));
    EXPECT_EQ(ReadFileBytes(path), profile); // the original as it was
    const Bytes repaired = ReadFileBytes(result.path.string());
    const std::vector<std::string> after = codes(VerifyProfile(repaired));
    for (const char *code : {"desc.terminator", "header.id", "header.size", "tag.padding"}) {
        EXPECT_NE(std::find(result.fixed.begin(), result.fixed.end(), code), result.fixed.end()) << code;
        EXPECT_EQ(std::find(after.begin(), after.end(), code), after.end()) << code;
    }
    const ReadProfile in = ParseForTest(profile), out = ParseForTest(repaired);
    // Starts at 1 because tag 0 is the description, which the repair has to change. Comparing by
    // index also requires the repair to keep the order of the tags; the offsets may move.
    for (std::size_t i = 1; i < in.entries.size(); ++i)
        EXPECT_EQ(out.data(repaired, i), in.data(profile, i)) << in.entries[i].signature;
    EXPECT_EQ(DescriptionOf(repaired), "Studio");
}

TEST(RepairProfile, AnEmptyDescriptionGetsTheFilesName)
{
    TempDir dir;
    // The file's name without its extension is what should become the description.
    const std::string path = dir.write("Studio Left.icc", ProfileBuilder().tag("desc", TextDescriptionPayload("")).build());
    const RepairResult result = RepairProfile(path, RepairWhere::InPlace);
    ASSERT_TRUE(result.repaired) << result.refusal;
    EXPECT_EQ(result.path.string(), path);
    EXPECT_EQ(DescriptionOf(ReadFileBytes(path)), "Studio Left");
    EXPECT_NE(std::find(result.fixed.begin(), result.fixed.end(), "desc.empty"), result.fixed.end());
}

TEST(RepairProfile, NothingToRepairWritesNothing)
{
    TempDir dir;
    const Bytes profile = ProfileBuilder().tag("desc", TextDescriptionPayload("x")).build();
    const std::string path = dir.write("p.icc", profile);
    const RepairResult result = RepairProfile(path, RepairWhere::NewFile);
    EXPECT_FALSE(result.repaired);
    // An empty refusal tells "nothing to mend" from a repair that was turned down; `repaired` is
    // false in both cases.
    EXPECT_TRUE(result.refusal.empty());
    EXPECT_EQ(dir.names(), std::vector<std::string>{"p.icc"});
}

// A 17 x 17 x 17 grid through the profile to Lab, 16 bits.
std::vector<std::uint16_t> transformGrid(const std::string &path)
{
    // A profile that cannot be opened leaves no transform, and the result is then an empty vector.
    cmsHPROFILE profile = cmsOpenProfileFromFile(path.c_str(), "r");
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM transform = cmsCreateTransform(profile, TYPE_RGB_16, lab, TYPE_Lab_16, INTENT_PERCEPTUAL, 0);
    std::vector<std::uint16_t> in, out;
    // Each channel takes 17 even steps over the full range: 0 gives 0, 8 gives 32767 and 16 gives
    // 65535. That makes 4913 colours, or 14739 values.
    for (int r = 0; r < 17; ++r)
        for (int g = 0; g < 17; ++g)
            for (int b = 0; b < 17; ++b)
                for (int v : {r, g, b})
                    in.push_back(static_cast<std::uint16_t>(v * 65535 / 16));
    // RGB and Lab both have three 16-bit channels, so input and output are equally long. Little
    // CMS counts pixels, hence the division by three below.
    out.resize(in.size());
    if (transform)
        cmsDoTransform(transform, in.data(), out.data(), static_cast<cmsUInt32Number>(in.size() / 3));
    if (transform)
        cmsDeleteTransform(transform);
    cmsCloseProfile(lab);
    if (profile)
        cmsCloseProfile(profile);
    return transform ? out : std::vector<std::uint16_t>{};
}

// The shipped profiles with something to mend: the colours come out the
// same, and colord's reader takes the result.
TEST(RepairProfile, ShippedProfilesKeepTheirColours)
{
    int repaired = 0;
    // With the error code, a folder that does not exist gives an empty walk instead of an
    // exception, and the test ends as skipped.
    std::error_code ignored;
    for (const auto &entry : std::filesystem::recursive_directory_iterator("/usr/share/color/icc", ignored)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".icc")
            continue;
        const Bytes bytes = ReadFileBytes(entry.path().string());
        const std::vector<Finding> findings = VerifyProfile(bytes);
        if (std::none_of(findings.begin(), findings.end(), [](const Finding &f) { return f.repairable; }))
            continue;
        SCOPED_TRACE(entry.path().string());
        TempDir dir;
        // The repair works in place, so it gets a copy and the system's own file stays as it is.
        const std::string copy = dir.write("copy.icc", bytes);
        // Has to be computed before the repair, which overwrites the very file it reads.
        const auto before = transformGrid(copy);
        const RepairResult result = RepairProfile(copy, RepairWhere::InPlace);
        ASSERT_TRUE(result.repaired) << result.refusal;
        EXPECT_EQ(transformGrid(copy), before);
        // Findings that cannot be repaired may remain, as long as none of them is an error.
        EXPECT_FALSE(HasErrors(result.left));
        // `command -v` is built into the shell, so it needs sh to run it. The reader is consulted
        // only where it is installed.
        if (RunCommand({"sh", "-c", "command -v cd-iccdump"}).exitStatus == 0)
            EXPECT_EQ(RunCommand({"cd-iccdump", copy}).exitStatus, 0);
        ++repaired;
    }
    if (repaired == 0)
        GTEST_SKIP() << "no shipped profile has anything to repair";
    std::printf("repaired %d shipped profiles\n", repaired);
}

} // namespace
