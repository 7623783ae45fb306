/*
 * Checks a profile held in memory and gathers findings, without changing the bytes or keeping a
 * copy of them. VerifyProfile builds one Verifier and runs it: the header is tested first, then
 * the tag table, and the later checks run only if both could be read. The table pass fills a list
 * of tags that those checks look up, and it marks which tags lie within the file, because payloads
 * may be read only from these. Each check adds to one shared list of findings, which is handed out
 * at the end. Bounds are tested against the real byte count, not the size the header declares.
 */
#include "profile/ProfileVerify.h"

#include "text/UserError.h"
#include "profile/DescriptionPayload.h"
#include "profile/Md5.h"
#include "profile/ProfileFormat.h"
#include "profile/ProfileHeader.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

using Bytes = std::span<const std::uint8_t>;

// Compares contents, not pointers, since `value` is a std::string. Signatures keep their trailing
// spaces, so a list must spell them as four characters.
bool oneOf(const std::string &value, std::initializer_list<const char *> known)
{
    return std::any_of(known.begin(), known.end(), [&](const char *k) { return value == k; });
}

// One entry of the tag table, kept even when its data lies outside the file, so that a missing tag
// and a broken one give different findings.
struct Tag {
    std::string signature;
    std::uint32_t offset, size;
    // Must be tested before payload() or any read at `offset`; the numbers come straight from the
    // file.
    bool inside; // lies within the file
};

// Single use: run() moves the findings out. It holds only a view, so the caller's bytes must
// outlive it.
class Verifier {
public:
    explicit Verifier(Bytes bytes) : m_bytes(bytes) {}

    std::vector<Finding> run()
    {
        // The order matters: table() reads the tag count, which header() has shown to be there,
        // and the three checks below need the list that table() fills. A false from either one
        // ends the run with the findings made so far.
        if (header() && table()) {
            required();
            descriptions();
            types();
        }
        return std::move(m_findings);
    }

private:
    // The braces fill Finding by position, so this order must follow the order of its members.
    // `repairable` defaults to false, and a check has to claim it explicitly.
    void add(Severity severity, std::string code, std::string where, std::string sentence, bool repairable = false)
    {
        m_findings.push_back({severity, std::move(code), std::move(where), std::move(sentence), repairable});
    }

    // Has no bounds check of its own; it may be used only once header() has passed its length
    // test.
    std::string field(std::size_t at) const { return icc::SignatureText(icc::ReadSignature(m_bytes, at)); }

    bool header();
    void profileId(std::uint32_t declared);
    bool table();
    void layout();
    void required();
    void descriptions();
    void textDescription(const Tag &tag, Bytes payload);
    void multiLocalized(const Tag &tag, Bytes payload);
    void types();

    // Returns the first entry with this signature, so of duplicates only that one is examined by
    // the callers. The pointer leads into m_tags and stays good because nothing is added after
    // table() has finished.
    const Tag *find(const char *signature) const
    {
        const auto found = std::find_if(m_tags.begin(), m_tags.end(), [&](const Tag &t) { return t.signature == signature; });
        return found == m_tags.end() ? nullptr : &*found;
    }
    // Precondition: tag.inside is true. Otherwise subspan would reach past the bytes, which is
    // undefined behaviour.
    Bytes payload(const Tag &tag) const { return m_bytes.subspan(tag.offset, tag.size); }

    Bytes m_bytes;
    std::vector<Finding> m_findings;
    std::vector<Tag> m_tags;
    // The major version from the header; profileId() uses it to choose how severe a mismatch is,
    // so it must be set before that call.
    int m_major = 0;
};

