// The checks of each tag's data, one handler per type (ICC.1:2022,
// section 10; ICC.1:2001-04, section 6.5), and the types each tag may
// have in each version. A type read wrongly here is what Little CMS and
// the ICC's tools call an invalid structure: an error.

#include "profile/DescriptionPayload.h"
#include "profile/ProfileDescription.h"
#include "profile/ProfileFormat.h"
#include "profile/VerifyContext.h"
#include "text/Translatable.h"

#include <algorithm>
#include <map>
#include <set>

namespace verify {

namespace {

// What a handler is given: the tag and the first bytes of its data, as
// many as its type's fixed fields need (all of it, where it is small).
constexpr std::size_t HeadSize = 256;

// The prefix of a tag's codes: its own for the two descriptions.
std::string codeOf(const Tag &tag, const char *kind)
{
    // A bad count in 'desc' gives "desc.count", a bad curve in 'rTRC' gives "tag.curve". Scripts
    // match these codes, so changing the prefix changes what they see.
    const std::string prefix = tag.signature == "desc" || tag.signature == "dscm" ? tag.signature : "tag";
    return prefix + "." + kind;
}

// Adds an error but does not end the check: a handler must return by itself where its later steps
// rely on the value just found wrong.
void broken(Context &c, const Tag &tag, const char *kind, const char *pattern, std::vector<std::string> arguments = {},
            bool repairable = false)
{
    // The temporary string behind c_str() lives until the end of this statement, which covers the
    // whole call to add.
    c.add(Severity::Error, codeOf(tag, kind).c_str(), tag.where(), pattern, std::move(arguments), repairable);
}

constexpr const char *TooShort = TRANSLATABLE("messages", "the tag is too short for its type: programs cannot read it");

// textDescriptionType: an ASCII part, a Unicode part, a ScriptCode part.
void textDescription(Context &c, const Tag &tag, std::span<const std::uint8_t> head)
{
    // The handler is chosen by the data's type, so other tags of type 'desc' come here too; this
    // keeps the version warning at the end to the profile's own description.
    const bool name = tag.signature == "desc";
    // Twelve bytes are the type signature, four reserved bytes and the count. The early return
    // also keeps tag.size - 12 below from wrapping.
    if (tag.size < 12) {
        broken(c, tag, "count", TRANSLATABLE("messages", "the description's ASCII count is missing"));
        return;
    }
    // Held in 64 bits because the count comes from the file and may be near the 32-bit maximum,
    // where 12 + count would wrap.
    const std::uint64_t count = BE32(head, 8);
    // Reads no more than the tag can hold, whatever the count claims: a 20-byte tag with a count
    // of 100 yields at most 8 bytes, which are then searched for the closing zero.
    const std::vector<std::uint8_t> ascii =
        c.read(std::uint64_t{tag.offset} + 12, static_cast<std::size_t>(std::min<std::uint64_t>(count, tag.size - 12)));
    if (count > tag.size - 12u) {
        // Mended where the text ends within the tag.
        const bool ends = std::find(ascii.begin(), ascii.end(), 0) != ascii.end();
        broken(c, tag, "count",
               TRANSLATABLE("messages", "the description's ASCII count runs past the tag: Little CMS reads no name"),
               {}, ends);
        return;
    }
    // The zero count has to be tested first: the vector is then empty, and back() on an empty
    // vector is undefined.
    if (count == 0 || ascii.back() != 0)
        c.add(Severity::Warning, codeOf(tag, "terminator").c_str(), tag.where(),
              TRANSLATABLE("messages", "the description's count does not include its terminating zero: older macOS "
                                       "menus hide the profile"),
              {}, true);
    if (std::any_of(ascii.begin(), ascii.end(), [](std::uint8_t b) { return b > 127; }))
        c.add(Severity::Warning, codeOf(tag, "ascii").c_str(), tag.where(),
              TRANSLATABLE("messages", "the description's ASCII part holds bytes beyond ASCII: programs show them "
                                       "as garbage"),
              {}, true);
    // Where the Unicode part starts, counted from the tag's start. The count is known to fit by
    // now, so tag.size - unicode cannot go below zero. With a 120-byte tag and a count of 10 it is
    // 22, leaving 98 bytes.
    const std::uint64_t unicode = 12 + count;
    // The Unicode part opens with a four-byte language code and a four-byte count; without both
    // there is no count to read below.
    if (tag.size - unicode < 8) {
        c.add(Severity::Warning, codeOf(tag, "unicode").c_str(), tag.where(),
              TRANSLATABLE("messages", "the tag ends before the description's Unicode part: strict readers reject it"),
              {}, true);
        return;
    }
    const std::vector<std::uint8_t> counts = c.read(tag.offset + unicode, 8);
    const std::uint64_t units = BE32(counts, 4);
    // The count is in two-byte units, so the room is halved. In a 120-byte tag whose Unicode part
    // starts at 22, 90 bytes follow its fixed fields and up to 45 units fit.
    if (units > (tag.size - unicode - 8) / 2) {
        c.add(Severity::Warning, codeOf(tag, "unicode").c_str(), tag.where(),
              TRANSLATABLE("messages", "the description's Unicode count runs past the tag: programs that read it "
                                       "show nothing"),
              {}, true);
        return;
    }
    // Seventy bytes are a two-byte script code, a one-byte count and the fixed 67-byte text,
    // present even when unused. With no Unicode text a tag therefore needs at least 90 bytes plus
    // its ASCII count.
    if (tag.size - unicode - 8 - 2 * units < 70)
        c.add(Severity::Warning, codeOf(tag, "scriptcode").c_str(), tag.where(),
              TRANSLATABLE("messages", "the tag ends before the description's 67-byte ScriptCode part: strict "
                                       "readers reject it"),
              {}, true);
    if (name && c.major >= 4)
        c.add(Severity::Warning, "desc.version", tag.where(),
              TRANSLATABLE("messages", "a version 4 description must be multi-localized: readers of version 4 "
                                       "show only its ASCII part"),
              {}, true);
}

// multiLocalizedUnicodeType, as Little CMS reads it: records of twelve
// bytes, strings after them and within the tag, no lone surrogate.
void multiLocalized(Context &c, const Tag &tag, std::span<const std::uint8_t> head)
{
    // Sixteen bytes are the type header, the record count and the record size, the last two read
    // just below.
    if (tag.size < 16) {
        broken(c, tag, "records", TRANSLATABLE("messages", "the text's record count is missing: programs show no text"));
        return;
    }
    const std::uint64_t count = BE32(head, 8), recordSize = BE32(head, 12);
    // Dividing the room rather than multiplying the count bounds it without overflow: a 40-byte
    // tag has room for (40 - 16) / 12 = 2 records. Any record size but 12 is refused because the
    // loop below steps by 12.
    if (recordSize != 12 || count > (tag.size - 16) / 12) {
        broken(c, tag, "records",
               TRANSLATABLE("messages", "the text's records do not fit the tag: Little CMS calls it corrupted and "
                                        "shows no text"));
        return;
    }
    const std::uint64_t strings = 16 + 12 * count;
    // The records, a piece at a time; each fault once, with a count.
    std::uint64_t done = 0;
    // The closing argument 12 is the record size. The loop handles only whole records within a
    // piece, so pieces cut elsewhere would lose the record at the cut.
    c.inPieces(tag.offset + 16, 12 * count, [&](std::span<const std::uint8_t> piece) {
        for (std::size_t at = 0; at + 12 <= piece.size(); at += 12, ++done) {
            // Both are in bytes, and the offset counts from the start of the tag, not from the end
            // of the records.
            const std::uint32_t length = BE32(piece, at + 4), offset = BE32(piece, at + 8);
            // At most one placement fault is given per record, and the order matters: the length
            // is compared with tag.size - offset only once the offset is known to lie within the
            // tag. In a 60-byte tag, offset 50 with length 20 fails since only 10 bytes are left.
            if (offset < strings)
                broken(c, tag, "offset",
                       TRANSLATABLE("messages", "a record's text starts inside the records: Little CMS calls the "
                                                "tag corrupted and shows no text"));
            else if (offset > tag.size || length > tag.size - offset)
                broken(c, tag, "records",
                       TRANSLATABLE("messages", "a record's text runs past the tag: programs show no text"));
            else if (offset % 2 != 0)
                broken(c, tag, "offset",
                       TRANSLATABLE("messages", "a record's text starts at an odd byte: Little CMS reads it out of "
                                                "step and shows garbage"));
            const auto lower = [](std::uint8_t b) { return b >= 'a' && b <= 'z'; };
            const auto upper = [](std::uint8_t b) { return b >= 'A' && b <= 'Z'; };
            // No country (two zero bytes) is common and read well.
            const bool country = (upper(piece[at + 2]) && upper(piece[at + 3])) || (piece[at + 2] == 0 && piece[at + 3] == 0);
            // Independent of the placement checks above, so one record can add both an error and
            // this warning. 'en' with 'US' or with two zero bytes passes; 'EN' or a lower-case
            // country does not.
            if (!lower(piece[at]) || !lower(piece[at + 1]) || !country)
                c.add(Severity::Warning, codeOf(tag, "language").c_str(), tag.where(),
                      TRANSLATABLE("messages", "a record's language or country code is not of the form 'en' 'US': "
                                               "programs may skip it"));
        }
    }, 12);
    // Little CMS decodes every string as UTF-16 and gives up on a lone
    // surrogate anywhere in them.
    bool pending = false, lone = false;
    // Everything after the records is scanned as one run of units, not string by string. The two
    // flags live outside the callback so that a pair split between two pieces still matches.
    c.inPieces(tag.offset + strings, tag.size - strings, [&](std::span<const std::uint8_t> piece) {
        for (std::size_t at = 0; at + 1 < piece.size() && !lone; at += 2) {
            const std::uint16_t unit = BE16(piece, at);
            const bool high = unit >= 0xD800 && unit < 0xDC00, low = unit >= 0xDC00 && unit < 0xE000;
            // A low unit must follow a high one directly, and a high one must be followed by a low
            // one. D83D DE00 passes, while DE00 alone, or D83D before an ordinary letter, sets the
            // flag.
            lone = (pending && !low) || (!pending && low);
            pending = high;
        }
    }, 2);
    // A high surrogate as the very last unit has nothing after it to reveal the fault in the loop,
    // so a flag still pending counts as lone too.
    if (lone || pending)
        broken(c, tag, "surrogate",
               TRANSLATABLE("messages", "the text holds a lone UTF-16 surrogate: Little CMS calls the tag corrupted "
                                        "and shows no text"));
    // The counterpart of the version check in textDescription. 'dscm' is left out because its type
    // is 'mluc' in both versions.
    if (tag.signature == "desc" && c.major < 4)
        c.add(Severity::Warning, "desc.version", tag.where(),
              TRANSLATABLE("messages", "a version 2 description must be a text description: readers of version 2 "
                                       "may show no name"));
}

// Only the room for the entries is checked, not their values. A count of 0 (identity) or 1 (a
// single gamma) is legal and passes: a 14-byte tag holds exactly one entry.
void curve(Context &c, const Tag &tag, std::span<const std::uint8_t> head)
{
    if (tag.size < 12) {
        broken(c, tag, "structure", TooShort);
        return;
    }
    const std::uint64_t count = BE32(head, 8);
    if (count > (tag.size - 12) / 2)
        broken(c, tag, "curve",
               TRANSLATABLE("messages", "the curve's %1 entries run past its tag: programs cannot use it"),
               {std::to_string(count)});
}

void parametricCurve(Context &c, const Tag &tag, std::span<const std::uint8_t> head)
{
    // Indexed by function type, as the number of four-byte parameters. Type 3 has 5, so its tag
    // needs 12 + 20 = 32 bytes. The test for types above 4 must stay ahead of the lookup, which
    // would otherwise read past the array.
    static constexpr std::uint32_t Parameters[] = {1, 3, 4, 5, 7};
    if (tag.size < 12) {
        broken(c, tag, "structure", TooShort);
        return;
    }
    const std::uint16_t function = BE16(head, 8);
    if (function > 4)
        broken(c, tag, "curve",
               TRANSLATABLE("messages", "the curve's function type %1 is none of the ICC's five: programs cannot use it"),
               {std::to_string(function)});
    else if (tag.size - 12 < 4 * Parameters[function])
        broken(c, tag, "curve",
               TRANSLATABLE("messages", "the curve's parameters run past its tag: programs cannot use it"));
}

void xyz(Context &c, const Tag &tag, std::span<const std::uint8_t>)
{
    // Eight header bytes and then twelve per value: 20 and 32 pass, 24 does not. The lower limit
    // is needed as well, since a bare 8-byte header would satisfy the remainder test.
    if (tag.size < 20 || (tag.size - 8) % 12 != 0)
        broken(c, tag, "structure",
               TRANSLATABLE("messages", "the tag's %1 bytes hold no whole XYZ values: programs cannot use it"),
               {std::to_string(tag.size)});
}

void s15Fixed16(Context &c, const Tag &tag, std::span<const std::uint8_t>)
{
    // 'chad' is a 3 by 3 matrix, nine numbers of four bytes after the header, so 44 in all; other
    // tags of this type need at least one number.
    const std::uint32_t wanted = tag.signature == "chad" ? 8 + 4 * 9 : 12;
    if (tag.size < wanted || (tag.size - 8) % 4 != 0)
        broken(c, tag, "structure", TooShort);
}

// gridPoints^inputs * outputs * bytes, or UINT64_MAX where that passes `limit`.
std::uint64_t tableSize(std::uint64_t gridPoints, unsigned inputs, std::uint64_t outputs, std::uint64_t bytes,
                        std::uint64_t limit)
{
    std::uint64_t size = outputs * bytes;
    for (unsigned i = 0; i < inputs; ++i) {
        // Tested before multiplying, so the product cannot overflow. With 33 grid points, 4
        // inputs, 3 outputs of 2 bytes and a limit of 1000000, size grows 6, 198, 6534, 215622;
        // that exceeds 1000000 / 33 = 30303 and the result is UINT64_MAX. A grid of 0 skips the
        // division and gives 0.
        if (gridPoints != 0 && size > limit / gridPoints)
            return UINT64_MAX;
        size *= gridPoints;
    }
    return size;
}

// lut8Type and lut16Type: a matrix, input tables, a grid, output tables.
void lut(Context &c, const Tag &tag, std::span<const std::uint8_t> head, bool sixteen)
{
    // The sixteen-bit form has two extra two-byte fields at 48 and 50, the entries per input and
    // output table; the eight-bit form has a fixed 256 of each.
    const std::uint32_t fixed = sixteen ? 52 : 48;
    if (tag.size < fixed) {
        broken(c, tag, "structure", TooShort);
        return;
    }
    const unsigned inputs = head[8], outputs = head[9], grid = head[10];
    const std::uint64_t inputEntries = sixteen ? BE16(head, 48) : 256, outputEntries = sixteen ? BE16(head, 50) : 256;
    const std::uint64_t bytes = sixteen ? 2 : 1;
    // Must come before tableSize, whose loop runs once per input, and keeps the sums below small.
    if (inputs == 0 || outputs == 0 || inputs > 15 || outputs > 15 || (sixteen && (inputEntries < 2 || outputEntries < 2))) {
        broken(c, tag, "structure", TRANSLATABLE("messages", "the table's channels or entries are out of range: programs cannot use it"));
        return;
    }
    const std::uint64_t clut = tableSize(grid, inputs, outputs, bytes, tag.size);
    // The marker is passed on as it is, since adding the other parts to UINT64_MAX would wrap to a
    // small number and let the tag pass. An eight-bit table of 3 inputs, 3 outputs and 33 grid
    // points needs 48 + 1536 + 107811 = 109395 bytes.
    const std::uint64_t wanted = clut == UINT64_MAX
                                     ? UINT64_MAX
                                     : fixed + bytes * (inputEntries * inputs + outputEntries * outputs) + clut;
    if (wanted > tag.size)
        broken(c, tag, "structure",
               TRANSLATABLE("messages", "the table needs more bytes than its tag holds: programs cannot use it"));
}

// lutAtoBType and lutBtoAType: each part at an offset within the tag.
void lutAtoB(Context &c, const Tag &tag, std::span<const std::uint8_t> head)
{
    // The fixed part is 32 bytes: header, channel counts with padding, and five offsets. No part
    // may start before its end.
    if (tag.size < 32) {
        broken(c, tag, "structure", TooShort);
        return;
    }
    const unsigned inputs = head[8], outputs = head[9];
    const std::uint32_t curvesB = BE32(head, 12), matrix = BE32(head, 16), curvesM = BE32(head, 20),
                        grid = BE32(head, 24), curvesA = BE32(head, 28);
    // Offset 0 means that a part is absent, which is allowed for all but the B curves.
    bool valid = inputs > 0 && outputs > 0 && inputs <= 15 && outputs <= 15 && curvesB != 0;
    for (const std::uint32_t offset : {curvesB, matrix, curvesM, grid, curvesA})
        valid &= offset == 0 || (offset >= 32 && offset < tag.size);
    // The matrix is twelve four-byte numbers. An offset beyond the tag has already cleared valid,
    // and &= cannot set it again, whatever this difference comes to.
    valid &= matrix == 0 || tag.size - matrix >= 48;
    if (valid && grid != 0) {
        // The grid opens with 16 bytes of grid points, one per possible input, then the bytes per
        // value (1 or 2) and three of padding. A short read fails the size test before any byte is
        // used.
        const std::vector<std::uint8_t> points = c.read(std::uint64_t{tag.offset} + grid, 20);
        valid = points.size() == 20 && (points[16] == 1 || points[16] == 2);
        std::uint64_t cells = valid ? std::uint64_t{outputs} * points[16] : 0;
        // Like tableSize, but each input has its own number of grid points. With 17 for each of 3
        // inputs, and 3 outputs of 2 bytes, cells grows 6, 102, 1734, 29478.
        for (unsigned i = 0; valid && i < std::min(inputs, 16u); ++i) {
            if (points[i] != 0 && cells > tag.size / points[i])
                valid = false;
            cells *= points[i];
        }
        valid &= cells <= tag.size - grid - 20;
    }
    if (!valid)
        broken(c, tag, "structure",
               TRANSLATABLE("messages", "the table's parts do not lie within its tag: programs cannot use it"));
}

// namedColor2Type (ICC.1:2022, 10.17): counts, prefix and suffix, then
// each colour's name, its PCS value and its device coordinates.
void namedColours(Context &c, const Tag &tag, std::span<const std::uint8_t> head)
{
    // 84 bytes precede the first colour: the header, flags, two counts, and a prefix and suffix of
    // 32 bytes each.
    constexpr std::uint64_t Entries = 84, Name = 32, Pcs = 6;
    // Little CMS keeps at most 16 channels.
    constexpr std::uint64_t MostCoordinates = 16;
    if (tag.size < Entries) {
        broken(c, tag, "structure", TooShort);
        return;
    }
    const std::uint64_t count = BE32(head, 12), coordinates = BE32(head, 16);
    if (coordinates > MostCoordinates) {
        broken(c, tag, "structure",
               TRANSLATABLE("messages", "the named colours have %1 device coordinates each, more than programs "
                                        "read: they cannot use the profile"),
               {std::to_string(coordinates)});
        return;
    }
    // With 4 coordinates a colour takes 32 + 6 + 8 = 46 bytes, so a 1000-byte tag has room for
    // (1000 - 84) / 46 = 19. The divisor is at least 38, and the limit on coordinates above keeps
    // it small.
    if (count > (tag.size - Entries) / (Name + Pcs + 2 * coordinates))
        broken(c, tag, "structure",
               TRANSLATABLE("messages", "the table's parts do not lie within its tag: programs cannot use it"));
}

// Ties a type to its check. The head passed in may be shorter than HeadSize, so a check must
// compare tag.size with the fields it needs before reading them.
struct Handler {
    const char *type;
    void (*check)(Context &, const Tag &, std::span<const std::uint8_t>);
};

// A type without an entry, such as 'text', gets no check of its structure. The captureless lambdas
// convert to plain function pointers and fix the entry width for lut.
constexpr Handler Handlers[] = {
    {"desc", textDescription},
    {"mluc", multiLocalized},
    {"curv", curve},
    {"para", parametricCurve},
    {"XYZ ", xyz},
    {"sf32", s15Fixed16},
    {"mft1", [](Context &c, const Tag &t, std::span<const std::uint8_t> h) { lut(c, t, h, false); }},
    {"mft2", [](Context &c, const Tag &t, std::span<const std::uint8_t> h) { lut(c, t, h, true); }},
    {"mAB ", lutAtoB},
    {"mBA ", lutAtoB},
    {"ncl2", namedColours},
};

// The types the ICC allows for the tags programs use most, by version.
struct Allowed {
    // v2 serves every major version below 4, v4 serves 4 and above.
    std::set<std::string> v2, v4;
};

// A tag that is not in this map has no rule, so CheckTagData accepts any type for it. The map is
// built on the first call and lasts for the whole run, so the reference stays valid.
const std::map<std::string, Allowed> &allowedTypes()
{
    static const std::set<std::string> Xyz = {"XYZ "};
    static const std::set<std::string> Lut2 = {"mft1", "mft2"}, AtoB4 = {"mft1", "mft2", "mAB "},
                                       BtoA4 = {"mft1", "mft2", "mBA "};
    static const std::map<std::string, Allowed> allowed = {
        {"desc", {{"desc"}, {"mluc"}}},         {"cprt", {{"text"}, {"mluc"}}},
        {"dscm", {{"mluc"}, {"mluc"}}},         {"wtpt", {Xyz, Xyz}},
        {"bkpt", {Xyz, Xyz}},                   {"lumi", {Xyz, Xyz}},
        {"rXYZ", {Xyz, Xyz}},                   {"gXYZ", {Xyz, Xyz}},
        {"bXYZ", {Xyz, Xyz}},                   {"rTRC", {{"curv"}, {"curv", "para"}}},
        {"gTRC", {{"curv"}, {"curv", "para"}}}, {"bTRC", {{"curv"}, {"curv", "para"}}},
        {"kTRC", {{"curv"}, {"curv", "para"}}}, {"chad", {{"sf32"}, {"sf32"}}},
        {"chrm", {{"chrm"}, {"chrm"}}},         {"A2B0", {Lut2, AtoB4}},
        {"A2B1", {Lut2, AtoB4}},                {"A2B2", {Lut2, AtoB4}},
        {"B2A0", {Lut2, BtoA4}},                {"B2A1", {Lut2, BtoA4}},
        {"B2A2", {Lut2, BtoA4}},                {"gamt", {Lut2, BtoA4}},
        {"vcgt", {{"vcgt"}, {"vcgt"}}},         {"ncl2", {{"ncl2"}, {"ncl2"}}},
    };
    return allowed;
}

// Types Little CMS reads although the ICC has none such: the RGB tone
// curves as a broken Monaco writer marked them (not the grey one), the
// colorants as a broken Corbis one did.
bool readAllTheSame(const std::string &signature, std::span<const std::uint8_t> head)
{
    static constexpr icc::Signature Monaco = {0x94, 0x78, 0xEE, 0x00}, Corbis = {0x17, 0xA5, 0x05, 0xB8};
    const icc::Signature type = icc::ReadSignature(head, 0);
    const bool rgbCurve = signature == "rTRC" || signature == "gTRC" || signature == "bTRC";
    const bool colorant = signature == "rXYZ" || signature == "gXYZ" || signature == "bXYZ";
    return (rgbCurve && type == Monaco) || (colorant && type == Corbis);
}

} // namespace

// Decides how grave a wrong type is in CheckTagData: an error for these tags, which carry the
// colour conversion, and a warning for others such as 'gamt'.
bool ConvertsWith(const std::string &signature)
{
    static const std::set<std::string> tags = {"rXYZ", "gXYZ", "bXYZ", "rTRC", "gTRC", "bTRC", "kTRC", "A2B0",
                                               "A2B1", "A2B2", "B2A0", "B2A1", "B2A2", "ncl2"};
    return tags.count(signature) != 0;
}

// Compares the type found in the data with the tag's rule first, then runs the handler for that
// type. The handler follows the data, not the signature, so a tag of the wrong type still has its
// structure checked.
void CheckTagData(Context &c, const Tag &tag)
{
    // Below eight bytes there is no whole type signature and reserved field, so neither the rule
    // nor a handler could be chosen.
    if (tag.size < 8) {
        broken(c, tag, "structure", TooShort);
        return;
    }
    const std::vector<std::uint8_t> head = c.read(tag.offset, std::min<std::size_t>(tag.size, HeadSize));
    const std::string type = Signature(head, 0);
    const auto rule = allowedTypes().find(tag.signature);
    if (rule != allowedTypes().end()) {
        const std::set<std::string> &types = c.major >= 4 ? rule->second.v4 : rule->second.v2;
        const std::set<std::string> &other = c.major >= 4 ? rule->second.v2 : rule->second.v4;
        // A description of the other version's type is said by its own check.
        const bool description = tag.signature == "desc" && other.count(type);
        if (!types.count(type) && !description) {
            // For a version 2 'rTRC', type 'para' belongs to the other version and gives a
            // warning, while 'mluc' belongs to neither and gives an error.
            if (!other.count(type) && ConvertsWith(tag.signature) && !readAllTheSame(tag.signature, head))
                c.add(Severity::Error, "tag.type", tag.where(),
                      TRANSLATABLE("messages", "the tag is of type '%1', which programs cannot read for it: they "
                                               "convert no colours with the profile"),
                      {type});
            else
                c.add(Severity::Warning, "tag.type", tag.where(),
                      other.count(type)
                          ? TRANSLATABLE("messages", "the tag is of type '%1', which the ICC allows only in another "
                                                     "version: stricter programs ignore it")
                          : TRANSLATABLE("messages", "the tag is of type '%1', which the ICC does not allow for it: "
                                                     "programs may ignore it"),
                      {type});
        }
    }
    // Only the descriptions' types are read as text where a tag names
    // another: 'desc' of another type shows no name.
    if (tag.signature == "desc" && type != "desc" && type != "mluc" && type != "text")
        broken(c, tag, "type", TRANSLATABLE("messages", "the description is of type '%1', which programs do not read "
                                                         "as text: they show no name"),
               {type});
    // Type names in the table are unique, so at most one handler runs.
    for (const Handler &handler : Handlers)
        if (type == handler.type)
            handler.check(c, tag, head);
}

} // namespace verify
