// quillet-rename run as a real process: exit statuses, messages, output,
// and what a kill or a full disk leaves behind.

#include "support/EnglishLeft.h"
#include "support/RowName.h"
#include "support/RunCommand.h"
#include "support/TempDir.h"
#include "support/TestProfiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Takes the arguments by value, so putting the program's path in front leaves the caller's vector
// as it was. The environment is the test's own; tests that need another one build the command line
// themselves, with env in front.
CommandResult quilletRename(std::vector<std::string> args)
{
    args.insert(args.begin(), QUILLET_RENAME);
    return RunCommand(args);
}

// One row of the table below. The arguments come from a function because the paths depend on a
// temporary folder that exists only once the test body runs; the function may also prepare that
// folder further, as the read-only and hard-link rows do.
struct CommandCase {
    const char *name;
    std::function<std::vector<std::string>(const TempDir &)> args;
    int exitStatus;
    std::string out;                     // exactly, with the folder written as {dir}; a final * for any rest
    std::string err;                     // exactly, likewise; "*" alone for anything non-empty
    std::vector<std::string> filesAfter; // the folder afterwards
};

// GoogleTest prints a failing parameter through this operator, so a failure shows the row's name
// instead of a dump of the struct's bytes.
std::ostream &operator<<(std::ostream &out, const CommandCase &c) { return out << c.name; }

std::string expand(std::string text, const TempDir &dir)
{
    // The search starts again from the front after each replacement and ends when no {dir} is
    // left, so the folder's own path must not contain that text. With the folder /tmp/x,
    // "{dir}/Bar.icc\n" becomes "/tmp/x/Bar.icc\n".
    for (std::size_t at; (at = text.find("{dir}")) != std::string::npos;)
        text.replace(at, 5, dir.path());
    return text;
}

// The fixture holds nothing. Each row gets its own folder inside the test body, so no row sees the
// files another one changed.
class CommandTest : public testing::TestWithParam<CommandCase> {};

TEST_P(CommandTest, StatusMessagesAndFiles)
{
    // Four files cover the ways in: two real profiles with the same description and extensions of
    // different case, one with the right extension but the wrong content, and a real profile under
    // .txt, which shows that the extension alone is enough for a refusal.
    const CommandCase &c = GetParam();
    TempDir dir;
    dir.write("Foo.icc", SmallProfile("old"));
    dir.write("Other.ICM", SmallProfile("old"));
    dir.write("Junk.icc", {'j', 'u', 'n', 'k'});
    dir.write("notes.txt", SmallProfile("old"));

    // The row's function is called only after the four files exist, because it may change or link
    // them, and before the process starts, so the command meets the prepared folder.
    const CommandResult result = quilletRename(c.args(dir));

    EXPECT_EQ(result.exitStatus, c.exitStatus);
    // For a pattern with a final *, both sides are cut to the pattern's length without the star.
    // Output that is too short makes substr return less, so the comparison fails rather than
    // throws.
    if (!c.out.empty() && c.out.back() == '*')
        EXPECT_EQ(result.out.substr(0, c.out.size() - 1), c.out.substr(0, c.out.size() - 1));
    else
        EXPECT_EQ(result.out, expand(c.out, dir));
    // The lone "*" has to be tested before the prefix form: as a prefix it would have length zero
    // and accept an empty standard error, while here it demands that something was said.
    if (c.err == "*")
        EXPECT_FALSE(result.err.empty());
    else if (!c.err.empty() && c.err.back() == '*')
        EXPECT_EQ(result.err.substr(0, c.err.size() - 1), expand(c.err.substr(0, c.err.size() - 1), dir));
    else
        EXPECT_EQ(result.err, expand(c.err, dir));
    // The folder is compared as a whole, so a leftover temporary file fails the row just as a
    // missing or wrongly named profile does. The comparison depends on order, which is why the
    // rows list their names sorted by byte, with upper case before lower case.
    EXPECT_EQ(dir.names(), c.filesAfter);
}

// The four starting files, for rows that must not change the folder. In byte order notes.txt comes
// last, since a lower-case letter sorts after the capitals.
const std::vector<std::string> untouched = {"Foo.icc", "Junk.icc", "Other.ICM", "notes.txt"};
using Args = std::vector<std::string>;

