#include "fs/FileSystem.h"
#include "support/TempDir.h"
#include "Replace.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

namespace {

TEST(FileSystem, ExistsMeansAFileThatIsNotAFolder)
{
    TempDir dir;
    dir.write("a.icc", {1});
    EXPECT_TRUE(fsys::FileExists(dir.file("a.icc")));
    EXPECT_FALSE(fsys::FileExists(dir.path()));
    EXPECT_FALSE(fsys::FileExists(dir.file("none.icc")));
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

// ---- Replacement ---------------------------------------------------------

// Copied by the system where it can, else through a buffer; read back as
// written, for the hash.
TEST(Replacement, CopiesRangesOfTheOriginal)
{
    TempDir dir;
    Bytes bytes(3 << 20);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 4096);
    const std::string path = dir.write("a.icc", bytes);
    {
        const fsys::InputFile original(path, fsys::InputFile::Purpose::Replacing);
        fsys::ReplacementFile out(original);
        out.write(Bytes{1, 2});
        out.copyFrom(original, 100, bytes.size() - 100);
        Bytes back(5);
        out.readBack(0, back);
        EXPECT_EQ(back, (Bytes{1, 2, bytes[100], bytes[101], bytes[102]}));
        out.commit();
    }
    Bytes expected = {1, 2};
    expected.insert(expected.end(), bytes.begin() + 100, bytes.end());
    EXPECT_EQ(ReadFileBytes(path), expected);
}

TEST(Replacement, WithoutCommitNothingChangesAndNothingIsLeft)
{
    TempDir dir;
    const std::string path = dir.write("a.icc", {1, 2, 3});
    replace(path, {9, 9}, false);
    EXPECT_EQ(ReadFileBytes(path), (Bytes{1, 2, 3}));
    EXPECT_EQ(dir.names(), std::vector<std::string>{"a.icc"});
}


} // namespace
