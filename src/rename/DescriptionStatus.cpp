/*
 * Compares a profile's descriptions with the name in its path, and turns a failed read into a
 * status with a reason. Both public functions hand statusOf a reader, so they differ only in
 * reading by path or from an open file.
 */
#include "rename/DescriptionStatus.h"

#include "text/UserError.h"
#include "profile/ProfileDescription.h"
#include "rename/ProfilePath.h"

#include <algorithm>

namespace {

template <class Read>
DescriptionStatus statusOf(const std::filesystem::path &path, Read readDescription)
{
    DescriptionStatus status;
    DescriptionText read;
    try {
        read = readDescription();
        status.description = std::move(read.text);
        status.asciiPart = std::move(read.asciiPart);
    } catch (const UserError &error) {
        // Returned with readable and matchesFileName still false.
        status.reason = error.what();
        return status;
    }
    status.readable = true;
    // Every description tag counts: programs differ in which they show.
    const std::string name = SplitProfilePath(path).name;
    // The match is exact, including case and spaces. With no other tags, the first comparison
    // alone decides.
    status.matchesFileName = status.description == name &&
                             std::all_of(read.otherTags.begin(), read.otherTags.end(),
                                         [&](const auto &other) { return other == name; });
    return status;
}

} // namespace

DescriptionStatus ReadDescriptionStatus(const std::filesystem::path &path)
{
    return statusOf(path, [&] { return ReadProfileDescription(path); });
}

DescriptionStatus ReadDescriptionStatus(const fsys::InputFile &file, const std::filesystem::path &path)
{
    return statusOf(path, [&] { return ReadProfileDescription(file); });
}
