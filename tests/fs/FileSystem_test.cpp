#include "fs/FileSystem.h"
#include "support/TempDir.h"
#include "Replace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <set>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

constexpr std::size_t Chunk = fsys::WriteBufferSize;

// Bytes that never repeat at any chunk size, so that a copy that reads
// the wrong chunk cannot come out right.
Bytes noise(std::size_t size, unsigned seed = 1)
{
    std::mt19937 generator(seed);
    Bytes bytes(size);
    for (auto &byte : bytes)
        byte = static_cast<std::uint8_t>(generator());
    return bytes;
}

Bytes slice(const Bytes &bytes, std::size_t offset, std::size_t length)
{
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                 bytes.begin() + static_cast<std::ptrdiff_t>(offset + length));
}

TEST(FileSystem, ExistsMeansAFileThatIsNotAFolder)
{
    TempDir dir;
    dir.write("a.icc", {1});
    for (const auto &[path, exists] : {std::pair{dir.file("a.icc"), true}, {dir.path(), false},
                                       {dir.file("none.icc"), false}}) {
        EXPECT_EQ(fsys::FileExists(path), exists) << path;
        EXPECT_EQ(fsys::CheckReplaceable(path).found, exists) << path;
    }
}

TEST(FileSystem, RenameNeverReplaces)
{
    TempDir dir;
    const std::string a = dir.write("a.icc", {1}), b = dir.write("b.icc", {2});
    EXPECT_EQ(fsys::RenameNoReplace(a, b), EEXIST);
    EXPECT_EQ(ReadFileBytes(a), std::vector<std::uint8_t>{1});
    EXPECT_EQ(ReadFileBytes(b), std::vector<std::uint8_t>{2});

    EXPECT_EQ(fsys::RenameNoReplace(a, dir.file("c.icc")), 0);
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"b.icc", "c.icc"}));
    EXPECT_EQ(fsys::RenameNoReplace(a, dir.file("d.icc")), ENOENT) << "the source is gone";
}

// A case-insensitive file system (Windows, or macOS) sees one name in
// both; the new spelling must still be what the folder shows.
TEST(FileSystem, RenameCanChangeOnlyTheLetterCase)
{
    TempDir dir;
    const std::string upper = dir.write("Upper.ICC", {1});
    EXPECT_EQ(fsys::RenameNoReplace(upper, dir.file("Upper.icc")), 0);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"Upper.icc"});
    EXPECT_EQ(ReadFileBytes(dir.file("Upper.icc")), Bytes{1});
}

// Listed by name: the identity where the entry is a regular file, none
// where it is no file to read, and folders (by a link too) never.
#ifdef __GLIBC__
// The reasons the catalogue translates are glibc's own words: where no
// translation is installed, every reason reads as the system says it.
TEST(ReasonText, IsTheSystemsOwnWordsWithoutATranslation)
{
    for (int error = 1; error < 134; ++error) {
        std::string system = std::strerror(error);
        system[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(system[0])));
        EXPECT_EQ(fsys::ReasonText(error), system) << error;
    }
}

// Translated whole, with the action: a sentence in the user's language.
TEST(ReasonText, AndTheActionAreTranslated)
{
    SetTranslator([](const char *, const std::string &text) -> std::string {
        static const std::map<std::string, std::string> german = {
            {"permission denied", "keine Berechtigung"},
            {"could not write the file", "die Datei konnte nicht geschrieben werden"}};
        const auto found = german.find(text);
        return found == german.end() ? text : found->second;
    });
    const std::string said = fsys::FileIoError(fsys::CouldNotWrite, EACCES).what();
    SetTranslator(nullptr);
    EXPECT_EQ(said, "die Datei konnte nicht geschrieben werden: keine Berechtigung!");
    EXPECT_EQ(std::string(fsys::FileIoError(fsys::CouldNotWrite, EACCES).what()),
              "could not write the file: permission denied!");
}
#endif

