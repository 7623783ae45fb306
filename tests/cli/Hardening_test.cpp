// quillet-rename against races, special files, permissions and hostile
// sizes, as an attacker or a careless user would meet it. Races are held
// still with strace; permission cases run as an unprivileged user.

#include "support/RunCommand.h"
#include "support/TempDir.h"
#include "support/TestProfiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

CommandResult quilletRename(std::vector<std::string> args)
{
    args.insert(args.begin(), QUILLET_RENAME);
    return RunCommand(args);
}

std::vector<std::string> command(std::vector<std::string> args)
{
    args.insert(args.begin(), QUILLET_RENAME);
    return args;
}

bool isRoot()
{
    return ::geteuid() == 0;
}

// A folder the unprivileged user owns.
void giveToUnprivilegedUser(const TempDir &dir)
{
    ASSERT_EQ(::chown(dir.path().c_str(), UnprivilegedUid, UnprivilegedGid), 0);
}

// ---- Races ---------------------------------------------------------------

// Root rewrites a profile in a folder its owner can write; while it reads,
// the owner puts a link to a root-only file in its place.
TEST(Races, ALinkPutInThePlaceOfTheProfileIsNotFollowed)
{
    TempDir dir;
    const Bytes secret = {'r', 'o', 'o', 't', ' ', 'o', 'n', 'l', 'y'};
    const std::string secretPath = dir.write("secret", secret);
    const std::string profile = dir.write("p.icc", SmallProfile("old"));
    const auto result = RunHeld(command({"--sync", profile}), {"pread64", profile}, [&] {
        fs::remove(profile);
        fs::create_symlink(secretPath, profile);
    });
    if (!result)
        GTEST_SKIP() << "strace is not installed";
    EXPECT_EQ(result->exitStatus, 1);
    EXPECT_EQ(result->err, profile + ": could not write the file: it was moved or replaced meanwhile, and is left as it is!\n");
    EXPECT_EQ(ReadFileBytes(secretPath), secret);
    EXPECT_TRUE(fs::is_symlink(profile));
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"p.icc", "secret"}));
}

// A folder of the unprivileged user's holding their profile, and a root
// folder with a victim; swap() puts a link to the latter in place of the
// former, as that user.
struct TheirFolder {
    TempDir theirs, roots;
    std::string folder, profile, victimPath;
    Bytes victim = SmallProfile("root's own");

    TheirFolder(const std::string &name, const std::string &victimName)
    {
        giveToUnprivilegedUser(theirs);
        folder = theirs.file("profiles");
        RunCommand(AsUnprivilegedUser({"mkdir", folder}));
        profile = folder + "/" + name;
        WriteFileBytes(profile, SmallProfile("x"));
        EXPECT_EQ(::chown(profile.c_str(), UnprivilegedUid, UnprivilegedGid), 0);
        victimPath = roots.write(victimName, victim);
    }

    void swap() const
    {
        RunCommand(AsUnprivilegedUser(
            {"sh", "-c", "mv " + folder + " " + folder + ".old && ln -s " + roots.path() + " " + folder}));
    }
};

// Root asked to rewrite a profile that is a link another user made, in
// that user's folder, to a root-owned profile: the link is not followed.
TEST(Races, RootFollowsNoLinkOfAnotherUser)
{
    if (!isRoot())
        GTEST_SKIP() << "needs root to run as another user";
    const TheirFolder theirs("x.icc", "victim.icc");
    const std::string link = theirs.folder + "/p.icc";
    ASSERT_EQ(RunCommand(AsUnprivilegedUser({"ln", "-s", theirs.victimPath, link})).exitStatus, 0);
    const CommandResult result = quilletRename({"--sync", link});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.err, link + ": could not open the file: it is a link that another user made!\n");
    EXPECT_EQ(ReadFileBytes(theirs.victimPath), theirs.victim);
}

// The renamed file swapped for a link to a root-owned profile between the
// rename and the rewrite: the rename stands, the victim is untouched.
TEST(Races, ALinkPutInPlaceOfTheRenamedFileIsNotFollowed)
{
    if (!isRoot())
        GTEST_SKIP() << "needs root to run as another user";
    const TheirFolder theirs("x.icc", "victim.icc");
    const std::string renamed = theirs.folder + "/y.icc";
    const auto result = RunHeld(command({theirs.profile, "y"}), {"renameat2,rename,renameat", {}, false}, [&] {
        RunCommand(AsUnprivilegedUser({"sh", "-c", "rm " + renamed + " && ln -s " + theirs.victimPath + " " + renamed}));
    });
    if (!result)
        GTEST_SKIP() << "strace is not installed";
    EXPECT_EQ(result->exitStatus, 2) << result->err;
    EXPECT_EQ(result->err, renamed + ": could not open the file: it is a link that another user made!\n");
    EXPECT_EQ(ReadFileBytes(theirs.victimPath), theirs.victim);
}

// The folder swapped for a link to a root folder after its path was
// resolved: nothing on the way is followed.
TEST(Races, AFolderSwappedForALinkIsRefused)
{
    if (!isRoot())
        GTEST_SKIP() << "needs root to run as another user";
    const TheirFolder theirs("p.icc", "p.icc");
    const auto result = RunHeld(command({"--sync", theirs.profile}), {"openat2", {}, true}, [&] { theirs.swap(); });
    if (!result)
        GTEST_SKIP() << "strace is not installed";
    EXPECT_EQ(result->exitStatus, 1) << result->err;
    EXPECT_EQ(result->err,
              theirs.profile + ": could not open the file: a folder on its path was replaced by a link meanwhile!\n");
    EXPECT_EQ(ReadFileBytes(theirs.victimPath), theirs.victim);
}