// The rows use three statuses: 0 when all went well, 1 when a profile was refused or could not be
// read, and 64 for a wrong command line. In the second row Other.ICM with the name " New " ends as
// New.icm: the spaces around the name are dropped and the extension is put in lower case.
INSTANTIATE_TEST_SUITE_P(Cases, CommandTest, testing::Values(
    CommandCase{"rename", [](const TempDir &d) { return Args{d.file("Foo.icc"), "Bar"}; },
                0, "{dir}/Bar.icc\n", "", {"Bar.icc", "Junk.icc", "Other.ICM", "notes.txt"}},
    CommandCase{"upper-case extension is lowered", [](const TempDir &d) { return Args{d.file("Other.ICM"), " New "}; },
                0, "{dir}/New.icm\n", "", {"Foo.icc", "Junk.icc", "New.icm", "notes.txt"}},
    CommandCase{"existing target", [](const TempDir &d) { return Args{d.file("Foo.icc"), "Junk"}; },
                1, "", "{dir}/Foo.icc: could not rename the file! a file of that name exists already\n", untouched},
    CommandCase{"missing file", [](const TempDir &d) { return Args{d.file("None.icc"), "Bar"}; },
                1, "", "{dir}/None.icc: file not found!\n", untouched},
    CommandCase{"not a profile extension", [](const TempDir &d) { return Args{d.file("notes.txt"), "Bar"}; },
                1, "", "{dir}/notes.txt: no ICC/ICM file!\n", untouched},
    CommandCase{"empty new name", [](const TempDir &d) { return Args{d.file("Foo.icc"), "   "}; },
                1, "", "{dir}/Foo.icc: the new name is empty!\n", untouched},
    CommandCase{"name with a slash", [](const TempDir &d) { return Args{d.file("Foo.icc"), "a/b"}; },
                1, "", "{dir}/Foo.icc: invalid file name!\n", untouched},
    CommandCase{"not a profile is refused before the rename", [](const TempDir &d) { return Args{d.file("Junk.icc"), "Bar"}; },
                1, "", "{dir}/Junk.icc: no ICC/ICM file!\n", untouched},
    CommandCase{"unchanged name of something else changes nothing",
                [](const TempDir &d) { return Args{d.file("Junk.icc"), "Junk"}; },
                1, "", "{dir}/Junk.icc: no ICC/ICM file!\n", untouched},
    // Nothing was renamed, so nothing is half done: refused, not status 2.
    CommandCase{"a read-only profile under its unchanged name",
                [](const TempDir &d) {
                    ::chmod(d.file("Foo.icc").c_str(), 0444);
                    // The mode has been changed by the time these arguments are returned, so the
                    // process finds the file without write permission. The name stays Foo, which
                    // leaves the description as the only thing to write.
                    return Args{d.file("Foo.icc"), "Foo"};
                },
                1, "", "{dir}/Foo.icc: file is not writeable!\n", untouched},
    CommandCase{"a hard-linked profile under its unchanged name",
                [](const TempDir &d) {
                    // Foo.icc now has a link count of 2, which is what the refusal reports.
                    // Twin.icc stays in the folder, so this row lists five names instead of using
                    // the common list.
                    std::filesystem::create_hard_link(d.file("Foo.icc"), d.file("Twin.icc"));
                    return Args{d.file("Foo.icc"), "Foo"};
                },
                1, "", "{dir}/Foo.icc: file is not writeable! it has other hard links\n",
                {"Foo.icc", "Junk.icc", "Other.ICM", "Twin.icc", "notes.txt"}},
    CommandCase{"-- ends the options", [](const TempDir &d) { return Args{"--", d.file("Foo.icc"), "--dry-run"}; },
                0, "{dir}/--dry-run.icc\n", "", {"--dry-run.icc", "Junk.icc", "Other.ICM", "notes.txt"}},
    CommandCase{"sync goes on past failures",
                [](const TempDir &d) { return Args{"--sync", d.file("Foo.icc"), d.file("None.icc"), d.file("Other.ICM")}; },
                1, "{dir}/Foo.icc\n{dir}/Other.ICM\n", "{dir}/None.icc: file not found!\n", untouched},
    CommandCase{"sync of something else", [](const TempDir &d) { return Args{"--sync", d.file("Junk.icc")}; },
                1, "", "{dir}/Junk.icc: no ICC/ICM file!\n", untouched},
    CommandCase{"help", [](const TempDir &) { return Args{"--help"}; }, 0,
                "usage: quillet-rename [--dry-run] PROFILE NEW-NAME\n"
                "       quillet-rename --sync PROFILE...\n"
                "       quillet-rename --list PROFILE-OR-FOLDER...\n*", "", untouched},
    CommandCase{"list a folder: its profiles only",
                [](const TempDir &d) { return Args{"--list", d.path()}; }, 1,
                "{dir}/Foo.icc\told\tdiffers\tduplicate: {dir}/Other.ICM\n"
                "{dir}/Junk.icc\t\tunreadable: no ICC/ICM file!\n"
                "{dir}/Other.ICM\told\tdiffers\tduplicate: {dir}/Foo.icc\n", "", untouched},
    CommandCase{"list a file that is no profile",
                [](const TempDir &d) { return Args{"--list", d.file("notes.txt")}; }, 1,
                "{dir}/notes.txt\t\tunreadable: no ICC/ICM file!\n", "", untouched},
    CommandCase{"list a missing file",
                [](const TempDir &d) { return Args{"--list", d.file("None.icc")}; }, 1,
                "{dir}/None.icc\t\tunreadable: could not open the file: no such file or directory!\n", "", untouched},
    CommandCase{"list without operands", [](const TempDir &) { return Args{"--list"}; }, 64, "", "*", untouched},
    CommandCase{"list and sync together", [](const TempDir &d) { return Args{"--list", "--sync", d.path()}; },
                64, "", "*", untouched},
    CommandCase{"version", [](const TempDir &) { return Args{"--version"}; }, 0, "quillet-rename 1.0.0\n", "", untouched},
    CommandCase{"no arguments", [](const TempDir &) { return Args{}; }, 64, "", "*", untouched},
    CommandCase{"one argument", [](const TempDir &d) { return Args{d.file("Foo.icc")}; }, 64, "", "*", untouched},
    CommandCase{"three arguments", [](const TempDir &d) { return Args{d.file("Foo.icc"), "a", "b"}; }, 64, "", "*", untouched},
    CommandCase{"unknown option", [](const TempDir &) { return Args{"--frobnicate"}; }, 64, "", "*", untouched},
    CommandCase{"sync without files", [](const TempDir &) { return Args{"--sync"}; }, 64, "", "*", untouched},
    // A modifier that its mode does not take is a usage error, never
    // ignored: an install is never a dry run.
    CommandCase{"install with dry run", [](const TempDir &d) { return Args{"--install", "--dry-run", d.file("Foo.icc")}; },
                64, "", "quillet-rename: --dry-run goes with --name-from-description\n*", untouched},
    CommandCase{"sync with dry run", [](const TempDir &d) { return Args{"--sync", "--dry-run", d.file("Foo.icc")}; },
                64, "", "quillet-rename: --dry-run goes with --name-from-description\n*", untouched},
    CommandCase{"rename with system", [](const TempDir &d) { return Args{"--system", d.file("Foo.icc"), "Bar"}; },
                64, "", "quillet-rename: --system goes with --install\n*", untouched},
    CommandCase{"list with system", [](const TempDir &d) { return Args{"--list", "--system", d.file("Foo.icc")}; },
                64, "", "quillet-rename: --system goes with --install\n*", untouched},
    CommandCase{"two modes", [](const TempDir &d) { return Args{"--info", "--list", d.file("Foo.icc")}; },
                64, "",
                "quillet-rename: --sync, --list, --info, --name-from-description, --relink, --install, --verify and "
                "--repair exclude each other\n*",
                untouched}),
    RowName());

