// The file-system calls against what Windows has instead of POSIX
// permissions: the read-only attribute, and files other programs hold
// open without sharing.

#include "fs/FileSystem.h"
#include "support/TempDir.h"
#include "Replace.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <windows.h>

namespace {

// The wide Windows calls take UTF-16, so the narrow path is converted by std::filesystem::path.
std::wstring wide(const std::string &path)
{
    return std::filesystem::path(path).wstring();
}

TEST(FileSystem, ReadOnlyIsTheAttribute)
{
    TempDir dir;
    const std::string path = dir.write("a.icc", {1});
    EXPECT_FALSE(fsys::IsFileReadOnly(path));
    ASSERT_TRUE(::SetFileAttributesW(wide(path).c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(fsys::IsFileReadOnly(path));
    EXPECT_THROW(replace(path, {2}), fsys::FileIoError);
    // The refused replacement must leave the old byte. The attribute is cleared only after this,
    // as Windows will not delete a read-only file.
    EXPECT_EQ(ReadFileBytes(path), (Bytes{1}));
    ::SetFileAttributesW(wide(path).c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Another program that shares nothing: the file cannot be read, and stays.
TEST(Replacement, AFileHeldOpenByAnotherProgramIsLeftAlone)
{
    TempDir dir;
    const std::string path = dir.write("a.icc", {1});
    // A share mode of 0 makes every other attempt to open the file for reading or writing fail
    // until this handle is closed.
    const HANDLE held = ::CreateFileW(wide(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    try {
        replace(path, {2});
        // Not FAIL, which would return at once and leave the handle open.
        ADD_FAILURE() << "replaced";
    } catch (const fsys::FileIoError &error) {
        EXPECT_STREQ(error.what(), "could not open the file: device or resource busy!");
    }
    ::CloseHandle(held);
    // Readable again only because the handle has been closed.
    EXPECT_EQ(ReadFileBytes(path), (Bytes{1}));
    EXPECT_EQ(dir.names(), std::vector<std::string>{"a.icc"});
}

TEST(Replacement, KeepsTheAttributes)
{
    TempDir dir;
    const std::string path = dir.write("a.icc", {1});
    ASSERT_TRUE(::SetFileAttributesW(wide(path).c_str(), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN));
    replace(path, {2, 3});
    // The helper puts 0xAA in place of the first byte, so {2, 3} arrives as {0xAA, 3}.
    EXPECT_EQ(ReadFileBytes(path), (Bytes{0xAA, 3}));
    EXPECT_TRUE(::GetFileAttributesW(wide(path).c_str()) & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"a.icc"});
}

} // namespace
