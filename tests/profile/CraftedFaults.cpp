/*
 * Builds ICC profiles in memory for tests: well-formed ones, and ones that each carry a deliberate
 * fault, listed with the fault's identifier, its severity and what Little CMS is expected to make
 * of them. Payload functions produce the data of single tags, a ProfileBuilder lays tags out into
 * a file, and WithD50 then writes the illuminant into the finished bytes. A fault comes in one of
 * two ways: by patching those bytes at an offset, or by building again with a tag left out,
 * swapped or added. Patching has to come after the build, since offsets are known only then.
 */
#include "profile/CraftedFaults.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Overwrites four bytes already there and never grows the buffer, so at + 4 must not pass its end.
// The high byte goes first, as ICC numbers are big-endian: 0x00010000 is stored as 00 01 00 00.
void put32(Bytes &bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// The two-byte counterpart of put32, with the same order and the same need for room: 0x0233
// becomes 02 33.
void put16(Bytes &bytes, std::size_t at, std::uint16_t value)
{
    bytes[at] = static_cast<std::uint8_t>(value >> 8);
    bytes[at + 1] = static_cast<std::uint8_t>(value);
}

// Signed fixed point with 16 fraction bits: 0.9642 * 65536 is 63189.8, which rounds to 63190, or
// 0xF6D6. Going through int32_t first keeps a negative value's two's complement bits, where
// turning a negative double straight into an unsigned type would be undefined.
std::uint32_t s15Fixed16(double value)
{
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(value * 65536)));
}

// A v2 text tag: type, four reserved bytes, then PD and its closing zero. The last zero brings it
// to 12 bytes, a multiple of four.
const Bytes copyright = {'t', 'e', 'x', 't', 0, 0, 0, 0, 'P', 'D', 0, 0};

Bytes mluc(const std::u16string &text)
{
    return MultiLocalizedPayload({{"en", "US", text}});
}

// The table entry of `signature`, by its position in the table.
std::size_t entry(const Bytes &profile, const std::string &signature)
{
    // The table starts after the 128-byte header and the four-byte tag count, with 12 bytes to an
    // entry: signature, offset, size. The scan is bounded by the file and not by the count, and
    // the first match wins.
    for (std::size_t at = 132; at + 12 <= profile.size(); at += 12)
        if (std::equal(signature.begin(), signature.end(), profile.begin() + static_cast<std::ptrdiff_t>(at)))
            return at;
    // Zero is the header's start and no table entry, so a caller that adds 4 or 8 to the result
    // must ask only for a tag the profile has.
    return 0;
}

// Reads the offset field, the second four bytes of the entry, so the result counts from the start
// of the file. It follows what the table says now, including a value patched earlier.
std::size_t dataOf(const Bytes &profile, const std::string &signature)
{
    return BE32(profile, entry(profile, signature) + 4);
}

// The starting point of most patched faults. It is built anew on each call, so a change made for
// one case cannot reach another.
Bytes whole()
{
    return WithD50(WholeDisplay().build());
}

// The profile is taken by value and changed in place, so the change may write bytes or look up
// tags in the same buffer. Nothing is recomputed afterwards: declared size, table and ID stay as
// they were unless the change itself writes them.
Bytes changed(const std::function<void(Bytes &)> &change, Bytes profile = whole())
{
    change(profile);
    return profile;
}

// Overwrites the class, colour space and connection space at bytes 12, 16 and 20. Each string must
// supply four characters, which is why the Lab signature is written with a trailing space.
Bytes withHeader(Bytes profile, const char *deviceClass, const char *space, const char *pcs)
{
    std::copy_n(deviceClass, 4, profile.begin() + 12);
    std::copy_n(space, 4, profile.begin() + 16);
    std::copy_n(pcs, 4, profile.begin() + 20);
    return profile;
}

// A whole display profile but for the tag `left`, which it lacks.
Bytes without(const char *left, std::uint8_t version = 2)
{
    // The profile is built, read back and built again without the tag, so count, offsets and size
    // all fit the tags that remain. Cutting the entry out of the finished bytes would bring table
    // faults along with the missing tag.
    const Bytes from = WithD50(WholeDisplay(version).build());
    const ReadProfile read = ParseForTest(from);
    ProfileBuilder builder;
    builder.version(version);
    for (std::size_t i = 0; i < read.entries.size(); ++i)
        if (read.entries[i].signature != left)
            builder.tag(read.entries[i].signature, read.data(from, i));
    // The new builder starts a header of its own and was given only the version, so the illuminant
    // has to be written again.
    return WithD50(builder.build());
}

