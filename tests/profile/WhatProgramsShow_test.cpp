// What the programs users have show of a profile after a rewrite, and
// whether our "in step" agrees with them: Little CMS (GIMP, Krita,
// Scribus, darktable, Inkscape read profiles with it), colord's
// cd-iccdump and ExifTool, on profiles whose descriptions disagree in
// the ways other writers leave them.

#include "text/AsciiView.h"
#include "text/StringHelpers.h"
#include "profile/ProfileDescription.h"
#include "profile/ProfileRewriter.h"
#include "support/RowName.h"
#include "support/RunCommand.h"
#include "support/TempDir.h"
#include "support/TestProfiles.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <optional>
#include <string>

namespace {

bool installed(const char *program)
{
    return RunCommand({"sh", "-c", std::string("command -v ") + program}).exitStatus == 0;
}

// What Little CMS gives GIMP and Krita for the description, in US English.
std::string littleCmsShows(const std::string &path)
{
    cmsHPROFILE profile = cmsOpenProfileFromFile(path.c_str(), "r");
    if (!profile)
        return "<cannot open>";
    wchar_t text[512] = {};
    const cmsUInt32Number size = cmsGetProfileInfo(profile, cmsInfoDescription, "en", "US", text, 512);
    cmsCloseProfile(profile);
    if (size == 0)
        return "<no description>";
    std::wstring wide(text);
    return EncodeUtf8(std::u32string(wide.begin(), wide.end()));
}

// A tag's US English text as cd-iccdump prints it, or nothing.
std::optional<std::string> colordTagText(const std::string &dump, const std::string &tag)
{
    const std::size_t at = dump.find("sig\t'" + tag + "'");
    if (at == std::string::npos)
        return std::nullopt;
    const std::size_t next = dump.find("\ntag ", at);
    std::size_t start = dump.find("en_US:\t", at);
    if (start == std::string::npos || start > next)
        start = dump.find(":\t", dump.find("Text:\n", at));
    else
        start += 5;
    if (start == std::string::npos || start > next)
        return "<no text>";
    start += 2;
    const std::size_t end = dump.rfind(" [", dump.find('\n', start));
    return dump.substr(start, end - start);
}

// The title colord gives the profile: Apple's 'dscm' first, as it reads it.
std::string colordShows(const std::string &path)
{
    const CommandResult result = RunCommand({"cd-iccdump", path});
    if (result.exitStatus != 0)
        return "<error>";
    return colordTagText(result.out, "dscm").value_or(colordTagText(result.out, "desc").value_or("<no description>"));
}

std::string exifToolShows(const std::string &path)
{
    const CommandResult result = RunCommand({"exiftool", "-s3", "-ProfileDescription", path});
    std::string text = result.out;
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

struct ShownCase {
    const char *name;
    Bytes profile; // named by the file as `fileName`, disagreeing with it somewhere
    bool v4;
};

std::ostream &operator<<(std::ostream &out, const ShownCase &c) { return out << c.name; }

const std::string fileName = "\xD0\x9C\xD0\xBE\xD0\xBD\xD0\xB8\xD1\x82\xD0\xBE\xD1\x80 Caf\xC3\xA9"; // Монитор Café
const std::u16string fileNameUnits = u"\u041C\u043E\u043D\u0438\u0442\u043E\u0440 Caf\u00E9";

class WhatProgramsShowTest : public testing::TestWithParam<ShownCase> {};

// Before the sync our reading says the profile is not in step; after it,
// every program shows the file's name (the v2 ASCII part its 7-bit form),
// and we say it is in step and spare it the next time.
TEST_P(WhatProgramsShowTest, AfterASyncEveryProgramShowsTheName)
{
    const bool colord = installed("cd-iccdump"), exifTool = installed("exiftool");
    if (!colord || !exifTool)
        std::printf("without %s%s: not installed\n", colord ? "" : "cd-iccdump ", exifTool ? "" : "exiftool");
    TempDir dir;
    const std::string path = dir.write(fileName + ".icc", GetParam().profile);
    EXPECT_FALSE(ProfileInStep(path, fileName)) << "in step before the sync";

    EXPECT_EQ(RewriteProfileDescription(path, fileName, nullptr, RewriteMode::UnlessInStep), DescriptionWrite::Written);
    const std::string sevenBit = AsciiView(DecodeUtf8(fileName));
    EXPECT_EQ(littleCmsShows(path), GetParam().v4 ? fileName : sevenBit);
    if (colord)
        EXPECT_EQ(colordShows(path), fileName);
    if (exifTool)
        EXPECT_EQ(exifToolShows(path), GetParam().v4 ? fileName : sevenBit);
    EXPECT_TRUE(ProfileInStep(path, fileName));
    EXPECT_EQ(RewriteProfileDescription(path, fileName, nullptr, RewriteMode::UnlessInStep),
              DescriptionWrite::AlreadyInStep);
}

Bytes v2(const Bytes &desc)
{
    return ProfileBuilder().tag("desc", desc).tag("wtpt", Filler(20, 1)).build();
}

INSTANTIATE_TEST_SUITE_P(Cases, WhatProgramsShowTest, testing::Values(
    // Little CMS and ExifTool show the ASCII part; the Unicode part is right.
    ShownCase{"v2 ASCII part names another", v2(TextDescriptionPayload("Old name", fileNameUnits)), false},
    ShownCase{"v2 ASCII part with question marks", v2(TextDescriptionPayload("??????? Cafe", fileNameUnits)), false},
    ShownCase{"v2 without dscm", v2(TextDescriptionPayload(AsciiView(DecodeUtf8(fileName)), fileNameUnits)), false},
    ShownCase{"v2 with a stale dscm", ProfileBuilder().tag("desc", TextDescriptionPayload("Monitor Cafe", fileNameUnits))
                                          .tag("dscm", MultiLocalizedPayload({{"en", "US", u"Old"}}))
                                          .build(), false},
    ShownCase{"v2 dscm in another language too",
              ProfileBuilder().tag("desc", TextDescriptionPayload("Monitor Cafe", fileNameUnits))
                  .tag("dscm", MultiLocalizedPayload({{"en", "US", fileNameUnits}, {"de", "DE", u"Alt"}}))
                  .build(), false},
    // v4 requires a multi-localized description; a text one carries ASCII only.
    ShownCase{"v4 with a text description", ProfileBuilder().version(4).tag("desc", TextDescriptionPayload("Monitor Cafe", fileNameUnits)).build(),
              true},
    ShownCase{"v4 with records in three languages",
              ProfileBuilder().version(4).tag("desc", MultiLocalizedPayload({{"en", "US", fileNameUnits}, {"de", "DE", u"Alt"},
                                                                              {"fr", "FR", u"Vieux"}})).build(),
              true}),
    RowName());

} // namespace