// Returns false only when nothing further can be read sensibly: too few bytes, or no file
// signature. Other faults in the header are recorded and the checks go on, so one run reports as
// much as it can.
bool Verifier::header()
{
    if (m_bytes.size() < icc::TagTableOffset) {
        add(Severity::Error, "header.short", "header", "the file is too short to be a profile: programs reject it");
        return false;
    }
    if (icc::ReadSignature(m_bytes, icc::header::FileSignature) != icc::ProfileFileSignature) {
        add(Severity::Error, "header.signature", "header: file signature",
            "the profile signature 'acsp' is missing: programs do not take it for a profile");
        return false;
    }
    // A file shorter than declared has lost data, so that finding is an error and not repairable.
    // One that is longer merely carries extra bytes. For example, 1000 declared and 1004 held
    // gives a warning about 4 bytes.
    const std::uint32_t declared = icc::ReadBE32(m_bytes, icc::header::ProfileSize);
    if (declared > m_bytes.size())
        add(Severity::Error, "header.size", "header: profile size",
            "the header claims " + std::to_string(declared) + " bytes but the file holds " +
                std::to_string(m_bytes.size()) + ": programs reject it as cut short");
    else if (declared < m_bytes.size())
        add(Severity::Warning, "header.size", "header: profile size",
            "the file holds " + std::to_string(m_bytes.size() - declared) +
                " bytes past the size its header declares, which programs ignore",
            true);
    // Only the first version byte is compared, so 4.2 and 4.4 both count as 4.
    m_major = m_bytes[icc::header::Version];
    if (m_major != 2 && m_major != 4 && m_major != 5)
        add(Severity::Warning, "header.version", "header: version",
            "version " + std::to_string(m_major) + " is not one the ICC has published: programs may refuse it");
    const std::string deviceClass = field(icc::header::DeviceClass);
    if (!oneOf(deviceClass, {"scnr", "mntr", "prtr", "link", "spac", "abst", "nmcl"}))
        add(Severity::Error, "header.class", "header: device class",
            "the device class '" + deviceClass + "' is unknown: programs cannot tell what the profile is for");
    const std::string space = field(icc::header::ColourSpace);
    // Shorter names are padded with spaces to four characters. In the signatures ending in CLR the
    // first character is a hexadecimal count of colours, so 'ACLR' has ten and 'FCLR' fifteen.
    static const std::set<std::string> spaces = {"XYZ ", "Lab ", "Luv ", "YCbr", "Yxy ", "RGB ", "GRAY", "HSV ",
                                                 "HLS ", "CMYK", "CMY ", "2CLR", "3CLR", "4CLR", "5CLR", "6CLR",
                                                 "7CLR", "8CLR", "9CLR", "ACLR", "BCLR", "CCLR", "DCLR", "ECLR",
                                                 "FCLR"};
    if (!spaces.count(space))
        add(Severity::Error, "header.colourspace", "header: colour space",
            "the colour space '" + space + "' is unknown: programs cannot convert its colours");
    const std::string pcs = field(icc::header::ConnectionSpace);
    // A device link joins two device spaces directly, so its second space need not be XYZ or Lab
    // and is exempt here.
    if (deviceClass != "link" && pcs != "XYZ " && pcs != "Lab ")
        add(Severity::Error, "header.pcs", "header: connection space",
            "the connection space '" + pcs + "' is neither XYZ nor Lab: programs cannot convert its colours");
    if (icc::ReadBE32(m_bytes, icc::header::RenderingIntent) > 3)
        add(Severity::Warning, "header.intent", "header: rendering intent",
            "the rendering intent is none of the four: programs fall back to their own choice");
    // D50 as s15Fixed16 numbers, give or take the rounding of old writers.
    static constexpr std::uint32_t D50[] = {0x0000F6D6, 0x00010000, 0x0000D32D};
    for (int i = 0; i < 3; ++i) {
        const std::uint32_t value = icc::ReadBE32(m_bytes, 68 + 4 * i);
        // Allows two units of 1/65536 either way: X is 63190 (about 0.9642), so 63188 to 63192
        // pass. Adding to `value` instead of subtracting from D50 keeps the lower test free of
        // unsigned underflow.
        if (value + 2 < D50[i] || value > D50[i] + 2) {
            add(Severity::Warning, "header.illuminant", "header: illuminant",
                "the connection space's illuminant is not D50: colours may come out tinted");
            // One finding covers the whole illuminant, however many of its three numbers are off.
            break;
        }
    }
    if (std::any_of(m_bytes.begin() + 100, m_bytes.begin() + icc::HeaderSize, [](std::uint8_t b) { return b != 0; }))
        add(Severity::Warning, "header.reserved", "header: reserved bytes",
            "bytes the ICC reserves are not zero: a stricter program may refuse it");
    // The date is six big-endian 16-bit numbers: year, month, day, hour, minute, second, with
    // index 0 for the year.
    const auto date = [&](int i) { return icc::ReadBE16(m_bytes, icc::header::DateTime + 2 * i); };
    // Twelve zero bytes mean that no date was set. Without this exception such a profile would be
    // reported for month 0 and day 0.
    const bool noDate = std::all_of(m_bytes.begin() + 24, m_bytes.begin() + 36, [](std::uint8_t b) { return b == 0; });
    if (!noDate && (date(1) < 1 || date(1) > 12 || date(2) < 1 || date(2) > 31 || date(3) > 23 || date(4) > 59 ||
                    date(5) > 59))
        add(Severity::Warning, "header.date", "header: date", "the creation date is not a valid date");
    // Comes last because it relies on m_major and on the declared size read above.
    profileId(declared);
    return true;
}