// A CMYK output profile with every table the ICC asks of one, but those
// named in `left`.
Bytes outputProfile(const std::vector<std::string> &left = {}, const std::pair<std::string, Bytes> &instead = {})
{
    // The tags go in from description to gamut tag, and a table named in left is skipped rather
    // than emptied. Header fields are set on the built bytes, because the builder is told only of
    // tags here.
    ProfileBuilder builder;
    builder.tag("desc", TextDescriptionPayload("Print")).tag("cprt", copyright).tag("wtpt", XyzPayload(0.9642, 1, 0.8249));
    for (const char *tag : {"A2B0", "A2B1", "A2B2"})
        if (std::find(left.begin(), left.end(), tag) == left.end())
            builder.tag(tag, Lut16(4, 3));
    // The way back has three inputs and four outputs, the reverse of the A2B tables. Only this
    // loop looks at instead, so it can replace a B2A table and no other tag, and a table also
    // named in left stays out.
    for (const char *tag : {"B2A0", "B2A1", "B2A2"})
        if (std::find(left.begin(), left.end(), tag) == left.end())
            builder.tag(tag, instead.first == tag ? instead.second : Lut16(3, 4));
    if (std::find(left.begin(), left.end(), "gamt") == left.end())
        builder.tag("gamt", Lut16(3, 1));
    return WithD50(withHeader(builder.build(), "prtr", "CMYK", "Lab "));
}

// A display profile converting through tables alone.
Bytes tableDisplay()
{
    return WithD50(ProfileBuilder()
                       .tag("desc", TextDescriptionPayload("Tables"))
                       .tag("cprt", copyright)
                       .tag("wtpt", XyzPayload(0.9642, 1, 0.8249))
                       .tag("A2B0", Lut16(3, 3))
                       .tag("B2A0", Lut16(3, 3))
                       .build());
}

// Puts the given payload in the description's place and copies the other tags in their old order.
// The payload is not fitted to the version, which lets a case pair a v4 header with a v2
// description type or the reverse.
Bytes withDescription(Bytes description, std::uint8_t version = 2)
{
    const Bytes from = WithD50(WholeDisplay(version).build());
    const ReadProfile read = ParseForTest(from);
    ProfileBuilder builder;
    builder.version(version);
    for (std::size_t i = 0; i < read.entries.size(); ++i)
        builder.tag(read.entries[i].signature, read.entries[i].signature == "desc" ? description : read.data(from, i));
    return WithD50(builder.build());
}

// The change sees the payload alone, so its offsets count from the start of the tag: 8 is the
// ASCII count and 12 the first character. For Name the right count is 5, its zero included;
// writing 4 there gives the case without the zero.
Bytes patchedDescription(const std::function<void(Bytes &)> &change, Bytes description = TextDescriptionPayload("Name"))
{
    change(description);
    return withDescription(std::move(description));
}

// Adds the tag after those of the whole display and replaces none. Given cprt, which is there
// already, it yields two entries of one signature; to swap data, use replaced.
Bytes withTag(const char *signature, Bytes data)
{
    return WithD50(WholeDisplay().tag(signature, std::move(data)).build());
}

// The whole profile with the tag `signature`'s data replaced.
Bytes replaced(const char *signature, const Bytes &data)
{
    // Every other tag is copied unchanged and in order. A signature the whole display lacks would
    // match nothing and give back a profile without the intended fault.
    const Bytes from = whole();
    const ReadProfile read = ParseForTest(from);
    ProfileBuilder builder;
    for (std::size_t i = 0; i < read.entries.size(); ++i)
        builder.tag(read.entries[i].signature, read.entries[i].signature == signature ? data : read.data(from, i));
    return WithD50(builder.build());
}

// What Little CMS is expected to manage, for the cases that differ from the default. Refused
// clears all three flags, NoTransform only the second and NoName only the third; a row that names
// none of them takes the default.
constexpr LittleCmsMakes Refused = {false, false, false};
constexpr LittleCmsMakes NoTransform = {true, false, true};
constexpr LittleCmsMakes NoName = {true, true, false};

} // namespace

// Twenty bytes: the type, four reserved zeros, then three fixed-point numbers at 8, 12 and 16. The
// type's name is padded with a space to four characters.
Bytes XyzPayload(double x, double y, double z)
{
    Bytes payload(20, 0);
    std::copy_n("XYZ ", 4, payload.begin());
    put32(payload, 8, s15Fixed16(x));
    put32(payload, 12, s15Fixed16(y));
    put32(payload, 16, s15Fixed16(z));
    return payload;
}

