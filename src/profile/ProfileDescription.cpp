/*
 * Reads a profile's 'desc' tag and, where present, its 'dscm' into one DescriptionReading, then
 * judges that reading against a wanted name. ShownNames turns a reading into one entry for each
 * place a program takes the name from; PartsNotShowing keeps the entries that differ, and
 * ShowsName and ProfileInStep reduce the result to yes or no. The reading functions throw when
 * 'desc' cannot be read, whereas ProfileInStep turns a UserError into false. The part names built
 * here are matched again in ReadersOfPart, so the two must change together.
 */
#include "profile/ProfileDescription.h"

#include "profile/DescriptionPayload.h"
#include "profile/ProfileErrors.h"
#include "profile/ProfileHeader.h"
#include "text/AsciiView.h"
#include "text/StringHelpers.h"
#include "text/Translatable.h"
#include "text/UserError.h"

#include <algorithm>

namespace {

constexpr const char *MostPrograms = TRANSLATABLE("messages", "Little CMS, ExifTool and most programs");
constexpr const char *UnicodeReaders = TRANSLATABLE("messages", "programs that read the Unicode part");
constexpr const char *ColordAndMacOs = TRANSLATABLE("messages", "colord and macOS");

// Within the file, as the table check made sure; what claims more than a
// name needs is not read into memory.
std::vector<std::uint8_t> readPayload(const fsys::InputFile &file, const TTagEntry &tag)
{
    // Checked before the vector is allocated, since the size comes from the file: 65536 passes,
    // 65537 throws. For 'desc' the error reaches the caller; for 'dscm' readAppleDescription turns
    // it into Damaged.
    if (tag.size > MaxDescriptionTagSize)
        throw MalformedProfileError(DamagedDescriptionText);
    std::vector<std::uint8_t> payload(tag.size);
    file.readAt(tag.offset, payload);
    return payload;
}

// Apple's 'dscm' is read only where it is of the multi-localized type, as
// colord reads it; another type is none at all.
void readAppleDescription(const fsys::InputFile &file, const TTagEntry &tag, DescriptionReading &read)
{
    // Only a malformed payload becomes Damaged. A file-system error is not caught here and ends
    // the whole reading.
    try {
        const std::vector<std::uint8_t> payload = readPayload(file, tag);
        if (DescriptionPayloadType(payload) != DescriptionType::MultiLocalized)
            return;
        // Parsed before the state changes, so Readable is set only once appleText holds a complete
        // result.
        read.appleText = ReadDescriptionPayload(payload);
        read.apple = DescriptionReading::Apple::Readable;
    } catch (const MalformedProfileError &) {
        read.apple = DescriptionReading::Apple::Damaged;
    }
}

std::string locale(const LocalizedText &record)
{
    // "en" with "US" gives "en-US"; without a country it is just "en".
    return record.country.empty() ? record.language : record.language + "-" + record.country;
}

void addRecords(std::vector<ShownName> &shown, const char *tag, const char *readers, const DescriptionText &text)
{
    // A text without records still gets one entry, with an empty name under the bare tag. Without
    // it the tag would add nothing to the list and so pass as showing any name.
    if (text.records.empty())
        shown.push_back({tag, readers, std::string()});
    for (const LocalizedText &record : text.records)
        shown.push_back({std::string(tag) + " " + locale(record), readers, record.text});
}

} // namespace

DescriptionReading ReadProfileDescription(const std::filesystem::path &path)
{
    return ReadProfileDescription(fsys::InputFile(path));
}

