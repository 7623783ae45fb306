// Little CMS as an independent reader of what the rewriter writes: the
// result must open, carry the new description, still build a transform,
// and keep every other tag byte for byte. The profile ID is checked with
// coreutils' md5sum, independent of our own MD5.

#include "Dstrmath/Dstrmath.h"
#include "profile/ProfileContainer.h"
#include "support/TempDir.h"
#include "support/TestProfiles.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

namespace {

using ProfileHandle = std::unique_ptr<void, decltype(&cmsCloseProfile)>;

ProfileHandle open(const std::string &path)
{
    return ProfileHandle(cmsOpenProfileFromFile(path.c_str(), "r"), &cmsCloseProfile);
}

std::string description(cmsHPROFILE profile)
{
    const auto *mlu = static_cast<const cmsMLU *>(cmsReadTag(profile, cmsSigProfileDescriptionTag));
    if (!mlu)
        return "<no description>";
    const cmsUInt32Number bytes = cmsMLUgetWide(mlu, "en", "US", nullptr, 0);
    std::wstring text(bytes / sizeof(wchar_t), L'\0');
    cmsMLUgetWide(mlu, "en", "US", text.data(), bytes);
    text.resize(text.find(L'\0') == std::wstring::npos ? text.size() : text.find(L'\0'));
    return EncodeUtf8(std::u32string(text.begin(), text.end()));
}

std::map<cmsTagSignature, Bytes> rawTagsBesidesDescription(cmsHPROFILE profile)
{
    std::map<cmsTagSignature, Bytes> tags;
    for (cmsInt32Number i = 0; i < cmsGetTagCount(profile); ++i) {
        const cmsTagSignature signature = cmsGetTagSignature(profile, static_cast<cmsUInt32Number>(i));
        if (signature == cmsSigProfileDescriptionTag)
            continue;
        Bytes data(cmsReadRawTag(profile, signature, nullptr, 0));
        cmsReadRawTag(profile, signature, data.data(), static_cast<cmsUInt32Number>(data.size()));
        tags[signature] = data;
    }
    return tags;
}

bool buildsTransform(cmsHPROFILE profile)
{
    const cmsProfileClassSignature deviceClass = cmsGetDeviceClass(profile);
    if (deviceClass == cmsSigLinkClass || deviceClass == cmsSigAbstractClass || deviceClass == cmsSigNamedColorClass)
        return false;
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    const cmsUInt32Number format = cmsFormatterForColorspaceOfProfile(profile, 2, FALSE);
    cmsHTRANSFORM transform = cmsCreateTransform(profile, format, srgb, TYPE_RGB_16, INTENT_PERCEPTUAL, 0);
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
    if (std::all_of(before.begin() + 84, before.begin() + 100, [](auto b) { return b == 0; })) {
        EXPECT_EQ(id, Bytes(16, 0));
        return;
    }
    Bytes zeroed = after;
    std::fill_n(zeroed.begin() + 44, 4, 0);
    std::fill_n(zeroed.begin() + 64, 4, 0);
    std::fill_n(zeroed.begin() + 84, 16, 0);
    EXPECT_EQ(Hex(id), md5sumOf(zeroed, dir));
}

// Rewrites `path` in place and checks the result against the original.
// Tells whether the result builds a transform (as the original did).
bool rewriteAndCheck(const std::string &path, const std::string &newName, const TempDir &dir)
{
    const Bytes before = ReadFileBytes(path);
    const ProfileHandle original = open(path);
    EXPECT_TRUE(original) << "Little CMS cannot open the original";
    if (!original)
        return false;
    const auto tagsBefore = rawTagsBesidesDescription(original.get());
    const bool transformBefore = buildsTransform(original.get());

    RewriteProfileDescription(path, newName);

    const Bytes after = ReadFileBytes(path);
    const ProfileHandle rewritten = open(path);
    EXPECT_TRUE(rewritten) << "Little CMS cannot open the result";
    if (!rewritten)
        return false;
    EXPECT_EQ(description(rewritten.get()), newName);
    EXPECT_EQ(rawTagsBesidesDescription(rewritten.get()), tagsBefore);
    const bool transformAfter = buildsTransform(rewritten.get());
    EXPECT_EQ(transformAfter, transformBefore);
    EXPECT_EQ(after.size() % 4, 0u);
    EXPECT_EQ(BE32(after, 0), after.size());
    expectTruthfulId(before, after, dir);
    return transformAfter;
}

std::string saveProfile(cmsHPROFILE profile, const std::string &path)
{
    cmsMD5computeID(profile);
    EXPECT_TRUE(cmsSaveProfileToFile(profile, path.c_str()));
    cmsCloseProfile(profile);
    return path;
}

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

struct LcmsCase {
    const char *name;
    double version;
    std::string newName;
};

class LittleCmsTest : public testing::TestWithParam<LcmsCase> {};

TEST_P(LittleCmsTest, ReadsTheRewrittenProfile)
{
    TempDir dir;
    const std::string path = saveProfile(
        srgbWithDescriptions(GetParam().version, {{"enUS", L"old name"}, {"deDE", L"alter Name"}, {"frFR", L"ancien nom"}}),
        dir.file("p.icc"));
    EXPECT_TRUE(rewriteAndCheck(path, GetParam().newName, dir)) << "no transform from the result";
    if (GetParam().version >= 4) {
        const ProfileHandle rewritten = open(path);
        const auto *mlu = static_cast<const cmsMLU *>(cmsReadTag(rewritten.get(), cmsSigProfileDescriptionTag));
        EXPECT_EQ(cmsMLUtranslationsCount(mlu), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, LittleCmsTest, testing::Values(
    LcmsCase{"v2_ascii", 2.1, "Display 2026"},
    LcmsCase{"v2_long", 2.1, std::string(125, 'L')},
    LcmsCase{"v4_ascii", 4.3, "Display 2026"},
    // Within the BMP: Little CMS 2.14 misreads surrogate pairs, which the
    // payload tests cover instead.
    LcmsCase{"v4_non_ascii", 4.3, "Gr\xC3\xBCn \xE4\xB8\xAD"},
    LcmsCase{"v4_long", 4.3, std::string(200, 'L')}),
    [](const auto &info) { return std::string(info.param.name); });

// The profiles Debian ships (icc-profiles-free, colord-data), rewritten in
// a temporary copy.
std::vector<std::string> systemProfiles()
{
    std::vector<std::string> found;
    std::error_code ignored;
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
        transforms += rewriteAndCheck(copy, "Quillet check", dir);
    }
    std::printf("rewrote %zu shipped profiles; %d of them build a transform\n", profiles.size(), transforms);
    EXPECT_GT(transforms, 0);
}

} // namespace