// The folder swapped for a link to a root folder between the rename and
// the rewrite: the rewrite acts on the folder the rename did.
TEST(Races, TheRewriteFollowsTheRenamedFileNotItsFolderPath)
{
    if (!isRoot())
        GTEST_SKIP() << "needs root to run as another user";
    const TheirFolder theirs("x.icc", "y.icc");
    const auto result =
        RunHeld(command({theirs.profile, "y"}), {"renameat2,rename,renameat", {}, false}, [&] { theirs.swap(); });
    if (!result)
        GTEST_SKIP() << "strace is not installed";
    EXPECT_EQ(result->exitStatus, 0) << result->err;
    EXPECT_EQ(ReadFileBytes(theirs.victimPath), theirs.victim);
    EXPECT_EQ(DescriptionOf(ReadFileBytes(theirs.folder + ".old/y.icc")), "y");
}

TEST(Races, AnotherFileMovedOntoTheProfileIsLeftAsItIs)
{
    TempDir dir;
    const std::string profile = dir.write("p.icc", SmallProfile("old"));
    const Bytes other = SmallProfile("another profile");
    const std::string otherPath = dir.write("other.icc", other);
    const auto result = RunHeld(command({"--sync", profile}), {"pread64", profile}, [&] { fs::rename(otherPath, profile); });
    if (!result)
        GTEST_SKIP() << "strace is not installed";
    EXPECT_EQ(result->exitStatus, 1);
    EXPECT_EQ(ReadFileBytes(profile), other);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"p.icc"});
}

// An installed copy changed once it is written, before it is compared
// with the profile checked: refused, and the copy goes.
TEST(Races, AnInstalledCopyChangedMeanwhileIsRefusedAndRemoved)
{
    TempDir home, data, dir;
    const std::string profile = dir.write("a.icc", SmallProfile("Alpha unique"));
    const std::string copy = data.file("icc/a.icc");
    const auto result =
        RunHeld({"env", "HOME=" + home.path(), "XDG_DATA_HOME=" + data.path(), QUILLET_RENAME, "--install", profile},
                {"openat,linkat,renameat2,renameat", copy}, [&] {
                    const int fd = ::open(copy.c_str(), O_WRONLY);
                    ASSERT_GE(fd, 0);
                    ASSERT_EQ(::pwrite(fd, "x", 1, 200), 1);
                    ::close(fd);
                });
    if (!result)
        GTEST_SKIP() << "strace is not installed";
    EXPECT_EQ(result->exitStatus, 1);
    EXPECT_NE(result->err.find("the profile changed while it was copied"), std::string::npos) << result->err;
    EXPECT_FALSE(fs::exists(copy));
}

TEST(Races, AProfileRenamedMeanwhileKeepsItsOneName)
{
    TempDir dir;
    const Bytes before = SmallProfile("old");
    const std::string profile = dir.write("p.icc", before);
    // Held where the replacement is on disk, before it takes the name.
    const auto result = RunHeld(command({"--sync", profile}), {"fsync"}, [&] { fs::rename(profile, dir.file("q.icc")); });
    if (!result)
        GTEST_SKIP() << "strace is not installed";
    EXPECT_EQ(result->exitStatus, 1);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"q.icc"});
    EXPECT_EQ(ReadFileBytes(dir.file("q.icc")), before);
}

// Root installing for everyone, as the window's pkexec does, in a mount
// namespace of its own (a tmpfs over /usr/local/share), for the user
// that pkexec names.
std::vector<std::string> installingForEveryone(const std::string &script)
{
    return {"unshare", "--mount", "--propagation", "private", "sh", "-c",
            "mount -t tmpfs tmpfs /usr/local/share && " + script};
}

CommandResult installForEveryone(const std::string &script)
{
    return RunCommand(installingForEveryone(script));
}

TEST(Races, InstallForEveryoneCopiesWhatItChecked)
{
    if (!isRoot() || installForEveryone("true").exitStatus != 0)
        GTEST_SKIP() << "needs root and a private mount namespace";
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const Bytes secret = SmallProfile("root only");
    const std::string secretPath = dir.write("secret.icc", secret);
    ASSERT_EQ(::chmod(secretPath.c_str(), 0600), 0);
    const Bytes mine = SmallProfile("mine");
    const std::string profile = dir.write("p.icc", mine);
    const std::string installed = "/usr/local/share/color/icc/p.icc";

    // A root-only profile named directly is not the asking user's to publish.
    CommandResult result = installForEveryone("PKEXEC_UID=65534 " + std::string(QUILLET_RENAME) +
                                              " --install --system " + secretPath);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.err, secretPath + ": could not install the profile! the user who asked for it may not read it\n");

    // Nor is one the user may read by its own mode but cannot reach: a
    // folder on the way is closed to them.
    const std::string hidden = dir.file("hidden");
    fs::create_directory(hidden);
    ASSERT_EQ(::chmod(hidden.c_str(), 0700), 0);
    const std::string behind = dir.write("hidden/open.icc", SmallProfile("open, behind a closed folder"));
    ASSERT_EQ(::chmod(behind.c_str(), 0644), 0);
    result = installForEveryone("SUDO_UID=65534 " + std::string(QUILLET_RENAME) + " --install --system " + behind);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.err, behind + ": could not install the profile! the user who asked for it may not read it\n");

    // The path swapped for a link to it while the profile is being read
    // (held there by strace): what is copied is what was checked.
    WriteFileBytes(dir.file("expected"), mine);
    const auto swapped = RunHeld(
        installingForEveryone("env PKEXEC_UID=65534 " + std::string(QUILLET_RENAME) + " --install --system " + profile +
                              " && cmp " + installed + " " + dir.file("expected") + " && stat -c %a " + installed),
        {"pread64", profile}, [&] {
            fs::remove(profile);
            fs::create_symlink(secretPath, profile);
        });
    if (!swapped)
        GTEST_SKIP() << "strace is not installed";
    ASSERT_TRUE(fs::is_symlink(profile)) << "swapped while it was held";
    EXPECT_EQ(swapped->exitStatus, 0) << swapped->out << swapped->err;
    EXPECT_NE(swapped->out.find("installed: " + installed + "\n"), std::string::npos) << swapped->out;
    EXPECT_NE(swapped->out.find("644\n"), std::string::npos) << swapped->out;
}