TEST(Command, WritesTheDescriptions)
{
    TempDir dir;
    dir.write("Foo.icc", SmallProfile("old"));
    dir.write("Other.icc", SmallProfile("old"));
    // ASSERT stops the test if the command failed, since the file read on the next line would then
    // not exist. The table above checks names and messages only; here the description inside the
    // file is read back, once after a rename and once after a sync, where it comes from the file's
    // own name.
    ASSERT_EQ(quilletRename({dir.file("Foo.icc"), "Bar"}).exitStatus, 0);
    EXPECT_EQ(DescriptionOf(ReadFileBytes(dir.file("Bar.icc"))), "Bar");
    ASSERT_EQ(quilletRename({"--sync", dir.file("Other.icc")}).exitStatus, 0);
    EXPECT_EQ(DescriptionOf(ReadFileBytes(dir.file("Other.icc"))), "Other");
}

TEST(Command, ListSaysSameAndEscapesTheDescription)
{
    TempDir dir;
    dir.write("Same.icc", SmallProfile("Same"));
    // In memory the description is a, a tab, b, a backslash and c. The list must print the tab as
    // \t and the backslash as \\, because a raw tab would look like the start of another column.
    dir.write("Tab.icc", SmallProfile("a\tb\\c"));
    // Same.icc is named once as a file and once through its folder. It is listed both times, yet
    // not reported as a duplicate, since both entries are the same file.
    const CommandResult result = quilletRename({"--list", dir.file("Same.icc"), dir.path()});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.out, dir.file("Same.icc") + "\tSame\tsame\n" +  //
                              dir.file("Same.icc") + "\tSame\tsame\n" + //
                              dir.file("Tab.icc") + "\ta\\tb\\\\c\tdiffers\n");
}

// A profile in step is left alone: same inode, same time, no write.
TEST(Command, SyncLeavesAProfileInStepAsItIs)
{
    TempDir dir;
    const std::string cyrillic = "\xD0\x9C\xD0\xBE\xD0\xBD\xD0\xB8\xD1\x82\xD0\xBE\xD1\x80";
    // The first profile already carries its file name as its description; the second has "x" and
    // must be rewritten by the first run.
    const std::vector<std::string> files = {dir.write("Same.icc", SmallProfile("Same")),
                                            dir.write(cyrillic + ".icc", SmallProfile("x"))};
    // The v2 name beyond ASCII is in step only once it has its 'dscm'.
    CommandResult result = quilletRename({"--sync", files[0], files[1]});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.out, files[0] + ": already in step\n" + files[1] + "\n");
    // The state to compare with is taken after the first run, which was allowed to replace the
    // second file. From here on neither file may change.
    struct stat before[2] {};
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(::stat(files[i].c_str(), &before[i]), 0);
    const Bytes bytes = ReadFileBytes(files[1]);

    // The same command again. Now both files must be reported as in step, including the one that
    // the first run rewrote.
    result = quilletRename({"--sync", files[0], files[1]});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.out, files[0] + ": already in step\n" + files[1] + ": already in step\n");
    for (int i = 0; i < 2; ++i) {
        struct stat after {};
        ASSERT_EQ(::stat(files[i].c_str(), &after), 0);
        // A replacement put in place by renaming would give the path a new inode, and a write in
        // place would change the modification time. Checking both rules out either way of writing.
        EXPECT_EQ(after.st_ino, before[i].st_ino);
        // The nanoseconds matter because both runs can fall within the same second, where
        // st_mtim.tv_sec alone would not show a write.
        EXPECT_EQ(after.st_mtim.tv_nsec, before[i].st_mtim.tv_nsec);
        EXPECT_EQ(after.st_mtim.tv_sec, before[i].st_mtim.tv_sec);
    }
    EXPECT_EQ(ReadFileBytes(files[1]), bytes);
}

// A batch of many, synced side by side: each file once, a file named
// again (under the same name or another) already in step by then, and
// the results said in the order named.
TEST(Command, SyncOfManyTakesEachFileInTheOrderNamed)
{
    // The files alternate between two folders, so a batch that works folder by folder would print
    // them in another order than the one they were named in.
    TempDir dir, other;
    std::vector<std::string> args{"--sync"};
    std::string expected;
    for (int i = 0; i < 60; ++i) {
        const TempDir &in = i % 2 ? dir : other;
        const std::string name = "p" + std::to_string(i);
        const std::string profile = in.write(name + ".icc", SmallProfile("old"));
        args.push_back(profile);
        expected += profile + "\n";
        // True for 0, 10, 20, 30, 40 and 50. Each of these adds two more operands, so the command
        // gets 60 + 12 = 72 of them after --sync.
        if (i % 10 == 0) { // named again at once, and once more by another name
            // The second form puts "/./" into the path: another string for the same file.
            // Comparing the operands as text would not see that they match, and the file could be
            // handled twice.
            for (const std::string &again : {profile, in.path() + "/./" + name + ".icc"}) {
                args.push_back(again);
                expected += again + ": already in step\n";
            }
        }
    }
    // For p0 the expected lines are its path, then the path again with ": already in step", then
    // the "/./" path with the same words. Repeats are no failure, so the status stays 0.
    const CommandResult result = quilletRename(args);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out, expected);
    EXPECT_EQ(result.err, "");
    // Starts at 1 because args[0] is --sync. The stem of "p10.icc" is "p10", which must now be the
    // description; the repeated operands are simply read again.
    for (std::size_t i = 1; i < args.size(); ++i)
        EXPECT_EQ(DescriptionOf(ReadFileBytes(args[i])), std::filesystem::path(args[i]).stem().string()) << args[i];
}

