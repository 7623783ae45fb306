// Little CMS as an independent reader of what the rewriter writes: the
// result must open, carry the new description, still build a transform,
// and keep every other tag byte for byte. The profile ID is checked with
// coreutils' md5sum, independent of our own MD5.

#include "text/StringHelpers.h"
#include "profile/ProfileRewriter.h"
#include "profile/ProfileDescription.h"
#include "support/RunCommand.h"
#include "support/TempDir.h"
#include "support/TestProfiles.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

namespace {

using ProfileHandle = std::unique_ptr<void, decltype(&cmsCloseProfile)>;

// The handle is null when Little CMS cannot open the file; unique_ptr skips its deleter on null,
// so callers need only test it.
ProfileHandle open(const std::string &path)
{
    return ProfileHandle(cmsOpenProfileFromFile(path.c_str(), "r"), &cmsCloseProfile);
}

std::string description(cmsHPROFILE profile, cmsTagSignature tag = cmsSigProfileDescriptionTag)
{
    const auto *mlu = static_cast<const cmsMLU *>(cmsReadTag(profile, tag));
    if (!mlu)
        return "<no description>";
    // Called without a buffer, cmsMLUgetWide returns the size in bytes, terminator included: "abc"
    // with a four-byte wchar_t gives 16, so four characters. The second call fills them, and the
    // resize below drops the terminator.
    const cmsUInt32Number bytes = cmsMLUgetWide(mlu, "en", "US", nullptr, 0);
    std::wstring text(bytes / sizeof(wchar_t), L'\0');
    cmsMLUgetWide(mlu, "en", "US", text.data(), bytes);
    text.resize(text.find(L'\0') == std::wstring::npos ? text.size() : text.find(L'\0'));
    return EncodeUtf8(std::u32string(text.begin(), text.end()));
}

// Every tag but the two descriptions, 'desc' and Apple's 'dscm'.
std::map<cmsTagSignature, Bytes> rawTagsBesidesDescription(cmsHPROFILE profile)
{
    // Keyed by signature, so two profiles compare equal even if their tag directories list the
    // tags in a different order.
    std::map<cmsTagSignature, Bytes> tags;
    for (cmsInt32Number i = 0; i < cmsGetTagCount(profile); ++i) {
        const cmsTagSignature signature = cmsGetTagSignature(profile, static_cast<cmsUInt32Number>(i));
        if (signature == cmsSigProfileDescriptionTag || signature == cmsSigProfileDescriptionMLTag)
            continue;
        // The first call returns the tag's size, the second copies its bytes undecoded, so the
        // comparison does not depend on Little CMS understanding the type.
        Bytes data(cmsReadRawTag(profile, signature, nullptr, 0));
        cmsReadRawTag(profile, signature, data.data(), static_cast<cmsUInt32Number>(data.size()));
        tags[signature] = data;
    }
    return tags;
}

// Tries the profile as the source of a transform to 16-bit sRGB. False stands both for a class
// skipped here and for a transform Little CMS refuses.
bool buildsTransform(cmsHPROFILE profile)
{
    const cmsProfileClassSignature deviceClass = cmsGetDeviceClass(profile);
    if (deviceClass == cmsSigLinkClass || deviceClass == cmsSigAbstractClass || deviceClass == cmsSigNamedColorClass)
        return false;
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    const cmsUInt32Number format = cmsFormatterForColorspaceOfProfile(profile, 2, FALSE);
    cmsHTRANSFORM transform = cmsCreateTransform(profile, format, srgb, TYPE_RGB_16, INTENT_PERCEPTUAL, 0);
    // A transform keeps what it needs from its profiles, so sRGB can close before the result is
    // looked at, which covers both returns below.
    cmsCloseProfile(srgb);
    if (!transform)
        return false;
    cmsDeleteTransform(transform);
    return true;
}

std::string md5sumOf(const Bytes &bytes, const TempDir &dir)
{
    const std::string path = dir.write("hashed.bin", bytes);
    FILE *pipe = ::popen(("md5sum " + path).c_str(), "r");
    char hex[33] = {};
    // A failed run gives an empty string, which cannot equal a 32-digit ID.
    if (!pipe || std::fscanf(pipe, "%32s", hex) != 1)
        hex[0] = 0;
    if (pipe)
        ::pclose(pipe);
    return hex;
}

// The stored ID equals the MD5 of the profile with flags, intent and ID
// zeroed; an all-zero ID stays zero.
void expectTruthfulId(const Bytes &before, const Bytes &after, const TempDir &dir)
{
    const Bytes id(after.begin() + 84, after.begin() + 100);
    // The original decides which rule applies, not the result: a rewrite that wrongly cleared an
    // existing ID would otherwise pass as having none.
    if (std::all_of(before.begin() + 84, before.begin() + 100, [](auto b) { return b == 0; })) {
        EXPECT_EQ(id, Bytes(16, 0));
        return;
    }
    // In the header the flags are at 44, the rendering intent at 64 and the ID at 84. They are
    // cleared in a copy, which leaves `after` as it was read.
    Bytes zeroed = after;
    std::fill_n(zeroed.begin() + 44, 4, 0);
    std::fill_n(zeroed.begin() + 64, 4, 0);
    std::fill_n(zeroed.begin() + 84, 16, 0);
    EXPECT_EQ(Hex(id), md5sumOf(zeroed, dir));
}

// Rewrites `path` in place and checks the result against the original.
// Tells whether the result builds a transform (as the original did).
// Little CMS 2.14 reads only the ASCII part of a v2 description.
bool rewriteAndCheck(const std::string &path, const std::string &newName, const TempDir &dir,
                     const std::optional<std::string> &lcmsReads)
{
    const Bytes before = ReadFileBytes(path);
    const ProfileHandle original = open(path);
    EXPECT_TRUE(original) << "Little CMS cannot open the original";
    // A function that returns a value cannot use gtest's ASSERT macros, so the failure is recorded
    // above and the function leaves by hand.
    if (!original)
        return false;
    // Gathered before the rewrite: Little CMS reads tags from the open file on demand, so asking
    // later could mix old offsets with new contents.
    const auto tagsBefore = rawTagsBesidesDescription(original.get());
    const bool transformBefore = buildsTransform(original.get());

    RewriteProfileDescription(path, newName);

    const Bytes after = ReadFileBytes(path);
    const ProfileHandle rewritten = open(path);
    EXPECT_TRUE(rewritten) << "Little CMS cannot open the result";
    if (!rewritten)
        return false;
    if (lcmsReads)
        EXPECT_EQ(description(rewritten.get()), *lcmsReads);
    EXPECT_EQ(rawTagsBesidesDescription(rewritten.get()), tagsBefore);
    const bool transformAfter = buildsTransform(rewritten.get());
    // Equal, not true: a profile that built no transform before is not expected to build one
    // afterwards.
    EXPECT_EQ(transformAfter, transformBefore);
    // The file must be padded to four bytes and give its full size in the header's first field, so
    // a leftover tail from a longer original or uncounted padding fails here.
    EXPECT_EQ(after.size() % 4, 0u);
    EXPECT_EQ(BE32(after, 0), after.size());
    expectTruthfulId(before, after, dir);
    return transformAfter;
}

// Takes over the profile and closes it, so the caller must not use the handle again. The ID is
// computed before saving, which gives expectTruthfulId a stored ID to compare with md5sum's
// digest.
std::string saveProfile(cmsHPROFILE profile, const std::string &path)
{
    cmsMD5computeID(profile);
    EXPECT_TRUE(cmsSaveProfileToFile(profile, path.c_str()));
    cmsCloseProfile(profile);
    return path;
}

// The caller owns the handle. The version is set before the tag is written because Little CMS
// picks the tag's type from it: a text description below 4, 'mluc' from 4 on.
cmsHPROFILE srgbWithDescriptions(double version, const std::vector<std::pair<std::string, std::wstring>> &texts)
{
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    cmsSetProfileVersion(profile, version);
    cmsMLU *mlu = cmsMLUalloc(nullptr, 1);
    for (const auto &[locale, text] : texts)
        cmsMLUsetWide(mlu, locale.substr(0, 2).c_str(), locale.substr(2, 2).c_str(), text.c_str());
    cmsWriteTag(profile, cmsSigProfileDescriptionTag, mlu);
    cmsMLUfree(mlu);
    return profile;
}

// lcmsReads defaults to the name written, and has to stay below newName, since members are
// initialised in order of declaration.
struct LcmsCase {
    const char *name;
    double version;
    std::string newName;
    std::string lcmsReads = newName;
};

class LittleCmsTest : public testing::TestWithParam<LcmsCase> {};

TEST_P(LittleCmsTest, ReadsTheRewrittenProfile)
{
    TempDir dir;
    // The old names are in three languages so that a v4 rewrite that changes the English one and
    // leaves the others is caught by the count below.
    const std::string path = saveProfile(
        srgbWithDescriptions(GetParam().version, {{"enUS", L"old name"}, {"deDE", L"alter Name"}, {"frFR", L"ancien nom"}}),
        dir.file("p.icc"));
    EXPECT_TRUE(rewriteAndCheck(path, GetParam().newName, dir, GetParam().lcmsReads)) << "no transform from the result";
    if (GetParam().version >= 4) {
        const ProfileHandle rewritten = open(path);
        const auto *mlu = static_cast<const cmsMLU *>(cmsReadTag(rewritten.get(), cmsSigProfileDescriptionTag));
        EXPECT_EQ(cmsMLUtranslationsCount(mlu), 1u);
    }
}

// In v2 Little CMS gets a 7-bit form of the name: the u with umlaut becomes u, and the Chinese
// character a question mark, hence "Grun ?". In v4 the same name comes back whole.
INSTANTIATE_TEST_SUITE_P(Profiles, LittleCmsTest, testing::Values(
    LcmsCase{"v2_ascii", 2.1, "Display 2026"},
    LcmsCase{"v2_long", 2.1, std::string(125, 'L')},
    LcmsCase{"v2_non_ascii", 2.1, "Gr\xC3\xBCn \xE4\xB8\xAD", "Grun ?"},
    LcmsCase{"v4_ascii", 4.3, "Display 2026"},
    // Within the BMP: Little CMS 2.14 misreads surrogate pairs, which the
    // payload tests cover instead.
    LcmsCase{"v4_non_ascii", 4.3, "Gr\xC3\xBCn \xE4\xB8\xAD"},
    LcmsCase{"v4_long", 4.3, std::string(200, 'L')}),
    [](const auto &info) { return std::string(info.param.name); });

// The profiles Debian ships (icc-profiles-free, colord-data, argyll,
// libgs-common), rewritten in a temporary copy.
std::vector<std::string> systemProfiles()
{
    std::vector<std::string> found;
    std::error_code ignored;
    // With an error_code, a missing directory yields no entries instead of an exception, and the
    // tests that find no profiles skip.
    for (const auto &entry : std::filesystem::recursive_directory_iterator("/usr/share/color", ignored)) {
        const std::string extension = LowerStr(entry.path().extension().string());
        if (entry.is_regular_file() && (extension == ".icc" || extension == ".icm"))
            found.push_back(entry.path().string());
    }
    std::sort(found.begin(), found.end());
    return found;
}

TEST(SystemProfiles, EveryShippedProfileSurvivesARewrite)
{
    const auto profiles = systemProfiles();
    if (profiles.empty())
        GTEST_SKIP() << "no profiles under /usr/share/color (install icc-profiles-free and colord-data)";
    int transforms = 0;
    for (const std::string &source : profiles) {
        SCOPED_TRACE(source);
        TempDir dir;
        const std::string copy = dir.file("copy.icc");
        std::filesystem::copy_file(source, copy);
        transforms += rewriteAndCheck(copy, "Quillet check", dir, "Quillet check");
    }
    std::printf("rewrote %zu shipped profiles; %d of them build a transform\n", profiles.size(), transforms);
    // If none built a transform, the comparison of before and after would hold without having
    // shown anything.
    EXPECT_GT(transforms, 0);
}

// ---- Names in many scripts, read by the programs users have --------------

struct ScriptName {
    const char *script;
    std::string name;
    std::string asciiView; // what readers of a v2 profile's ASCII part get
    bool lcmsReadsV4;      // Little CMS 2.14 misreads surrogate pairs in 'mluc'
};

// Some plain letters are escapes too, such as \x63 for the c after an accented e: a hex escape
// takes in the hex digits that follow it, so a bare c there would be read as part of \xA9.
const ScriptName scriptNames[] = {
    {"latin", "Caf\xC3\xA9 \xC3\xA9\x63ran \xC3\x91\x61nd\xC3\xBA \xC3\x86sop", "Cafe ecran Nandu AEsop", true},
    {"polish", "\xC5\x81\xC3\xB3\x64\xC5\xBA \xC5\xBC\xC3\xB3\xC5\x82\xC4\x87", "Lodz zolc", true},
    {"cyrillic", "\xD0\x9C\xD0\xBE\xD0\xBD\xD0\xB8\xD1\x82\xD0\xBE\xD1\x80 2", "Monitor 2", true},
    {"chinese", "\xE6\x98\xBE\xE7\xA4\xBA\xE5\x99\xA8 \xE6\xA0\xA1\xE5\x87\x86", "??? ??", true},
    {"emoji", "Fotos \xF0\x9F\x93\xB7\xF0\x9F\x98\x80", "Fotos ??", false},
};

// Argyll's iccdump (v2 only): the ASCII part, and the Unicode part's code
// units as it lists them, its terminator included.
struct ArgyllDescription {
    std::string ascii;
    std::vector<unsigned> unicode;
};

// Goes through iccdump's listing with `part` telling which block a row belongs to. A failing
// program gives nothing; a listing without the two headings gives empty parts.
std::optional<ArgyllDescription> argyllDescription(const std::string &path)
{
    const CommandResult result = RunCommand({"iccdump", "-v3", "-t", "desc", path});
    if (result.exitStatus != 0)
        return std::nullopt;
    ArgyllDescription read;
    std::istringstream lines(result.out);
    enum { Before, Ascii, Unicode, After } part = Before;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("  ASCII data", 0) == 0) {
            part = Ascii;
        } else if (line.rfind("  Unicode Data", 0) == 0) {
            part = Unicode;
        } else if (line.rfind("    0x", 0) != 0) {
            // Another line closes the block, so rows of later blocks are not taken in. Before the
            // first heading it changes nothing, and a heading can still open a block afterwards.
            part = part == Before ? Before : After;
        } else if (part == Ascii) {
            read.ascii += line.substr(12); // "    0x0000: "
        } else if (part == Unicode) {
            std::istringstream units(line.substr(12));
            for (std::string unit; units >> unit;)
                read.unicode.push_back(static_cast<unsigned>(std::stoul(unit, nullptr, 16)));
        }
    }
    return read;
}