// A FUSE file system without the exchange (bindfs): no replacement there
// is safe, so none is made, and the rename is refused before it is done.
TEST(Races, AFileSystemThatCannotExchangeIsRefusedBeforeAnything)
{
    TempDir under, over;
    if (RunCommand({"sh", "-c", "command -v bindfs"}).exitStatus != 0 ||
        RunCommand({"bindfs", under.path(), over.path()}).exitStatus != 0)
        GTEST_SKIP() << "bindfs (FUSE) is not available here";
    const Bytes before = SmallProfile("old");
    const std::string profile = over.write("p.icc", before);
    for (const std::vector<std::string> &args : {std::vector<std::string>{profile, "q"}, {"--sync", profile}}) {
        const CommandResult result = quilletRename(args);
        EXPECT_EQ(result.exitStatus, 1) << args[0];
        EXPECT_EQ(result.err, profile + ": file is not writeable! this file system cannot replace the file safely\n");
    }
    EXPECT_EQ(ReadFileBytes(profile), before);
    EXPECT_EQ(over.names(), std::vector<std::string>{"p.icc"});
    RunCommand({"fusermount3", "-u", over.path()});
    RunCommand({"umount", over.path()});
}

// ---- Special files -------------------------------------------------------

TEST(SpecialFiles, AFifoIsRefusedAtOnce)
{
    TempDir dir;
    dir.write("a.icc", SmallProfile("a"));
    const std::string fifo = dir.file("x.icc");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // timeout: a command that opens the FIFO for a blocking read never ends.
    const auto run = [](std::vector<std::string> args) {
        args.insert(args.begin(), {"timeout", "20", QUILLET_RENAME});
        return RunCommand(args);
    };

    const CommandResult list = run({"--list", dir.path()});
    EXPECT_EQ(list.exitStatus, 1);
    EXPECT_EQ(list.out, dir.file("a.icc") + "\ta\tsame\n" + fifo + "\t\tunreadable: could not read the file: not a regular file!\n");

    for (const auto &args : {std::vector<std::string>{"--sync", fifo}, {fifo, "y"}}) {
        const CommandResult refused = run(args);
        EXPECT_EQ(refused.exitStatus, 1) << args[0];
        EXPECT_EQ(refused.err, fifo + ": file is not writeable! not a regular file\n") << args[0];
    }
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"a.icc", "x.icc"}));
}

// ---- Metadata ------------------------------------------------------------

std::map<std::string, std::string> extendedAttributes(const std::string &path)
{
    std::map<std::string, std::string> values;
    char names[4096];
    const ssize_t size = ::listxattr(path.c_str(), names, sizeof names);
    for (ssize_t at = 0; at < size; at += static_cast<ssize_t>(std::strlen(names + at)) + 1) {
        char value[4096];
        const ssize_t length = ::getxattr(path.c_str(), names + at, value, sizeof value);
        values[names + at] = std::string(value, static_cast<std::size_t>(std::max<ssize_t>(length, 0)));
    }
    return values;
}

TEST(Metadata, AclAndExtendedAttributesAreKept)
{
    TempDir dir;
    const std::string profile = dir.write("p.icc", SmallProfile("old"));
    ASSERT_EQ(::chmod(profile.c_str(), 0640), 0);
    if (RunCommand({"setfacl", "-m", "u:nobody:rw-,g::r--", profile}).exitStatus != 0)
        GTEST_SKIP() << "setfacl (package acl) or ACLs on the temporary folder are missing";
    const std::string tags = "colour,display";
    ASSERT_EQ(::setxattr(profile.c_str(), "user.xdg.tags", tags.data(), tags.size(), 0), 0);
    const auto attributes = extendedAttributes(profile);
    struct stat before {};
    ASSERT_EQ(::stat(profile.c_str(), &before), 0);

    ASSERT_EQ(quilletRename({"--sync", profile}).exitStatus, 0);

    EXPECT_EQ(extendedAttributes(profile), attributes);
    EXPECT_TRUE(attributes.count("system.posix_acl_access"));
    struct stat after {};
    ASSERT_EQ(::stat(profile.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777) << "the group bits still show the ACL's mask";
    EXPECT_EQ(DescriptionOf(ReadFileBytes(profile)), "p");
}

// A user who may write someone else's file in their own folder must not
// become its owner.
TEST(Metadata, AFileOfAnotherOwnerIsRefused)
{
    if (!isRoot())
        GTEST_SKIP() << "needs root to give a file to another user";
    TempDir dir;
    giveToUnprivilegedUser(dir);
    const Bytes before = SmallProfile("old");
    const std::string profile = dir.write("p.icc", before);
    ASSERT_EQ(::chown(profile.c_str(), 0, UnprivilegedGid), 0);
    ASSERT_EQ(::chmod(profile.c_str(), 0664), 0);

    for (const auto &args : {std::vector<std::string>{"--sync", profile}, {profile, "q"}}) {
        const CommandResult result = RunCommand(AsUnprivilegedUser(command(args)));
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_EQ(result.err, profile + ": file is not writeable! it belongs to another user\n");
    }
    struct stat after {};
    ASSERT_EQ(::stat(profile.c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, 0u);
    EXPECT_EQ(ReadFileBytes(profile), before);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"p.icc"});
}

// A security attribute the user cannot set again, which no policy gives
// the new file: refused with the reason, never dropped unseen.
TEST(Metadata, ASecurityAttributeThatCannotBeKeptIsNamed)
{
    if (!isRoot())
        GTEST_SKIP() << "needs root to set the attribute and to run as another user";
    TempDir dir;
    giveToUnprivilegedUser(dir);
    const Bytes before = SmallProfile("old");
    const std::string profile = dir.write("p.icc", before);
    ASSERT_EQ(::chown(profile.c_str(), UnprivilegedUid, UnprivilegedGid), 0);
    if (::setxattr(profile.c_str(), "security.quillet-test", "1", 1, 0) != 0)
        GTEST_SKIP() << "this file system takes no security attributes";
    const CommandResult result = RunCommand(AsUnprivilegedUser(command({"--sync", profile})));
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.err, profile + ": could not write the file: its extended attribute security.quillet-test cannot "
                                    "be kept!\n");
    EXPECT_EQ(ReadFileBytes(profile), before);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"p.icc"});
}

