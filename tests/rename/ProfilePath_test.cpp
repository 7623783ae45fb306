/*
 * Holds the rules for a profile's file name: how a path is cut, which paths count as profiles, and
 * which names Windows would refuse. Each row of the split table goes through both SplitProfilePath
 * and IsProfilePath, so the two are checked on the same paths. The tests that touch files work in
 * a temporary folder and check that a blank name or a refused rename leaves it as it was.
 */
#include "fs/PathText.h"
#include "rename/ProfilePath.h"
#include "rename/RenameRequest.h"

#include "support/RowName.h"
#include "support/TempDir.h"
#include "support/TestProfiles.h"

#include <gtest/gtest.h>

namespace {

// `profile` is kept apart from `parts` because having an extension is not enough: "/p/Foo.xicc"
// splits off ".xicc" and is still no profile.
struct SplitCase {
    const char *name;
    std::string path;
    ProfilePathParts parts;
    bool profile;
};

// GoogleTest prints a failing parameter through this; it has to be in SplitCase's own namespace to
// be found.
std::ostream &operator<<(std::ostream &out, const SplitCase &c) { return out << c.name; }

class SplitTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, PartsAndTheProfileRule)
{
    const ProfilePathParts parts = SplitProfilePath(TextToPath(GetParam().path));
    // In the platform's own separators.
    EXPECT_EQ(parts.directory, PathToText(TextToPath(GetParam().parts.directory)));
    EXPECT_EQ(parts.name, GetParam().parts.name);
    EXPECT_EQ(parts.extension, GetParam().parts.extension);
    EXPECT_EQ(IsProfilePath(TextToPath(GetParam().path)), GetParam().profile);
}

// The cut is at the last dot of the file name, so "Foo.v2.ICM" gives "Foo.v2" and ".ICM". ".icc"
// gives an empty name, where std::filesystem would call it all stem.
INSTANTIATE_TEST_SUITE_P(Cases, SplitTest, testing::Values(
    SplitCase{"plain", "/p/Foo.icc", {"/p/", "Foo", ".icc"}, true},
    SplitCase{"last dot only", "/p/Foo.v2.ICM", {"/p/", "Foo.v2", ".ICM"}, true},
    SplitCase{"no folder", "Foo.icc", {"", "Foo", ".icc"}, true},
    SplitCase{"a space before the extension is the name's", "/p/Foo .icc", {"/p/", "Foo ", ".icc"}, true},
    SplitCase{"only an extension", "/p/.icc", {"/p/", "", ".icc"}, true},
    SplitCase{"no extension", "/p/Foo", {"/p/", "Foo", ""}, false},
    SplitCase{"a longer extension ending like one", "/p/Foo.xicc", {"/p/", "Foo", ".xicc"}, false},
    SplitCase{"an extension that is the end of a name", "/p/Fooicc", {"/p/", "Fooicc", ""}, false},
    SplitCase{"a dot in the folder only", "/p.icc/Foo", {"/p.icc/", "Foo", ""}, false},
    SplitCase{"non-ascii", "/p/\xC3\x89t\xC3\xA9.icc", {"/p/", "\xC3\x89t\xC3\xA9", ".icc"}, true},
    SplitCase{"upper-case umlaut lowered", "/p/Foo.\xC3\x84", {"/p/", "Foo", ".\xC3\x84"}, false}),
    RowName());

TEST(SyncProfileDescription, AnEmptyOrBlankNameIsNotWritten)
{
    for (const std::string name : {".icc", "   .icc"}) {
        TempDir dir;
        const Bytes profile = SmallProfile("old");
        const std::string path = dir.write(name, profile);
        EXPECT_EQ(SyncProfileDescription(path).outcome, RenameOutcome::NothingToDo) << name;
        // The outcome alone would not show that the old description is still in the file.
        EXPECT_EQ(ReadFileBytes(path), profile);
    }
}

// The names Windows refuses or changes, each with its reason; those it
// takes pass.
TEST(WindowsNameProblem, NamesWindowsWouldNotTakeAsTheyAre)
{
    // A device name counts up to the first dot, so "lpt9.x.icc" is refused, while "COM10" and
    // "Console" only begin like one.
    const std::pair<std::string, bool> cases[] = {
        {"CON.icc", true},     {"nul.icc", true},       {"Aux.icc", true},     {"prn .icc", true},
        {"COM1.icc", true},    {"lpt9.x.icc", true},    {"COM0.icc", false},   {"COM10.icc", false},
        {"Console.icc", false}, {"a<b.icc", true},       {"a>b.icc", true},     {"a:b.icc", true},
        {"a\"b.icc", true},    {"a|b.icc", true},       {"a?.icc", true},      {"a*.icc", true},
        {"name.", true},       {"name ", true},         {"Grün 2026.icc", false}, {"a..icc", false},
    };
    for (const auto &[name, refused] : cases)
        EXPECT_EQ(WindowsNameProblem(name) != nullptr, refused) << name;
}

#ifdef _WIN32
// Refused before anything happens, with the reason in words.
TEST(WindowsNameProblem, ARenameToOneIsRefusedWithItsReason)
{
    TempDir dir;
    const std::string path = dir.write("Foo.icc", SmallProfile("Foo"));
    for (const char *name : {"COM1", "a?b", "nul"}) {
        const RenameResult result = RenameProfile(TextToPath(path), name);
        EXPECT_EQ(result.outcome, RenameOutcome::Refused) << name;
        EXPECT_EQ(result.message, renameText::InvalidFileName) << name;
        // The new name is given without its extension, but the reason is that of the whole file
        // name, "COM1.icc".
        EXPECT_EQ(result.detail, WindowsNameProblem(std::string(name) + ".icc")) << name;
        EXPECT_EQ(dir.names(), std::vector<std::string>{"Foo.icc"}) << name;
    }
}
#endif

} // namespace