// colord crashes on an empty description, so a file named ".icc" gets none.
TEST(Command, SyncRefusesAnEmptyName)
{
    TempDir dir;
    const Bytes profile = SmallProfile("old");
    dir.write(".icc", profile);
    // With the extension taken away, nothing is left of ".icc" to use as a description. The file
    // must be refused and keep its bytes, old description included.
    const CommandResult result = quilletRename({"--sync", dir.file(".icc")});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.err, dir.file(".icc") + ": the new name is empty!\n");
    EXPECT_EQ(ReadFileBytes(dir.file(".icc")), profile);
}

TEST(Command, ListShowsTheWholeNameOfAV2Profile)
{
    TempDir dir;
    // The fourth character is written as \x64 because a hex escape takes in all hex digits that
    // follow it: a plain d after \xB3 would be read as part of that escape.
    const std::string name = "\xC5\x81\xC3\xB3\x64\xC5\xBA \xD0\x9C\xD0\xBE\xD0\xBD\xD0\xB8\xD1\x82\xD0\xBE\xD1\x80";
    dir.write("x.icc", SmallProfile("x"));
    // The name goes through the command itself, so the test covers both ways: the rename has to
    // store the characters beyond ASCII, and the list has to read them back whole and call the
    // profile the same as its file name.
    ASSERT_EQ(quilletRename({dir.file("x.icc"), name}).exitStatus, 0);
    const CommandResult result = quilletRename({"--list", dir.path()});
    EXPECT_EQ(result.out, dir.file(name + ".icc") + "\t" + name + "\tsame\n");
}

// Each replacement is synced, each folder once, and only then is
// anything reported done.
TEST(Command, ABatchSyncsEachFolderOnce)
{
    // The order of system calls can be seen only from outside the process, so the test needs
    // strace and is skipped where it does not run.
    if (RunCommand({"strace", "-V"}).exitStatus != 0)
        GTEST_SKIP() << "strace is not installed";
    // The trace gets a folder of its own, which keeps strace's file out of the two folders whose
    // syncs are counted.
    TempDir dir, other, trace;
    const std::vector<std::string> files = {dir.write("a.icc", SmallProfile("x")), dir.write("b.icc", SmallProfile("x")),
                                            other.write("c.icc", SmallProfile("x"))};
    // -f follows threads and children too, since the batch may do its work outside the main
    // thread. Only fsync and write are recorded: the first is counted, the second shows when the
    // command begins to report.
    std::vector<std::string> args = {"strace", "-f", "-qq", "-o", trace.file("t"), "-e", "trace=fsync,write",
                                     QUILLET_RENAME, "--sync"};
    args.insert(args.end(), files.begin(), files.end());
    const CommandResult result = RunCommand(args);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.out, files[0] + "\n" + files[1] + "\n" + files[2] + "\n");
    const auto bytes = ReadFileBytes(trace.file("t"));
    std::istringstream calls(std::string(bytes.begin(), bytes.end()));
    int fsyncs = 0, fsyncsBeforeOutput = 0;
    bool output = false;
    for (std::string line; std::getline(calls, line);) {
        // Becomes true at the first write to descriptor 1, the standard output, and stays true for
        // all later lines.
        output = output || line.find("write(1,") != std::string::npos;
        // A call that strace splits in two, because another thread came in between, has "fsync("
        // only in its first part; the second reads "fsync resumed". Each call is therefore counted
        // once.
        if (line.find("fsync(") != std::string::npos)
            ++fsyncs, fsyncsBeforeOutput += !output;
    }
    // a.icc and b.icc share a folder and c.icc lies in another: three files and two folders make
    // five. Syncing the folder after each file would make six.
    EXPECT_EQ(fsyncs, 3 + 2) << "three replacements, two folders";
    // Equal counts mean that no fsync came after the first output, so a path is printed only when
    // its data and its folder entry have been synced.
    EXPECT_EQ(fsyncsBeforeOutput, fsyncs);
}

TEST(Command, InfoPrintsWhatEachProfileIs)
{
    TempDir dir;
    const std::string a = dir.write("a.icc", SmallProfile("Alpha"));
    // The missing file stands between two readable ones, to show that the failure raises the
    // status to 1 and goes to the standard error while the profile after it is still printed.
    const CommandResult result = quilletRename({"--info", a, dir.file("none.icc"), a});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.err, dir.file("none.icc") + ": could not open the file: no such file or directory!\n");
    const std::string one = "file: " + a + "\ndescription: Alpha\nversion: 2.1.0\nclass: mntr (display)\n";
    EXPECT_EQ(result.out.substr(0, one.size()), one);
    EXPECT_NE(result.out.find("\nprofile ID: none\ntags: desc desc "), std::string::npos) << result.out;
    // Only the second block of the same profile can match, since the first one starts the output
    // and has no blank line before it.
    EXPECT_NE(result.out.find("\n\nfile: " + a + "\n"), std::string::npos) << "a blank line between profiles";
}

