/*
 * Checks an ICC profile held in memory or in a file and returns what is wrong with it as a list of
 * findings. The header is judged first, then the tag table; if either cannot be used the run ends
 * there, because the later checks build on the fields and the tag list those two leave in a shared
 * context. Layout, required tags, tag data and descriptions follow, all reporting into that same
 * context. It merges repeated reports and words the sentences at the end. For display, the
 * sentences are built again in the user's language from the stored patterns and arguments.
 */
#include "profile/ProfileVerify.h"

#include "profile/DescriptionPayload.h"
#include "profile/Md5.h"
#include "profile/ProfileDescription.h"
#include "profile/ProfileFormat.h"
#include "profile/ProfileHeader.h"
#include "profile/VerifyContext.h"
#include "text/Translatable.h"
#include "text/UserError.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>

namespace verify {

namespace {

// What is read at once, whatever a tag claims.
constexpr std::size_t PieceSize = 64 << 10;

// Kept as a pattern because it is filled in twice: untranslated in findings(), and translated in
// TranslatedSentence().
constexpr const char *Times = TRANSLATABLE("messages", "%1 (%2 times)");

} // namespace

std::uint32_t BE32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return icc::ReadBE32(bytes, at);
}

std::uint16_t BE16(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return icc::ReadBE16(bytes, at);
}

// Gives text, so that callers can compare with literals. Signatures are four characters long and
// keep their padding: "XYZ " matches, "XYZ" does not.
std::string Signature(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return icc::SignatureText(icc::ReadSignature(bytes, at));
}

// May return less than was asked for: with 200 bytes in all, 20 bytes from 190 yield 10, and a
// start at or past the end yields none. Callers that index into the result must know that the
// range exists.
std::vector<std::uint8_t> Context::read(std::uint64_t at, std::size_t length) const
{
    // Has to come before the subtraction below, which is unsigned and would wrap for a start past
    // the end.
    if (at >= size())
        return {};
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min<std::uint64_t>(length, size() - at)));
    m_bytes.read(at, bytes);
    return bytes;
}

// Walks a range of any length in constant memory and stops quietly where the data ends. Pieces are
// whole multiples of `unit`, so that no record is split between two calls: a unit of 6 gives
// pieces of 65536 / 6 * 6 = 65532 bytes. `unit` must lie between 1 and PieceSize.
void Context::inPieces(std::uint64_t at, std::uint64_t length,
                       const std::function<void(std::span<const std::uint8_t>)> &each, std::size_t unit) const
{
    const std::size_t pieceSize = PieceSize / unit * unit;
    // One buffer serves all the pieces, so the span handed to `each` holds good only during that
    // call.
    std::vector<std::uint8_t> piece;
    for (std::uint64_t done = 0; done < length && at + done < size();) {
        // The loop condition keeps both differences above zero, so each pass moves forward. The
        // last piece may be shorter than the others.
        piece.resize(static_cast<std::size_t>(std::min<std::uint64_t>({pieceSize, length - done, size() - at - done})));
        m_bytes.read(at + done, piece);
        each(piece);
        done += piece.size();
    }
}

// Reports with the same code and place become one finding with a count. It keeps the pattern,
// arguments and repairable flag of the first report, while its severity rises to the worst one
// reported.
void Context::add(Severity severity, const char *code, const std::string &where, const char *pattern,
                  std::vector<std::string> arguments, bool repairable)
{
    // The map holds an index, not a pointer, because m_findings may move its elements as it grows.
    const auto [found, added] = m_found.try_emplace({code, where}, m_findings.size());
    if (!added) {
        Finding &again = m_findings[found->second];
        ++again.count;
        again.severity = std::min(again.severity, severity); // Error sorts first
        return;
    }
    // The sentence stays empty here: it depends on the count, which is not final until all checks
    // are done.
    m_findings.push_back({severity, code, where, {}, repairable, 1, pattern, std::move(arguments)});
}

