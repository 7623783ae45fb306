#include "profile/ProfileContainer.h"

#include "profile/DescriptionPayload.h"
#include "profile/Md5.h"
#include "profile/ProfileErrors.h"
#include "profile/ProfileHeader.h"

#include <algorithm>
#include <list>

namespace {

using Bytes = std::vector<std::uint8_t>;

// One table entry on its way to the new file.
struct OutputEntry {
    TTagEntry tag;
    std::span<const std::uint8_t> data; // into the file's bytes or a rebuilt payload
    std::size_t sharedWith = 0;         // 0: owns its block; k: uses entry k's (1-based)
    std::uint32_t newOffset = 0;
};

struct ProfileImage {
    ProfileHead head;
    Bytes tagBytes; // the file from its start to the end of the last tag's data
    std::vector<OutputEntry> entries;
    std::list<Bytes> rebuilt; // stable storage for rebuilt payloads
};

ProfileImage readProfile(const std::filesystem::path &fileName)
{
    const fsys::InputFile file(fileName);
    ProfileImage image;
    image.head = ReadProfileHead(file);
    const std::vector<TTagEntry> table = ReadTagTable(file, image.head);

    std::uint64_t dataEnd = 0;
    for (const TTagEntry &tag : table)
        dataEnd = std::max(dataEnd, std::uint64_t{tag.offset} + tag.size);
    // Bytes no tag covers are dropped anyway, so they are never read.
    image.tagBytes.resize(dataEnd);
    file.readAt(0, image.tagBytes);

    image.entries.resize(table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        OutputEntry &entry = image.entries[i];
        entry.tag = table[i];
        entry.data = {image.tagBytes.data() + entry.tag.offset, entry.tag.size};
        for (std::size_t j = 0; j < i; ++j) {
            if (table[j].offset == entry.tag.offset && table[j].size == entry.tag.size) {
                entry.sharedWith = j + 1;
                break;
            }
        }
    }
    return image;
}

// A description tag always gets a block of its own, and so does every
// entry that shared its old block.
void rebuildDescriptions(ProfileImage &image, const std::string &description)
{
    for (std::size_t i = 0; i < image.entries.size(); ++i) {
        OutputEntry &entry = image.entries[i];
        if (entry.tag.signature != icc::DescriptionTag)
            continue;
        entry.sharedWith = 0;
        for (OutputEntry &other : image.entries) {
            if (other.sharedWith == i + 1)
                other.sharedWith = 0;
        }
        if (auto payload = RebuildDescriptionPayload(entry.data, description)) {
            const Bytes &stored = image.rebuilt.emplace_back(std::move(*payload));
            entry.data = stored;
            entry.tag.size = static_cast<std::uint32_t>(stored.size());
        }
    }
}

// Blocks follow the table in table order, each on a 4-byte boundary, and
// the profile ends on one as well. Returns the new profile size.
std::uint32_t layOut(ProfileImage &image)
{
    std::uint64_t pos = icc::TagTableOffset + icc::TagEntrySize * image.entries.size();
    for (OutputEntry &entry : image.entries) {
        pos = icc::AlignTo4(pos);
        if (entry.sharedWith != 0)
            continue;
        entry.newOffset = static_cast<std::uint32_t>(pos);
        pos += entry.data.size();
        if (pos > UINT32_MAX)
            throw ProfileTooLargeError();
    }
    pos = icc::AlignTo4(pos);
    if (pos > UINT32_MAX)
        throw ProfileTooLargeError();
    return static_cast<std::uint32_t>(pos);
}

// Writes the new file and, when the profile carries an ID, hashes what it
// writes to compute the new one.
class Emitter {
public:
    Emitter(fsys::ReplacementFile &out, bool hashing) : m_out(out), m_hashing(hashing) {}

    void emit(std::span<const std::uint8_t> bytes) { emit(bytes, bytes); }
    // The hash takes `hashedAs` in place of `bytes` (the header's ID form).
    void emit(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> hashedAs)
    {
        m_out.write(bytes);
        if (m_hashing)
            m_md5.update(hashedAs);
        m_position += bytes.size();
    }

    // 0 to 3 zero bytes up to the next block or the profile's end.
    void padTo(std::uint64_t position)
    {
        static constexpr std::uint8_t zeros[3] = {};
        emit({zeros, static_cast<std::size_t>(position - m_position)});
    }

    Md5::Digest digest() { return m_md5.finish(); }

private:
    fsys::ReplacementFile &m_out;
    bool m_hashing;
    Md5 m_md5;
    std::uint64_t m_position = 0;
};

// ICC.1:2022, 7.2.18: the ID is the MD5 of the profile with the flags, the
// rendering intent and the ID itself set to zero.
std::array<std::uint8_t, icc::HeaderSize> headerAsHashed(std::array<std::uint8_t, icc::HeaderSize> header)
{
    const auto zero = [&](std::size_t at, std::size_t length) {
        std::fill_n(header.begin() + static_cast<std::ptrdiff_t>(at), length, 0);
    };
    zero(icc::header::Flags, 4);
    zero(icc::header::RenderingIntent, 4);
    zero(icc::header::ProfileId, icc::header::ProfileIdLength);
    return header;
}

bool hasProfileId(const std::array<std::uint8_t, icc::HeaderSize> &header)
{
    const auto id = std::span(header).subspan(icc::header::ProfileId, icc::header::ProfileIdLength);
    return std::any_of(id.begin(), id.end(), [](std::uint8_t b) { return b != 0; });
}

Bytes tableBytes(const ProfileImage &image)
{
    Bytes table(icc::TagEntrySize * image.entries.size());
    for (std::size_t i = 0; i < image.entries.size(); ++i) {
        const OutputEntry &entry = image.entries[i];
        const OutputEntry &owner = entry.sharedWith == 0 ? entry : image.entries[entry.sharedWith - 1];
        const std::span<std::uint8_t> raw{table.data() + i * icc::TagEntrySize, icc::TagEntrySize};
        std::copy(entry.tag.signature.begin(), entry.tag.signature.end(), raw.begin() + icc::tagEntry::Signature);
        icc::WriteBE32(raw, icc::tagEntry::Offset, owner.newOffset);
        icc::WriteBE32(raw, icc::tagEntry::Size, entry.tag.size);
    }
    return table;
}

void writeProfile(const std::filesystem::path &fileName, const ProfileImage &image, std::uint32_t profileSize)
{
    std::array<std::uint8_t, icc::HeaderSize> header = image.head.header;
    icc::WriteBE32(header, icc::header::ProfileSize, profileSize);
    const bool withId = hasProfileId(header);

    fsys::ReplacementFile out(fileName);
    Emitter emitter(out, withId);
    emitter.emit(header, headerAsHashed(header));
    emitter.emit(image.head.tagCountBytes);
    emitter.emit(tableBytes(image));
    for (const OutputEntry &entry : image.entries) {
        if (entry.sharedWith != 0)
            continue;
        emitter.padTo(entry.newOffset);
        emitter.emit(entry.data);
    }
    emitter.padTo(profileSize);
    if (withId)
        out.writeAt(icc::header::ProfileId, emitter.digest());
    out.commit();
}

} // namespace

void RewriteProfileDescription(const std::filesystem::path &fileName, const std::string &description)
{
    ProfileImage image = readProfile(fileName);
    rebuildDescriptions(image, description);
    const std::uint32_t profileSize = layOut(image);
    writeProfile(fileName, image, profileSize);
}
