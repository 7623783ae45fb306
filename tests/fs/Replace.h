#pragma once
// A replacement as the rewrite makes one, for the file-system tests.

#include "fs/FileSystem.h"

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// Writes `bytes`, then overwrites the first with 0xAA, and commits.
inline void replace(const std::string &path, const Bytes &bytes, bool commit = true)
{
    const fsys::InputFile original(path, fsys::InputFile::Purpose::Replacing);
    fsys::ReplacementFile out(original);
    out.write(bytes);
    out.writeAt(0, Bytes{0xAA});
    if (commit)
        out.commit();
}
