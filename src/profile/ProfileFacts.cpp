#include "profile/ProfileFacts.h"

#include "text/StringHelpers.h"
#include "text/UserError.h"
#include "fs/FileSystem.h"
#include "profile/DescriptionPayload.h"
#include "profile/Md5.h"
#include "profile/ProfileDescription.h"
#include "profile/ProfileHeader.h"

#include <algorithm>
#include <cstdio>

namespace {

inline constexpr icc::Signature CopyrightTag = icc::MakeSignature("cprt");

// A signature as shown, its trailing spaces dropped.
std::string trimmedSignature(const icc::Signature &signature)
{
    std::string text = icc::SignatureText(signature);
    // "RGB " becomes "RGB". For four spaces find_last_not_of returns npos, and adding 1 wraps it
    // to 0, so the whole text is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::string deviceClassText(const icc::Signature &signature)
{
    static constexpr struct {
        const char *signature, *name;
    } Names[] = {{"mntr", TRANSLATABLE("facts", "mntr (display)")},
                 {"prtr", TRANSLATABLE("facts", "prtr (output)")},
                 {"scnr", TRANSLATABLE("facts", "scnr (input)")},
                 {"link", "link"},
                 {"spac", TRANSLATABLE("facts", "spac (colour space)")},
                 {"abst", TRANSLATABLE("facts", "abst (abstract)")},
                 {"nmcl", TRANSLATABLE("facts", "nmcl (named colour)")}};
    const std::string text = trimmedSignature(signature);
    // The table holds trimmed signatures, to match the trimmed text. A class not listed is shown
    // by its bare signature.
    for (const auto &known : Names)
        if (text == known.signature)
            return known.name;
    return text;
}

HeaderFacts headerFacts(const ProfileHead &head)
{
    const auto &bytes = head.header;
    HeaderFacts facts;
    // One byte holds two numbers, the minor version in the high nibble and the fix in the low one:
    // bytes 4 and 0x30 read as "4.3.0".
    const std::uint8_t minorAndFix = bytes[icc::header::Version + 1];
    facts.version = std::to_string(bytes[icc::header::Version]) + "." + std::to_string(minorAndFix >> 4) + "." +
                    std::to_string(minorAndFix & 0x0F);
    facts.deviceClass = deviceClassText(icc::ReadSignature(bytes, icc::header::DeviceClass));
    facts.colourSpace = trimmedSignature(icc::ReadSignature(bytes, icc::header::ColourSpace));
    facts.connectionSpace = trimmedSignature(icc::ReadSignature(bytes, icc::header::ConnectionSpace));
    char created[64];
    // Six 16-bit numbers in a row, the last at bytes 34 and 35 of the header. Their ranges are not
    // checked, so a month of 13 is shown as it stands; even six values of 65535 fit the buffer.
    const auto field = [&](int i) { return unsigned{icc::ReadBE16(bytes, icc::header::DateTime + 2 * i)}; };
    std::snprintf(created, sizeof created, "%04u-%02u-%02uT%02u:%02u:%02u", field(0), field(1), field(2), field(3),
                  field(4), field(5));
    // Writers that leave a field out leave it zero.
    const auto allZero = [&](std::size_t at, std::size_t length) {
        return std::all_of(bytes.begin() + at, bytes.begin() + at + length, [](std::uint8_t b) { return b == 0; });
    };
    // All twelve bytes must be zero to read as "none"; a date with only some fields zero is still
    // printed.
    facts.created = allZero(icc::header::DateTime, 12) ? NoneText : created;
    facts.creator = allZero(icc::header::Creator, 4) ? NoneText
                                                     : trimmedSignature(icc::ReadSignature(bytes, icc::header::Creator));
    return facts;
}

// textType (ICC.1:2001-04, 6.5.18): ASCII up to its first zero, after the
// type and reserved field. Bytes above 127, which only non-conforming
// writers leave, read as Latin-1, as in a description's ASCII part.
std::optional<std::string> readCopyright(std::span<const std::uint8_t> payload)
{
    // The size test comes first, so that a payload too short for a type is never compared.
    if (payload.size() >= DescriptionHeadSize && std::equal(payload.begin(), payload.begin() + 4, "text")) {
        std::u32string text;
        // Stops at the end of the payload too, so a missing final zero does no harm. Byte 0xA9
        // becomes U+00A9, which EncodeUtf8 writes as the two bytes C2 A9.
        for (std::size_t i = DescriptionHeadSize; i < payload.size() && payload[i] != 0; ++i)
            text += static_cast<char32_t>(payload[i]);
        return EncodeUtf8(text);
    }
    try {
        return ReadDescriptionPayload(payload).text;
    } catch (const UserError &) {
        return std::nullopt;
    }
}

std::string profileIdState(const fsys::InputFile &file, const ProfileHead &head)
{
    if (!HasProfileId(head.header))
        return NoneText;
    Md5 md5;
    // The header goes in first and in its hashed form, since MD5 depends on byte order and the
    // stored ID cannot be part of its own input. The loop below therefore starts right after the
    // header.
    md5.update(ProfileIdHashedForm(head.header));
    // The ID covers the profile as declared (the header checks made sure
    // that the file holds that much).
    const std::uint64_t declared = icc::ReadBE32(head.header, icc::header::ProfileSize);
    // Keeps the loop within the file. Bytes after the declared size are not hashed.
    if (declared > file.length() || declared < icc::HeaderSize)
        return WrongText;
    // Hashing in pieces of 1 MiB keeps memory use the same for any profile size. With 2500000
    // bytes declared, the 2499872 after the header are read as 1048576, 1048576 and 402720.
    std::vector<std::uint8_t> chunk(1 << 20);
    for (std::uint64_t at = icc::HeaderSize; at < declared;) {
        const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), declared - at));
        const std::span<std::uint8_t> part(chunk.data(), length);
        file.readAt(at, part);
        md5.update(part);
        at += length;
    }
    const Md5::Digest digest = md5.finish();
    const auto stored = std::span(head.header).subspan(icc::header::ProfileId, icc::header::ProfileIdLength);
    return std::equal(digest.begin(), digest.end(), stored.begin()) ? ValidText : WrongText;
}

} // namespace

