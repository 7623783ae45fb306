/*
 * Gives a profile its key: the stored ID as it stands, not recomputed, or else an MD5 of the file.
 * The profile checks are not run, so a file that is no profile gets a key too.
 */
#include "profile/ProfileIdentity.h"

#include "fs/FileSystem.h"
#include "profile/Md5.h"
#include "profile/ProfileHeader.h"

#include <algorithm>
#include <vector>

namespace {

std::string hex(std::span<const std::uint8_t> bytes)
{
    // High nibble first, leading zeros kept: 0x0A gives "0a", and 16 bytes always make 32
    // characters.
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 0xF];
    }
    return text;
}

} // namespace

std::string ProfileChecksum(const std::filesystem::path &path)
{
    const fsys::InputFile file(path);
    std::array<std::uint8_t, icc::HeaderSize> header{};
    if (file.length() >= header.size()) {
        file.readAt(0, header);
        if (HasProfileId(header))
            return hex(std::span(header).subspan(icc::header::ProfileId, icc::header::ProfileIdLength));
    }
    // Hashes the bytes as stored, without the zeroing used for a profile ID, so here a changed
    // flag or intent changes the key.
    Md5 md5;
    std::vector<std::uint8_t> piece(fsys::WriteBufferSize);
    for (std::uint64_t done = 0; done < file.length();) {
        const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), file.length() - done));
        file.readAt(done, std::span(piece).first(length));
        md5.update(std::span(piece).first(length));
        done += length;
    }
    return hex(md5.finish());
}