// A curve with a count of one holds a gamma instead of a table, as a 16-bit number with eight
// fraction bits: 2.2 * 256 is 563.2, stored as 563 or 0x0233. The payload is 14 bytes, so two
// bytes of padding follow it in a file aligned to four; the padding fault writes into the first of
// them.
Bytes GammaCurve(double gamma)
{
    Bytes payload(14, 0);
    std::copy_n("curv", 4, payload.begin());
    put32(payload, 8, 1);
    put16(payload, 12, static_cast<std::uint16_t>(std::lround(gamma * 256)));
    return payload;
}

// lut16Type: an identity matrix, two entries per table, a grid of two.
Bytes Lut16(int inputs, int outputs)
{
    // Two grid points per input give 2^inputs nodes, each with one value per output. For three
    // inputs and three outputs that is 8 * 3 = 24 values, and the payload takes 52 + 2 * (6 + 24 +
    // 6) = 124 bytes.
    const std::size_t grid = static_cast<std::size_t>(std::pow(2, inputs)) * static_cast<std::size_t>(outputs);
    Bytes payload(52 + 2 * (2 * static_cast<std::size_t>(inputs) + grid + 2 * static_cast<std::size_t>(outputs)), 0);
    std::copy_n("mft2", 4, payload.begin());
    payload[8] = static_cast<std::uint8_t>(inputs), payload[9] = static_cast<std::uint8_t>(outputs), payload[10] = 2;
    // The matrix is nine four-byte numbers from byte 12. A step of 16 is one row and one column,
    // so the ones land on the diagonal at 12, 28 and 44.
    for (int i = 0; i < 3; ++i)
        put32(payload, 12 + 16 * static_cast<std::size_t>(i), 0x00010000);
    put16(payload, 48, 2);
    put16(payload, 50, 2);
    // From here at runs through input tables, grid and output tables in the order the type stores
    // them, and ends exactly at the payload's end. A change to the size above must match these
    // loops.
    std::size_t at = 52;
    // Each table is two 16-bit entries; the first stays zero and the second becomes the maximum, a
    // straight ramp. The output tables below get the same.
    for (int i = 0; i < inputs; ++i, at += 4)
        put16(payload, at + 2, 0xFFFF);
    for (std::size_t cell = 0; cell < grid; ++cell, at += 2)
        put16(payload, at, static_cast<std::uint16_t>(cell % 2 ? 0x8000 : 0x4000));
    for (int i = 0; i < outputs; ++i, at += 4)
        put16(payload, at + 2, 0xFFFF);
    return payload;
}

// Returns the builder rather than bytes, so that a caller can still add tags, surplus bytes or an
// ID. The nine tags keep a fixed order from 0 to 8, which cases that refer to a tag by position
// count on.
ProfileBuilder WholeDisplay(std::uint8_t version)
{
    ProfileBuilder builder;
    builder.version(version);
    if (version >= 4)
        builder.tag("desc", mluc(u"Whole")).tag("cprt", mluc(u"PD"));
    else
        builder.tag("desc", TextDescriptionPayload("Whole")).tag("cprt", copyright);
    // The three colorants add up to the white point within rounding: X is 0.4361 + 0.3851 + 0.1431
    // = 0.9643 and Y is exactly 1.
    builder.tag("wtpt", XyzPayload(0.9642, 1, 0.8249))
        .tag("rXYZ", XyzPayload(0.4361, 0.2225, 0.0139))
        .tag("gXYZ", XyzPayload(0.3851, 0.7169, 0.0971))
        .tag("bXYZ", XyzPayload(0.1431, 0.0606, 0.7141))
        .tag("rTRC", GammaCurve(2.2))
        .tag("gTRC", GammaCurve(2.2))
        .tag("bTRC", GammaCurve(2.2));
    return builder;
}

// Writes 0.9642, 1 and 0.8249 as fixed point into header bytes 68 to 79, the same numbers the
// white point tags hold. The profile must already be built, and an ID in it is not brought up to
// date. The case of a wrong illuminant is simply a whole display that skips this step.
Bytes WithD50(Bytes profile)
{
    put32(profile, 68, 0x0000F6D6);
    put32(profile, 72, 0x00010000);
    put32(profile, 76, 0x0000D32D);
    return profile;
}

