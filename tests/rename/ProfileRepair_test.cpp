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

#include "profile/DescriptionPayload.h"
#include "profile/ProfileDescription.h"

#include <algorithm>
#include <filesystem>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Twenty bytes of 'XYZ ' type, the payload of 'wtpt' wherever a test wants a second tag beside the
// description.
const Bytes xyz = {'X', 'Y', 'Z', ' ', 0, 0, 0, 0, 0, 0, 0xF6, 0xD6, 0, 1, 0, 0, 0, 0, 0xD3, 0x2D};

// Writes big-endian, as ICC numbers are stored: 6 becomes 0, 0, 0, 6. The four bytes from `at`
// must already exist, since nothing is resized.
void put32(Bytes &bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

bool holds(const std::vector<Finding> &findings, const std::string &code)
{
    return std::any_of(findings.begin(), findings.end(), [&](const Finding &f) { return f.code == code; });
}

std::vector<std::string> codes(const std::vector<Finding> &findings)
{
    std::vector<std::string> out;
    for (const Finding &finding : findings)
        out.push_back(finding.code);
    std::sort(out.begin(), out.end());
    return out;
}

TEST(RepairProfile, MendsWhatItCanIntoANewFileAndKeepsEveryOtherTag)
{
    TempDir dir;
    Bytes description = TextDescriptionPayload("Studio");
    // The type signature and a reserved word take bytes 0 to 7, so the count is at 8. "Studio"
    // needs 7 with its zero; 6 makes it wrong.
    put32(description, 8, 6); // the count without its terminating zero
    // The wrong profile ID and the surplus bytes bring up the two header findings. 37 bytes of
    // 'A2B0' are no multiple of four, so padding must follow them.
    Bytes profile = ProfileBuilder()
                        .tag("desc", description)
                        .tag("wtpt", xyz)
                        .tag("A2B0", Filler(37, 5))
                        .tag("cprt", Filler(9, 6))
                        .profileId(0x22)
                        .surplus(12)
                        .build();
    // The tag table starts at 132, after the 128-byte header and the 4-byte tag count, and an
    // entry is 12 bytes: signature, offset, size. 'A2B0' is entry 2, so its offset is read at 132
    // + 24 + 4 = 160, and 37 bytes past that offset is the first padding byte.
    const std::size_t paddingAfterA2B0 = BE32(profile, 132 + 12 * 2 + 4) + 37;
    // Padding has to be zero, so one other value is enough for a finding.
    profile[paddingAfterA2B0] = 0x7F;
    const std::string path = dir.write("p.icc", profile);
    // Makes sure that the flaws are really found beforehand; otherwise their absence after the
    // repair would prove nothing.
    const std::vector<std::string> before = codes(VerifyProfile(profile));
    for (const char *code : {"desc.terminator", "header.id", "header.size", "tag.padding"})
        ASSERT_NE(std::find(before.begin(), before.end(), code), before.end()) << code;

    const RepairResult result = RepairProfile(path, RepairWhere::NewFile);
    ASSERT_TRUE(result.repaired) << result.refusal;
    EXPECT_EQ(result.path, dir.file("p (repaired).icc"));
    EXPECT_EQ(ReadFileBytes(path), profile); // the original as it was
    const Bytes repaired = ReadFileBytes(result.path.string());
    // The repaired file is verified afresh, so a finding must be both reported as fixed and gone
    // from the bytes.
    const std::vector<std::string> after = codes(VerifyProfile(repaired));
    for (const char *code : {"desc.terminator", "header.id", "header.size", "tag.padding"}) {
        EXPECT_TRUE(holds(result.fixed, code)) << code;
        EXPECT_EQ(std::find(after.begin(), after.end(), code), after.end()) << code;
    }
    const ReadProfile in = ParseForTest(profile), out = ParseForTest(repaired);
    // Entry 0 is 'desc', the one tag meant to change. The others are compared by their place in
    // the table and not by offset, since a mended description may move the data behind it.
    for (std::size_t i = 1; i < in.entries.size(); ++i)
        EXPECT_EQ(out.data(repaired, i), in.data(profile, i)) << in.entries[i].signature;
    EXPECT_EQ(DescriptionOf(repaired), "Studio");
}

TEST(RepairProfile, AnEmptyDescriptionGetsTheFilesName)
{
    TempDir dir;
    const std::string path = dir.write("Studio Left.icc", ProfileBuilder().tag("desc", TextDescriptionPayload("")).build());
    const RepairResult result = RepairProfile(path, RepairWhere::InPlace);
    ASSERT_TRUE(result.repaired) << result.refusal;
    // In place, the path handed back is the original's own.
    EXPECT_EQ(result.path.string(), path);
    EXPECT_EQ(DescriptionOf(ReadFileBytes(path)), "Studio Left");
    EXPECT_TRUE(holds(result.fixed, "desc.empty"));
}

TEST(RepairProfile, NothingToRepairWritesNothing)
{
    TempDir dir;
    const Bytes profile = ProfileBuilder().tag("desc", TextDescriptionPayload("x")).build();
    const std::string path = dir.write("p.icc", profile);
    const RepairResult result = RepairProfile(path, RepairWhere::NewFile);
    EXPECT_FALSE(result.repaired);
    // An empty refusal tells "nothing to do" from "could not": `repaired` is false in both.
    EXPECT_TRUE(result.refusal.empty());
    EXPECT_EQ(dir.names(), std::vector<std::string>{"p.icc"});
}

// The records of a multi-localized payload, as (locale, text).
std::vector<std::pair<std::string, std::string>> records(const Bytes &profile, const char *tag)
{
    const ReadProfile read = ParseForTest(profile);
    for (std::size_t i = 0; i < read.entries.size(); ++i) {
        if (read.entries[i].signature != tag)
            continue;
        // Only the first entry with this signature is read, even if the table names it twice.
        const DescriptionText text = ReadDescriptionPayload(read.data(profile, i));
        std::vector<std::pair<std::string, std::string>> found;
        for (const LocalizedText &record : text.records)
            found.emplace_back(record.language + "-" + record.country, record.text);
        return found;
    }
    // A missing tag gives an empty list, which the callers' comparisons then report.
    return {};
}

const std::vector<MlucRecord> translations = {
    {"de", "DE", u"Atelier links"}, {"fr", "FR", u"Atelier gauche"}, {"ja", "JP", u"\u30B9\u30BF\u30B8\u30AA"}};

Bytes withApple(Bytes desc, const std::u16string &appleName)
{
    // The en-US record goes first and the translations follow in their own order; the test below
    // relies on this when it takes the front record off and compares the rest.
    std::vector<MlucRecord> apple = {{"en", "US", appleName}};
    apple.insert(apple.end(), translations.begin(), translations.end());
    return ProfileBuilder().tag("desc", std::move(desc)).tag("wtpt", xyz).tag("dscm", MultiLocalizedPayload(apple)).build();
}

// Where 'desc' and 'dscm' disagree, the one that is the file's name wins,
// and every other language's record stays as it was; where neither is,
// nothing is changed and the note says so.
TEST(RepairProfile, TheDescriptionThatIsTheFilesNameWinsAndEveryRecordIsKept)
{
    // The same texts as in `translations`, in the same order, but in UTF-8, as the records are
    // read back.
    const std::vector<std::pair<std::string, std::string>> kept = {
        {"de-DE", "Atelier links"}, {"fr-FR", "Atelier gauche"}, {"ja-JP", "\xE3\x82\xB9\xE3\x82\xBF\xE3\x82\xB8\xE3\x82\xAA"}};
    // The file is named "Studio Left.icc" in each case, so only the two descriptions decide which
    // one wins.
    const struct {
        const char *what;
        Bytes profile;
        std::string desc, apple; // what each says after
        bool mended;
    } cases[] = {
        {"desc is the name", withApple(TextDescriptionPayload("Studio Left"), u"Old Apple"), "Studio Left", "Studio Left", true},
        {"dscm is the name", withApple(TextDescriptionPayload("Old desc"), u"Studio Left"), "Studio Left", "Studio Left", true},
        {"neither is", withApple(TextDescriptionPayload("Old desc"), u"Old Apple"), "Old desc", "Old Apple", false},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.what);
        TempDir dir;
        const std::string path = dir.write("Studio Left.icc", each.profile);
        const RepairResult result = RepairProfile(path, RepairWhere::InPlace);
        // Only the refusal is checked here, not `repaired`, because the case where neither matches
        // has nothing mended and is still no failure.
        ASSERT_TRUE(result.refusal.empty()) << result.refusal;
        const Bytes after = ReadFileBytes(path);
        EXPECT_EQ(DescriptionOf(after), each.desc);
        auto apple = records(after, "dscm");
        // One en-US record and three translations. It has to be an assertion that stops, since
        // front() on an empty list is undefined.
        ASSERT_EQ(apple.size(), 4u);
        EXPECT_EQ(apple.front(), (std::pair<std::string, std::string>{"en-US", each.apple}));
        apple.erase(apple.begin());
        EXPECT_EQ(apple, kept);
        // The finding must turn up on exactly one side, fixed or left, and a note is expected only
        // when it is left.
        EXPECT_EQ(holds(result.fixed, "dscm.differs"), each.mended);
        EXPECT_EQ(holds(result.left, "dscm.differs"), !each.mended);
        EXPECT_EQ(result.notes.empty(), each.mended);
    }
}

