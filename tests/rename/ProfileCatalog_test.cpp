#include "rename/ProfileCatalog.h"

#include "fs/PathText.h"
#include "support/TempDir.h"
#include "support/TestProfiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <chrono>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#endif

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

std::string description(const ProfileCatalog::Entry &entry)
{
    return entry ? entry->description.description : "<none>";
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
    EXPECT_TRUE(first->header);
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

// Read many at once, as the window reads them: what is known and
// unchanged is the same entry, the rest is read and indexed.
TEST(ProfileCatalog, OpenProfilesAreReadAsEachAlone)
{
    TempDir dir;
    const std::string foo = dir.write("Foo.icc", SmallProfile("Foo"));
    const std::string changed = dir.write("Changed.icc", SmallProfile("Before"));
    const std::string fresh = dir.write("Fresh.icc", SmallProfile("Fresh"));
    ProfileCatalog catalogue(ProfileCatalog::Headers::Read);
    const ProfileCatalog::Entry known = catalogue.read(foo), before = catalogue.read(changed);
    rewrite(changed, SmallProfile("After"));
    const fsys::InputFile fooFile(foo), changedFile(changed), freshFile(fresh);
    const std::vector<ProfileCatalog::OpenProfile> opened{{foo, fooFile}, {changed, changedFile}, {fresh, freshFile}};
    const std::vector<ProfileCatalog::Entry> entries = catalogue.read(opened);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0], known) << "unchanged: not read again";
    EXPECT_EQ(description(entries[1]), "After");
    EXPECT_EQ(description(entries[2]), "Fresh");
    ASSERT_TRUE(entries[2] && entries[2]->header);
    for (std::size_t i = 0; i < opened.size(); ++i)
        EXPECT_EQ(catalogue.known(opened[i].path), entries[i]) << opened[i].path;
    EXPECT_EQ(other(catalogue.collision(dir.file("Another.icc"), "Fresh")), PathToText(TextToPath(fresh)));
    EXPECT_EQ(other(catalogue.collision(dir.file("Another.icc"), "Before")), "") << "the old description is unindexed";
}

// Many at once, as --list reads a folder: each as read() alone gives it,
// the unchanged one the very entry known.
TEST(ProfileCatalog, ManyAreReadAsEachAlone)
{
    TempDir dir;
    const std::string foo = dir.write("Foo.icc", SmallProfile("Foo"));
    const std::string changed = dir.write("Changed.icc", SmallProfile("Before"));
    const std::string fresh = dir.write("Fresh.icc", SmallProfile("Fresh"));
    ProfileCatalog catalogue;
    const ProfileCatalog::Entry known = catalogue.read(foo);
    catalogue.read(changed);
    rewrite(changed, SmallProfile("After"));
    const std::vector<std::filesystem::path> profiles{TextToPath(changed), TextToPath(dir.file("Gone.icc")),
                                                      TextToPath(foo), TextToPath(fresh)};
    const std::vector<ProfileCatalog::Entry> entries = catalogue.readAll(profiles);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(description(entries[0]), "After");
    EXPECT_FALSE(entries[1]) << "gone";
    EXPECT_EQ(entries[2], known);
    EXPECT_EQ(description(entries[3]), "Fresh");
    int asked = 0;
    EXPECT_EQ(catalogue.readAll(profiles, [&] { return ++asked > 2; }).size(), 2u) << "stopped between two";
}

