#pragma once
// How each program's setting names a profile: by its description, its
// path or its file name, as the program resolves them.

#include "links/ProgramTable.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The profile at `path`, with every name programs show of it unless
// `pathAlone`.
ProfileName ProfileAt(const std::filesystem::path &path, bool pathAlone = false);

// Whether `value`, of `program`'s `settingsFile`, names `profile`.
bool NamesProfile(const Program &program, const std::filesystem::path &settingsFile, const std::string &value,
                  const ProfileName &profile);

// What a setting that named `old` says to name `now`; nothing where it
// stays as it is.
std::optional<std::string> RenamedValue(const Program &program, const std::string &value, const ProfileName &old,
                                        const ProfileName &now);

// Whether one of `programs` (names of running processes) is `program`.
bool IsRunning(const Program &program, const std::vector<std::string> &programs);

// A settings file whole, or nothing where it cannot be read or is larger
// than any settings file.
std::optional<std::string> ContentsOf(const fsys::InputFile &file);
std::optional<std::string> ContentsOf(const std::filesystem::path &path);