// Recomputes the MD5 over the declared length and compares it with the ID stored in the header.
// Bytes past that length do not enter the hash, so trailing data alone causes no mismatch.
void Verifier::profileId(std::uint32_t declared)
{
    std::array<std::uint8_t, icc::HeaderSize> header{};
    std::copy_n(m_bytes.begin(), icc::HeaderSize, header.begin());
    // A profile without an ID gets no finding. The two size tests keep the subspan below within
    // the file and its length from wrapping below zero.
    if (!HasProfileId(header) || declared > m_bytes.size() || declared < icc::HeaderSize)
        return;
    Md5 md5;
    // The header is hashed in a prepared form, since the stored ID is itself part of the header
    // and cannot be covered by its own hash. The rest follows unchanged from the end of the
    // header.
    md5.update(ProfileIdHashedForm(header));
    md5.update(m_bytes.subspan(icc::HeaderSize, declared - icc::HeaderSize));
    const Md5::Digest digest = md5.finish();
    if (std::equal(digest.begin(), digest.end(), header.begin() + icc::header::ProfileId))
        return;
    if (m_major >= 4)
        add(Severity::Error, "header.id", "header: profile ID",
            "the profile ID does not match the profile: print workflows reject it as damaged", true);
    else
        add(Severity::Warning, "header.id", "header: profile ID",
            "the profile ID does not match the profile (version 2 did not define one): checks that use it fail",
            true);
}

// Fills m_tags in file order, then checks how the data is laid out. Only a count that cannot fit
// stops it; a bad entry is reported and kept.
bool Verifier::table()
{
    const std::uint64_t count = icc::ReadBE32(m_bytes, icc::TagCountOffset);
    // Dividing the room left avoids a product that could be huge. With a table starting at byte
    // 132 and entries of 12 bytes, a 180-byte file has room for (180 - 132) / 12 = 4 tags, so a
    // count of 5 is refused before any entry is read.
    if (count > (m_bytes.size() - icc::TagTableOffset) / icc::TagEntrySize) {
        add(Severity::Error, "table.count", "tag table",
            "the tag table runs past the end of the file: programs reject it");
        return false;
    }
    std::map<std::string, int> seen;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = icc::TagTableOffset + i * icc::TagEntrySize;
        Tag tag{icc::SignatureText(icc::ReadSignature(m_bytes, at)), icc::ReadBE32(m_bytes, at + 4),
                icc::ReadBE32(m_bytes, at + 8), false};
        // Subtracting after the first test avoids adding two 32-bit numbers, whose sum could wrap
        // and make a tag far outside look valid. An empty tag exactly at the end of the file
        // counts as inside.
        tag.inside = tag.offset <= m_bytes.size() && tag.size <= m_bytes.size() - tag.offset;
        const std::string where = "tag '" + tag.signature + "'";
        if (!tag.inside)
            add(Severity::Error, "tag.bounds", where, "the tag's data runs past the end of the file: programs reject it");
        else if (tag.offset % 4 != 0)
            add(Severity::Warning, "tag.align", where, "the tag's data does not start on a 4-byte boundary", true);
        // Equality with 2 reports a repeated signature once, even if it occurs three times or
        // more.
        if (++seen[tag.signature] == 2)
            add(Severity::Error, "tag.duplicate", where, "two tags have this signature: programs read either one");
        m_tags.push_back(tag);
    }
    layout();
    return true;
}