// A count or a terminator is mended where it is: the name, its Unicode
// part and the other tags stay.
TEST(RepairProfile, CountsAndTerminatorsAreMendedInPlace)
{
    TempDir dir;
    // The ASCII part has '?' where the Unicode part has the accented letter, so the two differ in
    // one place only.
    Bytes description = TextDescriptionPayload("Caf?", u"Caf\u00E9");
    put32(description, 8, 4); // the count without its terminating zero
    // The text starts at byte 12, behind the count, so byte 15 is its fourth character, the '?'.
    description[15] = 0xE9;   // and a byte beyond ASCII in it
    const std::string path = dir.write("p.icc", ProfileBuilder().tag("desc", description).tag("wtpt", xyz).build());
    const RepairResult result = RepairProfile(path, RepairWhere::InPlace);
    ASSERT_TRUE(result.repaired) << result.refusal;
    EXPECT_TRUE(holds(result.fixed, "desc.terminator"));
    EXPECT_TRUE(holds(result.fixed, "desc.ascii"));
    const DescriptionReading read = ReadProfileDescription(path);
    // The bad byte becomes the plain letter "e", so the ASCII part keeps its four characters; the
    // Unicode part, which may hold the accent, keeps it.
    EXPECT_EQ(read.desc.asciiPart, "Cafe");
    EXPECT_EQ(read.desc.unicodePart, "Caf\xC3\xA9");
    EXPECT_FALSE(holds(VerifyProfile(ReadFileBytes(path)), "desc.terminator"));
}

