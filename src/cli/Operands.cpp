#include "cli/Operands.h"
#include "cli/Output.h"

#include "fs/FileSystem.h"
#include "fs/PathText.h"
#include "locations/ProfileLocations.h"
#include "rename/DescriptionCollisions.h"
#include "rename/ProfilePath.h"

#include <algorithm>

namespace cli {

Listing listingOf(const std::filesystem::path &operand)
{
    std::error_code error;
    if (!std::filesystem::is_directory(operand, error)) {
        // Not even its kind can be known (a folder above it may not be
        // entered): the reason, not "no ICC/ICM file!".
        if (error && error != std::errc::no_such_file_or_directory)
            return {{}, {}, Formatted(said(TRANSLATABLE("quillet-rename", "could not read it: %1!")),
                                      {fsys::ReasonText(error.value())})};
        Listing itself;
        itself.names.add(PathToText(operand));
        return itself;
    }
    // Each name as text as it is listed: nothing more is held of a folder
    // of thousands.
    std::vector<std::string> names;
    const int failed = fsys::VisitFolder(
        operand, [](const std::filesystem::path &name) { return IsProfilePath(name); },
        [&](fsys::ListedFile &&file) { names.push_back(PathToText(file.name)); });
    if (failed)
        return {{}, {}, Formatted(said(CouldNotReadFolder), {fsys::ReasonText(failed)})};
    // One folder's: their order is that of their names. Held through the
    // run, in no more room than they take.
    std::sort(names.begin(), names.end());
    Listing listing{PathToText(operand / ""), {}, {}};
    for (const std::string &name : names)
        listing.names.add(name);
    listing.names.shrinkToFit();
    return listing;
}

std::optional<std::vector<std::filesystem::path>> profilesOf(const std::filesystem::path &operand)
{
    Listing listing = listingOf(operand);
    if (!listing.problem.empty()) {
        complain(PathToText(operand), listing.problem);
        return std::nullopt;
    }
    std::vector<std::filesystem::path> profiles;
    profiles.reserve(listing.names.size());
    for (const std::string_view name : listing.names)
        profiles.push_back(TextToPath(listing.folder + std::string(name)));
    return profiles;
}

std::vector<Listing> standardListings(const std::vector<std::filesystem::path> &folders)
{
    std::vector<FolderProblem> problems;
    std::vector<Listing> listings;
    for (const FolderProfiles &folder : ProfileFoldersIn(folders, &problems)) {
        Listing &listing = listings.emplace_back(Listing{PathToText(folder.folder / ""), {}, {}});
        for (const std::string &name : folder.names)
            listing.names.add(name);
    }
    for (const FolderProblem &problem : problems)
        complain(PathToText(problem.folder), Formatted(said(CouldNotReadFolder), {problem.reason}));
    return listings;
}

std::vector<std::filesystem::path> standardProfiles()
{
    std::vector<std::filesystem::path> profiles;
    for (const Listing &listing : standardListings(FoldersOf(ProfileLocationsHere().read)))
        for (const std::string_view name : listing.names)
            profiles.push_back(TextToPath(listing.folder + std::string(name)));
    return profiles;
}

} // namespace cli
