/*
 * Checks installing a colour profile into a folder: which outcome comes back, what ends up on
 * disk, and which warning goes with it. A test writes a source file into one temporary folder and
 * installs it below another, so a stray write shows up in the target alone. The profile catalog
 * passed along supplies the descriptions that other programs already show. File modes are checked
 * outside Windows only, since they rest on umask and stat.
 */
#include "fs/PathText.h"
#include "rename/ProfileInstall.h"

#include "support/TempDir.h"
#include "support/TestProfiles.h"

#include <gtest/gtest.h>

#include <filesystem>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

namespace fs = std::filesystem;

// The member order matters: `folder` is built from `target`, so `target` has to be declared before
// it.
struct Install : testing::Test {
    TempDir downloads, target;
    ProfileCatalog programs;
    const std::string folder = target.file("share/icc"); // made by the first install

    InstallResult install(const std::string &path) { return InstallProfile(path, folder, programs); }
};

#ifndef _WIN32
// Under umask 077 folders made for everyone are still readable by all;
// the user's own follow the umask.
TEST_F(Install, FoldersForEveryoneAreReadableWhateverTheUmask)
{
    // The umask belongs to the whole process, so it is put back before the first ASSERT, which
    // would leave the test early and let 077 leak into later tests. Under 077 a plain mkdir with
    // 0777 gives 0700, so a result of 0755 needs more than the default.
    const mode_t before = ::umask(077);
    const std::string profile = downloads.write("p.icc", SmallProfile("Umask test"));
    const InstallResult everyone = InstallProfile(profile, target.file("all/color/icc"), programs, InstallFor::Everyone);
    const InstallResult mine = InstallProfile(profile, target.file("mine/icc"), programs, InstallFor::User);
    ::umask(before);
    ASSERT_EQ(everyone.outcome, InstallOutcome::Installed) << everyone.message << everyone.detail;
    ASSERT_EQ(mine.outcome, InstallOutcome::Installed);
    // A path that cannot be read gives 0, which matches none of the expected modes, so a missing
    // folder fails the test too. The mask drops the file type bits and keeps the permissions.
    const auto mode = [](const std::string &path) {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
    };
    // Checks the parents as well as the last folder: one closed parent would be enough to hide the
    // profile from other users.
    for (const char *made : {"all", "all/color", "all/color/icc"})
        EXPECT_EQ(mode(target.file(made)), 0755u) << made;
    EXPECT_EQ(mode(target.file("all/color/icc/p.icc")), 0644u);
    for (const char *made : {"mine", "mine/icc"})
        EXPECT_EQ(mode(target.file(made)), 0700u) << made;
}
#endif

TEST_F(Install, CopiesTheBytesUnderTheSameNameIntoAFolderItMakes)
{
    const Bytes profile = SmallProfile("Photo Rag");
    const InstallResult result = install(downloads.write("Photo Rag.icc", profile));
    ASSERT_EQ(result.outcome, InstallOutcome::Installed) << result.detail;
    EXPECT_EQ(result.path, fs::path(folder) / "Photo Rag.icc");
    EXPECT_EQ(ReadFileBytes(result.path.string()), profile);
    EXPECT_FALSE(result.warning);
    // Lists the whole folder instead of looking for one name, so any leftover of the copying fails
    // the comparison.
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"Photo Rag.icc"}) << "no temporary file left";
#ifndef _WIN32
    struct stat info {};
    ASSERT_EQ(::stat(result.path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
#endif
}

TEST_F(Install, TheSameBytesUnderAnotherNameAreThereAlready)
{
    const Bytes profile = SmallProfile("Photo Rag");
    ASSERT_EQ(install(downloads.write("first.icc", profile)).outcome, InstallOutcome::Installed);
    // Both name and extension differ here, so only the contents can give the match; the result
    // then points at the file installed first.
    const InstallResult again = install(downloads.write("renamed copy.icm", profile));
    EXPECT_EQ(again.outcome, InstallOutcome::AlreadyInstalled);
    EXPECT_EQ(again.path, fs::path(folder) / "first.icc");
    EXPECT_FALSE(fs::exists(fs::path(folder) / "renamed copy.icm"));
}

TEST_F(Install, ANameTakenByOtherBytesIsRefused)
{
    ASSERT_EQ(install(downloads.write("paper.icc", SmallProfile("one"))).outcome, InstallOutcome::Installed);
    // A second source folder lets both files be called paper.icc without one overwriting the
    // other.
    TempDir elsewhere;
    const InstallResult result = install(elsewhere.write("paper.icc", SmallProfile("two")));
    EXPECT_EQ(result.outcome, InstallOutcome::Refused);
    EXPECT_EQ(result.message + " " + result.detail, "could not install the profile! a file of that name exists already");
    EXPECT_EQ(DescriptionOf(ReadFileBytes(folder + "/paper.icc")), "one");
}

TEST_F(Install, OnlyReadableProfilesAreInstalled)
{
    // The refusal has to come before the folder is made, or a failed install would leave an empty
    // one behind.
    const InstallResult result = install(downloads.write("junk.icc", {'j', 'u', 'n', 'k'}));
    EXPECT_EQ(result.outcome, InstallOutcome::Refused);
    EXPECT_EQ(result.detail, "no ICC/ICM file!");
    EXPECT_FALSE(fs::exists(folder));
}

// Programs would show two entries with one name, or one without any.
TEST_F(Install, ProfilesProgramsWouldConfuseAreInstalledWithAWarning)
{
    // theirs.icc lies outside `folder` and is known through the catalog alone. Its bytes equal
    // those of mine.icc, yet the outcome is Installed, because AlreadyInstalled is about the
    // destination folder.
    programs.read(target.write("theirs.icc", SmallProfile("Photo Rag")));
    const InstallResult same = install(downloads.write("mine.icc", SmallProfile("Photo Rag")));
    EXPECT_EQ(same.outcome, InstallOutcome::Installed);
    EXPECT_EQ(same.warning, std::string(SameDescription) + PathToText(TextToPath(target.file("theirs.icc"))));
    const InstallResult empty = install(downloads.write("blank.icc", SmallProfile("")));
    EXPECT_EQ(empty.warning, std::string(EmptyDescription));
}

} // namespace
