#include "rename/ProfileCatalog.h"

#include "fs/PathText.h"
#include "support/TempDir.h"
#include "support/TestProfiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace fs = std::filesystem;

namespace {

// A file written anew, with a modification time the catalogue cannot
// mistake for the old one's however coarse the file system's clock.
void rewrite(const std::string &path, const Bytes &bytes)
{
    const auto before = fs::last_write_time(path);
    WriteFileBytes(path, bytes);
    fs::last_write_time(path, before + std::chrono::seconds(2));
}

std::string other(const std::optional<Collision> &collision)
{
    return collision && collision->other ? PathToText(*collision->other) : "";
}

} // namespace

TEST(ProfileCatalog, AFileIsReadAgainOnlyWhenItChanged)
{
    TempDir dir;
    const std::string foo = dir.write("Foo.icc", SmallProfile("Foo"));
    ProfileCatalog catalogue(ProfileCatalog::Headers::Read);
    const ProfileCatalog::Entry first = catalogue.read(foo);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->description.description, "Foo");
    EXPECT_TRUE(first->header.has_value());
    EXPECT_EQ(catalogue.read(foo), first) << "unchanged: the same entry, not read again";

    rewrite(foo, SmallProfile("Bar"));
    const ProfileCatalog::Entry second = catalogue.read(foo);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->description.description, "Bar");
    EXPECT_EQ(catalogue.known(foo), second);

    fs::remove(foo);
    EXPECT_FALSE(catalogue.read(foo));
    EXPECT_FALSE(catalogue.known(foo)) << "a file gone is forgotten";
}

// The index follows each change: a description that moves away, a file
// that goes, a copy that comes.
TEST(ProfileCatalog, CollisionsFollowTheFiles)
{
    TempDir programs, shown;
    const std::string theirs = programs.write("Theirs.icc", SmallProfile("Photo Rag "));
    const std::string mine = shown.write("Mine.icc", SmallProfile("  Photo Rag"));
    const std::string blank = shown.write("Blank.icc", SmallProfile(""));
    ProfileCatalog catalogue;
    catalogue.readFolders({programs.path()});
    catalogue.read(mine);
    catalogue.read(blank);

    const std::string mineSeen = PathToText(TextToPath(mine)), theirsSeen = PathToText(TextToPath(theirs));
    struct Case {
        const char *when;
        std::function<void()> change;
        std::string theirDescription;
        std::string mineCollidesWith, theirsCollidesWith;
    };
    const Case cases[] = {
        {"both named alike, spaces aside", [] {}, "Photo Rag", theirsSeen, mineSeen},
        {"theirs renamed in its description", [&] { rewrite(theirs, SmallProfile("Baryta")), catalogue.read(theirs); },
         "Baryta", "", ""},
        {"theirs named alike again", [&] { rewrite(theirs, SmallProfile("Photo Rag")), catalogue.read(theirs); },
         "Photo Rag", theirsSeen, mineSeen},
        {"theirs gone", [&] { fs::remove(theirs), catalogue.read(theirs); }, "Photo Rag", "", mineSeen},
    };
    for (const Case &c : cases) {
        c.change();
        EXPECT_EQ(other(catalogue.collision(mine, "Photo Rag")), c.mineCollidesWith) << c.when;
        EXPECT_EQ(other(catalogue.collision(theirs, c.theirDescription)), c.theirsCollidesWith) << c.when;
    }
    const auto empty = catalogue.collision(blank, "");
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->other);
}

TEST(ProfileCatalog, ACopyIsTheSameBytesInThatFolder)
{
    TempDir installed, elsewhere;
    const Bytes profile = SmallProfile("Photo Rag");
    Bytes sameSize = profile;
    sameSize.back() ^= 0xFF;
    const std::string copy = installed.write("under another name.icc", profile);
    installed.write("same size.icc", sameSize);
    elsewhere.write("also a copy.icc", profile);
    const std::string asked = elsewhere.write("asked.icc", profile);
    ProfileCatalog catalogue;
    catalogue.readFolders({installed.path(), elsewhere.path()});
    EXPECT_EQ(catalogue.copyIn(asked, TextToPath(installed.path())), TextToPath(copy));
    const std::string changed = elsewhere.write("changed.icc", sameSize);
    sameSize.front() ^= 0xFF;
    WriteFileBytes(changed, sameSize);
    EXPECT_EQ(catalogue.copyIn(changed, TextToPath(installed.path())), std::nullopt);
    EXPECT_EQ(catalogue.copyIn(asked, TextToPath(installed.path() + "/missing")), std::nullopt);
}

// Many readers and askers at once: every file ends up known once, and the
// index agrees with the files.
TEST(ProfileCatalog, ReadersOnManyThreads)
{
    TempDir dir;
    constexpr int Files = 120;
    std::vector<std::string> paths;
    for (int i = 0; i < Files; ++i)
        paths.push_back(dir.write("p" + std::to_string(i) + ".icc", SmallProfile("pair " + std::to_string(i / 2))));
    ProfileCatalog catalogue;
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < Files; ++i) {
                const std::string &path = paths[static_cast<std::size_t>((i * 7 + t * 13) % Files)];
                catalogue.read(path);
                catalogue.collision(path, "pair 0");
            }
        });
    for (std::thread &thread : threads)
        thread.join();
    for (int i = 0; i < Files; ++i) {
        const std::string &path = paths[static_cast<std::size_t>(i)];
        ASSERT_TRUE(catalogue.known(path)) << path;
        EXPECT_EQ(other(catalogue.collision(path, "pair " + std::to_string(i / 2))),
                  PathToText(TextToPath(paths[static_cast<std::size_t>(i ^ 1)])))
            << path;
    }
}