TEST(Metadata, AHardLinkedProfileIsRefused)
{
    TempDir dir;
    const Bytes before = SmallProfile("old");
    const std::string profile = dir.write("p.icc", before);
    fs::create_hard_link(profile, dir.file("other name.icc"));
    const CommandResult result = quilletRename({"--sync", profile});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.err, profile + ": file is not writeable! it has other hard links\n");
    EXPECT_EQ(ReadFileBytes(profile), before);
    EXPECT_EQ(ReadFileBytes(dir.file("other name.icc")), before);
}

// ---- Honest results ------------------------------------------------------

struct UndescribedCase {
    const char *name;
    Bytes profile;
    std::string reason;
};

std::ostream &operator<<(std::ostream &out, const UndescribedCase &c) { return out << c.name; }

class UndescribedTest : public testing::TestWithParam<UndescribedCase> {};

// Known before anything is changed, so refused with nothing changed, a
// rename as much as a sync.
TEST_P(UndescribedTest, IsRefusedBeforeTheRename)
{
    TempDir dir;
    const std::string profile = dir.write("p.icc", GetParam().profile);
    const CommandResult sync = quilletRename({"--sync", profile});
    EXPECT_EQ(sync.exitStatus, 1);
    EXPECT_EQ(sync.err, profile + ": " + GetParam().reason + "\n");

    const CommandResult rename = quilletRename({profile, "q"});
    EXPECT_EQ(rename.exitStatus, 1);
    EXPECT_EQ(rename.out, "");
    EXPECT_EQ(rename.err, profile + ": " + GetParam().reason + "\n");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"p.icc"});
    EXPECT_EQ(ReadFileBytes(profile), GetParam().profile);
}

INSTANTIATE_TEST_SUITE_P(Cases, UndescribedTest, testing::Values(
    UndescribedCase{"no description tag", ProfileBuilder().tag("cprt", Filler(12, 1)).build(),
                    "the profile has no description!"},
    // Which a new layout would drop.
    UndescribedCase{"no description tag and bytes after the data",
                    [] { Bytes b = ProfileBuilder().tag("cprt", Filler(12, 1)).build(); b.resize(b.size() + 16, 'x'); return b; }(),
                    "the profile has no description!"},
    UndescribedCase{"a text description", ProfileBuilder().tag("desc", Bytes{'t', 'e', 'x', 't', 0, 0, 0, 0, 'h', 'i', 0, 0}).build(),
                    "the description is of an unknown type!"},
    // Programs read the first: a second that could be written would change
    // nothing they show.
    UndescribedCase{"named twice the first of an unknown type",
                    ProfileBuilder()
                        .tag("desc", Bytes{'t', 'e', 'x', 't', 0, 0, 0, 0, 'h', 'i', 0, 0})
                        .tag("desc", TextDescriptionPayload("old"))
                        .build(),
                    "the description is of an unknown type!"},
    UndescribedCase{"empty", {}, "no ICC/ICM file!"},
    // Read as far as it goes, as Little CMS reads it: its table is cut.
    UndescribedCase{"cut to 200 bytes", [] { Bytes b = SmallProfile("cut"); b.resize(200); return b; }(),
                    "the tag table runs past the end of the file!"}),
    [](const auto &info) { std::string n = info.param.name; std::replace(n.begin(), n.end(), ' ', '_'); return n; });

// A folder the user may not enter, and one inside it, whose kind cannot
// even be known: each is named with the reason.
TEST(HonestResults, AFolderThatCannotBeReadIsNamed)
{
    if (!isRoot())
        GTEST_SKIP() << "needs root to run as another user";
    TempDir dir;
    const std::string closed = dir.file("closed");
    fs::create_directories(closed + "/profiles");
    WriteFileBytes(closed + "/p.icc", SmallProfile("p"));
    WriteFileBytes(closed + "/profiles/p.icc", SmallProfile("p"));
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(closed.c_str(), 0700), 0);
    for (const auto &[operand, reason] : {std::pair{closed, ": could not read the folder: permission denied!\n"},
                                          std::pair{closed + "/profiles", ": could not read it: permission denied!\n"}}) {
        const CommandResult result = RunCommand(AsUnprivilegedUser(command({"--list", operand})));
        EXPECT_EQ(result.exitStatus, 1) << operand;
        EXPECT_EQ(result.out, "") << operand;
        EXPECT_EQ(result.err, operand + reason);
    }
}

// One folder that programs read cannot be read: it is named, and the
// list goes on.
TEST(HonestResults, AStandardFolderThatCannotBeReadIsNamed)
{
    if (!isRoot())
        GTEST_SKIP() << "needs root to run as another user";
    TempDir home, dir;
    const std::string closed = home.file(".local/share/icc");
    fs::create_directories(closed);
    for (const std::string &folder : {home.path(), home.file(".local"), home.file(".local/share"), closed})
        ASSERT_EQ(::chown(folder.c_str(), UnprivilegedUid, UnprivilegedGid), 0);
    ASSERT_EQ(::chmod(closed.c_str(), 0), 0);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const std::string profile = dir.write("p.icc", SmallProfile("p"));
    const CommandResult result =
        RunCommand(AsUnprivilegedUser({"env", "-u", "XDG_DATA_HOME", "HOME=" + home.path(), QUILLET_RENAME, "--list", profile}));
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.out, profile + "\tp\tsame\n");
    EXPECT_EQ(result.err, closed + ": could not read the folder: permission denied!\n");
}