// Little CMS is loaded only for the colour figures: without it a rename
// works, and --info prints the rest and says what is missing.
TEST(Command, WorksWithoutLittleCms)
{
    const std::string library = "/usr/lib/x86_64-linux-gnu/liblcms2.so.2";
    // Hiding the library takes the right to create a mount namespace, which ordinary users often
    // lack, so unshare is first tried with a command that does nothing.
    if (::access(library.c_str(), R_OK) != 0 || RunCommand({"unshare", "-m", "true"}).exitStatus != 0)
        GTEST_SKIP() << "needs " << library << " and a mount namespace";
    TempDir dir;
    const std::string a = dir.write("a.icc", SmallProfile("Alpha"));
    // The word after the script becomes $0, here the library's path, and the rest become "$@", the
    // command to run. The script covers the library with /dev/null inside a private mount
    // namespace, so the rest of the system keeps its copy. exec hands the process over to the
    // command, whose exit status is then the one returned.
    const auto withoutLittleCms = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"unshare", "-m", "sh", "-c", "mount --bind /dev/null \"$0\" && exec \"$@\"",
                                   library, QUILLET_RENAME});
        return RunCommand(args);
    };
    const CommandResult info = withoutLittleCms({"--info", a});
    // The missing library is no failure of --info: the status stays 0, and a line in place of the
    // colour figures says what is missing.
    EXPECT_EQ(info.exitStatus, 0) << info.err;
    EXPECT_NE(info.out.find("\nprofile ID: none\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("\ncolour: Little CMS is not installed!\n"), std::string::npos) << info.out;
    const CommandResult renamed = withoutLittleCms({a, "Beta"});
    EXPECT_EQ(renamed.exitStatus, 0) << renamed.err;
    EXPECT_EQ(dir.names(), std::vector<std::string>{"Beta.icc"});
    EXPECT_EQ(DescriptionOf(ReadFileBytes(dir.file("Beta.icc"))), "Beta");
}

// Vendor profiles with cryptic names get their descriptions as names; a
// taken name and a slash do not stop the others.
// What the real run would meet under the name, the dry run meets too: a
// folder, a dangling link.
TEST(Command, TheDryRunMeetsWhatIsUnderTheName)
{
    TempDir dir;
    const std::string a = dir.write("a.icc", SmallProfile("Folder"));
    const std::string b = dir.write("b.icc", SmallProfile("Dangling"));
    std::filesystem::create_directory(dir.file("Folder.icc"));
    // The link's target does not exist, so a check that follows links would take the name for
    // free. The name is in use all the same, and both runs must say so.
    std::filesystem::create_symlink(dir.file("nowhere"), dir.file("Dangling.icc"));
    // Both passes can share the folder because neither may rename anything; the real run finds the
    // files just as the dry run left them.
    for (const bool dryRun : {true, false}) {
        std::vector<std::string> args = {"--name-from-description", a, b};
        if (dryRun)
            args.insert(args.begin() + 1, "--dry-run");
        const CommandResult result = quilletRename(args);
        EXPECT_EQ(result.exitStatus, 1) << dryRun;
        EXPECT_EQ(result.out, "") << dryRun;
        EXPECT_EQ(result.err, a + ": could not rename the file! a file of that name exists already\n" + b +
                                  ": could not rename the file! a file of that name exists already\n")
            << dryRun;
    }
}

TEST(Command, NamesFromDescriptions)
{
    // Each pass builds its own folder, since the real run moves the files. Both passes must print
    // exactly the same lines; only the folder afterwards differs.
    for (const bool dryRun : {true, false}) {
        SCOPED_TRACE(dryRun ? "dry run" : "for real");
        TempDir dir;
        // The slash cannot stand in a file name and becomes a hyphen, and the extension is
        // lowered: X1B3.ICC turns into "Photo Rag - Matte.icc".
        const std::string a = dir.write("X1B3.ICC", SmallProfile("Photo Rag / Matte"));
        const std::string b = dir.write("X1B4.icm", SmallProfile("Taken"));
        // The spaces and dots at both ends are dropped, so " .Studio. " gives Studio.icc, the same
        // name that X1B6.icc asks for later in the batch.
        const std::string c = dir.write("X1B5.icc", SmallProfile(" .Studio. "));
        // Two of one batch aiming at one name: the second is refused, and
        // a name left by the batch is free for a later one.
        const std::string d = dir.write("X1B6.icc", SmallProfile("Studio"));
        // Alpha.icc leaves its name for Beta.icc before Gamma.icc asks for Alpha.icc, so f has to
        // come before g. The dry run must keep track of names given up and taken, because on the
        // disk Alpha.icc is still there.
        const std::string f = dir.write("Alpha.icc", SmallProfile("Beta"));
        const std::string g = dir.write("Gamma.icc", SmallProfile("Alpha"));
        dir.write("Taken.icm", SmallProfile("Taken"));
        std::vector<std::string> args = {"--name-from-description", a, b, c, d, f, g};
        if (dryRun)
            args.insert(args.begin() + 1, "--dry-run");
        const CommandResult result = quilletRename(args);
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_EQ(result.out, a + " -> " + dir.file("Photo Rag - Matte.icc") + "\n" + c + " -> " + dir.file("Studio.icc") +
                                  "\n" + f + " -> " + dir.file("Beta.icc") + "\n" + g + " -> " + dir.file("Alpha.icc") + "\n");
        // The two refusals have different causes: Taken.icm was in the folder from the start,
        // while Studio.icc is taken by an earlier file of the same batch. The message is the same
        // for both.
        EXPECT_EQ(result.err, b + ": could not rename the file! a file of that name exists already\n" + d +
                                  ": could not rename the file! a file of that name exists already\n");
        const std::vector<std::string> before = {"Alpha.icc", "Gamma.icc", "Taken.icm", "X1B3.ICC",
                                                 "X1B4.icm",  "X1B5.icc",  "X1B6.icc"};
        const std::vector<std::string> after = {"Alpha.icc", "Beta.icc", "Photo Rag - Matte.icc", "Studio.icc",
                                                "Taken.icm", "X1B4.icm", "X1B6.icc"};
        // After the real run Alpha.icc is still listed, but it is the former Gamma.icc; the first
        // Alpha.icc is now Beta.icc.
        EXPECT_EQ(dir.names(), dryRun ? before : after);
        // The description is rewritten to match the cleaned file name, so the slash is gone from
        // the profile too.
        if (!dryRun)
            EXPECT_EQ(DescriptionOf(ReadFileBytes(dir.file("Photo Rag - Matte.icc"))), "Photo Rag - Matte");
    }
}

// A profile already in the user's profile folder, which programs read,
// and one without a description: both would confuse a program's menu.
TEST(Command, ListNamesTheProfilesProgramsWouldConfuse)
{
    TempDir home, dir;
    // The installed profile lies one level below the icc folder, so it is found only if subfolders
    // are searched as well.
    std::filesystem::create_directories(home.file(".local/share/icc/vendor"));
    const std::string installed = home.write(".local/share/icc/vendor/paper.icc", SmallProfile("Photo Rag"));
    // The trailing space is part of the description and is printed as such, yet the profile counts
    // as a duplicate of "Photo Rag": spaces at the end do not make two descriptions different.
    const std::string same = dir.write("rag.icc", SmallProfile("Photo Rag "));
    const std::string empty = dir.write("blank.icc", SmallProfile("  "));
    const std::string alone = dir.write("alone.icc", SmallProfile("alone"));
    // With XDG_DATA_HOME unset, the user's data folder is .local/share under HOME. Pointing HOME
    // at a temporary folder keeps the tester's own profiles out of the result.
    const CommandResult result = RunCommand({"env", "-u", "XDG_DATA_HOME", "HOME=" + home.path(), QUILLET_RENAME, "--list", dir.path()});
    // An empty or duplicate description is a remark on a readable profile, not a failure, so the
    // status is 0. The table's folder listing ends with 1 because of the unreadable Junk.icc.
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.out, alone + "\talone\tsame\n" + empty + "\t  \tdiffers\tempty\n" + same +
                              "\tPhoto Rag \tdiffers\tduplicate: " + installed + "\n");
}