// Moves the list out, so the context is spent afterwards; hence it can be called on an rvalue
// only.
std::vector<Finding> Context::findings() &&
{
    for (Finding &finding : m_findings) {
        // Pattern and arguments stay in the finding, so that the sentence can be built again in
        // another language.
        finding.sentence = Formatted(finding.pattern, std::span<const std::string>(finding.arguments));
        if (finding.count > 1)
            finding.sentence = Formatted(Times, {finding.sentence, std::to_string(finding.count)});
    }
    return std::move(m_findings);
}

// Where a signature occurs twice, the first in table order is returned. The pointer leads into
// `tags` and is void once that vector grows. A tag found may still lie outside the file: check
// `inside` before reading its data.
const Tag *Context::find(const char *signature) const
{
    const auto found = std::find_if(tags.begin(), tags.end(), [&](const Tag &t) { return t.signature == signature; });
    return found == tags.end() ? nullptr : &*found;
}

namespace {

bool oneOf(const std::string &value, std::initializer_list<const char *> known)
{
    return std::any_of(known.begin(), known.end(), [&](const char *k) { return value == k; });
}

// Built at the first call and shared from then on. The names include their trailing blanks, as in
// the header's four-byte fields.
const std::set<std::string> &colourSpaces()
{
    static const std::set<std::string> spaces = {"XYZ ", "Lab ", "Luv ", "YCbr", "Yxy ", "RGB ", "GRAY", "HSV ",
                                                 "HLS ", "CMYK", "CMY ", "2CLR", "3CLR", "4CLR", "5CLR", "6CLR",
                                                 "7CLR", "8CLR", "9CLR", "ACLR", "BCLR", "CCLR", "DCLR", "ECLR",
                                                 "FCLR"};
    return spaces;
}

// Good for one run, since run() gives its findings away. The steps share m_header and m_context
// and depend on their order.
class Verifier {
public:
    explicit Verifier(const Bytes &bytes) : m_context(bytes) {}

    std::vector<Finding> run() &&
    {
        // The short circuit matters: table() reads the tag count from m_header and subtracts from
        // the file size, and both rest on what header() has checked.
        if (header() && table()) {
            layout();
            CheckRequiredTags(m_context);
            // The tags passed over here have been reported by table() already, as out of bounds or
            // empty.
            for (const Tag &tag : m_context.tags)
                if (tag.inside && tag.size > 0)
                    CheckTagData(m_context, tag);
            descriptions();
        }
        return std::move(m_context).findings();
    }

private:
    bool header();
    void declaredSize();
    void profileId();
    bool table();
    void layout();
    void descriptions();