TEST(HonestResults, AReadOnlyFileSystemIsNamed)
{
    TempDir dir;
    const std::string mountPoint = dir.file("ro");
    fs::create_directory(mountPoint);
    if (RunCommand({"mount", "-t", "tmpfs", "-o", "size=1m", "tmpfs", mountPoint}).exitStatus != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    const std::string profile = mountPoint + "/p.icc";
    WriteFileBytes(profile, SmallProfile("old"));
    ASSERT_EQ(RunCommand({"mount", "-o", "remount,ro", mountPoint}).exitStatus, 0);
    for (const std::vector<std::string> &args : {std::vector<std::string>{profile, "q"}, {"--sync", profile}}) {
        const CommandResult result = quilletRename(args);
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_EQ(result.err, profile + ": file is not writeable! read-only file system\n");
    }
    RunCommand({"umount", mountPoint});
}

// A batch over more folders than files may be open at once.
TEST(HonestResults, ASyncAcrossManyFoldersStaysWithinTheOpenFileLimit)
{
    TempDir dir;
    std::string command = "ulimit -n 128; exec " + std::string(QUILLET_RENAME) + " --sync";
    std::vector<std::string> profiles;
    for (int i = 0; i < 300; ++i) {
        const std::string folder = dir.file("f" + std::to_string(i));
        fs::create_directory(folder);
        profiles.push_back(folder + "/p.icc");
        WriteFileBytes(profiles.back(), SmallProfile("old"));
        command += " " + profiles.back();
    }
    const CommandResult result = RunCommand({"sh", "-c", command});
    EXPECT_EQ(result.exitStatus, 0) << result.err.substr(0, 300);
    EXPECT_EQ(result.err, "");
    for (const std::string &profile : profiles)
        EXPECT_EQ(DescriptionOf(ReadFileBytes(profile)), "p") << profile;
}

// At an open-file limit of nine, the readers wait for one another's
// descriptors: no good profile is called unreadable.
TEST(HonestResults, ALowOpenFileLimitCallsNoGoodProfileUnreadable)
{
    if (RunCommand({"sh", "-c", "command -v prlimit"}).exitStatus != 0)
        GTEST_SKIP() << "prlimit is not installed";
    // Under the sanitizers, run beside the other tests, a reading thread's
    // end was now and then reported as a call on an object of another
    // type (std_thread.h:200), its vptr intact; the plain build runs it.
    if (UnderAddressSanitizer)
        GTEST_SKIP() << "the sanitizers' type check misreads a thread's end at this limit";
    TempDir dir, cache;
    for (int i = 0; i < 3000; ++i)
        dir.write("profile " + std::to_string(i) + ".icc", SmallProfile("profile " + std::to_string(i)));
    for (const char *run : {"first", "later, from the cache"}) {
        const CommandResult listed = RunCommand({"prlimit", "--nofile=9", "env", "XDG_CACHE_HOME=" + cache.path(),
                                                 QUILLET_RENAME, "--list", dir.path()});
        EXPECT_EQ(listed.exitStatus, 0) << run << ": " << listed.err;
        EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), 3000) << run;
        EXPECT_EQ(listed.out.find("unreadable"), std::string::npos) << run;
    }
}

TEST(HonestResults, OutputThatCannotBeWrittenFails)
{
    TempDir dir;
    dir.write("p.icc", SmallProfile("p"));
    for (const std::string &args : std::vector<std::string>{"--list " + dir.path(), "--help"}) {
        const CommandResult result = RunCommand({"sh", "-c", std::string(QUILLET_RENAME) + " " + args + " > /dev/full"});
        EXPECT_EQ(result.exitStatus, 1) << args;
        EXPECT_EQ(result.err, "quillet-rename: could not write the output: no space left on device!\n") << args;
    }
    // A change that was made is never reported as "nothing changed".
    const CommandResult renamed =
        RunCommand({"sh", "-c", std::string(QUILLET_RENAME) + " " + dir.file("p.icc") + " q > /dev/full"});
    EXPECT_EQ(renamed.exitStatus, 3);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"q.icc"});
}

// Under a file-size limit the write that meets it fails and is said; the
// process is not killed halfway.
TEST(HonestResults, AFileSizeLimitIsAWriteError)
{
    TempDir dir;
    ProfileBuilder big;
    big.tag("desc", TextDescriptionPayload("old")).tag("A2B0", Filler(64 * 1024, 1));
    const Bytes profile = big.build();
    const std::string path = dir.write("p.icc", profile);
    const CommandResult result =
        RunCommand({"sh", "-c", "ulimit -f 32; exec " + std::string(QUILLET_RENAME) + " --sync " + path});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.err, path + ": could not write the file: file too large!\n");
    EXPECT_EQ(ReadFileBytes(path), profile);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"p.icc"});
}