// Lets a test framework name a failing case by its label instead of dumping the profile's bytes.
std::ostream &operator<<(std::ostream &out, const FaultCase &c)
{
    return out << c.name;
}

std::ostream &operator<<(std::ostream &out, const WholeCase &c)
{
    return out << c.name;
}

std::vector<FaultCase> CraftedFaults()
{
    // 124 bytes, kept whole for B2A0 while a shortened copy serves as A2B0 in the half-length
    // case.
    const Bytes lut = Lut16(3, 3);
    // Where the fault lies in a number, the patch is kept close to valid. A size below the tags is
    // the offset of bTRC, the last tag, so the declared file ends just where that curve begins.
    // The overlapping tag points at position 9, which is A2B3, added after the nine tags of the
    // whole display.
    return {
        // The header.
        {"too short", Bytes(100, 0), "header.short", Severity::Error, false, Refused},
        {"no acsp", changed([](Bytes &p) { p[36] = 'x'; }), "header.signature", Severity::Error, false, Refused},
        {"a size below the tags", changed([](Bytes &p) { put32(p, 0, static_cast<std::uint32_t>(dataOf(p, "bTRC"))); }),
         "header.size", Severity::Error, true, NoTransform},
        // Little CMS reads as much as there is.
        {"a size eight past the file", changed([](Bytes &p) { put32(p, 0, static_cast<std::uint32_t>(p.size() + 8)); }),
         "header.size", Severity::Warning, true},
        {"bytes past its end", WithD50(WholeDisplay().surplus(8).build()), "header.size", Severity::Warning, true},
        {"version 3", changed([](Bytes &p) { p[8] = 3; }), "header.version", Severity::Warning},
        {"version 6", changed([](Bytes &p) { p[8] = 6; }), "header.version", Severity::Error, false, Refused},
        {"unknown class", changed([](Bytes &p) { std::copy_n("abcd", 4, p.begin() + 12); }), "header.class",
         Severity::Error, false, Refused},
        {"unknown colour space", changed([](Bytes &p) { std::copy_n("XXXX", 4, p.begin() + 16); }),
         "header.colourspace", Severity::Error, false, NoTransform},
        {"unknown connection space", changed([](Bytes &p) { std::copy_n("RGB ", 4, p.begin() + 20); }), "header.pcs",
         Severity::Error, false, NoTransform},
        // Critical to the ICC; Little CMS takes its own intent.
        {"intent beyond three", changed([](Bytes &p) { p[67] = 9; }), "header.intent", Severity::Error},
        {"illuminant not D50", WholeDisplay().build(), "header.illuminant", Severity::Warning},
        {"reserved bytes set", changed([](Bytes &p) { p[110] = 1; }), "header.reserved", Severity::Warning},
        {"month 13", changed([](Bytes &p) { p[24] = 0x07, p[25] = 0xE8, p[27] = 13, p[29] = 1; }), "header.date",
         Severity::Warning},
        {"wrong v2 ID", WithD50(WholeDisplay().profileId(0x11).build()), "header.id", Severity::Warning, true},
        {"wrong v4 ID", WithD50(WholeDisplay(4).profileId(0x11).build()), "header.id", Severity::Warning, true},
        // The table.
        {"table past the file", changed([](Bytes &p) { put32(p, 128, 5000); }), "table.count", Severity::Error, false,
         Refused},
        {"101 tags", [] {
             // The nine tags of the whole display and 92 more make 101. Numbering from 100 keeps
             // each added signature distinct and exactly four characters long, x100 to x191, so
             // the count is the fault and not a duplicate.
             ProfileBuilder builder = WholeDisplay();
             for (int i = 0; i < 92; ++i)
                 builder.tag("x" + std::to_string(100 + i), Filler(12, 1));
             return WithD50(builder.build());
         }(),
         "table.count", Severity::Error, false, Refused},
        {"tag past the file", changed([](Bytes &p) { put32(p, entry(p, "gTRC") + 8, 1 << 20); }), "tag.bounds",
         Severity::Error, false, NoTransform},
        {"tag two bytes off its boundary", changed([](Bytes &p) { put32(p, entry(p, "cprt") + 4, BE32(p, entry(p, "cprt") + 4) + 2); }),
         "tag.align", Severity::Warning, true},
        {"two of one signature", withTag("cprt", copyright), "tag.duplicate", Severity::Error, false, Refused},
        {"overlapping tags", WithD50(WholeDisplay().tag("A2B3", Filler(40, 1)).overlappingTag("A2B4", 9, 8).build()),
         "tag.overlap", Severity::Warning},
        {"non-zero padding", changed([](Bytes &p) { p[dataOf(p, "rTRC") + 14] = 0xFF; }), "tag.padding",
         Severity::Warning, true},
        // Required tags.
        {"no description", without("desc"), "required.desc", Severity::Error, false, NoName},
        {"no copyright", without("cprt"), "required.cprt", Severity::Warning},
        {"no white point", without("wtpt"), "required.wtpt", Severity::Error},
        {"no green tone curve", without("gTRC"), "required.matrix", Severity::Error, false, NoTransform},
        {"output without colorimetric tables", outputProfile({"A2B1", "A2B2", "B2A1", "B2A2"}), "required.lut",
         Severity::Warning},
        {"output without its way back", outputProfile({"B2A0", "B2A1", "B2A2"}), "required.lut", Severity::Error},
        {"output without gamut tag", outputProfile({"gamt"}), "required.gamt", Severity::Warning},
        // Tag contents.
        {"a curve count beyond its tag", replaced("gTRC", [] { Bytes c = GammaCurve(2.2); put32(c, 8, 40); return c; }()),
         "tag.curve", Severity::Error, false, NoTransform},
        {"parametric function type 9", replaced("gTRC", [] {
             // Apart from its function type the curve is well formed: 0x00023333 is a gamma of 2.2
             // in fixed point. The ICC defines types 0 to 4, so 9 leaves no way to tell how many
             // parameters follow.
             Bytes c(20, 0);
             std::copy_n("para", 4, c.begin());
             put16(c, 8, 9);
             put32(c, 12, 0x00023333);
             return c;
         }()),
         "tag.curve", Severity::Error, false, NoTransform},
        // Little CMS reads on past such tags into whatever follows; the
        // ICC's tools call their structure invalid, which is critical.
        {"a 12-byte XYZ", replaced("rXYZ", Bytes{'X', 'Y', 'Z', ' ', 0, 0, 0, 0, 0, 0, 0xF6, 0xD6}), "tag.structure",
         Severity::Error},
        {"a half-length lut table", [&] {
             // Half of 124 plus 2 is 64 bytes, just the 52-byte head and the 12 bytes of input
             // tables. The cut falls where the grid should begin, so the head promises a grid and
             // output tables the tag does not hold.
             Bytes half = lut;
             half.resize(half.size() / 2 + 2);
             return WithD50(ProfileBuilder().tag("desc", TextDescriptionPayload("T")).tag("cprt", copyright)
                                .tag("wtpt", XyzPayload(0.9642, 1, 0.8249)).tag("A2B0", half).tag("B2A0", lut).build());
         }(),
         "tag.structure", Severity::Error},
        {"a B2A0 of invalid structure", outputProfile({}, {"B2A0", [] {
             Bytes broken = Lut16(3, 4);
             broken[10] = 200; // a grid of 200 points a side, in a tag of a few hundred bytes
             return broken;
         }()}),
         "tag.structure", Severity::Error},
        {"mluc in a v2 description", withDescription(mluc(u"Name")), "desc.version", Severity::Warning},
        {"desc in a v4 description", withDescription(TextDescriptionPayload("Name"), 4), "desc.version",
         Severity::Warning, true},
        {"a string offset into its records", withDescription([] { Bytes d = mluc(u"Name"); put32(d, 24, 16); return d; }()),
         "desc.offset", Severity::Error, false, NoName},
        // Little CMS shows a name, but of characters the profile never held.
        {"a string at an odd offset", withDescription([] {
             // Text from byte 29 pairs the low byte of one character with the high byte of the
             // next, so N, 0x004E, is read as 0x4E00. The length drops from 8 to 6 so that the
             // string ends at 35, inside the 36 bytes of record and text; otherwise it would run
             // past the tag as well.
             Bytes d = mluc(u"Name");
             put32(d, 24, 29), put32(d, 20, 6);
             return d;
         }()),
         "desc.offset", Severity::Error},
        {"a lone surrogate", withDescription(mluc(u"Na\xD800me")), "desc.surrogate", Severity::Error, false, NoName},
        {"empty description", withDescription(TextDescriptionPayload("")), "desc.empty", Severity::Error, true, NoName},
        // The name in the Unicode part alone, which Little CMS does not read.
        {"empty ASCII part", withDescription(TextDescriptionPayload("", u"Name")), "desc.empty", Severity::Error, false,
         NoName},
        {"count past the tag", patchedDescription([](Bytes &d) { put32(d, 8, 500); }), "desc.count", Severity::Error, true,
         NoName},
        {"count without the zero", patchedDescription([](Bytes &d) { put32(d, 8, 4); }), "desc.terminator",
         Severity::Warning, true},
        {"beyond ASCII", patchedDescription([](Bytes &d) { d[13] = 0xE9; }), "desc.ascii", Severity::Warning, true},
        {"no ScriptCode part", patchedDescription([](Bytes &d) { d.resize(d.size() - 40); }), "desc.scriptcode",
         Severity::Warning, true},
        {"record past the tag", withDescription([] { Bytes d = mluc(u"Name"); put32(d, 20, 400); return d; }()),
         "desc.records", Severity::Error, false, NoName},
        {"language in capitals", withDescription(MultiLocalizedPayload({{"EN", "us", u"Name"}})), "desc.language",
         Severity::Warning},
        {"Apple's name differs", withTag("dscm", mluc(u"Other")), "dscm.differs", Severity::Warning, true},
        {"a tag of a type not allowed", withTag("lumi", GammaCurve(2.2)), "tag.type", Severity::Warning},
        {"an empty description tag", withDescription({}), "tag.empty", Severity::Error, false, NoName},
        {"an empty tone curve", replaced("gTRC", {}), "tag.empty", Severity::Error, false, NoTransform},
        {"an empty tag programs can do without", withTag("lumi", {}), "tag.empty", Severity::Warning},
        {"a tone curve of a type no program reads", replaced("gTRC", [] {
             // Only the four type bytes are replaced. Count and gamma stay valid, so the type
             // alone is what is judged, here and in the next case.
             Bytes c = GammaCurve(2.2);
             std::copy_n("twar", 4, c.begin());
             return c;
         }()),
         "tag.type", Severity::Error, false, NoTransform},
        // Little CMS reads it as a curve all the same.
        {"a tone curve of Monaco's broken type", replaced("gTRC", [] {
             Bytes c = GammaCurve(2.2);
             const std::uint8_t monaco[] = {0x94, 0x78, 0xEE, 0x00};
             std::copy_n(monaco, 4, c.begin());
             return c;
         }()),
         "tag.type", Severity::Warning},
    };
}