// Thousands, as --list reads the folders programs read: on several
// threads, yet each as read() alone gives it and stored in the order
// given, so that the first of three alike is the one the others name.
TEST(ProfileCatalog, ThousandsAreReadAsEachAloneAndInOrder)
{
    TempDir first, second;
    constexpr int PerFolder = 1500;
    std::vector<std::filesystem::path> profiles;
    for (TempDir *dir : {&first, &second})
        for (int i = 0; i < PerFolder; ++i) {
            const int n = static_cast<int>(profiles.size());
            profiles.push_back(TextToPath(dir->write("p" + std::to_string(n) + ".icc", SmallProfile("trio " + std::to_string(n / 3)))));
        }
    const std::size_t count = profiles.size();
    ProfileCatalog catalogue;
    const ProfileCatalog::Entry known = catalogue.read(profiles[3]);
    catalogue.read(profiles[2000]);
    rewrite(PathToText(profiles[2000]), SmallProfile("changed"));
    fs::remove(profiles[2999]);

    const std::vector<ProfileCatalog::Entry> entries = catalogue.readAll(profiles);
    ASSERT_EQ(entries.size(), count);
    EXPECT_EQ(entries[3], known) << "unchanged: not read again";
    EXPECT_EQ(description(entries[2000]), "changed");
    EXPECT_FALSE(entries[2999]) << "gone";
    EXPECT_FALSE(catalogue.known(profiles[2999]));
    for (std::size_t i = 0; i + 3 < count; i += 3) { // the last, one of them gone, aside
        if (i <= 2000 && 2000 < i + 3)
            continue;
        const std::string trio = "trio " + std::to_string(i / 3);
        for (std::size_t j = i; j < i + 3; ++j)
            ASSERT_EQ(description(entries[j]), trio) << profiles[j];
        EXPECT_EQ(other(catalogue.collision(profiles[i + 1], trio)), PathToText(profiles[i]));
        EXPECT_EQ(other(catalogue.collision(profiles[i + 2], trio)), PathToText(profiles[i]));
    }

    // Stopped, it gives those read up to then, in order. Asked on the
    // caller alone, between the profiles the caller reads: on a pool of
    // one thread, that is every profile.
    fsys::ThreadPool one(1);
    ProfileCatalog stoppedEarly(ProfileCatalog::Headers::Skipped, one);
    profiles.pop_back();
    int asked = 0;
    const std::vector<ProfileCatalog::Entry> some = stoppedEarly.readAll(profiles, [&] { return ++asked > 100; });
    EXPECT_LT(some.size(), profiles.size());
    EXPECT_FALSE(some.empty());
    for (std::size_t i = 0; i < some.size(); ++i)
        ASSERT_EQ(description(some[i]), description(entries[i])) << profiles[i];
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

// Many of one description: each names the first of the others in the
// order they were stored, whichever of them changes, goes or comes back.
TEST(ProfileCatalog, TheFirstOfTheSameIsNamedWhicheverChanges)
{
    TempDir dir;
    std::vector<fs::path> paths;
    for (int i = 0; i < 5; ++i)
        paths.push_back(TextToPath(dir.write("p" + std::to_string(i) + ".icc", SmallProfile("Same"))));
    ProfileCatalog catalogue;
    catalogue.readAll(paths);
    std::vector<int> same{0, 1, 2, 3, 4}; // those described "Same", in the order stored
    const auto describe = [&](int profile, const char *description) {
        rewrite(PathToText(paths[profile]), SmallProfile(description));
        catalogue.read(paths[profile]);
        std::erase(same, profile);
        if (std::string(description) == "Same")
            same.push_back(profile);
    };
    const auto remove = [&](int profile) {
        fs::remove(paths[profile]);
        catalogue.read(paths[profile]);
        std::erase(same, profile);
    };
    struct Step {
        const char *what;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"as read", [] {}},
        {"one between described otherwise", [&] { describe(2, "Other"); }},
        {"the last gone", [&] { remove(4); }},
        {"the first described otherwise", [&] { describe(0, "Other"); }},
        {"one described alike again, after the last", [&] { describe(2, "Same"); }},
        {"another after it", [&] { describe(0, "Same"); }},
        {"the first gone", [&] { remove(1); }},
        {"one between described otherwise again", [&] { describe(2, "Other"); }},
        {"the last gone again", [&] { remove(0); }},
    };
    for (const Step &step : steps) {
        step.change();
        for (int profile = 0; profile < 5; ++profile) {
            const auto first = std::find_if(same.begin(), same.end(), [&](int other) { return other != profile; });
            const std::string expected = first == same.end() ? "" : PathToText(paths[*first]);
            EXPECT_EQ(other(catalogue.collision(paths[profile], "Same")), expected) << step.what << ", p" << profile;
        }
    }
}

