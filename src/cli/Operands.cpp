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
        return {{}, {PathToText(operand)}, {}};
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
    names.shrink_to_fit();
    return {PathToText(operand / ""), std::move(names), {}};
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
    for (std::size_t profile = 0; profile < listing.names.size(); ++profile)
        profiles.push_back(TextToPath(listing.path(profile)));
    return profiles;
}

std::vector<Listing> standardListings()
{
    std::vector<FolderProblem> problems;
    std::vector<Listing> listings;
    for (FolderProfiles &folder : ProfileFoldersIn(FoldersOf(ProfileLocationsHere().read), &problems))
        listings.push_back({PathToText(folder.folder / ""), std::move(folder.names), {}});
    for (const FolderProblem &problem : problems)
        complain(PathToText(problem.folder), Formatted(said(CouldNotReadFolder), {problem.reason}));
    return listings;
}

std::vector<std::filesystem::path> standardProfiles()
{
    std::vector<std::filesystem::path> profiles;
    for (const Listing &listing : standardListings())
        for (std::size_t profile = 0; profile < listing.names.size(); ++profile)
            profiles.push_back(TextToPath(listing.path(profile)));
    return profiles;
}

} // namespace cli
