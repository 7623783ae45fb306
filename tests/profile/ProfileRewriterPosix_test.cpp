// The rewrite against what only POSIX systems have: permission bits and
// owners, symbolic links, other users, resource limits.

#include "fs/FileSystem.h"
#include "profile/ProfileRewriter.h"
#include "support/TempDir.h"
#include "support/TestProfiles.h"
#include "RewriteFixtures.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(RewriteProfileDescription, KeepsPermissionsAndFollowsLinks)
{
    TempDir dir;
    const std::string target = dir.write("real.icc", ProfileBuilder().tag("desc", oldDesc).build());
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    // Root may give the file away, and the replacement must take the owner over.
    const bool root = ::geteuid() == 0;
    if (root)
        ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
    const std::string link = dir.file("link.icc");
    ASSERT_EQ(::symlink("real.icc", link.c_str()), 0);

    RewriteProfileDescription(link, "abc");

    struct stat info {};
    ASSERT_EQ(::lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    if (root)
        EXPECT_EQ(std::pair(info.st_uid, info.st_gid), std::pair(uid_t{65534}, gid_t{65534}));
    const Bytes out = ReadFileBytes(target);
    EXPECT_EQ(ParseForTest(out).data(out, 0), newText("abc"));
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"link.icc", "real.icc"}));
}

// Another user may write the folder but not the file: the replacement
// must not let them. Root runs the attempt as the user nobody.
TEST(RewriteProfileDescription, RespectsTheFilesOwnWritePermission)
{
    TempDir dir;
    const Bytes in = ProfileBuilder().tag("desc", oldDesc).build();
    const std::string path = dir.write("p.icc", in);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        if (::geteuid() != 0)
            ::chmod(path.c_str(), 0444); // own file: take the write bit away instead
        try {
            RewriteProfileDescription(path, "abc");
        } catch (const fsys::FileIoError &error) {
            ::_exit(std::string(error.what()) == "could not open the file: permission denied!" ? 0 : 2);
        }
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: rewritten, 2: another error, 3: could not become nobody";
    EXPECT_EQ(ReadFileBytes(path), in);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"p.icc"});
}

// A write that fails half way (here: a file-size limit, as a full disk
// would) leaves the original whole and no temporary file behind.
TEST(RewriteProfileDescription, FailedWriteLeavesTheOriginal)
{
    TempDir dir;
    const Bytes in = ProfileBuilder().tag("desc", oldDesc).tag("A2B0", Filler(3 << 20, 5)).build();
    const std::string path = dir.write("p.icc", in);

    rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 1 << 20;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    std::string message;
    try {
        RewriteProfileDescription(path, "abc");
    } catch (const fsys::FileIoError &error) {
        message = error.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(message, "could not write the file: file too large!");
    EXPECT_EQ(ReadFileBytes(path), in);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"p.icc"});
}

} // namespace
