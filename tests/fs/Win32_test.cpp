// The file-system calls against what Windows has instead of POSIX
// permissions: the read-only attribute, and files other programs hold
// open without sharing.

#include "fs/FileSystem.h"
#include "support/TempDir.h"
#include "Replace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include <windows.h>

namespace {

// Leftovers count as old at once here: a test cannot age a file's times.
// What protects another run's live file is then its sharing alone.
const bool leftoversAreOld = ::_putenv_s("QUILLET_LITTER_MIN_AGE", "0") == 0;

std::wstring wide(const std::string &path)
{
    return std::filesystem::path(path).wstring();
}

TEST(FileSystem, ReadOnlyIsTheAttribute)
{
    TempDir dir;
    const std::string path = dir.write("a.icc", {1});
    EXPECT_EQ(fsys::CheckReplaceable(path).obstacle, std::nullopt);
    ASSERT_TRUE(::SetFileAttributesW(wide(path).c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(fsys::CheckReplaceable(path).obstacle, "");
    EXPECT_THROW(replace(path, {2}), fsys::FileIoError);
    EXPECT_EQ(ReadFileBytes(path), (Bytes{1}));
    ::SetFileAttributesW(wide(path).c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Another program that shares nothing: the file cannot be read, and stays.
TEST(Replacement, AFileHeldOpenByAnotherProgramIsLeftAlone)
{
    TempDir dir;
    const std::string path = dir.write("a.icc", {1});
    const HANDLE held = ::CreateFileW(wide(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    try {
        replace(path, {2});
        ADD_FAILURE() << "replaced";
    } catch (const fsys::FileIoError &error) {
        EXPECT_STREQ(error.what(), "could not open the file: device or resource busy!");
    }
    ::CloseHandle(held);
    EXPECT_EQ(ReadFileBytes(path), (Bytes{1}));
    EXPECT_EQ(dir.names(), std::vector<std::string>{"a.icc"});
}

TEST(Replacement, KeepsTheAttributes)
{
    TempDir dir;
    const std::string path = dir.write("a.icc", {1});
    ASSERT_TRUE(::SetFileAttributesW(wide(path).c_str(), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN));
    replace(path, {2, 3});
    EXPECT_EQ(ReadFileBytes(path), (Bytes{0xAA, 3}));
    EXPECT_TRUE(::GetFileAttributesW(wide(path).c_str()) & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"a.icc"});
}

// The swap is ReplaceFileW's alone: where it cannot, because of what
// happened to the profile while it was rewritten, the profile stays as it
// was, never hidden, and the user reads ReplaceFileW's own reason.
TEST(Replacement, WhatReplaceFileCannotDoIsRefused)
{
    HANDLE reader = INVALID_HANDLE_VALUE;
    const struct {
        const char *meanwhile;
        std::function<void(const std::wstring &)> happen, undo;
        const char *message;
    } cases[] = {
        {"made read-only", [](const std::wstring &path) { ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY); },
         [](const std::wstring &path) { ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL); },
         "could not write the file: permission denied!"},
        {"opened by a program that shares no writes",
         [&](const std::wstring &path) {
             reader = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
         },
         [&](const std::wstring &) { ::CloseHandle(reader); }, "could not write the file: device or resource busy!"},
    };
    for (const auto &each : cases) {
        TempDir dir;
        const std::string path = dir.write("a.icc", {1});
        {
            const fsys::InputFile original(path, fsys::InputFile::Purpose::Replacing);
            fsys::ReplacementFile out(original);
            out.write(Bytes{2, 3});
            each.happen(wide(path));
            try {
                out.commit();
                ADD_FAILURE() << each.meanwhile << ": replaced";
            } catch (const fsys::FileIoError &error) {
                EXPECT_STREQ(error.what(), each.message) << each.meanwhile;
            }
        }
        EXPECT_FALSE(::GetFileAttributesW(wide(path).c_str()) & FILE_ATTRIBUTE_HIDDEN) << each.meanwhile;
        each.undo(wide(path));
        EXPECT_EQ(ReadFileBytes(path), (Bytes{1})) << each.meanwhile;
        // Wine's ReplaceFileW leaves the empty file it made for moving the
        // profile aside (GetTempFileNameW's "rf*.tmp"); none of ours stays.
        for (const std::string &name : dir.names())
            EXPECT_TRUE(name == "a.icc" || (name.starts_with("rf") && name.ends_with(".tmp")))
                << each.meanwhile << ": " << name;
    }
}

TEST(Replacement, SweepsOnlyOurLeftoversThatNoOneHolds)
{
    ASSERT_TRUE(leftoversAreOld);
    TempDir dir;
    const std::string path = dir.write("a.icc", {1});
    const std::string left = fsys::TemporaryName(1), live = fsys::TemporaryName(2);
    for (const std::string &name : {left, live, std::string(".quillet-notes")})
        dir.write(name, {9});
    const HANDLE other = ::CreateFileW(wide(dir.file(live)).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                       OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    replace(path, {2});
    ::CloseHandle(other);
    std::vector<std::string> expected = {".quillet-notes", live, "a.icc"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dir.names(), expected);
}

// The temporary is hidden while it lives; the profile it becomes is not.
TEST(Replacement, APlainFileStaysVisible)
{
    TempDir dir;
    const std::string path = dir.write("a.icc", {1});
    replace(path, {2});
    EXPECT_FALSE(::GetFileAttributesW(wide(path).c_str()) & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(ReadFileBytes(path), (Bytes{0xAA}));
}

} // namespace
