// The file-system calls against what only POSIX systems have: permission
// bits, symbolic links, FIFOs, other users.

#include "fs/FileSystem.h"
#include "support/TempDir.h"
#include "Replace.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Root may write anything, yet a file without write bits is read-only as
// the attribute would make it elsewhere.
TEST(FileSystem, ReadOnlyFollowsTheOwnersWriteBit)
{
    TempDir dir;
    const std::string path = dir.write("a.icc", {1});
    for (const auto &[mode, readOnly] : {std::pair{0644, false}, {0600, false}, {0444, true}, {0044, true}}) {
        ASSERT_EQ(::chmod(path.c_str(), static_cast<mode_t>(mode)), 0);
        const fsys::Replaceability check = fsys::CheckReplaceable(path);
        EXPECT_TRUE(check.found);
        EXPECT_EQ(check.obstacle, readOnly ? std::optional<std::string>("") : std::nullopt) << std::oct << mode;
    }
}

TEST(FileSystem, RenameToTheSamePathTouchesNothing)
{
    TempDir dir;
    const std::string a = dir.write("a.icc", {1});
    struct stat before {}, after {};
    ASSERT_EQ(::stat(a.c_str(), &before), 0);
    EXPECT_EQ(fsys::RenameNoReplace(a, a), 0);
    ASSERT_EQ(::stat(a.c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(before.st_ctim.tv_nsec, after.st_ctim.tv_nsec);
    EXPECT_EQ(fsys::RenameNoReplace(dir.file("none.icc"), dir.file("none.icc")), ENOENT);
}

TEST(Replacement, CommitReplacesTheBytesAndKeepsTheMode)
{
    TempDir dir;
    const std::string path = dir.write("a.icc", {1, 2, 3});
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);

    replace(path, Bytes(3 << 20, 7)); // past the write buffer

    Bytes expected(3 << 20, 7);
    expected[0] = 0xAA;
    EXPECT_EQ(ReadFileBytes(path), expected);
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_NE(after.st_ino, before.st_ino) << "a new file, not an overwrite";
    EXPECT_EQ(dir.names(), std::vector<std::string>{"a.icc"}) << "no temporary file left";
}

TEST(Replacement, ALinkStaysALink)
{
    TempDir dir;
    const std::string target = dir.write("target.icc", {1});
    std::filesystem::create_symlink("target.icc", dir.file("link.icc"));
    replace(dir.file("link.icc"), {5});
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.icc")));
    EXPECT_EQ(ReadFileBytes(target), (Bytes{0xAA}));
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"link.icc", "target.icc"}));
}

TEST(Replacement, OnlyRegularFilesAreOpened)
{
    TempDir dir;
    const std::string fifo = dir.file("x.icc");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    for (const auto purpose : {fsys::InputFile::Purpose::Reading, fsys::InputFile::Purpose::Replacing}) {
        try {
            fsys::InputFile opened(fifo, purpose); // would block without O_NONBLOCK
            FAIL() << "opened";
        } catch (const fsys::FileIoError &error) {
            EXPECT_STREQ(error.what(), "could not read the file: not a regular file!");
        }
    }
}

// In a sticky folder another user's file may not lose its name, so the
// link that a rename by link makes would stay as a second name.
TEST(FileSystem, RenameInAStickyFolderLeavesNoSecondName)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 01777), 0);
    const std::string path = dir.write("a.icc", {1});
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        ::_exit(fsys::RenameNoReplace(path, dir.file("b.icc")) == EPERM ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "1: not refused, 3: could not become nobody";
    EXPECT_EQ(dir.names(), std::vector<std::string>{"a.icc"});
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_nlink, 1u);
}

// What happens to the name between the read and the replacement is never
// replaced: the race is set up by hand, on both platform files. (Windows
// lets no file be moved onto one that is held open.)
TEST(Replacement, AFileMovedOntoTheNameMeanwhileIsLeftAsItIs)
{
    TempDir dir;
    const std::string path = dir.write("a.icc", {1});
    const std::string other = dir.write("other.icc", {2});
    const fsys::InputFile original(path, fsys::InputFile::Purpose::Replacing);
    fsys::ReplacementFile out(original);
    out.write(Bytes{3});
    std::filesystem::rename(other, path);
    EXPECT_THROW(out.commit(), fsys::FileIoError);
    EXPECT_EQ(ReadFileBytes(path), (Bytes{2}));
    EXPECT_EQ(dir.names(), std::vector<std::string>{"a.icc"});
}

// Linux's count of slots in the process's table of open files, or 0 where
// it does not tell.
int openFileSlots()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("FDSize:", 0) == 0)
            return std::stoi(line.substr(7));
    return 0;
}

// Each case in a child of its own, whose table starts as small as the
// few files it inherits need.
TEST(ReserveOpenFiles, MakesRoomUpToTheLimitAndLeavesNothingOpen)
{
    if (openFileSlots() == 0)
        GTEST_SKIP() << "the system does not tell the table's size";
    struct Case {
        int count;
        rlim_t softLimit; // 0: as it is
        int leastSlots;
    };
    for (const Case &c : {Case{300, 0, 300}, Case{1000, 200, 200}, Case{0, 0, 0}, Case{-5, 0, 0}}) {
        const pid_t child = ::fork();
        if (child == 0) {
            rlimit limit{};
            ::getrlimit(RLIMIT_NOFILE, &limit);
            if (c.softLimit) {
                limit.rlim_cur = c.softLimit;
                if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
                    ::_exit(3);
            }
            const int before = openFileSlots();
            const int freeBefore = ::open("/dev/null", O_RDONLY);
            ::close(freeBefore);
            fsys::ReserveOpenFiles(c.count);
            const int freeAfter = ::open("/dev/null", O_RDONLY);
            if (freeAfter != freeBefore)
                ::_exit(1);
            const int slots = openFileSlots();
            ::_exit(slots >= c.leastSlots && (c.count > 0 || slots == before) ? 0 : 2);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << c.count << " within " << c.softLimit << ": exit " << WEXITSTATUS(status)
            << " (1: left a file open, 2: too few slots, 3: no lower limit)";
    }
}

} // namespace