DescriptionReading ReadProfileDescription(const fsys::InputFile &file)
{
    const ProfileHead head = ReadProfileHead(file);
    const std::vector<TTagEntry> table = ReadTagTable(file, head);
    // Of several 'desc' entries the first in the table is read. A profile with only a 'dscm' is
    // refused below.
    const auto tag = std::find_if(table.begin(), table.end(),
                                  [](const TTagEntry &entry) { return entry.signature == icc::DescriptionTag; });
    if (tag == table.end())
        throw MalformedProfileError(NoDescriptionText);
    DescriptionReading read;
    read.version = head.header[icc::header::Version];
    read.desc = ReadDescriptionPayload(readPayload(file, *tag));
    read.text = read.desc.text;
    const auto apple = std::find_if(table.begin(), table.end(), [](const TTagEntry &entry) {
        return entry.signature == icc::AppleDescriptionTag;
    });
    if (apple != table.end())
        readAppleDescription(file, *apple, read);
    // An empty or damaged 'dscm' leaves the name from 'desc' in place.
    if (read.apple == DescriptionReading::Apple::Readable && !read.appleText.text.empty())
        read.text = read.appleText.text;
    return read;
}

const char *ReadersOfPart(const std::string &part)
{
    // rfind with position 0 can match only at the start, so this is a prefix test: "desc en-US"
    // passes, "description" does not.
    if (part == "ascii" || part == "desc" || part.rfind("desc ", 0) == 0)
        return MostPrograms;
    if (part == "unicode")
        return UnicodeReaders;
    if (part == "dscm" || part == "no dscm" || part.rfind("dscm ", 0) == 0)
        return ColordAndMacOs;
    return nullptr;
}

std::vector<ShownName> ShownNames(const DescriptionReading &read)
{
    std::vector<ShownName> shown;
    // A reading with an ASCII part is of the text type and is listed by its parts; otherwise each
    // record gets an entry.
    const bool textDescription = read.desc.asciiPart.has_value();
    if (textDescription) {
        // A v4 profile must carry the whole name, whatever type it has.
        shown.push_back({"ascii", MostPrograms, read.desc.asciiPart, read.version < 4});
        if (read.desc.unicodePart)
            shown.push_back({"unicode", UnicodeReaders, read.desc.unicodePart});
    } else {
        addRecords(shown, "desc", MostPrograms, read.desc);
    }
    switch (read.apple) {
    case DescriptionReading::Apple::Readable:
        addRecords(shown, "dscm", ColordAndMacOs, read.appleText);
        break;
    case DescriptionReading::Apple::Damaged:
        // An empty optional equals no string, so a damaged 'dscm' counts as not showing whatever
        // name is asked for.
        shown.push_back({"dscm", ColordAndMacOs, std::nullopt});
        break;
    case DescriptionReading::Apple::None:
        // They fall back to 'desc', which shows them no more than its
        // ASCII part: only a 'dscm' carries a v2 name beyond ASCII to them.
        if (textDescription && read.version < 4)
            shown.push_back({"no dscm", ColordAndMacOs, read.desc.asciiPart});
        break;
    }
    return shown;
}

std::vector<ShownName> PartsNotShowing(const DescriptionReading &read, const std::string &name)
{
    const std::string whole = CutToChars(name);
    // Derived from the cut name, not from the argument, so both expected forms start from the same
    // text.
    const std::string sevenBit = AsciiView(DecodeUtf8(whole));
    std::vector<ShownName> differing;
    // The temporary list lives as long as the loop, which is why its entries can be moved out.
    for (ShownName &shown : ShownNames(read))
        if (shown.text != (shown.sevenBit ? sevenBit : whole))
            differing.push_back(std::move(shown));
    return differing;
}

bool ShowsName(const DescriptionReading &read, const std::string &name)
{
    return PartsNotShowing(read, name).empty();
}

bool ProfileInStep(const std::filesystem::path &path, const std::string &name)
{
    // Opening the file can throw before the other overload is entered, so its own catch would not
    // cover that.
    try {
        return ProfileInStep(fsys::InputFile(path), name);
    } catch (const UserError &) {
        return false;
    }
}

bool ProfileInStep(const fsys::InputFile &file, const std::string &name)
{
    try {
        return ShowsName(ReadProfileDescription(file), name);
    } catch (const UserError &) {
        return false; // the rewrite mends what it can, or says why not
    }
}
