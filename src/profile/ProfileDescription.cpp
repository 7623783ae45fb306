#include "profile/ProfileDescription.h"

#include "profile/DescriptionPayload.h"
#include "profile/ProfileErrors.h"
#include "profile/ProfileHeader.h"

#include <algorithm>
#include <utility>

namespace {

// Within the file, as the table check made sure; what claims more than a
// name needs is not read into memory.
std::vector<std::uint8_t> readPayload(const fsys::InputFile &file, const TTagEntry &tag)
{
    if (tag.size > MaxDescriptionTagSize)
        throw MalformedProfileError(DamagedDescriptionText);
    std::vector<std::uint8_t> payload(tag.size);
    file.readAt(tag.offset, payload);
    return payload;
}

// The text of an Apple 'dscm' of the multi-localized type; an empty or
// damaged one reads as nothing, another type is none at all.
std::optional<std::optional<std::string>> readAppleDescription(const fsys::InputFile &file, const TTagEntry &tag)
{
    try {
        const std::vector<std::uint8_t> payload = readPayload(file, tag);
        if (DescriptionPayloadType(payload) != DescriptionType::MultiLocalized)
            return std::nullopt;
        std::string text = ReadDescriptionPayload(payload).text;
        return text.empty() ? std::optional<std::string>() : std::optional(std::move(text));
    } catch (const MalformedProfileError &) {
        return std::optional<std::string>();
    }
}

} // namespace

DescriptionText ReadProfileDescription(const std::filesystem::path &path)
{
    return ReadProfileDescription(fsys::InputFile(path));
}

DescriptionText ReadProfileDescription(const fsys::InputFile &file)
{
    const ProfileHead head = ReadProfileHead(file);
    const std::vector<TTagEntry> table = ReadTagTable(file, head);
    const auto tag = std::find_if(table.begin(), table.end(),
                                  [](const TTagEntry &entry) { return entry.signature == icc::DescriptionTag; });
    if (tag == table.end())
        throw MalformedProfileError(NoDescriptionText);
    DescriptionText read = ReadDescriptionPayload(readPayload(file, *tag));

    const auto apple = std::find_if(table.begin(), table.end(), [](const TTagEntry &entry) {
        return entry.signature == icc::AppleDescriptionTag;
    });
    if (apple == table.end())
        return read;
    const auto appleText = readAppleDescription(file, *apple);
    if (!appleText)
        return read;
    if (!*appleText) {
        read.otherTags.push_back(std::nullopt);
        return read;
    }
    read.otherTags.push_back(std::exchange(read.text, **appleText));
    return read;
}