TEST(Command, VerifyAndRepair)
{
    TempDir dir;
    // A profile whose description tag is present but has an empty text. The bytes are kept to show
    // later that a plain repair does not touch the original.
    Bytes broken = ProfileBuilder().tag("desc", TextDescriptionPayload("")).build();
    const std::string path = dir.write("Broken.icc", broken);
    dir.write("Fine.icc", SmallProfile("Fine"));

    CommandResult result = quilletRename({"--verify", dir.path()});
    EXPECT_EQ(result.exitStatus, 1);
    // Looks for one finding within the output, so the test does not depend on what else is
    // reported for this profile or for Fine.icc.
    EXPECT_NE(result.out.find(path + "\terror\tdesc.empty\ttag 'desc'\tthe description is empty"), std::string::npos)
        << result.out;

    result = quilletRename({"--repair", path});
    // rfind with position 0 matches only at the very start, so this tests what the output begins
    // with and leaves the lines after it open.
    EXPECT_EQ(result.out.rfind("repaired: " + dir.file("Broken (repaired).icc") + "\n", 0), 0u) << result.out;
    EXPECT_NE(result.out.find("fixed: desc.empty\n"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(path), broken);
    // The copy is described as "Broken", after the original file, not as "Broken (repaired)" after
    // its own name.
    EXPECT_EQ(DescriptionOf(ReadFileBytes(dir.file("Broken (repaired).icc"))), "Broken");
    EXPECT_EQ(quilletRename({"--verify", dir.file("Broken (repaired).icc")}).out.find("desc.empty"), std::string::npos);

    // Works on the original, which is still broken because the first repair wrote a copy. The path
    // reported is now the profile's own.
    result = quilletRename({"--repair", "--in-place", path});
    EXPECT_EQ(result.out.rfind("repaired: " + path + "\n", 0), 0u) << result.out;
    EXPECT_EQ(DescriptionOf(ReadFileBytes(path)), "Broken");
    // Repairing once more finds nothing left to do, so a repair does not bring back what it has
    // fixed.
    EXPECT_EQ(quilletRename({"--repair", "--in-place", path}).out.rfind("nothing to repair: " + path, 0), 0u);
    EXPECT_EQ(quilletRename({"--verify", "--in-place", path}).exitStatus, 64);
}

TEST(Command, InstallLinesAndStatus)
{
    TempDir home, data, dir;
    const std::string a = dir.write("a.icc", SmallProfile("Alpha unique 1")), b = dir.write("b.icc", SmallProfile("Beta unique 2"));
    const std::string junk = dir.write("junk.icc", {'j'});
    // Both HOME and XDG_DATA_HOME point to temporary folders, so nothing is installed for the user
    // who runs the tests. Profiles go into icc below XDG_DATA_HOME.
    const auto install = [&](std::vector<std::string> profiles) {
        std::vector<std::string> args = {"env", "HOME=" + home.path(), "XDG_DATA_HOME=" + data.path(), QUILLET_RENAME,
                                         "--install"};
        args.insert(args.end(), profiles.begin(), profiles.end());
        return RunCommand(args);
    };
    const CommandResult first = install({a});
    EXPECT_EQ(first.exitStatus, 0);
    EXPECT_EQ(first.out, "installed: " + data.file("icc/a.icc") + "\n");
    // One batch with all three results: a.icc is there from the first call, b.icc is new, and
    // junk.icc is refused. Being installed already is no failure; the status 1 comes from the
    // junk, whose message alone goes to the standard error.
    const CommandResult second = install({a, b, junk});
    EXPECT_EQ(second.exitStatus, 1);
    EXPECT_EQ(second.out, "already installed: " + data.file("icc/a.icc") + "\ninstalled: " + data.file("icc/b.icc") + "\n");
    EXPECT_EQ(second.err, junk + ": could not install the profile! no ICC/ICM file!\n");
}

// The command never asks for a password: without the right, the reason.
TEST(Command, InstallForEveryoneWithoutTheRight)
{
    // Only root can switch to another user, and root itself would have the right whose absence is
    // tested here.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run as another user";
    TempDir dir;
    // The other user must be able to enter the folder and reach the profile. Otherwise the
    // permission error could come from reading the source instead of from installing it.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const std::string a = dir.write("a.icc", SmallProfile("Alpha"));
    const CommandResult result = RunCommand(AsUnprivilegedUser({QUILLET_RENAME, "--install", "--system", a}));
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(result.err.find(a + ": could not install the profile! "), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("permission denied"), std::string::npos) << result.err;
}

Bytes largeProfile()
{
    // The filler of 300 << 10 = 307200 bytes makes writing the profile take real work, and sets
    // the size that the full-disk test relies on.
    return ProfileBuilder().tag("desc", TextDescriptionPayload("old")).tag("A2B0", Filler(300 << 10, 4)).build();
}

// The command killed half way through writing: the profile (renamed
// already) still holds its old bytes whole.
TEST(CommandFaults, KilledWhileWriting)
{
    if (UnderAddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer writes first, before the rename";
    TempDir dir;
    const Bytes profile = largeProfile();
    dir.write("Foo.icc", profile);
    // Several calls are named because any of them may be the one that copies the data. The process
    // is killed there, when the rename has been done but the new description has not been put in
    // place.
    const auto result = RunKilledAt({QUILLET_RENAME, dir.file("Foo.icc"), "Bar"}, {"copy_file_range,write,pwrite64"});
    if (!result)
        GTEST_SKIP() << "strace is not installed";
    // Bar.icc must be the only name in the folder: no partly written replacement may be left
    // beside it. Its content is still the old profile, whole, with the old description.
    EXPECT_EQ(dir.names(), std::vector<std::string>{"Bar.icc"});
    EXPECT_EQ(ReadFileBytes(dir.file("Bar.icc")), profile);
}

// A full disk: a tmpfs too small for the profile and its replacement.
TEST(CommandFaults, FullDisk)
{
    TempDir dir;
    const std::string mountPoint = dir.file("small");
    std::filesystem::create_directory(mountPoint);
    // The size is chosen so that one profile fits and two do not: 512 KiB are 524288 bytes, while
    // two fillers alone need 614400. Mounting needs privileges, so the test is skipped without
    // them.
    if (RunCommand({"mount", "-t", "tmpfs", "-o", "size=512k", "tmpfs", mountPoint}).exitStatus != 0)
        GTEST_SKIP() << "full-disk test skipped: cannot mount a tmpfs here";
    const Bytes profile = largeProfile();
    const std::string path = mountPoint + "/Foo.icc";
    // Written only after the mount, so that the profile lies on the small file system and not in
    // the folder underneath it.
    WriteFileBytes(path, profile);

    const CommandResult result = quilletRename({"--sync", path});

    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.err, path + ": could not write the file: no space left on device!\n");
    EXPECT_EQ(ReadFileBytes(path), profile);
    // The mounted folder is listed directly, since dir.names() is about the folder around it. A
    // leftover temporary file would show up here as a second name.
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(mountPoint))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"Foo.icc"});

    // An install into a full folder leaves nothing there either.
    const CommandResult install = RunCommand({"env", "XDG_DATA_HOME=" + mountPoint, QUILLET_RENAME, "--install", path});
    // The source profile already takes up more than half of the file system, so the installed copy
    // cannot fit either.
    EXPECT_EQ(install.exitStatus, 1);
    EXPECT_EQ(install.err, path + ": could not install the profile! could not write the file: no space left on device!\n");
    EXPECT_FALSE(std::filesystem::exists(mountPoint + "/icc/Foo.icc"));
    // The install made the icc folder before it ran out of space. The folder may stay, but it must
    // be empty, without a partial file under any name.
    EXPECT_TRUE(std::filesystem::is_empty(mountPoint + "/icc"));
    // Unmounts before dir is destroyed at the end of the test, since a mount point cannot be
    // removed. The checks above use EXPECT, which lets a failing test still get here.
    RunCommand({"umount", mountPoint});
}

} // namespace