// Overlaps other than exact sharing, and what lies between the blocks.
void Verifier::layout()
{
    std::vector<Tag> blocks;
    // Tags outside the file are left out, as the padding scan below forms iterators from these
    // offsets.
    for (const Tag &tag : m_tags)
        if (tag.inside)
            blocks.push_back(tag);
    // Sorting by offset and then size puts tags that share exactly the same data next to each
    // other, so comparing with the previous block is enough to recognise them.
    std::sort(blocks.begin(), blocks.end(), [](const Tag &a, const Tag &b) {
        return a.offset != b.offset ? a.offset < b.offset : a.size < b.size;
    });
    std::uint64_t end = icc::TagTableOffset + icc::TagEntrySize * m_tags.size();
    bool overlap = false, padding = false;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const Tag &tag = blocks[i];
        // Exact sharing is legitimate in a profile and must not count as an overlap. With blocks
        // (156, 20), (156, 20) and (170, 10), the second is the same as the first, while the third
        // starts before 176 and is an overlap.
        const bool same = i > 0 && tag.offset == blocks[i - 1].offset && tag.size == blocks[i - 1].size;
        if (!same && tag.offset < end && i > 0)
            overlap = true;
        // Looks only at a real gap, from the furthest end so far to this block's start; zero bytes
        // there are ordinary padding.
        if (tag.offset > end &&
            std::any_of(m_bytes.begin() + static_cast<std::ptrdiff_t>(end), m_bytes.begin() + tag.offset,
                        [](std::uint8_t b) { return b != 0; }))
            padding = true;
        // The maximum is needed because a block may lie within an earlier one: after (156, 100), a
        // block (160, 4) must leave the end at 256. The sum is made in 64 bits.
        end = std::max<std::uint64_t>(end, std::uint64_t{tag.offset} + tag.size);
    }
    if (overlap)
        add(Severity::Warning, "tag.overlap", "tag table",
            "tags share part of their data without sharing all of it: editors may corrupt one when changing another");
    if (padding)
        add(Severity::Warning, "tag.padding", "tag data",
            "bytes between the tags are not zero: a stricter program may refuse it", true);
}

// Tests presence in the table only. A tag whose data is out of bounds still counts as present
// here, since table() has already reported it.
void Verifier::required()
{
    const std::string deviceClass = field(icc::header::DeviceClass), space = field(icc::header::ColourSpace);
    const auto has = [&](const char *signature) { return find(signature) != nullptr; };
    if (!has("desc"))
        add(Severity::Error, "required.desc", "tag 'desc'",
            "the profile has no description: programs list it without a name, and some refuse it");
    if (!has("cprt"))
        add(Severity::Warning, "required.cprt", "tag 'cprt'", "the profile has no copyright tag, which the ICC requires");
    if (deviceClass != "link" && !has("wtpt"))
        add(Severity::Warning, "required.wtpt", "tag 'wtpt'",
            "the profile has no media white point: absolute colorimetric conversions go wrong");
    // A display or scanner profile in RGB can work in two ways: through the table 'A2B0', or
    // through all six matrix and curve tags. Five of the six without a table is still an error.
    if ((deviceClass == "mntr" || deviceClass == "scnr") && space == "RGB " && !has("A2B0") &&
        !(has("rXYZ") && has("gXYZ") && has("bXYZ") && has("rTRC") && has("gTRC") && has("bTRC")))
        add(Severity::Error, "required.matrix", "tags 'rXYZ'... 'bTRC'",
            "the profile has neither a colour table nor its primaries and tone curves: programs cannot use it");
    if (space == "GRAY" && deviceClass != "link" && !has("kTRC") && !has("A2B0"))
        add(Severity::Error, "required.grey", "tag 'kTRC'",
            "the grey profile has neither a tone curve nor a table: programs cannot use it");
    if (deviceClass == "prtr" && (!has("A2B0") || !has("B2A0")))
        add(Severity::Error, "required.lut", "tags 'A2B0', 'B2A0'",
            "the output profile lacks its colour tables: programs cannot print with it");
}