TEST(ListFolder, GivesTheTakenEntriesThatAreNoFolders)
{
    TempDir dir;
    const std::string a = dir.write("a.icc", {1, 2, 3});
    dir.write("b.txt", {1});
    std::filesystem::create_directory(dir.file("sub.icc"));
    std::map<std::string, std::optional<fsys::FileIdentity>> expected{{"a.icc", fsys::IdentityOf(a)}};
#ifndef _WIN32
    std::filesystem::create_symlink(a, dir.file("link.icc"));
    std::filesystem::create_symlink(dir.file("none"), dir.file("dangling.icc"));
    std::filesystem::create_directory_symlink(dir.file("sub.icc"), dir.file("folder link.icc"));
    ASSERT_EQ(::mkfifo(dir.file("pipe.icc").c_str(), 0600), 0);
    expected.insert({{"link.icc", fsys::IdentityOf(a)}, {"dangling.icc", std::nullopt}, {"pipe.icc", std::nullopt}});
#endif
    ASSERT_TRUE(expected.at("a.icc"));
    std::vector<std::string> asked;
    const auto takeProfiles = [&](const std::filesystem::path &name) {
        asked.push_back(name.string());
        return name.extension() == ".icc";
    };
    const auto filesOf = [](const fsys::FolderListing &listing) {
        std::map<std::string, std::optional<fsys::FileIdentity>> listed;
        for (const fsys::ListedFile &file : listing.files)
            listed[file.name.string()] = file.identity;
        return listed;
    };
    const fsys::FolderListing files = fsys::ListFolder(dir.path(), takeProfiles);
    EXPECT_EQ(filesOf(files), expected);
    EXPECT_EQ(files.error, 0);
    EXPECT_NE(std::find(asked.begin(), asked.end(), "b.txt"), asked.end());
    EXPECT_EQ(std::find(asked.begin(), asked.end(), "."), asked.end());

    // Asked for, the folders come too, a link to one among them, and
    // the files are the same.
    fsys::FolderListing both;
    std::set<std::string> folders;
    both.error = fsys::VisitFolder(
        dir.path(), takeProfiles, [&](fsys::ListedFile &&file) { both.files.push_back(std::move(file)); },
        [&](std::filesystem::path &&name) { folders.insert(name.string()); });
    EXPECT_EQ(filesOf(both), expected);
    EXPECT_EQ(both.error, 0);
#ifndef _WIN32
    EXPECT_EQ(folders, (std::set<std::string>{"sub.icc", "folder link.icc"}));
#else
    EXPECT_EQ(folders, std::set<std::string>{"sub.icc"});
#endif

    // A folder that is not there, or a file where one was named: nothing,
    // and why.
    const fsys::FolderListing none = fsys::ListFolder(dir.file("none"), [](const auto &) { return true; });
    EXPECT_TRUE(none.files.empty());
    EXPECT_EQ(none.error, ENOENT);
#ifndef _WIN32
    EXPECT_EQ(fsys::ListFolder(a, [](const auto &) { return true; }).error, ENOTDIR);
#endif
}