// A table that names 'desc' twice (an error the repair leaves): what it
// says is mended is mended in both.
TEST(RepairProfile, WhatIsSaidMendedIsMendedInEveryDescription)
{
    TempDir dir;
    Bytes description = TextDescriptionPayload("Studio");
    put32(description, 8, 6); // the count without its terminating zero
    // The sound description comes first and the flawed one last, so a repair that stopped at the
    // first 'desc' would be caught.
    const std::string path = dir.write(
        "p.icc", ProfileBuilder().tag("desc", TextDescriptionPayload("Studio")).tag("wtpt", xyz).tag("desc", description).build());
    const RepairResult result = RepairProfile(path, RepairWhere::NewFile);
    ASSERT_TRUE(result.repaired) << result.refusal;
    ASSERT_TRUE(holds(result.fixed, "desc.terminator"));
    const std::vector<Finding> after = VerifyProfile(ReadFileBytes(result.path.string()));
    EXPECT_FALSE(holds(after, "desc.terminator"));
    // The second entry must still be there: dropping it would also make the terminator finding go
    // away, but lose a tag.
    EXPECT_TRUE(holds(after, "tag.duplicate"));
    EXPECT_EQ(ReadProfileDescription(result.path).text, "Studio");
}

// A v4 profile's old text description becomes multi-localized, whole.
TEST(RepairProfile, AVersion4TextDescriptionBecomesMultiLocalized)
{
    TempDir dir;
    // The text description type belongs to version 2 profiles; version 4 wants a multi-localized
    // one. The two parts differ on purpose, "Cafe" in ASCII and "Café" in Unicode.
    const std::string path = dir.write("p.icc", ProfileBuilder().version(4).tag("desc", TextDescriptionPayload("Cafe", u"Caf\u00E9"))
                                                    .tag("wtpt", xyz).build());
    const RepairResult result = RepairProfile(path, RepairWhere::NewFile);
    ASSERT_TRUE(result.repaired) << result.refusal;
    EXPECT_TRUE(holds(result.fixed, "desc.version"));
    // The record's text must come from the Unicode part; taken from the ASCII part, it would have
    // lost its accent.
    EXPECT_EQ(records(ReadFileBytes(result.path.string()), "desc"),
              (std::vector<std::pair<std::string, std::string>>{{"en-US", "Caf\xC3\xA9"}}));
}