    Context m_context;
    // The header and the tag count after it, as read from the profile; zero until header() has
    // filled it.
    std::array<std::uint8_t, icc::TagTableOffset> m_header{};
};

// Returns false only when the data are too short or lack the file signature. Any other fault is
// added and the checks go on, so that one run reports them all. On the way it fills the context's
// version, class, colour spaces and declared size for the later steps.
bool Verifier::header()
{
    Context &c = m_context;
    if (c.size() < icc::TagTableOffset) {
        c.add(Severity::Error, "header.short", TRANSLATABLE("messages", "header"),
              TRANSLATABLE("messages", "the file is too short to be a profile: programs reject it"));
        return false;
    }
    // The length check above guarantees a full read, so the copy fills m_header to its end.
    const std::vector<std::uint8_t> head = c.read(0, icc::TagTableOffset);
    std::copy(head.begin(), head.end(), m_header.begin());
    if (icc::ReadSignature(m_header, icc::header::FileSignature) != icc::ProfileFileSignature) {
        c.add(Severity::Error, "header.signature", TRANSLATABLE("messages", "header: file signature"),
              TRANSLATABLE("messages", "the profile signature 'acsp' is missing: programs do not take it for a profile"));
        return false;
    }
    // The major version is a byte of its own, the minor one the upper half of the next: bytes 04
    // 40 mean 4.4. The lower half is a further digit, which counts below only in telling 5.0 from
    // anything later.
    c.major = m_header[icc::header::Version];
    c.minor = m_header[icc::header::Version + 1] >> 4;
    c.deviceClass = Signature(m_header, icc::header::DeviceClass);
    c.colourSpace = Signature(m_header, icc::header::ColourSpace);
    c.connectionSpace = Signature(m_header, icc::header::ConnectionSpace);
    // Stored but not judged yet: declaredSize() can compare it once the tags are known.
    c.declaredSize = BE32(m_header, icc::header::ProfileSize);

    // Little CMS opens versions up to 5.0 and refuses later ones.
    if (c.major > 5 || (c.major == 5 && (c.minor > 0 || (m_header[icc::header::Version + 1] & 0x0F) > 0)))
        c.add(Severity::Error, "header.version", TRANSLATABLE("messages", "header: version"),
              TRANSLATABLE("messages", "version %1 is later than any program reads: Little CMS refuses the profile"),
              {std::to_string(c.major) + "." + std::to_string(c.minor)});
    else if (c.major != 2 && c.major != 4 && c.major != 5)
        c.add(Severity::Warning, "header.version", TRANSLATABLE("messages", "header: version"),
              TRANSLATABLE("messages", "version %1 is not one the ICC has published: stricter programs refuse it"),
              {std::to_string(c.major)});
    if (!oneOf(c.deviceClass, {"scnr", "mntr", "prtr", "link", "spac", "abst", "nmcl"}))
        c.add(Severity::Error, "header.class", TRANSLATABLE("messages", "header: device class"),
              TRANSLATABLE("messages", "the device class '%1' is unknown: Little CMS refuses the profile"),
              {c.deviceClass});
    if (!colourSpaces().count(c.colourSpace))
        c.add(Severity::Error, "header.colourspace", TRANSLATABLE("messages", "header: colour space"),
              TRANSLATABLE("messages", "the colour space '%1' is unknown: programs cannot convert its colours"),
              {c.colourSpace});
    // In a device link this field names the colour space of the output side, so any known space
    // will do; all other classes must connect through XYZ or Lab.
    if (c.deviceClass == "link" ? !colourSpaces().count(c.connectionSpace)
                                : !oneOf(c.connectionSpace, {"XYZ ", "Lab "}))
        c.add(Severity::Error, "header.pcs", TRANSLATABLE("messages", "header: connection space"),
              TRANSLATABLE("messages", "the connection space '%1' is neither XYZ nor Lab: programs cannot convert its colours"),
              {c.connectionSpace});
    // All 32 bits are compared, so a value with anything set in its upper half, such as
    // 0x00010001, is reported too.
    if (BE32(m_header, icc::header::RenderingIntent) > 3)
        c.add(Severity::Error, "header.intent", TRANSLATABLE("messages", "header: rendering intent"),
              TRANSLATABLE("messages", "the rendering intent is none of the four, which the ICC calls critical"));
    // D50 as s15Fixed16 numbers, within the ICC's tolerance.
    static constexpr std::uint32_t D50[] = {0x0000F6D6, 0x00010000, 0x0000D32D};
    // X, Y and Z lie one after the other, four bytes each, from byte 68 on.
    for (int i = 0; i < 3; ++i) {
        const std::uint32_t value = BE32(m_header, 68 + 4 * i);
        // 26 steps of 1/65536 are about 0.0004. For Y, 65536 is wanted and 65510 to 65562 pass. A
        // value so large that the addition wraps is still caught by the second test.
        if (value + 26 < D50[i] || value > D50[i] + 26) {
            c.add(Severity::Warning, "header.illuminant", TRANSLATABLE("messages", "header: illuminant"),
                  TRANSLATABLE("messages", "the connection space's illuminant is not D50: colours may come out tinted"));
            // One report is enough: a second would be merged with it and make the sentence read
            // "(2 times)".
            break;
        }
    }
    // The range starts just behind the profile ID, which has a check of its own.
    if (std::any_of(m_header.begin() + 100, m_header.begin() + icc::HeaderSize, [](std::uint8_t b) { return b != 0; }))
        c.add(Severity::Warning, "header.reserved", TRANSLATABLE("messages", "header: reserved bytes"),
              TRANSLATABLE("messages", "bytes the ICC reserves are not zero: a stricter program may refuse it"));
    // Six 16-bit numbers: year, month, day, hours, minutes, seconds, counted from 0. The year is
    // not checked.
    const auto date = [&](int i) { return BE16(m_header, icc::header::DateTime + 2 * i); };
    // Twelve zero bytes mean that no date was given, which is accepted; without this, the month 0
    // would be reported.
    const bool noDate = std::all_of(m_header.begin() + 24, m_header.begin() + 36, [](std::uint8_t b) { return b == 0; });
    if (!noDate && (date(1) < 1 || date(1) > 12 || date(2) < 1 || date(2) > 31 || date(3) > 23 || date(4) > 59 ||
                    date(5) > 59))
        c.add(Severity::Warning, "header.date", TRANSLATABLE("messages", "header: date"),
              TRANSLATABLE("messages", "the creation date is not a valid date"));
    return true;
}

// After the table: whether the declared size covers the tags.
void Verifier::declaredSize()
{
    Context &c = m_context;
    // Starts at the end of the table, so that a profile without usable tags must still cover its
    // table: with 10 tags, 132 + 12 * 10 = 252 bytes. Tags outside the file are left out, as their
    // ends mean nothing.
    std::uint64_t dataEnd = icc::TagTableOffset + icc::TagEntrySize * c.tags.size();
    for (const Tag &tag : c.tags)
        if (tag.inside)
            dataEnd = std::max<std::uint64_t>(dataEnd, std::uint64_t{tag.offset} + tag.size);
    const std::string where = TRANSLATABLE("messages", "header: profile size");
    // The first case that fits is the one reported. With 1000 bytes in the file and tags ending at
    // 900, a declared 800 is an error, 1200 looks cut short, and 950 leaves 50 bytes over. Only a
    // size that equals the file's gets as far as the multiple-of-four test.
    if (c.declaredSize < dataEnd)
        c.add(Severity::Error, "header.size", where,
              TRANSLATABLE("messages", "the header declares %1 bytes, but the tags take %2: Little CMS ignores the "
                                       "tags beyond the declared size"),
              {std::to_string(c.declaredSize), std::to_string(dataEnd)}, true);
    else if (c.declaredSize > c.size())
        // Little CMS reads as much as there is; the ICC's tools call it cut short.
        c.add(Severity::Warning, "header.size", where,
              TRANSLATABLE("messages", "the header declares %1 bytes, but the file holds %2: stricter programs take "
                                       "it for cut short"),
              {std::to_string(c.declaredSize), std::to_string(c.size())}, true);
    else if (c.declaredSize < c.size())
        c.add(Severity::Warning, "header.size", where,
              TRANSLATABLE("messages", "the file holds %1 bytes past the size its header declares, which programs ignore"),
              {std::to_string(c.size() - c.declaredSize)}, true);
    else if ((c.major > 4 || (c.major == 4 && c.minor >= 2)) && c.declaredSize % 4 != 0)
        c.add(Severity::Warning, "header.size", where,
              TRANSLATABLE("messages", "the profile's size is not a multiple of four, which version 4.2 requires"),
              {}, true);
}

// ICC.1:2022, 7.2.18: the MD5 of the profile as declared, with the flags,
// the intent and the ID zeroed. Version 2 reserved those bytes.
void Verifier::profileId()
{
    Context &c = m_context;
    std::array<std::uint8_t, icc::HeaderSize> header{};
    // m_header also holds the tag count, while the ID helpers take an array of exactly the
    // header's size.
    std::copy_n(m_header.begin(), icc::HeaderSize, header.begin());
    // An all-zero ID means there is none to check. A declared size smaller than the header would
    // make the subtraction below wrap.
    if (!HasProfileId(header) || c.declaredSize < icc::HeaderSize)
        return;
    Md5 md5;
    md5.update(ProfileIdHashedForm(header));
    // Goes on right behind the header, so the tag count and the table are hashed too. Bytes past
    // the declared size do not count, and a declared size past the file's end is cut to what is
    // there.
    c.inPieces(icc::HeaderSize, std::min<std::uint64_t>(c.declaredSize, c.size()) - icc::HeaderSize,
               [&](std::span<const std::uint8_t> piece) { md5.update(piece); });
    const Md5::Digest digest = md5.finish();
    // `header` still holds the ID as stored, because ProfileIdHashedForm() zeroed a copy.
    const bool right = std::equal(digest.begin(), digest.end(), header.begin() + icc::header::ProfileId);
    if (!right && c.major >= 4)
        c.add(Severity::Warning, "header.id", TRANSLATABLE("messages", "header: profile ID"),
              TRANSLATABLE("messages", "the profile ID does not match the profile: checks that use it take the "
                                       "profile for damaged"),
              {}, true);
    else if (!right)
        c.add(Severity::Warning, "header.id", TRANSLATABLE("messages", "header: profile ID"),
              TRANSLATABLE("messages", "the bytes version 2 reserves hold a profile ID that does not match the "
                                       "profile: checks that use it take the profile for damaged"),
              {}, true);
}

// Fills the context's tag list, which all later steps work on. False means that the count itself
// is unusable and the run ends; faults of single tags are reported and the loop goes on.
bool Verifier::table()
{
    Context &c = m_context;
    const std::uint64_t count = BE32(m_header, icc::TagCountOffset);
    // In a file of 1000 bytes, (1000 - 132) / 12 leaves room for 72 entries. Passing this test
    // also means that the table is read whole below, so no entry is indexed past its end.
    if (count > (c.size() - icc::TagTableOffset) / icc::TagEntrySize) {
        c.add(Severity::Error, "table.count", TRANSLATABLE("messages", "tag table"),
              TRANSLATABLE("messages", "the tag table runs past the end of the file: programs reject it"));
        return false;
    }
    // Bounds the work a claimed count can cause.
    if (count > MaxTagsLookedAt) {
        c.add(Severity::Error, "table.count", TRANSLATABLE("messages", "tag table"),
              TRANSLATABLE("messages", "the tag table lists %1 tags, more than any profile has: programs reject it"),
              {std::to_string(count)});
        return false;
    }
    // Little CMS keeps room for 100 and refuses a profile with more.
    if (count > 100)
        c.add(Severity::Error, "table.count", TRANSLATABLE("messages", "tag table"),
              TRANSLATABLE("messages", "the profile has %1 tags: Little CMS refuses profiles of more than 100"),
              {std::to_string(count)});
    const std::vector<std::uint8_t> table =
        c.read(icc::TagTableOffset, static_cast<std::size_t>(count * icc::TagEntrySize));
    std::map<std::string, int> seen;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = i * icc::TagEntrySize;
        Tag tag{Signature(table, at), BE32(table, at + 4), BE32(table, at + 8), false};
        // The first test keeps the subtraction from wrapping. In a file of 1000 bytes, offset 900
        // with size 200 is outside, as only 100 bytes are left. Offset 1000 with size 0 passes and
        // is reported as empty instead.
        tag.inside = tag.offset <= c.size() && tag.size <= c.size() - tag.offset;
        // A tag gets at most one of these reports, the first that fits, so one without data is not
        // called misaligned as well.
        if (!tag.inside)
            c.add(Severity::Error, "tag.bounds", tag.where(),
                  TRANSLATABLE("messages", "the tag's data runs past the end of the file: programs cannot use it"));
        else if ((tag.size == 0 || tag.offset == 0) && tag.signature == "desc")
            c.add(Severity::Error, "tag.empty", tag.where(),
                  TRANSLATABLE("messages", "the description tag has no data: programs show no name"));
        else if ((tag.size == 0 || tag.offset == 0) && ConvertsWith(tag.signature))
            c.add(Severity::Error, "tag.empty", tag.where(),
                  TRANSLATABLE("messages", "the tag has no data: programs convert no colours with the profile"));
        else if (tag.size == 0 || tag.offset == 0)
            c.add(Severity::Warning, "tag.empty", tag.where(),
                  TRANSLATABLE("messages", "the tag has no data: programs skip it"));
        else if (tag.offset % 4 != 0)
            c.add(Severity::Warning, "tag.align", tag.where(),
                  TRANSLATABLE("messages", "the tag's data does not start on a 4-byte boundary"), {}, true);
        // Equality rather than "more than one" reports a signature once, at its second tag,
        // however many follow.
        if (++seen[tag.signature] == 2)
            c.add(Severity::Error, "tag.duplicate", tag.where(),
                  TRANSLATABLE("messages", "two tags have this signature: Little CMS refuses the profile"));
        // Unusable tags are kept too, because their entries take up room in the table; later
        // checks have to test `inside` for themselves.
        c.tags.push_back(tag);
    }
    // Needs the complete list, so it cannot run before the loop has ended.
    declaredSize();
    profileId();
    return true;
}