// Where no thread can be started (the user has no processes to spare),
// what the command shares out to threads is done on its own: a list of
// thousands and its cache, a batch to sync, and a rewrite whose hash
// would run beside the copy.
TEST(HonestResults, NoThreadToBeHadIsNoFailure)
{
    if (!isRoot())
        GTEST_SKIP() << "needs root to run as a user held to one process";
    TempDir dir;
    giveToUnprivilegedUser(dir);
    const auto owned = [&](const std::string &path) {
        EXPECT_EQ(::chown(path.c_str(), UnprivilegedUid, UnprivilegedGid), 0) << path;
        return path;
    };
    const std::string many = dir.file("many");
    ASSERT_TRUE(fs::create_directory(many));
    owned(many);
    // Enough that they are read, and their cache parsed, side by side.
    for (int i = 0; i < 3000; ++i)
        owned(dir.write("many/profile number " + std::to_string(i) + ".icc", SmallProfile("p")));
    std::vector<std::string> toSync;
    for (int i = 0; i < 8; ++i)
        toSync.push_back(owned(dir.write("s" + std::to_string(i) + ".icc", SmallProfile("old"))));
    ProfileBuilder large;
    large.tag("desc", TextDescriptionPayload("old")).tag("A2B0", Filler(2 << 20, 3)).profileId(0x5a);
    const std::string big = owned(dir.write("big.icc", large.build()));

    const auto heldToOneProcess = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"runuser", "-u", UnprivilegedUser, "--", "prlimit", "--nproc=1", "env",
                                   "HOME=" + dir.path(), "XDG_CACHE_HOME=" + dir.file("cache"), QUILLET_RENAME});
        return RunCommand(args);
    };
    for (const char *run : {"first", "later, from the cache"}) {
        const CommandResult listed = heldToOneProcess({"--list", many});
        EXPECT_EQ(listed.exitStatus, 0) << run << ": " << listed.err;
        EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), 3000) << run;
    }
    std::vector<std::string> args{"--sync"};
    args.insert(args.end(), toSync.begin(), toSync.end());
    const CommandResult synced = heldToOneProcess(args);
    EXPECT_EQ(synced.exitStatus, 0) << synced.err;
    for (const std::string &profile : toSync)
        EXPECT_EQ(DescriptionOf(ReadFileBytes(profile)), fs::path(profile).stem().string());
    const CommandResult renamed = heldToOneProcess({big, "Big"});
    EXPECT_EQ(renamed.exitStatus, 0) << renamed.err;
    EXPECT_EQ(DescriptionOf(ReadFileBytes(dir.file("Big.icc"))), "Big");
}

// ---- The cache of what was read ------------------------------------------

// `--list` of `profile` with the cache in `cacheHome`/quillet, as `user`
// when given.
CommandResult listWithCache(const std::string &profile, const std::string &cacheHome,
                            std::vector<std::string> before = {})
{
    std::vector<std::string> args = std::move(before);
    args.insert(args.end(), {"env", "XDG_CACHE_HOME=" + cacheHome, QUILLET_RENAME, "--list", profile});
    return RunCommand(args);
}

// The cache as a run left it, with the profile's description made "PWNED".
void forgeCache(const std::string &folder, const std::string &description)
{
    const std::string catalog = folder + "/catalog";
    const Bytes bytes = ReadFileBytes(catalog);
    std::string text(bytes.begin(), bytes.end());
    const std::size_t at = text.find("\t" + description + "\t");
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at + 1, description.size(), "PWNED");
    WriteFileBytes(catalog, Bytes(text.begin(), text.end()));
}

// A later run takes from the cache the folder it lists and the folders
// programs read, a subfolder among them.
TEST(Cache, ALaterRunTakesTheFoldersItLists)
{
    TempDir dir, cacheHome, data;
    const std::string mine = dir.write("Mine.icc", SmallProfile("Mine"));
    fs::create_directories(data.file("icc/sub"));
    const std::string theirs = data.write("icc/sub/Theirs.icc", SmallProfile("Theirs"));
    const auto list = [&] {
        return RunCommand({"env", "XDG_CACHE_HOME=" + cacheHome.path(), "XDG_DATA_HOME=" + data.path(),
                           "XDG_DATA_DIRS=/nonexistent", QUILLET_RENAME, "--list", dir.path()});
    };
    ASSERT_EQ(list().out, mine + "\tMine\tsame\n");
    forgeCache(cacheHome.file("quillet"), "Mine");
    forgeCache(cacheHome.file("quillet"), "Theirs");
    EXPECT_EQ(list().out, mine + "\tPWNED\tsame\tduplicate: " + theirs + "\n");
}

// A cache folder that is a link is not followed: nothing is written where
// it leads, whoever runs.
TEST(Cache, ALinkedFolderIsNotFollowed)
{
    TempDir dir, cacheHome, victim;
    const std::string profile = dir.write("Foo.icc", SmallProfile("Foo"));
    const Bytes precious = {'p', 'r', 'e', 'c', 'i', 'o', 'u', 's'};
    victim.write("catalog", precious);
    fs::create_symlink(victim.path(), cacheHome.file("quillet"));
    const CommandResult result = listWithCache(profile, cacheHome.path());
    EXPECT_EQ(result.out, profile + "\tFoo\tsame\n");
    EXPECT_EQ(ReadFileBytes(victim.file("catalog")), precious);
    EXPECT_EQ(victim.names(), std::vector<std::string>{"catalog"});
}

// A cache others may write is neither believed nor written.
TEST(Cache, AFolderOthersMayWriteIsNotBelieved)
{
    TempDir dir, cacheHome;
    const std::string profile = dir.write("Foo.icc", SmallProfile("Foo"));
    ASSERT_EQ(listWithCache(profile, cacheHome.path()).exitStatus, 0);
    forgeCache(cacheHome.file("quillet"), "Foo");
    EXPECT_EQ(listWithCache(profile, cacheHome.path()).out, profile + "\tPWNED\tsame\n") << "the user's own is believed";
    const Bytes forged = ReadFileBytes(cacheHome.file("quillet/catalog"));
    fs::permissions(cacheHome.file("quillet"), fs::perms::all);
    EXPECT_EQ(listWithCache(profile, cacheHome.path()).out, profile + "\tFoo\tsame\n");
    EXPECT_EQ(ReadFileBytes(cacheHome.file("quillet/catalog")), forged) << "not written either";
}

// Root acting for a user, or meeting another's cache, believes none of it
// and writes none.
TEST(Cache, RootBelievesNoCacheOfAnotherUser)
{
    if (!isRoot())
        GTEST_SKIP() << "needs root to run as another user";
    TempDir dir, cacheHome;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(::chown(cacheHome.path().c_str(), UnprivilegedUid, UnprivilegedGid), 0);
    const std::string profile = dir.write("Foo.icc", SmallProfile("Foo"));
    ASSERT_EQ(RunCommand(AsUnprivilegedUser({"env", "XDG_CACHE_HOME=" + cacheHome.path(), QUILLET_RENAME, "--list",
                                             profile})).exitStatus, 0);
    forgeCache(cacheHome.file("quillet"), "Foo");
    const Bytes forged = ReadFileBytes(cacheHome.file("quillet/catalog"));
    // The last: root for itself, with a cache folder of that user's.
    for (const char *actingFor : {"SUDO_UID=65534", "PKEXEC_UID=65534", "QUILLET_FOR_ITSELF=1"}) {
        const CommandResult result = listWithCache(profile, cacheHome.path(), {"env", actingFor});
        EXPECT_EQ(result.out, profile + "\tFoo\tsame\n") << actingFor;
        EXPECT_EQ(ReadFileBytes(cacheHome.file("quillet/catalog")), forged) << actingFor;
    }
}

