#include "profile/ProfileHeader.h"

#include "profile/DescriptionPayload.h"
#include "profile/ProfileErrors.h"
#include "text/Translatable.h"

#include <algorithm>

ProfileHead ReadProfileHead(const fsys::InputFile &file)
{
    const std::uint64_t length = file.length();
    if (length < icc::TagTableOffset)
        throw NotAProfileError();

    ProfileHead head;
    file.readAt(0, head.header);
    file.readAt(icc::TagCountOffset, head.tagCountBytes);
    if (icc::ReadSignature(head.header, icc::header::FileSignature) != icc::ProfileFileSignature)
        throw NotAProfileError();

    // The declared size is not believed: Little CMS and colord read as much
    // as the file holds, and so a profile that claims more can be read and
    // mended. What matters is that every tag lies within the file.
    head.tagCount = static_cast<std::int32_t>(icc::ReadBE32(head.tagCountBytes, 0));
    if (head.tagCount < 0 || head.tagCount > icc::MaxTagCount)
        throw MalformedProfileError(TRANSLATABLE("messages", "invalid tag count!"));
    return head;
}

std::vector<TTagEntry> ReadTagTable(const fsys::InputFile &file, const ProfileHead &head)
{
    const std::uint64_t length = file.length();
    // Ten tags need 120 bytes, so the file must hold at least 252.
    const std::uint64_t tableSize = std::uint64_t{icc::TagEntrySize} * static_cast<std::uint64_t>(head.tagCount);
    // length >= TagTableOffset was checked with the header.
    if (tableSize > length - icc::TagTableOffset)
        throw MalformedProfileError(TRANSLATABLE("messages", "the tag table runs past the end of the file!"));

    std::vector<std::uint8_t> bytes(tableSize);
    file.readAt(icc::TagTableOffset, bytes);

    std::vector<TTagEntry> table(static_cast<std::size_t>(head.tagCount));
    for (std::size_t i = 0; i < table.size(); ++i) {
        const std::span<const std::uint8_t> raw{bytes.data() + i * icc::TagEntrySize, icc::TagEntrySize};
        TTagEntry &entry = table[i];
        entry.signature = icc::ReadSignature(raw, icc::tagEntry::Signature);
        entry.offset = icc::ReadBE32(raw, icc::tagEntry::Offset);
        entry.size = icc::ReadBE32(raw, icc::tagEntry::Size);
        // The OR has its top bit set when either number has, so one test keeps both below 2 GiB.
        if ((entry.offset | entry.size) & 0x80000000u)
            throw MalformedProfileError(TRANSLATABLE("messages", "a tag's offset or size is out of range!"));
        // Written so that it cannot overflow: offset first, then the size
        // against what is left after it.
        if (entry.offset > length || entry.size > length - entry.offset)
            throw MalformedProfileError(TRANSLATABLE("messages", "a tag's data runs past the end of the file!"));
        // Lets later code read the head of a 'desc' without a size test. Other tags, 'dscm'
        // included, are not held to this minimum, so their readers must check for themselves.
        if (entry.signature == icc::DescriptionTag && entry.size < DescriptionHeadSize)
            throw MalformedProfileError(TRANSLATABLE("messages", "description tag too short!"));
    }
    // Entries keep their order in the file. Repeated signatures and overlapping or shared data
    // pass, so callers must cope with both.
    return table;
}

// Works on its own copy, so the caller's header keeps its flags, intent and ID. The size field is
// hashed as it stands: a rewrite must set the new size before calling this.
std::array<std::uint8_t, icc::HeaderSize> ProfileIdHashedForm(std::array<std::uint8_t, icc::HeaderSize> header)
{
    const auto zero = [&](std::size_t at, std::size_t length) {
        std::fill_n(header.begin() + static_cast<std::ptrdiff_t>(at), length, 0);
    };
    zero(icc::header::Flags, 4);
    zero(icc::header::RenderingIntent, 4);
    zero(icc::header::ProfileId, icc::header::ProfileIdLength);
    return header;
}

bool HasProfileId(const std::array<std::uint8_t, icc::HeaderSize> &header)
{
    const auto id = std::span(header).subspan(icc::header::ProfileId, icc::header::ProfileIdLength);
    return std::any_of(id.begin(), id.end(), [](std::uint8_t b) { return b != 0; });
}
