#pragma once
// Reading and checking a profile's header and tag table. Every offset and
// size is checked against the file's length before anything is read or
// allocated from it, so a hostile file is refused, never followed.

#include "fs/FileSystem.h"
#include "profile/ProfileFormat.h"

#include <array>
#include <cstdint>
#include <vector>

struct ProfileHead {
    std::array<std::uint8_t, icc::HeaderSize> header{};
    std::array<std::uint8_t, 4> tagCountBytes{}; // written back as read
    std::int32_t tagCount = 0;
};

struct TTagEntry {
    icc::Signature signature{}; // compared as stored, never byte-swapped
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
};

// Throws NotAProfileError or MalformedProfileError.
ProfileHead ReadProfileHead(const fsys::InputFile &file);
std::vector<TTagEntry> ReadTagTable(const fsys::InputFile &file, const ProfileHead &head);

// ICC.1:2022, 7.2.18: the profile ID is the MD5 of the profile with the
// flags, the rendering intent and the ID itself set to zero; this is the
// header as hashed. An all-zero ID means the profile has none.
std::array<std::uint8_t, icc::HeaderSize> ProfileIdHashedForm(std::array<std::uint8_t, icc::HeaderSize> header);
bool HasProfileId(const std::array<std::uint8_t, icc::HeaderSize> &header);