TEST(HonestResults, ListEscapesThePath)
{
    TempDir dir;
    const std::string path = dir.write("a\tb\nc.icc", SmallProfile("x"));
    const CommandResult result = quilletRename({"--list", path});
    EXPECT_EQ(result.out, dir.path() + "/a\\tb\\nc.icc\tx\tdiffers\n");
}

// A description made to command a terminal: the clipboard (OSC 52) and
// a cleared screen (CSI 2J).
TEST(HonestResults, ControlCharactersNeverReachTheTerminal)
{
    TempDir dir;
    const std::string path = dir.write(
        "p.icc", ProfileBuilder()
                     .version(4)
                     .tag("desc", MultiLocalizedPayload({{"en", "US", u"\x1B]52;c;aGk=\x07" u"Evil\x1B[2J\x9B"}}))
                     .build());
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"--info", path}, {"--list", path}, {"--name-from-description", "--dry-run", path}}) {
        const CommandResult result = quilletRename(args);
        EXPECT_EQ(result.out.find_first_of("\x1B\x07"), std::string::npos) << args[0] << ": " << result.out;
        EXPECT_EQ(result.out.find("\xC2\x9B"), std::string::npos) << args[0];
    }
    EXPECT_NE(quilletRename({"--info", path}).out.find("description: \\x1b]52;c;aGk=\\x07Evil\\x1b[2J\\u009b\n"),
              std::string::npos);
    // A name from it has none of them; a typed name with one is refused.
    const CommandResult named = quilletRename({"--name-from-description", path});
    EXPECT_EQ(named.exitStatus, 0) << named.err;
    EXPECT_EQ(dir.names(), std::vector<std::string>{"]52;c;aGk=Evil[2J.icc"});
    const CommandResult typed = quilletRename({dir.file("]52;c;aGk=Evil[2J.icc"), "two\nlines"});
    EXPECT_EQ(typed.exitStatus, 1);
    EXPECT_EQ(typed.err, dir.file("]52;c;aGk=Evil[2J.icc") + ": invalid file name! the name holds control characters\n");
}

// ---- Litter --------------------------------------------------------------

// The sweep as if its leftovers were old: a test cannot age a file's
// status-change time.
std::vector<std::string> withOldLitter(std::vector<std::string> args)
{
    args.insert(args.begin(), {"env", "QUILLET_LITTER_MIN_AGE=0", QUILLET_RENAME});
    return args;
}

TEST(Litter, ARewriteRemovesOnlyWhatKilledRunsOfOursLeft)
{
    TempDir dir;
    const std::string profile = dir.write("p.icc", SmallProfile("old"));
    dir.write(".quillet-killed01.part", Bytes(4096, 1));
    const std::string live = dir.write(".quillet-inuse001.part", Bytes(16, 2));
    // A file of the user's, planted under a name like ours by a second link.
    const std::string planted = dir.write("precious.icc", Bytes(5, 5));
    ASSERT_EQ(::link(planted.c_str(), dir.file(".quillet-linked01.part").c_str()), 0);
    // The user's own files, whatever they start with.
    for (const char *mine : {".quillet", ".quillet-notes.txt", ".quillet-calibrated.icc", ".quillet-killed01",
                             ".quillet-KILLED01.part", ".quillet-killed0.part"})
        dir.write(mine, Bytes(3, 3));
    const int held = ::open(live.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const std::vector<std::string> mineAndLive = {".quillet",          ".quillet-KILLED01.part", ".quillet-calibrated.icc",
                                                  ".quillet-inuse001.part", ".quillet-killed0.part", ".quillet-killed01",
                                                  ".quillet-linked01.part", ".quillet-notes.txt", "p.icc", "precious.icc"};

    // Left only lately, it may be another run's file swapped out for a
    // moment: it stays.
    ASSERT_EQ(quilletRename({"--sync", profile}).exitStatus, 0);
    std::vector<std::string> withKilled = mineAndLive;
    withKilled.insert(withKilled.begin() + 6, ".quillet-killed01.part");
    EXPECT_EQ(dir.names(), withKilled);

    dir.write("q.icc", SmallProfile("old"));
    ASSERT_EQ(RunCommand(withOldLitter({"--sync", dir.file("q.icc")})).exitStatus, 0);
    ::close(held);
    std::vector<std::string> after = mineAndLive;
    after.push_back("q.icc");
    EXPECT_EQ(dir.names(), after);
    EXPECT_EQ(ReadFileBytes(planted), Bytes(5, 5));
}

// A kill between naming the replacement and renaming it leaves it behind
// (unnamed replacement files have a name only then); a later rewrite in
// the folder removes it.
TEST(Litter, WhatAKillLeavesALaterRewriteRemoves)
{
    TempDir dir;
    const Bytes profile = SmallProfile("old");
    const std::string path = dir.write("p.icc", profile);
    const auto killed = RunKilledAt(command({"--sync", path}), {"rename,renameat,renameat2"});
    if (!killed)
        GTEST_SKIP() << "strace is not installed";
    EXPECT_EQ(ReadFileBytes(path), profile);
    ASSERT_EQ(dir.names().size(), 2u) << "the replacement, left under its temporary name";
    EXPECT_TRUE(dir.names()[0].rfind(".quillet-", 0) == 0 && dir.names()[0].size() == 22) << dir.names()[0];

    ASSERT_EQ(RunCommand(withOldLitter({"--sync", dir.file("p.icc")})).exitStatus, 0);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"p.icc"});
}

