/*
 * Assembles colour profiles in memory, byte by byte with numbers big-endian, and reads them back
 * with a small reader of its own. Calls on the builder only record what is wanted; build() then
 * lays out header, tag table and data in one pass, in the order the tags were added. The payload
 * functions make the data for a tag, and DescriptionOf gets it out again through ParseForTest and
 * ReadProfile::data. The broken profiles are made mainly by overwriting fields of one good file,
 * so their fixed positions depend on the layout build() produces.
 */
#include "support/TestProfiles.h"

#include "text/StringHelpers.h"

#include <stdexcept>

namespace {

// Overwrites four bytes that must already exist, highest first: 0x12345678 becomes 12 34 56 78.
void put32(Bytes &bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// Writes no terminator and checks no length: callers size the buffer first and count on its zero
// fill. A tag signature of more than four characters would run into the field after it.
void putText(Bytes &bytes, std::size_t at, const std::string &text)
{
    for (std::size_t i = 0; i < text.size(); ++i)
        bytes[at + i] = static_cast<std::uint8_t>(text[i]);
}

} // namespace

// Reads with at(), so a position past the end throws std::out_of_range instead of reading stray
// memory.
std::uint32_t BE32(const Bytes &bytes, std::size_t at)
{
    return std::uint32_t{bytes.at(at)} << 24 | std::uint32_t{bytes.at(at + 1)} << 16 |
           std::uint32_t{bytes.at(at + 2)} << 8 | bytes.at(at + 3);
}

ProfileBuilder &ProfileBuilder::tag(const std::string &signature, Bytes data)
{
    m_tags.push_back({signature, std::move(data), std::nullopt, 0});
    return *this;
}

// The index counts all entries added so far, shared ones included, and must name an earlier one,
// because build() looks its place up while going forward.
ProfileBuilder &ProfileBuilder::sharedTag(const std::string &signature, std::size_t index)
{
    m_tags.push_back({signature, {}, index, 0});
    return *this;
}

// The new entry ends where the other one does, so `skip` must not exceed that entry's size: the
// subtraction in build() is unsigned.
ProfileBuilder &ProfileBuilder::overlappingTag(const std::string &signature, std::size_t index, std::uint32_t skip)
{
    m_tags.push_back({signature, {}, index, skip});
    return *this;
}

ProfileBuilder &ProfileBuilder::profileId(std::uint8_t fill)
{
    m_idFill = fill;
    return *this;
}

ProfileBuilder &ProfileBuilder::surplus(std::size_t bytes)
{
    m_surplus = bytes;
    return *this;
}

ProfileBuilder &ProfileBuilder::version(std::uint8_t major)
{
    m_major = major;
    return *this;
}

// Affects the end of the file only; gaps between blocks are still filled.
ProfileBuilder &ProfileBuilder::unpadded()
{
    m_pad = false;
    return *this;
}

Bytes ProfileBuilder::build() const
{
    // A 128-byte header, a 4-byte tag count, then 12 bytes per entry: with one tag, data starts at
    // 144.
    const std::size_t tableEnd = 132 + 12 * m_tags.size();
    Bytes file(tableEnd, 0);
    putText(file, 4, "lcms");
    file[8] = m_major, file[9] = 0x10;
    putText(file, 12, "mntr");
    putText(file, 16, "RGB ");
    putText(file, 20, "XYZ ");
    putText(file, 36, "acsp");
    file[47] = 0x5A; // a flag bit and an intent, so the ID hashing must zero them
    file[67] = 1;
    for (std::size_t i = 0; i < 16; ++i)
        file[84 + i] = m_idFill;
    put32(file, 128, static_cast<std::uint32_t>(m_tags.size()));

    // Kept for every entry, so that a later one can point at a block already placed.
    std::vector<std::uint32_t> offsets(m_tags.size()), sizes(m_tags.size());
    for (std::size_t i = 0; i < m_tags.size(); ++i) {
        const PlannedTag &planned = m_tags[i];
        if (planned.sharedWith) {
            // With a block at 144 of 94 bytes, a skip of 8 gives offset 152 and size 86.
            offsets[i] = offsets[*planned.sharedWith] + planned.skip;
            sizes[i] = sizes[*planned.sharedWith] - planned.skip;
        } else {
            // Padding goes in before the block, so it is not counted in the size of the tag ahead
            // of it.
            while (file.size() % 4)
                file.push_back(0);
            offsets[i] = static_cast<std::uint32_t>(file.size());
            sizes[i] = static_cast<std::uint32_t>(planned.data.size());
            file.insert(file.end(), planned.data.begin(), planned.data.end());
        }
        putText(file, 132 + 12 * i, planned.signature);
        put32(file, 132 + 12 * i + 4, offsets[i]);
        put32(file, 132 + 12 * i + 8, sizes[i]);
    }
    while (m_pad && file.size() % 4)
        file.push_back(0);
    // Set before the surplus is appended, which therefore lies outside the declared size.
    put32(file, 0, static_cast<std::uint32_t>(file.size()));
    file.insert(file.end(), m_surplus, 0xEE);
    return file;
}

Bytes TextDescriptionPayload(const std::string &ascii, const std::string &type)
{
    // A 12-byte head, the text with its terminator, then 78 zero bytes that stand for an empty
    // Unicode part and the fields after it. "old" gives 94 bytes and a count of 4.
    Bytes payload(12 + ascii.size() + 1 + 78, 0);
    putText(payload, 0, type);
    put32(payload, 8, static_cast<std::uint32_t>(ascii.size() + 1));
    putText(payload, 12, ascii);
    return payload;
}

Bytes TextDescriptionPayload(const std::string &ascii, const std::u16string &unicode)
{
    const std::size_t unicodeAt = 12 + ascii.size() + 1;
    Bytes payload(unicodeAt + 8 + 2 * (unicode.size() + 1) + 70, 0);
    putText(payload, 0, "desc");
    put32(payload, 8, static_cast<std::uint32_t>(ascii.size() + 1));
    putText(payload, 12, ascii);
    // Counts UTF-16 units, not bytes, with the terminator that the zero fill supplies: two letters
    // give 3.
    put32(payload, unicodeAt + 4, static_cast<std::uint32_t>(unicode.size() + 1));
    for (std::size_t i = 0; i < unicode.size(); ++i) {
        payload[unicodeAt + 8 + 2 * i] = static_cast<std::uint8_t>(unicode[i] >> 8);
        payload[unicodeAt + 9 + 2 * i] = static_cast<std::uint8_t>(unicode[i]);
    }
    return payload;
}

Bytes MultiLocalizedPayload(const std::vector<MlucRecord> &records, const std::string &type)
{
    Bytes payload(16 + 12 * records.size(), 0);
    putText(payload, 0, type);
    put32(payload, 8, static_cast<std::uint32_t>(records.size()));
    // The size of one record, which follows the number of records.
    put32(payload, 12, 12);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const MlucRecord &record = records[i];
        const std::size_t at = 16 + 12 * i;
        putText(payload, at, record.language);
        putText(payload, at + 2, record.country);
        put32(payload, at + 4, static_cast<std::uint32_t>(2 * record.text.size()));
        // The text is appended right after this, so the current size is its offset. With two
        // records the first text starts at 16 + 24 = 40.
        put32(payload, at + 8, static_cast<std::uint32_t>(payload.size()));
        for (const char16_t unit : record.text) {
            payload.push_back(static_cast<std::uint8_t>(unit >> 8));
            payload.push_back(static_cast<std::uint8_t>(unit));
        }
    }
    return payload;
}