// The user's language: messages and help in German where the environment
// asks for it, as gettext reads it; the lines scripts read stay as they are.
TEST(CommandLanguage, MessagesFollowTheEnvironment)
{
    TempDir dir;
    const std::string missing = dir.file("missing.icc");
    struct Case {
        std::vector<std::string> environment;
        std::string err;
    };
    // The rows follow gettext's order: LC_ALL beats LC_MESSAGES, which beats LANG, and LANGUAGE
    // comes before them all unless the locale is C. So LANGUAGE=de gives German over en_GB but
    // nothing under LC_ALL=C. de_AT is served by the German texts, and French, for which there are
    // none, falls back to English.
    const Case cases[] = {
        {{"LANG=de_DE.UTF-8"}, missing + ": Datei nicht gefunden!\n"},
        {{"LANG=de_DE.UTF-8", "LC_ALL=C"}, missing + ": file not found!\n"},
        {{"LANG=en_GB.UTF-8", "LANGUAGE=de"}, missing + ": Datei nicht gefunden!\n"},
        {{"LC_ALL=C", "LANGUAGE=de"}, missing + ": file not found!\n"},
        {{"LC_MESSAGES=de_AT.UTF-8", "LANG=en_US.UTF-8"}, missing + ": Datei nicht gefunden!\n"},
        {{"LANG=fr_FR.UTF-8"}, missing + ": file not found!\n"},
    };
    for (const Case &c : cases) {
        // All four variables are removed first, so the tester's own language cannot decide a row.
        // env needs its options before the assignments and the command last, hence the order of
        // the inserts.
        std::vector<std::string> args = {"env", "-u", "LANGUAGE", "-u", "LC_ALL", "-u", "LC_MESSAGES", "-u", "LANG"};
        args.insert(args.end(), c.environment.begin(), c.environment.end());
        args.insert(args.end(), {QUILLET_RENAME, missing, "New"});
        const CommandResult result = RunCommand(args);
        EXPECT_EQ(result.exitStatus, 1) << c.environment[0];
        EXPECT_EQ(result.err, c.err) << c.environment[0];
    }
}