// Overlaps other than exact sharing, and what lies between the blocks.
void Verifier::layout()
{
    Context &c = m_context;
    // Pointers are sorted, so the tags themselves stay in table order, on which find() depends.
    std::vector<const Tag *> blocks;
    for (const Tag &tag : c.tags)
        if (tag.inside && tag.size > 0)
            blocks.push_back(&tag);
    // Size as the second key puts identical blocks side by side, where comparing neighbours finds
    // them.
    std::sort(blocks.begin(), blocks.end(), [](const Tag *a, const Tag *b) {
        return a->offset != b->offset ? a->offset < b->offset : a->size < b->size;
    });
    const std::uint64_t tableEnd = icc::TagTableOffset + icc::TagEntrySize * c.tags.size();
    // Starting at the table's end makes a tag that reaches into the header or table count as an
    // overlap, and has the gap before the first tag checked too.
    std::uint64_t end = tableEnd;
    bool overlap = false, padding = false;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const Tag &tag = *blocks[i];
        // Sharing a whole block is allowed. With blocks of 50 bytes at 200, again 50 at 200, and
        // 20 at 240, the second is the same as the first, but the third starts before 250 and
        // overlaps.
        const bool same = i > 0 && tag.offset == blocks[i - 1]->offset && tag.size == blocks[i - 1]->size;
        if (!same && tag.offset < end)
            overlap = true;
        // Once a gap with other bytes than zero is found, the remaining gaps need not be read.
        if (tag.offset > end && !padding)
            c.inPieces(end, tag.offset - end, [&](std::span<const std::uint8_t> gap) {
                // A gap may come in several pieces, so the results are joined: a later piece of
                // zeros must not undo an earlier find.
                padding |= std::any_of(gap.begin(), gap.end(), [](std::uint8_t b) { return b != 0; });
            });
        // A block can end inside a longer one before it: after 100 bytes at 200, 10 bytes at 210
        // leave the end at 300.
        end = std::max<std::uint64_t>(end, std::uint64_t{tag.offset} + tag.size);
    }
    if (overlap)
        c.add(Severity::Warning, "tag.overlap", TRANSLATABLE("messages", "tag table"),
              TRANSLATABLE("messages", "tags share part of their data without sharing all of it: editors may corrupt "
                                       "one when changing another"));
    if (padding)
        c.add(Severity::Warning, "tag.padding", TRANSLATABLE("messages", "tag data"),
              TRANSLATABLE("messages", "bytes between the tags are not zero: a stricter program may refuse it"), {},
              true);
}