// The counterpart of CraftedFaults: variations that are allowed and could be mistaken for faults.
// The shared curves name position 6, which is rTRC in that list, and the matching Apple name must
// stay equal to the description WholeDisplay writes.
std::vector<WholeCase> WholeProfiles()
{
    return {
        {"v2 display", whole()},
        {"v4 display", WithD50(WholeDisplay(4).tag("chad", [] {
                                                  // Nine fixed-point numbers after an eight-byte head,
                                                  // with ones at 8, 24 and 40: an identity matrix,
                                                  // which adapts nothing, as the white point is D50
                                                  // already.
                                                  Bytes s(8 + 36, 0);
                                                  std::copy_n("sf32", 4, s.begin());
                                                  for (int i = 0; i < 3; ++i)
                                                      put32(s, 8 + 16 * static_cast<std::size_t>(i), 0x00010000);
                                                  return s;
                                              }()).build())},
        // Exactly shared data is no overlap.
        {"tone curves sharing one block", WithD50(ProfileBuilder()
                                                      .tag("desc", TextDescriptionPayload("Shared"))
                                                      .tag("cprt", copyright)
                                                      .tag("wtpt", XyzPayload(0.9642, 1, 0.8249))
                                                      .tag("rXYZ", XyzPayload(0.4361, 0.2225, 0.0139))
                                                      .tag("gXYZ", XyzPayload(0.3851, 0.7169, 0.0971))
                                                      .tag("bXYZ", XyzPayload(0.1431, 0.0606, 0.7141))
                                                      .tag("rTRC", GammaCurve(2.2))
                                                      .sharedTag("gTRC", 6)
                                                      .sharedTag("bTRC", 6)
                                                      .build())},
        // Tables in both directions need no matrix.
        {"display of tables", tableDisplay()},
        {"records of several languages, one without a country",
         withDescription(MultiLocalizedPayload({{"en", "US", u"Whole"}, {"de", "", u"Ganz"}}), 4)},
        {"Apple's name the same", withTag("dscm", mluc(u"Whole"))},
        {"output profile", outputProfile()},
    };
}