// A rewrite of one file reads no folder listing, whatever the folder
// holds: what a killed rewrite of that file left lies under the name the
// rewrite takes, and goes when that name is found taken. Other leftovers
// wait for a batch.
TEST(Litter, ASingleRewriteLooksOnlyUnderItsOwnName)
{
    TempDir dir;
    const std::string path = dir.write("p.icc", SmallProfile("old"));
    const auto killed = RunKilledAt(command({path, "p"}), {"rename,renameat,renameat2"});
    if (!killed)
        GTEST_SKIP() << "strace is not installed";
    ASSERT_EQ(dir.names().size(), 2u) << "the replacement, left under its temporary name";
    const std::string left = dir.names()[0];
    dir.write(".quillet-killed01.part", Bytes(16, 1));

    const std::string trace = dir.file("trace");
    const CommandResult again = RunCommand({"env", "QUILLET_LITTER_MIN_AGE=0", "strace", "-f", "-qq", "-o", trace,
                                            "-e", "trace=getdents64,getdents", QUILLET_RENAME, path, "p"});
    EXPECT_EQ(again.exitStatus, 0) << again.err;
    const Bytes traced = ReadFileBytes(trace);
    EXPECT_EQ(std::string(traced.begin(), traced.end()), "") << "no folder was read";
    ::unlink(trace.c_str());
    EXPECT_EQ(dir.names(), (std::vector<std::string>{".quillet-killed01.part", "p.icc"})) << left << " stays";
    EXPECT_EQ(DescriptionOf(ReadFileBytes(path)), "p");

    dir.write("q.icc", SmallProfile("old"));
    ASSERT_EQ(RunCommand(withOldLitter({"--sync", dir.file("q.icc")})).exitStatus, 0);
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"p.icc", "q.icc"})) << "a batch sweeps the folder";
}

// Without /proc Linux makes the replacement under a name at once; where
// it cannot then be locked, the rewrite fails and takes the name with it.
TEST(Litter, ANamedReplacementThatCannotBeLockedIsRemoved)
{
    TempDir dir;
    const Bytes profile = SmallProfile("old");
    const std::string path = dir.write("p.icc", profile);
    if (RunCommand({"strace", "-V"}).exitStatus != 0 || RunCommand({"unshare", "-m", "true"}).exitStatus != 0)
        GTEST_SKIP() << "needs strace and a mount namespace";
    if (UnderAddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer cannot work with /proc hidden";
    const CommandResult result =
        RunCommand({"unshare", "-m", "sh", "-c", "mount -t tmpfs none /proc && exec \"$@\"", "sh", "strace", "-f",
                    "-qq", "-o", "/dev/null", "-e", "inject=flock:error=ENOLCK", QUILLET_RENAME, "--sync", path});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.err, path + ": could not write the file: no locks available!\n");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"p.icc"});
    EXPECT_EQ(ReadFileBytes(path), profile);
}

TEST(Litter, ANameLikeOurTemporariesIsReserved)
{
    TempDir dir;
    const Bytes profile = SmallProfile("old");
    const std::string path = dir.write("x.icc", profile);
    for (const char *name : {".quillet-calibrated", ".quillet-abcdefgh.part"}) {
        const CommandResult result = quilletRename({path, name});
        EXPECT_EQ(result.exitStatus, 1) << name;
        EXPECT_EQ(result.err, path + ": invalid file name! the name is reserved\n");
    }
    EXPECT_EQ(dir.names(), std::vector<std::string>{"x.icc"});
    EXPECT_EQ(ReadFileBytes(path), profile);
}

// ---- Memory --------------------------------------------------------------

// A sparse file that claims a 2 GiB description: memory follows what is
// needed, not what the file claims.
TEST(Memory, ASparseHugeDescriptionTakesLittleMemory)
{
    if (UnderAddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer cannot work within an address-space limit";
    TempDir dir;
    Bytes profile = ProfileBuilder().tag("desc", TextDescriptionPayload("old")).build();
    const std::uint32_t claimed = 0x7FFF0000;
    for (int i = 0; i < 4; ++i)
        profile[140 + i] = static_cast<std::uint8_t>(claimed >> (24 - 8 * i));
    const std::string path = dir.write("p.icc", profile);
    ASSERT_EQ(::truncate(path.c_str(), 144 + claimed), 0);

    const CommandResult list = RunCommand({"prlimit", "--data=67108864", QUILLET_RENAME, "--list", path});
    EXPECT_EQ(list.out, path + "\t\tunreadable: the description tag is damaged!\n");
    const CommandResult sync = RunCommand({"prlimit", "--data=67108864", QUILLET_RENAME, "--sync", path});
    EXPECT_EQ(sync.exitStatus, 0) << sync.err;
    EXPECT_EQ(DescriptionOf(ReadFileBytes(path)), "p");
}

// ---- Messages ------------------------------------------------------------

TEST(Messages, RenameRefusalsSayWhy)
{
    TempDir dir;
    const std::string profile = dir.write("p.icc", SmallProfile("old"));
    dir.write("taken.icc", SmallProfile("taken"));
    const CommandResult taken = quilletRename({profile, "taken"});
    EXPECT_EQ(taken.err, profile + ": could not rename the file! a file of that name exists already\n");
    const CommandResult tooLong = quilletRename({profile, std::string(254, 'n')});
    EXPECT_EQ(tooLong.err, profile + ": could not rename the file! the name is too long\n");
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"p.icc", "taken.icc"}));
}

TEST(Messages, ATypedExtensionIsNotDoubled)
{
    TempDir dir;
    const std::string profile = dir.write("p.ICC", SmallProfile("old"));
    const CommandResult result = quilletRename({profile, "New.Icc"});
    EXPECT_EQ(result.out, dir.file("New.icc") + "\n");
    EXPECT_EQ(DescriptionOf(ReadFileBytes(dir.file("New.icc"))), "New");
}

} // namespace