// What 'desc' and Apple's 'dscm' say, beside their structure.
void Verifier::descriptions()
{
    Context &c = m_context;
    const Tag *desc = c.find("desc");
    // Without a readable 'desc' there is no name to judge or to compare with Apple's. The upper
    // limit bounds the memory used, as the payload is read whole.
    if (!desc || !desc->inside || desc->size < DescriptionHeadSize || desc->size > MaxDescriptionTagSize)
        return;
    std::string text;
    // Stays unset when the payload has no separate ASCII part, and then that part is not judged.
    std::optional<std::string> ascii;
    try {
        const DescriptionText read = ReadDescriptionPayload(c.read(desc->offset, desc->size));
        text = read.text;
        ascii = read.asciiPart;
    } catch (const UserError &) {
        return; // its structure says why
    }
    // True for an empty string as well as for one of spaces alone.
    const auto blank = [](const std::string &s) { return s.find_first_not_of(' ') == std::string::npos; };
    if (blank(text))
        c.add(Severity::Error, "desc.empty", desc->where(),
              TRANSLATABLE("messages", "the description is empty: programs show no name, and Scribus skips the profile"),
              {}, true);
    else if (ascii && blank(*ascii))
        // Not repaired: the file's name would take the place of the one
        // the Unicode part holds.
        c.add(Severity::Error, "desc.empty", desc->where(),
              TRANSLATABLE("messages", "the description's ASCII part is empty: Little CMS and most programs show "
                                       "no name"));
    const Tag *apple = c.find("dscm");
    if (!apple || !apple->inside || apple->size < DescriptionHeadSize || apple->size > MaxDescriptionTagSize)
        return;
    const std::vector<std::uint8_t> payload = c.read(apple->offset, apple->size);
    // A 'dscm' of another type is not compared.
    if (DescriptionPayloadType(payload) != DescriptionType::MultiLocalized)
        return;
    try {
        if (ReadDescriptionPayload(payload).text != text)
            c.add(Severity::Warning, "dscm.differs", apple->where(),
                  TRANSLATABLE("messages", "Apple's description differs from 'desc': colord and macOS show another "
                                           "name than other programs"),
                  {}, true);
    } catch (const UserError &) {
        // its structure says why
    }
}