// colord's cd-iccdump: the description's text, or the reason it gave up.
std::string colordDescription(const std::string &path)
{
    const CommandResult result = RunCommand({"cd-iccdump", path});
    // The output is searched too, so a run that reports something invalid yet exits with 0 counts
    // as an error.
    if (result.exitStatus != 0 || result.out.find("Invalid") != std::string::npos)
        return "<error> " + result.out + result.err;
    const std::size_t tag = result.out.find("sig\t'desc'");
    const std::size_t text = result.out.find("Text:\n", tag);
    if (tag == std::string::npos || text == std::string::npos)
        return "<no description>";
    // The 6 skips "Text:" and its line break; the text begins after the next colon and tab. The
    // search for " [" runs backwards from the line's end, so a name that holds " [" itself is not
    // cut short.
    const std::size_t start = result.out.find(":\t", text + 6) + 2;
    const std::size_t end = result.out.rfind(" [", result.out.find('\n', start));
    return result.out.substr(start, end - start);
}

// cd-iccdump's text of the 'dscm' tag, or nothing when there is none.
std::optional<std::string> colordAppleDescription(const std::string &path)
{
    const CommandResult result = RunCommand({"cd-iccdump", path});
    const std::size_t tag = result.out.find("sig\t'dscm'");
    if (tag == std::string::npos)
        return std::nullopt;
    const std::size_t start = result.out.find("en_US:\t", tag);
    if (start == std::string::npos)
        return "<no en_US text>";
    const std::size_t end = result.out.rfind(" [", result.out.find('\n', start));
    return result.out.substr(start + 7, end - start - 7);
}