TEST(CommandLanguage, GermanHelpAndUsageButEnglishLines)
{
    TempDir dir;
    dir.write("Foo.icc", SmallProfile("Foo"));
    // Empty values for LC_ALL and LANGUAGE count as not set, so LANG can take effect even if the
    // tester's environment has them.
    const auto german = [](std::vector<std::string> args) {
        args.insert(args.begin(), {"env", "LANG=de_DE.UTF-8", "LC_ALL=", "LANGUAGE=", QUILLET_RENAME});
        return RunCommand(args);
    };
    EXPECT_EQ(german({"--help"}).out.rfind("Aufruf: quillet-rename [--dry-run] PROFIL NEUER-NAME\n", 0), 0u);
    const CommandResult wrong = german({"--bogus"});
    EXPECT_EQ(wrong.exitStatus, 64);
    EXPECT_EQ(wrong.err.rfind("quillet-rename: unbekannte Option --bogus\nAufruf:", 0), 0u) << wrong.err;
    // The list line keeps its English word "same" under a German locale, because scripts compare
    // it.
    const CommandResult listed = german({"--list", dir.path()});
    EXPECT_EQ(listed.out, dir.file("Foo.icc") + "\tFoo\tsame\n");
    const CommandResult renamed = german({dir.file("Foo.icc"), "Bar"});
    EXPECT_EQ(renamed.out, dir.file("Bar.icc") + "\n");
}

// Everything the command says to a German user is German: its help and
// usage, and the messages of each refusal, the core's and the file
// system's reasons among them ("not a directory"). The lines scripts
// read are left out.
TEST(CommandLanguage, NoEnglishLeftInGerman)
{
    TempDir dir;
    dir.write("Foo.icc", SmallProfile("Foo"));
    dir.write("Bar.icc", SmallProfile("Bar"));
    dir.write("Notes.icc", {'n', 'o', 't', 'e', 's'});
    // Three bytes are cut off the end while the start stays as it was, which gives a file that
    // begins like a profile but is incomplete.
    std::vector<std::uint8_t> cut = SmallProfile("Cut");
    cut.resize(cut.size() - 3);
    dir.write("Cut.icc", cut);
    // A folder with a profile's extension gets past a check of the name alone, so the refusal has
    // to come from looking at what it is.
    std::filesystem::create_directory(dir.file("folder.icc"));
    // Each says something on the standard error, in German.
    const std::vector<std::vector<std::string>> runs = {
        {"--help"},
        {},
        {"--bogus"},
        {"--list", "--info", dir.path()},
        {dir.file("missing.icc"), "New"},
        {dir.file("Foo.icc"), "Bar"},
        {dir.file("Foo.icc"), "a/b"},
        {dir.file("Foo.icc"), ""},
        {dir.file("Notes.icc"), "New"},
        {dir.file("Cut.icc"), "New"},
        {dir.file("folder.icc"), "New"},
        {"--info", dir.file("missing.icc")},
        {"--info", dir.file("folder.icc")},
        {"--list", dir.file("Foo.icc") + "/x"},
        {"--verify", dir.file("missing.icc")},
        {"--repair", dir.file("Cut.icc")},
        {"--repair", "--in-place", dir.file("missing.icc")},
        {"--install", dir.file("missing.icc")},
        {"--sync", dir.file("missing")},
    };
    // The help quotes the words scripts read as they are printed.
    const std::vector<std::string> keys = {"colour space", "connection space", "profile ID", "used by", "named by",
                                           "seen by", "already installed", "nothing to repair", "already in step"};
    std::vector<std::string> english = EnglishRuns(QUILLET_SOURCE_DIR "/translations/quillet_de.ts");
    // Guards the test itself: with an empty or nearly empty list of English texts, the search
    // below would find nothing and pass for any output.
    ASSERT_GT(english.size(), 100u);
    // These words stand in the help as scripts will read them, untranslated on purpose, so they
    // must not count as English left over.
    std::erase_if(english, [&](const std::string &run) { return std::find(keys.begin(), keys.end(), run) != keys.end(); });
    for (std::vector<std::string> args : runs) {
        args.insert(args.begin(), {"env", "LANG=de_DE.UTF-8", "LC_ALL=", "LANGUAGE=", QUILLET_RENAME});
        const CommandResult said = RunCommand(args);
        // The five words put in front fill places 0 to 4, so the first argument of the run is
        // args[5]. The run without arguments has only those five, hence the check of the size
        // first.
        const bool help = args.size() > 5 && args[5] == "--help";
        // The help is printed on the standard output; the other runs are judged by what they say
        // on the standard error.
        const std::string shown = help ? said.out : said.err;
        // Silence would contain no English either, so the text must be shown to exist before it is
        // searched.
        EXPECT_FALSE(shown.empty()) << args.back();
        EXPECT_EQ(EnglishLeftIn(shown, english), std::vector<std::string>{}) << shown;
    }
}