// Looks at the caller's bytes without copying them, so they must outlive it.
class MemoryBytes : public Bytes {
public:
    explicit MemoryBytes(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    std::uint64_t size() const override { return m_bytes.size(); }
    void read(std::uint64_t at, std::span<std::uint8_t> into) const override
    {
        // No bounds are checked here: the caller keeps the range within size(), as Context::read()
        // and inPieces() do.
        std::copy_n(m_bytes.begin() + static_cast<std::ptrdiff_t>(at), into.size(), into.begin());
    }

private:
    std::span<const std::uint8_t> m_bytes;
};

// Reads from the file on demand and keeps a reference, so the file must outlive it.
class FileBytes : public Bytes {
public:
    explicit FileBytes(const fsys::InputFile &file) : m_file(file) {}
    std::uint64_t size() const override { return m_file.length(); }
    void read(std::uint64_t at, std::span<std::uint8_t> into) const override { m_file.readAt(at, into); }

private:
    const fsys::InputFile &m_file;
};

} // namespace

} // namespace verify

// Repeats what findings() did, with translated patterns; the arguments go in unchanged.
std::string TranslatedSentence(const Finding &finding)
{
    // Without a pattern there is nothing to look up, so the finished sentence is used.
    if (!finding.pattern)
        return finding.sentence;
    std::string sentence = Formatted(Translated(finding.pattern), std::span<const std::string>(finding.arguments));
    if (finding.count > 1)
        sentence = Formatted(Translated(verify::Times), {sentence, std::to_string(finding.count)});
    return sentence;
}