// What Argyll's iccdump warns of. Its icclib takes 'dscm' for a v2 text
// description, as Apple never wrote it, and says so for Apple's own
// profiles too; that one warning is expected wherever there is a 'dscm'.
std::vector<std::string> argyllWarnings(const std::string &path)
{
    const CommandResult result = RunCommand({"iccdump", "-v1", path});
    std::vector<std::string> warnings;
    std::istringstream lines(result.err);
    for (std::string line; std::getline(lines, line);)
        if (line.find("Failed to read tag 'dscm'") == std::string::npos)
            warnings.push_back(line);
    // The failing status becomes one more entry, so a run that fails without a word does not look
    // like one without warnings.
    if (result.exitStatus != 0)
        warnings.push_back("exit status " + std::to_string(result.exitStatus));
    return warnings;
}

std::vector<unsigned> utf16Units(const std::string &utf8)
{
    std::vector<unsigned> units;
    for (const char32_t c : DecodeUtf8(utf8)) {
        if (c < 0x10000) {
            units.push_back(c);
        } else {
            // For U+1F4F7, taking off 0x10000 leaves 0xF4F7: its upper bits, 0x3D, give 0xD83D and
            // its low ten, 0xF7, give 0xDCF7.
            units.push_back(0xD800 + ((c - 0x10000) >> 10));
            units.push_back(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    units.push_back(0);
    return units;
}

bool found(const char *program)
{
    // `command -v` belongs to the shell, so it has to be run through sh.
    return RunCommand({"sh", "-c", std::string("command -v ") + program}).exitStatus == 0;
}

TEST(SystemProfiles, NamesInEveryScriptReadRightEverywhere)
{
    const auto profiles = systemProfiles();
    if (profiles.empty())
        GTEST_SKIP() << "no profiles under /usr/share/color (install icc-profiles-free and colord-data)";
    const bool colord = found("cd-iccdump"), argyll = found("iccdump");
    if (!colord || !argyll)
        std::printf("skipping %s%s: not installed\n", colord ? "" : "cd-iccdump ", argyll ? "" : "iccdump");
    int v2 = 0, v4 = 0;
    for (const std::string &source : profiles) {
        for (const ScriptName &name : scriptNames) {
            SCOPED_TRACE(source + " as " + name.script);
            TempDir dir;
            const std::string copy = dir.file("copy.icc");
            std::filesystem::copy_file(source, copy);
            const bool version2 = ReadFileBytes(copy).at(8) < 4;
            v2 += version2, v4 += !version2;
            // A v2 profile should show its ASCII part, a v4 one the whole name; the empty optional
            // drops the check for v4 names with surrogate pairs.
            rewriteAndCheck(copy, name.name, dir,
                            version2 ? name.asciiView : name.lcmsReadsV4 ? std::optional(name.name) : std::nullopt);

            const DescriptionReading ours = ReadProfileDescription(copy);
            EXPECT_EQ(ours.text, name.name);
            if (version2)
                EXPECT_EQ(ours.desc.asciiPart, name.asciiView);
            // None of these names is ASCII, so every v2 result carries
            // the whole name in an added 'dscm' too; a v4 one gets none.
            const ProfileHandle rewritten = open(copy);
            ASSERT_TRUE(rewritten);
            EXPECT_EQ(cmsIsTag(rewritten.get(), cmsSigProfileDescriptionMLTag), version2);
            // The 'dscm' tag is a 'mluc' even in a v2 profile, so names with surrogate pairs are
            // left out here as well.
            if (version2 && name.lcmsReadsV4)
                EXPECT_EQ(description(rewritten.get(), cmsSigProfileDescriptionMLTag), name.name);
            if (colord && (version2 || name.lcmsReadsV4))
                EXPECT_EQ(colordDescription(copy), version2 ? name.asciiView : name.name);
            if (colord && version2)
                EXPECT_EQ(colordAppleDescription(copy), name.name);
            if (argyll && version2) {
                const auto dumped = argyllDescription(copy);
                ASSERT_TRUE(dumped) << "iccdump failed";
                EXPECT_EQ(dumped->ascii, name.asciiView);
                EXPECT_EQ(dumped->unicode, utf16Units(name.name));
            }
            if (argyll && version2) // Argyll's iccdump reads v2 only
                EXPECT_EQ(argyllWarnings(copy), std::vector<std::string>{});
        }
    }
    // The counters go up once for each name given to a profile, so dividing by the five rows of
    // scriptNames gives profiles; the divisor has to change with that table.
    std::printf("renamed %d v2 and %d v4 profiles, each to names in %zu scripts\n", v2 / 5, v4 / 5,
                std::size(scriptNames));
    EXPECT_GT(v2, 0);
    EXPECT_GT(v4, 0);
}

} // namespace