HeaderFacts ReadHeaderFacts(const std::filesystem::path &path)
{
    return ReadHeaderFacts(fsys::InputFile(path));
}

HeaderFacts ReadHeaderFacts(const fsys::InputFile &file)
{
    return headerFacts(ReadProfileHead(file));
}

ProfileFacts ReadProfileFacts(const std::filesystem::path &path)
{
    return ReadProfileFacts(fsys::InputFile(path));
}

ProfileFacts ReadProfileFacts(const fsys::InputFile &file)
{
    const ProfileHead head = ReadProfileHead(file);
    const std::vector<TTagEntry> table = ReadTagTable(file, head);
    ProfileFacts facts;
    facts.header = headerFacts(head);
    facts.fileSize = file.length();
    facts.declaredSize = icc::ReadBE32(head.header, icc::header::ProfileSize);
    for (const TTagEntry &entry : table) {
        TagFacts tag{trimmedSignature(entry.signature), {}, entry.size};
        // A tag with fewer than four bytes of data has no type to read and keeps the empty one.
        if (entry.size >= 4) { // within the file, as the table check made sure
            icc::Signature type{};
            file.readAt(entry.offset, type);
            tag.type = trimmedSignature(type);
        }
        facts.tags.push_back(tag);
        // A copyright is a short text: what claims more is not read.
        if (entry.signature == CopyrightTag && !facts.copyright && entry.size <= MaxDescriptionTagSize) {
            std::vector<std::uint8_t> payload(entry.size);
            file.readAt(entry.offset, payload);
            facts.copyright = readCopyright(payload);
        }
    }
    // Reads the header and table again from the same file. Any UserError, a missing 'desc'
    // included, leaves the description empty and keeps the facts gathered so far.
    try {
        facts.description = ReadProfileDescription(file).text;
    } catch (const UserError &) {
    }
    facts.profileId = profileIdState(file, head);
    return facts;
}

std::vector<std::pair<std::string, std::string>> FactLines(const ProfileFacts &facts)
{
    std::string tags;
    // Two tags might give "desc mluc 94, cprt text 40". A tag without a type leaves two spaces
    // between its signature and size.
    for (const TagFacts &tag : facts.tags)
        tags += (tags.empty() ? "" : ", ") + tag.signature + " " + tag.type + " " + std::to_string(tag.size);
    const HeaderFacts &header = facts.header;
    return {
        {"description", facts.description.value_or("")},
        {"version", header.version},
        {"class", header.deviceClass},
        {"colour space", header.colourSpace},
        {"connection space", header.connectionSpace},
        {"created", header.created},
        {"creator", header.creator},
        {"size", std::to_string(facts.fileSize)},
        {"copyright", facts.copyright.value_or("")},
        {"profile ID", facts.profileId},
        {"tags", tags},
    };
}