// Each as IdentityOf gives it, in the order asked, one name or many.
TEST(IdentitiesIn, AreThoseOfEachFileByItself)
{
    TempDir dir;
    dir.write("a.icc", {1});
    dir.write("b.icc", {1, 2});
    std::filesystem::create_directory(dir.file("folder.icc"));
    const std::vector<std::filesystem::path> names{"b.icc", "none.icc", "folder.icc", "a.icc"};
    const auto identities = fsys::IdentitiesIn(dir.path(), names);
    ASSERT_EQ(identities.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(identities[i], fsys::IdentityOf(dir.file(names[i].string()))) << names[i];
    EXPECT_TRUE(identities[0] && identities[3] && !identities[1] && !identities[2]);
    EXPECT_EQ(fsys::IdentitiesIn(dir.path(), std::vector<std::filesystem::path>{"a.icc"}),
              (std::vector{fsys::IdentityOf(dir.file("a.icc"))}));
    EXPECT_EQ(fsys::IdentitiesIn(dir.file("none"), names), (std::vector<std::optional<fsys::FileIdentity>>(4)));
}

// ---- Copies ---------------------------------------------------------------

// The buffered copy, the only one on systems without a copy call of their
// own: each chunk from where the last one ended.
// The first bytes come from memory after one read, the rest from the
// file: every range reads what the file holds, at either side of that
// edge and at the end of a file shorter than it; past the end is an error.
TEST(InputFile, ReadsEveryRangeAsTheFileHoldsIt)
{
    TempDir dir;
    for (const std::size_t size : {std::size_t{300}, std::size_t{4096}, std::size_t{10000}}) {
        const Bytes bytes = noise(size, static_cast<unsigned>(size));
        const fsys::InputFile file(dir.write("p" + std::to_string(size) + ".icc", bytes));
        const struct {
            std::size_t offset, length;
        } cases[] = {{0, 128},   {128, 4},    {0, 0},         {size, 0},     {size - 1, 1}, {0, size},
                     {4095, 1}, {4090, 12}, {4096, 0},     {4096, 4},     {100, 4000},   {3000, size - 3000}};
        for (const auto &range : cases) {
            if (range.offset > size || range.length > size - range.offset)
                continue;
            Bytes read(range.length);
            file.readAt(range.offset, read);
            EXPECT_EQ(read, slice(bytes, range.offset, range.length)) << size << ": " << range.offset << "+" << range.length;
        }
        Bytes past(2);
        EXPECT_THROW(file.readAt(size - 1, past), fsys::FileIoError) << size;
    }
}

TEST(Copy, ChunkByChunkHandsOnTheRangeInOrder)
{
    TempDir dir;
    const Bytes bytes = noise(4 * Chunk + 4321);
    const std::string path = dir.write("a.icc", bytes);
    const fsys::InputFile from(path, fsys::InputFile::Purpose::Reading);
    const struct {
        std::size_t offset, length;
    } cases[] = {{0, 0}, {5, 17}, {0, Chunk}, {3, Chunk + 1}, {Chunk - 1, 2 * Chunk + 2}, {777, bytes.size() - 777}};
    for (const auto &range : cases) {
        Bytes copied;
        fsys::detail::CopyInChunks(from, range.offset, range.length, [&](const std::uint8_t *data, std::size_t size) {
            EXPECT_LE(size, Chunk);
            copied.insert(copied.end(), data, data + size);
        });
        EXPECT_EQ(copied, slice(bytes, range.offset, range.length)) << range.offset << "+" << range.length;
    }
}

// Copied by the system where it can, else through a buffer. Ranges out of
// order and off the chunk boundary, and bytes overwritten both while they
// are buffered and after they went to the system.
TEST(Replacement, CopiesRangesOfTheOriginal)
{
    TempDir dir;
    const Bytes bytes = noise(3 * Chunk + 999);
    const std::string path = dir.write("a.icc", bytes);
    const std::size_t later = 2 * Chunk + 100;
    {
        const fsys::InputFile original(path, fsys::InputFile::Purpose::Replacing);
        fsys::ReplacementFile out(original);
        out.write(Bytes{1, 2});
        out.copyFrom(original, later, bytes.size() - later);
        out.copyFrom(original, 100, later - 100);
        out.writeAt(1, Bytes{7});
        out.write(Bytes{3, 4});
        out.writeAt(bytes.size() - 100 + 2, Bytes{5});
        out.commit();
    }
    Bytes expected = {1, 7};
    expected.insert(expected.end(), bytes.begin() + later, bytes.end());
    expected.insert(expected.end(), bytes.begin() + 100, bytes.begin() + later);
    expected.insert(expected.end(), {5, 4});
    EXPECT_EQ(ReadFileBytes(path), expected);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"a.icc"});
}

TEST(CopyToNewFile, CopiesEveryByte)
{
    TempDir dir;
    const Bytes bytes = noise(3 * Chunk + 12345, 2);
    const std::string from = dir.write("a.icc", bytes);
    EXPECT_EQ(fsys::CopyToNewFile(fsys::InputFile(from, fsys::InputFile::Purpose::Reading), dir.file("b.icc")), 0);
    EXPECT_EQ(ReadFileBytes(dir.file("b.icc")), bytes);
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"a.icc", "b.icc"}));
}

// An install never puts a file over one that is there.
TEST(CopyToNewFile, NeverReplacesATakenName)
{
    TempDir dir;
    const std::string from = dir.write("a.icc", noise(Chunk + 3));
    const std::string taken = dir.write("b.icc", {7, 7});
    EXPECT_EQ(fsys::CopyToNewFile(fsys::InputFile(from, fsys::InputFile::Purpose::Reading), taken), EEXIST);
    EXPECT_EQ(ReadFileBytes(taken), (Bytes{7, 7}));
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"a.icc", "b.icc"})) << "no temporary file left";
}

// ---- Replacement ---------------------------------------------------------

TEST(Replacement, WithoutCommitNothingChangesAndNothingIsLeft)
{
    TempDir dir;
    const std::string path = dir.write("a.icc", {1, 2, 3});
    replace(path, {9, 9}, false);
    EXPECT_EQ(ReadFileBytes(path), (Bytes{1, 2, 3}));
    EXPECT_EQ(dir.names(), std::vector<std::string>{"a.icc"});
}


} // namespace
