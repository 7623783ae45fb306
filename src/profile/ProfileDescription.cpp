#include "profile/ProfileDescription.h"

#include "profile/DescriptionPayload.h"
#include "profile/ProfileErrors.h"
#include "profile/ProfileHeader.h"

#include <algorithm>

DescriptionText ReadProfileDescription(const std::filesystem::path &path)
{
    const fsys::InputFile file(path);
    const ProfileHead head = ReadProfileHead(file);
    const std::vector<TTagEntry> table = ReadTagTable(file, head);
    const auto tag = std::find_if(table.begin(), table.end(),
                                  [](const TTagEntry &entry) { return entry.signature == icc::DescriptionTag; });
    if (tag == table.end())
        throw MalformedProfileError(NoDescriptionText);
    // No name needs more; what claims more is not read into memory.
    if (tag->size > MaxDescriptionTagSize)
        throw MalformedProfileError(DamagedDescriptionText);

    // Within the file, as the table check made sure.
    std::vector<std::uint8_t> payload(tag->size);
    file.readAt(tag->offset, payload);
    return ReadDescriptionPayload(payload);
}