// One file under two names is one profile, whichever name is read first
// and whether the one asked about was read at all; a second file of the
// same bytes is another, however many share the name.
TEST(ProfileCatalog, TheSameFileUnderAnotherNameIsNoOther)
{
    TempDir programs, shown;
    const std::string original = programs.write("Original.icc", SmallProfile("Photo Rag"));
    const std::string twin = programs.write("Twin.icc", SmallProfile("Photo Rag"));
    const std::string hard = shown.file("Hard.icc"), soft = shown.file("Soft.icc"), unread = shown.file("Unread.icc");
    std::error_code noLinks;
    fs::create_hard_link(original, hard, noLinks);
    if (!noLinks)
        fs::create_symlink(original, soft, noLinks);
    if (!noLinks)
        fs::create_symlink(original, unread, noLinks);
    if (noLinks)
        GTEST_SKIP() << "no links here: " << noLinks.message();
    ProfileCatalog catalogue;
    catalogue.read(original);
    catalogue.read(hard);
    catalogue.read(soft);
    catalogue.read(twin);
    const std::string twinSeen = PathToText(TextToPath(twin));
    struct Case {
        std::string asked, collidesWith;
    };
    const Case cases[] = {
        {original, twinSeen}, {hard, twinSeen}, {soft, twinSeen}, {unread, twinSeen},
        {twin, PathToText(TextToPath(original))},
    };
    for (const Case &c : cases)
        EXPECT_EQ(other(catalogue.collision(c.asked, "Photo Rag")), c.collidesWith) << c.asked;
    fs::remove(twin);
    catalogue.read(twin);
    for (const std::string &asked : {original, hard, soft, unread})
        EXPECT_EQ(other(catalogue.collision(asked, "Photo Rag")), "") << asked << ", the twin gone";
    EXPECT_EQ(other(catalogue.collision(shown.file("Elsewhere.icc"), "Photo Rag")), PathToText(TextToPath(original)))
        << "a file that is not there yet collides with every one of that name";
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
    EXPECT_EQ(catalogue.copyIn(asked, TextToPath(installed.path()), catalogue.read(asked)), TextToPath(copy));
    EXPECT_EQ(catalogue.copyIn(copy, TextToPath(installed.path()), catalogue.read(copy)), TextToPath(copy));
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
                if (t % 2 == 0) {
                    catalogue.read(path);
                } else { // with another at once, as the window reads
                    const std::string &next = paths[static_cast<std::size_t>((i * 7 + t * 13 + 1) % Files)];
                    const fsys::InputFile file(path), nextFile(next);
                    catalogue.read(std::vector<ProfileCatalog::OpenProfile>{{path, file}, {next, nextFile}});
                }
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

// ---- The cache between runs -----------------------------------------------

namespace {

// New bytes of the same length, the file's identity kept: what the cache
// cannot tell from the old file. False where the time cannot be set back
// exactly (MinGW's library sets whole seconds).
bool rewriteUnseen(const std::string &path, const Bytes &bytes)
{
    const auto identity = fsys::IdentityOf(path);
#ifdef _WIN32
    // MinGW's library sets a time to the second; the system keeps it to
    // the 100 ns it has.
    const auto handle = [&] {
        return ::CreateFileW(TextToPath(path).c_str(), FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    };
    FILETIME before{};
    HANDLE file = handle();
    ::GetFileTime(file, nullptr, nullptr, &before);
    ::CloseHandle(file);
    WriteFileBytes(path, bytes);
    file = handle();
    ::SetFileTime(file, nullptr, nullptr, &before);
    ::CloseHandle(file);
#else
    const auto before = fs::last_write_time(path);
    WriteFileBytes(path, bytes);
    fs::last_write_time(path, before);
#endif
    return fsys::IdentityOf(path) == identity;
}

// The cache file `file` with each description field `from` made `to`:
// an entry that says `to` came from the cache, not from the file.
void forgeDescriptions(const std::string &file, const std::vector<std::pair<std::string, std::string>> &changes)
{
    const Bytes bytes = ReadFileBytes(file);
    std::string text(bytes.begin(), bytes.end());
    for (const auto &[from, to] : changes) {
        const std::size_t at = text.find("\t" + from + "\t");
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at + 1, from.size(), to);
    }
    WriteFileBytes(file, Bytes(text.begin(), text.end()));
}

// An earlier run that read `dir`'s Foo.icc and saved its cache in
// `cache`: Foo.icc's path.
std::string earlierRunOfFoo(const TempDir &dir, const TempDir &cache)
{
    const std::string foo = dir.write("Foo.icc", SmallProfile("Foo"));
    ProfileCatalog earlier;
    earlier.read(foo);
    EXPECT_TRUE(earlier.saveCache(cache.path()));
    return foo;
}

} // namespace

// A later run takes what an earlier one read while the file is the same,
// and reads it again once it changed; the headers come back too.
TEST(CatalogCache, ALaterRunTakesWhatAnEarlierOneRead)
{
    TempDir dir, cache;
    const std::string foo = dir.write("Foo.icc", SmallProfile("Foo"));
    const std::string odd = dir.write("Odd.icc", SmallProfile("tab\there, line\nthere, back\\slash"));
    {
        ProfileCatalog earlier(ProfileCatalog::Headers::Read);
        earlier.read(foo);
        earlier.read(odd);
        ASSERT_TRUE(earlier.saveCache(cache.path()));
    }
    forgeDescriptions(cache.file("catalog-with-headers"), {{"Foo", "Cached"}});
    ProfileCatalog later(ProfileCatalog::Headers::Read);
    ASSERT_TRUE(later.loadCache(cache.path()));
    const ProfileCatalog::Entry cached = later.read(foo);
    EXPECT_EQ(description(cached), "Cached") << "taken from the cache, not read";
    ASSERT_TRUE(cached && cached->header);
    EXPECT_EQ(cached->header->deviceClass, "mntr (display)");
    EXPECT_EQ(description(later.read(odd)), "tab\there, line\nthere, back\\slash");

    rewrite(foo, SmallProfile("Baz"));
    EXPECT_EQ(description(later.read(foo)), "Baz");

    // A catalogue that reads no headers keeps a cache of its own.
    ProfileCatalog withoutHeaders;
    EXPECT_FALSE(withoutHeaders.loadCache(cache.path()));
}

// A run that reads some folders takes from the cache only theirs: what
// an earlier run read elsewhere is not held. A damaged line is met all the
// same, in a folder not taken.
TEST(CatalogCache, OnlyTheFoldersWantedAreTaken)
{
    TempDir shown, elsewhere, cache;
    const std::string mine = shown.write("Mine.icc", SmallProfile("Mine"));
    const std::string theirs = elsewhere.write("Theirs.icc", SmallProfile("Theirs"));
    {
        ProfileCatalog earlier;
        earlier.read(mine);
        earlier.read(theirs);
        ASSERT_TRUE(earlier.saveCache(cache.path()));
    }
    forgeDescriptions(cache.file("catalog"), {{"Mine", "Cached mine"}, {"Theirs", "Cached theirs"}});
    const std::string shownFolder = PathToText(TextToPath(shown.path()) / "");
    std::vector<std::string> asked;
    std::mutex askedMutex;
    ProfileCatalog later;
    ASSERT_TRUE(later.loadCache(cache.path(), [&](std::string_view folder) {
        const std::lock_guard lock(askedMutex);
        asked.emplace_back(folder);
        return folder == shownFolder;
    }));
    EXPECT_EQ(asked.size(), 2u) << "each folder asked once";
    EXPECT_EQ(description(later.read(mine)), "Cached mine") << "taken";
    EXPECT_EQ(description(later.read(theirs)), "Theirs") << "not taken: read";

    const Bytes bytes = ReadFileBytes(cache.file("catalog"));
    std::string text(bytes.begin(), bytes.end());
    text.replace(text.find("Cached theirs"), 0, "\\q");
    WriteFileBytes(cache.file("catalog"), Bytes(text.begin(), text.end()));
    ProfileCatalog damaged;
    EXPECT_FALSE(damaged.loadCache(cache.path(), [&](std::string_view folder) { return folder == shownFolder; }));
}

// Read at once with others, an unchanged profile is taken from the cache
// too, and a changed one read.
TEST(CatalogCache, OpenProfilesTakeWhatAnEarlierRunRead)
{
    TempDir dir, cache;
    const std::string foo = earlierRunOfFoo(dir, cache);
    forgeDescriptions(cache.file("catalog"), {{"Foo", "Cached"}});
    const std::string bar = dir.write("Bar.icc", SmallProfile("Bar"));
    ProfileCatalog later;
    ASSERT_TRUE(later.loadCache(cache.path()));
    const fsys::InputFile fooFile(foo), barFile(bar);
    const std::vector<ProfileCatalog::Entry> entries =
        later.read(std::vector<ProfileCatalog::OpenProfile>{{foo, fooFile}, {bar, barFile}});
    EXPECT_EQ(description(entries.at(0)), "Cached") << "taken from the cache, not read";
    EXPECT_EQ(description(entries.at(1)), "Bar");
    EXPECT_EQ(other(later.collision(dir.file("Other.icc"), "Cached")), PathToText(TextToPath(foo)));
}

// Only what a run reads counts: a profile an earlier run knew is no
// collision until this run meets it, and is not kept by its save.
TEST(CatalogCache, WhatWasOnlyLoadedCountsForNothing)
{
    TempDir dir, cache;
    const std::string gone = dir.write("Gone.icc", SmallProfile("Same"));
    const std::string mine = dir.write("Mine.icc", SmallProfile("Same"));
    {
        ProfileCatalog earlier;
        earlier.read(gone);
        ASSERT_TRUE(earlier.saveCache(cache.path()));
    }
    ProfileCatalog later;
    ASSERT_TRUE(later.loadCache(cache.path()));
    later.read(mine);
    EXPECT_EQ(other(later.collision(mine, "Same")), "");
    ASSERT_TRUE(later.saveCache(cache.path()));
    ProfileCatalog third;
    ASSERT_TRUE(third.loadCache(cache.path()));
    rewriteUnseen(gone, SmallProfile("Sama"));
    EXPECT_EQ(description(third.read(gone)), "Sama") << "no longer cached";
    EXPECT_EQ(description(third.read(mine)), "Same");
}

// A run that met every cached profile unchanged, and nothing else, leaves
// the cache as it is; one that read something new replaces it.
TEST(CatalogCache, ASaveWithNothingNewLeavesTheCacheAsItIs)
{
    TempDir dir, cache;
    const std::string foo = earlierRunOfFoo(dir, cache);
    const auto saved = fsys::IdentityOf(cache.file("catalog"));
    ASSERT_TRUE(saved);
    ProfileCatalog later;
    ASSERT_TRUE(later.loadCache(cache.path()));
    later.read(foo);
    ASSERT_TRUE(later.saveCache(cache.path()));
    EXPECT_EQ(fsys::IdentityOf(cache.file("catalog")), saved);
    later.read(dir.write("Bar.icc", SmallProfile("Bar")));
    ASSERT_TRUE(later.saveCache(cache.path()));
    EXPECT_NE(fsys::IdentityOf(cache.file("catalog")), saved);
    forgeDescriptions(cache.file("catalog"), {{"Foo", "Cached"}});
    ProfileCatalog third;
    ASSERT_TRUE(third.loadCache(cache.path()));
    EXPECT_EQ(description(third.read(foo)), "Cached") << "still cached";
}

// A rewrite that keeps the file's size and puts its time back still moves
// its change time, which nobody can set: the file is read again.
TEST(CatalogCache, ARewriteKeepingSizeAndTimeIsReadAgain)
{
    TempDir dir, cache;
    const std::string foo = earlierRunOfFoo(dir, cache);
    const auto before = fsys::IdentityOf(foo);
    rewriteUnseen(foo, SmallProfile("Baz"));
    const auto after = fsys::IdentityOf(foo);
    ASSERT_TRUE(before && after);
    ASSERT_EQ(std::tie(before->size, before->modifiedNs), std::tie(after->size, after->modifiedNs));
    ProfileCatalog later;
    ASSERT_TRUE(later.loadCache(cache.path()));
    EXPECT_EQ(description(later.read(foo)), "Baz");
}

// Whatever the cache holds, nothing wrong is believed: a damaged cache is
// ignored whole and the files are read.
TEST(CatalogCache, ADamagedCacheIsIgnored)
{
    TempDir dir, cache;
    const std::string foo = earlierRunOfFoo(dir, cache);
    const Bytes good = ReadFileBytes(cache.file("catalog"));
    const std::string text(good.begin(), good.end());
    rewriteUnseen(foo, SmallProfile("Baz"));
    const struct {
        const char *what;
        std::string cache;
    } cases[] = {
        {"empty", ""},
        {"an earlier format", "quillet catalog 1" + text.substr(text.find('\n'))},
        {"cut short", text.substr(0, text.size() - 5)},
        {"a field short", text.substr(0, text.rfind('\t')) + "\n"},
        {"a bad escape", text.substr(0, text.size() - 1) + "\\q\n"},
        {"a size that is no number", [&] {
             std::string bad = text;
             const std::size_t size = bad.find('\t', bad.find('\t', bad.find('\t', bad.find('\n')) + 1) + 1) + 1;
             bad.insert(size, "x");
             return bad;
         }()},
        {"binary noise", std::string("\x00\xff\x7f\n\t\t", 6)},
    };
    for (const auto &each : cases) {
        WriteFileBytes(cache.file("catalog"), Bytes(each.cache.begin(), each.cache.end()));
        ProfileCatalog later;
        EXPECT_FALSE(later.loadCache(cache.path())) << each.what;
        EXPECT_EQ(description(later.read(foo)), "Baz") << each.what;
    }
    ProfileCatalog none;
    EXPECT_FALSE(none.loadCache(cache.file("no such folder")));
}

// A cache of thousands, parsed in parts: every line is taken, and a line
// damaged anywhere, first, in the middle or last, leaves the whole ignored.
TEST(CatalogCache, ALargeCacheIsTakenWholeOrNotAtAll)
{
    TempDir dir, cache;
    std::vector<std::filesystem::path> profiles;
    for (int i = 0; i < 3000; ++i)
        profiles.push_back(TextToPath(dir.write("profile number " + std::to_string(i) + ".icc", SmallProfile("a" + std::to_string(i)))));
    {
        ProfileCatalog earlier;
        earlier.readAll(profiles);
        ASSERT_TRUE(earlier.saveCache(cache.path()));
    }
    const Bytes good = ReadFileBytes(cache.file("catalog"));
    ASSERT_GE(good.size(), 256u << 10) << "large enough to be parsed in parts";
    std::vector<std::pair<std::string, std::string>> forged;
    for (std::size_t i = 0; i < profiles.size(); ++i)
        forged.emplace_back("a" + std::to_string(i), "c" + std::to_string(i));
    forgeDescriptions(cache.file("catalog"), forged);

    ProfileCatalog later;
    ASSERT_TRUE(later.loadCache(cache.path()));
    const std::vector<ProfileCatalog::Entry> entries = later.readAll(profiles);
    for (std::size_t i = 0; i < profiles.size(); ++i)
        ASSERT_EQ(description(entries.at(i)), "c" + std::to_string(i)) << "taken from the cache: " << profiles[i];

    for (std::size_t i = 0; i < profiles.size(); ++i)
        rewrite(PathToText(profiles[i]), SmallProfile("b" + std::to_string(i)));
    const std::string text(good.begin(), good.end());
    const std::size_t firstLine = text.find('\n') + 1, middle = text.find('\n', text.size() / 2) + 1,
                      last = text.rfind('\n', text.size() - 2) + 1;
    for (const std::size_t line : {firstLine, middle, last}) {
        std::string bad = text;
        bad.insert(bad.find('\t', line) + 1, "x"); // a device that is no number
        WriteFileBytes(cache.file("catalog"), Bytes(bad.begin(), bad.end()));
        ProfileCatalog damaged;
        EXPECT_FALSE(damaged.loadCache(cache.path())) << "damaged at " << line;
        EXPECT_EQ(description(damaged.read(profiles[1500])), "b1500") << "read, not taken";
    }
}

// Runs that save at once each leave a whole cache, never a mix: a run
// loading meanwhile always finds one it can take.
TEST(CatalogCache, ConcurrentSavesLeaveAWholeCache)
{
    TempDir dir, cache;
    std::vector<std::string> profiles;
    for (int i = 0; i < 200; ++i)
        profiles.push_back(dir.write("P" + std::to_string(i) + ".icc", SmallProfile("P" + std::to_string(i))));
    ProfileCatalog catalogue;
    for (const std::string &profile : profiles)
        catalogue.read(profile);
    ASSERT_TRUE(catalogue.saveCache(cache.path()));
    std::atomic<bool> done = false;
    std::vector<std::thread> savers;
    for (int i = 0; i < 2; ++i)
        savers.emplace_back([&] {
            while (!done)
                catalogue.saveCache(cache.path());
        });
    int loads = 0, taken = 0;
    for (; loads < 200; ++loads)
        taken += ProfileCatalog().loadCache(cache.path());
    done = true;
    for (std::thread &saver : savers)
        saver.join();
    EXPECT_EQ(taken, loads);
}