// Little CMS reads a profile that claims more than the file holds; so is it
// read, and repaired.
TEST(RepairProfile, ADeclaredSizePastTheFileIsMended)
{
    TempDir dir;
    Bytes profile = ProfileBuilder().tag("desc", TextDescriptionPayload("p")).tag("wtpt", xyz).build();
    // The header's first four bytes declare the profile's size, here 8 more than there are.
    put32(profile, 0, static_cast<std::uint32_t>(profile.size() + 8));
    const std::string path = dir.write("p.icc", profile);
    const RepairResult result = RepairProfile(path, RepairWhere::InPlace);
    ASSERT_TRUE(result.repaired) << result.refusal;
    EXPECT_TRUE(holds(result.fixed, "header.size"));
    const Bytes after = ReadFileBytes(path);
    // Compared with the length of the file after the repair, not before, since the repair may
    // itself change the length.
    EXPECT_EQ(BE32(after, 0), after.size());
}

// The copy is never more open than its original.
TEST(RepairProfile, TheCopyKeepsTheOriginalsMode)
{
    // 0444 is the telling one: the copy has to be written in full and still end up read-only. It
    // also shows that a read-only original does not stop a repair to a new file.
    for (const auto mode : {std::filesystem::perms(0600), std::filesystem::perms(0640), std::filesystem::perms(0444)}) {
        TempDir dir;
        // The empty description is there to give the repair something to mend.
        const std::string path = dir.write("p.icc", ProfileBuilder().tag("desc", TextDescriptionPayload("")).tag("wtpt", xyz).build());
        std::filesystem::permissions(path, mode);
        const RepairResult result = RepairProfile(path, RepairWhere::NewFile);
        ASSERT_TRUE(result.repaired) << result.refusal;
        EXPECT_EQ(std::filesystem::status(result.path).permissions(), mode);
    }
}

// In place, what a sync refuses is refused: a read-only profile stays as it
// is, root's run too.
TEST(RepairProfile, InPlaceRefusesWhatASyncRefuses)
{
    TempDir dir;
    const Bytes profile = ProfileBuilder().tag("desc", TextDescriptionPayload("")).tag("wtpt", xyz).build();
    const std::string path = dir.write("p.icc", profile);
    // Root may open a 0444 file for writing, so in root's run the refusal cannot come from a
    // failed open.
    std::filesystem::permissions(path, std::filesystem::perms(0444));
    const RepairResult result = RepairProfile(path, RepairWhere::InPlace);
    EXPECT_FALSE(result.repaired);
    // rfind from position 0 asks whether the refusal starts with these words; what follows them is
    // left open.
    EXPECT_EQ(result.refusal.rfind("file is not writeable!", 0), 0u) << result.refusal;
    EXPECT_EQ(ReadFileBytes(path), profile);
}