// A repeatable pattern that wraps at 256: seed 250 gives 250, 1, 8. Different seeds tell blocks of
// the same size apart.
Bytes Filler(std::size_t size, std::uint8_t seed)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
    return bytes;
}

// Checks no signature or version; the file must hold the whole table its count promises.
ReadProfile ParseForTest(const Bytes &file)
{
    ReadProfile profile;
    profile.declaredSize = BE32(file, 0);
    const std::uint32_t count = BE32(file, 128);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t at = 132 + 12 * i;
        profile.entries.push_back({std::string(file.begin() + at, file.begin() + at + 4), BE32(file, at + 4),
                                   BE32(file, at + 8)});
    }
    return profile;
}

Bytes ReadProfile::data(const Bytes &file, std::size_t i) const
{
    const ReadEntry &entry = entries.at(i);
    // Widened before adding, so that with a 64-bit size_t two large 32-bit values cannot wrap to a
    // small sum.
    if (std::size_t{entry.offset} + entry.size > file.size())
        throw std::out_of_range("tag data past the end of the file");
    return Bytes(file.begin() + entry.offset, file.begin() + entry.offset + entry.size);
}

std::string DescriptionOf(const Bytes &file)
{
    const ReadProfile profile = ParseForTest(file);
    for (std::size_t i = 0; i < profile.entries.size(); ++i) {
        if (profile.entries[i].signature != "desc")
            continue;
        const Bytes payload = profile.data(file, i);
        const std::string type(payload.begin(), payload.begin() + 4);
        std::u32string text;
        std::uint32_t length = 0, offset = 0; // UTF-16 text
        if (type == "desc") {
            const std::uint32_t count = BE32(payload, 8);
            // Leaves out the terminator. Written as k + 1 < count because count - 1 would wrap
            // when the count is 0.
            for (std::uint32_t k = 0; k + 1 < count; ++k)
                text += payload.at(12 + k);
            // Past the ASCII text and four more bytes: at 20 for "old", whose count is 4.
            const std::uint32_t unicodeCount = BE32(payload, 12 + count + 4);
            // A count of 1 is a terminator alone, so the ASCII text stands; above that, the
            // Unicode text replaces it.
            if (unicodeCount > 1) {
                text.clear();
                length = 2 * (unicodeCount - 1), offset = 12 + count + 8;
            }
        } else if (type == "mluc") {
            // Length and offset of the first record, which starts at 16 with its language and
            // country.
            length = BE32(payload, 20), offset = BE32(payload, 24);
        }
        for (std::uint32_t k = 0; k < length; k += 2) {
            char32_t unit = static_cast<char32_t>(payload.at(offset + k) << 8 | payload.at(offset + k + 1));
            // A high surrogate takes the next unit with it: D83D DE00 becomes 0x10000 + 0xF400 +
            // 0x200 = 0x1F600.
            if (unit >= 0xD800 && unit < 0xDC00) {
                k += 2;
                const char32_t low = static_cast<char32_t>(payload.at(offset + k) << 8 | payload.at(offset + k + 1));
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            }
            text += unit;
        }
        return EncodeUtf8(text);
    }
    // Differs from the empty string, which a description that is present but empty gives.
    return "<no description>";
}