// First checks the structure of 'desc' according to its type, then reads its text, and finally
// compares that text with 'dscm'. Each stage needs the one before, so an unreadable 'desc' ends
// the method before the comparison.
void Verifier::descriptions()
{
    const Tag *desc = find("desc");
    if (!desc || !desc->inside)
        return;
    const Bytes data = payload(*desc);
    if (data.size() < DescriptionHeadSize) {
        add(Severity::Error, "desc.short", "tag 'desc'", "the description tag is too short to hold a text");
        return;
    }
    const DescriptionType type = DescriptionPayloadType(data);
    if (type == DescriptionType::TextDescription)
        textDescription(*desc, data);
    else if (type == DescriptionType::MultiLocalized)
        multiLocalized(*desc, data);
    else
        add(Severity::Warning, "desc.type", "tag 'desc'",
            "the description is of a type that programs do not read as text: they show no name");

    std::string text;
    try {
        text = ReadDescriptionPayload(data).text;
    } catch (const UserError &) {
        return; // said above
    }
    // True for an empty text as well as for one made of spaces alone.
    if (text.find_first_not_of(' ') == std::string::npos)
        add(Severity::Error, "desc.empty", "tag 'desc'",
            "the description is empty: programs show no name, and Scribus skips the profile", true);

    const Tag *apple = find("dscm");
    // The comparison is made only for a multi-localized payload long enough to have its type read.
    // A 'dscm' of another type is left to types().
    if (!apple || !apple->inside || apple->size < DescriptionHeadSize ||
        DescriptionPayloadType(payload(*apple)) != DescriptionType::MultiLocalized)
        return;
    try {
        if (ReadDescriptionPayload(payload(*apple)).text != text)
            add(Severity::Warning, "dscm.differs", "tag 'dscm'",
                "Apple's description differs from 'desc': colord and macOS show another name than other programs",
                true);
    } catch (const UserError &) {
        // A throw here concerns 'dscm' alone, because the text of 'desc' was read before this
        // block.
        add(Severity::Warning, "dscm.damaged", "tag 'dscm'",
            "Apple's description is damaged: colord and macOS may show no name", true);
    }
}

// textDescriptionType: an ASCII part, a Unicode part, a ScriptCode part.
void Verifier::textDescription(const Tag &tag, Bytes data)
{
    const std::string where = "tag '" + tag.signature + "'";
    if (data.size() < 12) {
        add(Severity::Error, "desc.count", where, "the description's ASCII count is missing", true);
        return;
    }
    const std::uint64_t count = icc::ReadBE32(data, 8);
    if (count > data.size() - 12) {
        add(Severity::Error, "desc.count", where,
            "the description's ASCII count runs past the tag: programs that read only ASCII show nothing", true);
        return;
    }
    // The count includes the closing zero, so the last counted byte must be 0. Testing for 0 first
    // keeps the index from falling on the byte before the text.
    if (count == 0 || data[12 + count - 1] != 0)
        add(Severity::Warning, "desc.terminator", where,
            "the description's count does not include its terminating zero: older macOS menus hide the profile",
            true);
    if (std::any_of(data.begin() + 12, data.begin() + 12 + static_cast<std::ptrdiff_t>(count),
                    [](std::uint8_t b) { return b > 127; }))
        add(Severity::Warning, "desc.ascii", where,
            "the description's ASCII part holds bytes beyond ASCII: programs show them as garbage", true);
    const std::uint64_t unicode = 12 + count;
    // Eight bytes are the language code and the unit count, four each. The subtraction cannot
    // wrap, as the ASCII count was shown to fit.
    if (data.size() - unicode < 8) {
        add(Severity::Warning, "desc.unicode", where,
            "the tag ends before the description's Unicode part: strict readers reject it", true);
        return;
    }
    const std::uint64_t units = icc::ReadBE32(data, unicode + 4);
    // Units are 16 bits wide, hence the halving; this also guarantees that the subtraction in the
    // next test stays at or above zero.
    if (units > (data.size() - unicode - 8) / 2) {
        add(Severity::Warning, "desc.unicode", where,
            "the description's Unicode count runs past the tag: programs that read it show nothing", true);
        return;
    }
    // The part is a 2-byte code, a 1-byte count and a fixed field of 67 bytes, 70 in all, present
    // even when unused.
    if (data.size() - unicode - 8 - 2 * units < 70)
        add(Severity::Warning, "desc.scriptcode", where,
            "the tag ends before the description's 67-byte ScriptCode part: strict readers reject it", true);
}