// A repair that fails leaves nothing: not for a taken name, not for a write
// the file-size limit cuts short.
TEST(RepairProfile, AFailedRepairLeavesNothing)
{
    TempDir dir;
    // 20000 bytes of 'A2B0' put the profile well past the 4096-byte limit set below, so writing it
    // must fail part of the way.
    const Bytes profile = ProfileBuilder().tag("desc", TextDescriptionPayload("")).tag("wtpt", xyz).tag("A2B0", Filler(20000, 3)).build();
    const std::string path = dir.write("p.icc", profile);
    dir.write("p (repaired).icc", {'x'});
    const RepairResult taken = RepairProfile(path, RepairWhere::NewFile);
    EXPECT_FALSE(taken.repaired);
    EXPECT_NE(taken.refusal.find("p (repaired).icc"), std::string::npos) << taken.refusal;
    // The file that had the name first must keep its one byte.
    EXPECT_EQ(ReadFileBytes(dir.file("p (repaired).icc")), Bytes{'x'});
    // Frees the name, so that the child fails on the size limit and not on the taken name again.
    std::filesystem::remove(dir.file("p (repaired).icc"));

    // The limit and the ignored signal hold for a whole process, and a lowered hard limit cannot
    // be raised again without privilege, so they are set in a child. Without SIG_IGN, SIGXFSZ
    // would end the child at the limit; with it, the write fails with an error the repair can
    // report.
    const pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The child answers by its exit status, 0 for a refusal with a reason. It leaves by _exit,
        // which runs no destructors or exit handlers, as those are the parent's to run.
        const RepairResult cut = RepairProfile(path, RepairWhere::NewFile);
        ::_exit(cut.repaired || cut.refusal.empty() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the cut repair was not refused";
    // Neither the new file nor any temporary one may remain beside the original.
    EXPECT_EQ(dir.names(), std::vector<std::string>{"p.icc"});
}

// A 17 x 17 x 17 grid through the profile to Lab, 16 bits.
std::vector<std::uint16_t> transformGrid(const std::string &path)
{
    cmsHPROFILE profile = cmsOpenProfileFromFile(path.c_str(), "r");
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM transform = cmsCreateTransform(profile, TYPE_RGB_16, lab, TYPE_Lab_16, INTENT_PERCEPTUAL, 0);
    std::vector<std::uint16_t> in, out;
    // 17 steps per channel make 4913 colours. v * 65535 / 16 spreads them over the full range: 0
    // gives 0, 8 gives 32767, 16 gives 65535.
    for (int r = 0; r < 17; ++r)
        for (int g = 0; g < 17; ++g)
            for (int b = 0; b < 17; ++b)
                for (int v : {r, g, b})
                    in.push_back(static_cast<std::uint16_t>(v * 65535 / 16));
    // Lab has three channels as RGB does, so the output is as long as the input; the transform is
    // told pixels, a third of that.
    out.resize(in.size());
    if (transform)
        cmsDoTransform(transform, in.data(), out.data(), static_cast<cmsUInt32Number>(in.size() / 3));
    if (transform)
        cmsDeleteTransform(transform);
    cmsCloseProfile(lab);
    if (profile)
        cmsCloseProfile(profile);
    // Where no transform could be made, as for a profile that is not RGB, the list is empty.
    return transform ? out : std::vector<std::uint16_t>{};
}

// The shipped profiles with something to mend: the colours come out the
// same, and colord's reader takes the result.
TEST(RepairProfile, ShippedProfilesKeepTheirColours)
{
    int repaired = 0;
    // With an error code, a missing folder gives an empty walk instead of an exception, and the
    // test ends as skipped.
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
        const std::string copy = dir.write("copy.icc", bytes);
        // Has to be taken before the repair, which overwrites this copy; the shipped file is only
        // read.
        const auto before = transformGrid(copy);
        const RepairResult result = RepairProfile(copy, RepairWhere::InPlace);
        ASSERT_TRUE(result.repaired) << result.refusal;
        EXPECT_EQ(transformGrid(copy), before);
        // Findings may be left over, but none that counts as an error.
        EXPECT_FALSE(HasErrors(result.left));
        // The colord tool is optional. `command -v` is built into the shell, hence the call
        // through sh.
        if (RunCommand({"sh", "-c", "command -v cd-iccdump"}).exitStatus == 0)
            EXPECT_EQ(RunCommand({"cd-iccdump", copy}).exitStatus, 0);
        ++repaired;
    }
    // Skipped rather than passed, so that a machine without such profiles does not look as if the
    // colours had been compared.
    if (repaired == 0)
        GTEST_SKIP() << "no shipped profile has anything to repair";
    std::printf("repaired %d shipped profiles\n", repaired);
}

} // namespace