Bytes SmallProfile(const std::string &description)
{
    // All that a display profile needs, so that a verifier finds nothing.
    const Bytes xyz = {'X', 'Y', 'Z', ' ', 0, 0, 0, 0, 0, 0, 0xF6, 0xD6, 0, 1, 0, 0, 0, 0, 0xD3, 0x2D};
    const Bytes curve = {'c', 'u', 'r', 'v', 0, 0, 0, 0, 0, 0, 0, 1, 2, 0x33};
    ProfileBuilder builder;
    builder.tag("desc", TextDescriptionPayload(description)).tag("cprt", {'t', 'e', 'x', 't', 0, 0, 0, 0, 'P', 'D', 0});
    for (const char *tag : {"wtpt", "rXYZ", "gXYZ", "bXYZ"})
        builder.tag(tag, xyz);
    for (const char *tag : {"rTRC", "gTRC", "bTRC"})
        builder.tag(tag, curve);
    Bytes profile = builder.build();
    // The same three numbers as in `xyz` without its 8-byte head. build() leaves this part of the
    // header zero, so they are copied in afterwards.
    const std::uint8_t d50[12] = {0, 0, 0xF6, 0xD6, 0, 1, 0, 0, 0, 0, 0xD3, 0x2D};
    std::copy(std::begin(d50), std::end(d50), profile.begin() + 68);
    return profile;
}

// GoogleTest prints a parameter through this, so a failure shows the case's name.
std::ostream &operator<<(std::ostream &out, const HostileCase &c)
{
    return out << c.name;
}

namespace {

// Works on a copy, so `good` stays intact for the next case and calls can be nested to change two
// fields.
Bytes withBE32(Bytes file, std::size_t at, std::uint32_t value)
{
    put32(file, at, value);
    return file;
}

} // namespace

std::vector<HostileCase> HostileProfiles()
{
    // One description tag: its entry's offset at 136, its size at 140.
    const Bytes good = ProfileBuilder().tag("desc", TextDescriptionPayload("old")).build();
    // 240 here: 144 up to the data, 94 of description, 2 of padding.
    const auto length = static_cast<std::uint32_t>(good.size());
    const std::string notProfile = "no ICC/ICM file!";
    Bytes noAcsp = good;
    noAcsp[36] = 'x';
    const Bytes shortDesc = ProfileBuilder().tag("desc", Bytes{'d', 'e', 's', 'c', 0, 0, 0}).build();
    // The declared size is cut to 143 as well, so it still agrees with the file and only the table
    // is wrong.
    const Bytes tableCut = withBE32(Bytes(good.begin(), good.begin() + 143), 0, 143); // the table ends at 144
    // Several values sit just over a limit. 144 + (240 - 144 + 1) = 241 ends one byte past the
    // file, and 100 tags would need a table up to 1332. 0x80000090 is the right offset, 144, with
    // the top bit added. 0x7FFFFFFF twice adds up to -2 in signed 32-bit arithmetic, which a plain
    // comparison with the file size would let through.
    return {
        {"shorter than header and count", Bytes(good.begin(), good.begin() + 131), notProfile},
        {"empty file", {}, notProfile},
        {"no acsp signature", noAcsp, notProfile},
        {"negative tag count", withBE32(good, 128, 0xFFFFFFFF), "invalid tag count!"},
        {"tag count above 1000", withBE32(good, 128, 1001), "invalid tag count!"},
        {"tag table past the end", withBE32(good, 128, 100), "the tag table runs past the end of the file!"},
        {"tag table one byte past the end", tableCut, "the tag table runs past the end of the file!"},
        {"offset with top bit", withBE32(good, 136, 0x80000090), "a tag's offset or size is out of range!"},
        {"size with top bit", withBE32(good, 140, 0x80000000), "a tag's offset or size is out of range!"},
        {"data past the end", withBE32(good, 140, length - 144 + 1), "a tag's data runs past the end of the file!"},
        {"offset past the end", withBE32(good, 136, 0x7FFFFFF0), "a tag's data runs past the end of the file!"},
        {"offset plus size wraps", withBE32(withBE32(good, 136, 0x7FFFFFFF), 140, 0x7FFFFFFF),
         "a tag's data runs past the end of the file!"},
        {"description shorter than its head", shortDesc, "description tag too short!"},
    };
}

// Two digits per byte, high half first, so 0x0A gives "0a" and the leading zero stays.
std::string Hex(std::span<const std::uint8_t> bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (const auto byte : bytes) {
        out += digits[byte >> 4];
        out += digits[byte & 15];
    }
    return out;
}