std::string TranslatedWhere(const Finding &finding)
{
    // The tags' places name them as the file does: "tag 'desc'".
    for (const auto &[named, pattern] : {std::pair{"tag '", TRANSLATABLE("messages", "tag %1")},
                                         std::pair{"tags '", TRANSLATABLE("messages", "tags %1")}}) {
        // The prefix ends with the opening quote, so "tag table" does not match and is translated
        // whole below.
        const std::string_view prefix(named);
        // Stepping back by one keeps that quote in the argument: "tag 'desc'" puts 'desc', quotes
        // included, in place of %1.
        if (finding.where.starts_with(prefix))
            return Formatted(Translated(pattern), {finding.where.substr(prefix.size() - 1)});
    }
    return Translated(finding.where);
}

std::vector<Finding> VerifyProfile(std::span<const std::uint8_t> bytes)
{
    // A named local, because the verifier reads through it until run() returns.
    const verify::MemoryBytes source(bytes);
    return verify::Verifier(source).run();
}

std::vector<Finding> VerifyProfile(const fsys::InputFile &file)
{
    const verify::FileBytes source(file);
    return verify::Verifier(source).run();
}

// Warnings alone do not count, and an empty list gives false.
bool HasErrors(const std::vector<Finding> &findings)
{
    return std::any_of(findings.begin(), findings.end(), [](const Finding &f) { return f.severity == Severity::Error; });
}