// Checks a list of records, each with a language, a country, and the length and offset of its
// text. Offsets count from the start of the tag, not from the record.
void Verifier::multiLocalized(const Tag &tag, Bytes data)
{
    const std::string where = "tag '" + tag.signature + "'";
    if (data.size() < 16) {
        add(Severity::Error, "desc.records", where, "the description's record count is missing");
        return;
    }
    const std::uint64_t count = icc::ReadBE32(data, 8), recordSize = icc::ReadBE32(data, 12);
    // A record needs at least 12 bytes for its fields; larger ones are accepted and stepped over
    // by their stated size. The minimum also rules out division by zero. A 40-byte tag with
    // 12-byte records has room for (40 - 16) / 12 = 2.
    if (recordSize < 12 || count > (data.size() - 16) / recordSize) {
        add(Severity::Error, "desc.records", where, "the description's records run past the tag: programs show no name");
        return;
    }
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::size_t at = 16 + static_cast<std::size_t>(i * recordSize);
        const std::uint32_t length = icc::ReadBE32(data, at + 4), offset = icc::ReadBE32(data, at + 8);
        // Reported for each record concerned, and the loop goes on, as the text itself is not read
        // here.
        if (offset > data.size() || length > data.size() - offset)
            add(Severity::Error, "desc.records", where, "a description record's text runs past the tag: programs show no name");
        const auto lower = [](std::uint8_t c) { return c >= 'a' && c <= 'z'; };
        const auto upper = [](std::uint8_t c) { return c >= 'A' && c <= 'Z'; };
        // No country (two zero bytes) is common and read well.
        const bool country = (upper(data[at + 2]) && upper(data[at + 3])) || (data[at + 2] == 0 && data[at + 3] == 0);
        if (!lower(data[at]) || !lower(data[at + 1]) || !country)
            add(Severity::Warning, "desc.language", where,
                "a description record's language or country code is not of the form 'en' 'US': programs may skip it");
    }
}

// The types the ICC allows for the tags programs use most.
void Verifier::types()
{
    // Keyed by tag signature, with the payload types accepted for it. A tag that has no entry is
    // not judged at all, so private tags give no finding.
    static const std::map<std::string, std::set<std::string>> allowed = {
        {"desc", {"desc", "mluc"}}, {"cprt", {"text", "mluc", "desc"}}, {"dscm", {"mluc"}},
        {"wtpt", {"XYZ "}},         {"bkpt", {"XYZ "}},                 {"lumi", {"XYZ "}},
        {"rXYZ", {"XYZ "}},         {"gXYZ", {"XYZ "}},                 {"bXYZ", {"XYZ "}},
        {"rTRC", {"curv", "para"}}, {"gTRC", {"curv", "para"}},         {"bTRC", {"curv", "para"}},
        {"kTRC", {"curv", "para"}}, {"chad", {"sf32"}},                 {"chrm", {"chrm"}},
        {"A2B0", {"mft1", "mft2", "mAB "}}, {"A2B1", {"mft1", "mft2", "mAB "}}, {"A2B2", {"mft1", "mft2", "mAB "}},
        {"B2A0", {"mft1", "mft2", "mBA "}}, {"B2A1", {"mft1", "mft2", "mBA "}}, {"B2A2", {"mft1", "mft2", "mBA "}},
        {"gamt", {"mft1", "mft2", "mBA "}}, {"vcgt", {"vcgt"}},
    };
    for (const Tag &tag : m_tags) {
        const auto rule = allowed.find(tag.signature);
        // The type is the first four bytes of the data, so a smaller or out-of-bounds tag must be
        // skipped before it is read.
        if (rule == allowed.end() || !tag.inside || tag.size < 4)
            continue;
        const std::string type = icc::SignatureText(icc::ReadSignature(m_bytes, tag.offset));
        if (!rule->second.count(type))
            add(Severity::Warning, "tag.type", "tag '" + tag.signature + "'",
                "the tag is of type '" + type + "', which the ICC does not allow for it: programs may ignore it");
    }
}

} // namespace

std::vector<Finding> VerifyProfile(std::span<const std::uint8_t> bytes)
{
    return Verifier(bytes).run();
}

// Warnings alone give false, and so does an empty list.
bool HasErrors(const std::vector<Finding> &findings)
{
    return std::any_of(findings.begin(), findings.end(), [](const Finding &f) { return f.severity == Severity::Error; });
}
