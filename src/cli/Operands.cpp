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
            return {{}, Formatted(said(TRANSLATABLE("quillet-rename", "could not read it: %1!")),
                                  {fsys::ReasonText(error.value())})};
        return {{PathToText(operand)}, {}};
    }
    // Each path as text as it is listed: nothing more is held of a folder
    // of thousands.
    const std::string folder = PathToText(operand / "");
    std::vector<std::string> profiles;
    const int failed = fsys::VisitFolder(
        operand, [](const std::filesystem::path &name) { return IsProfilePath(name); },
        [&](fsys::ListedFile &&file) { profiles.push_back(folder + PathToText(file.name)); });
    if (failed)
        return {{}, Formatted(said(CouldNotReadFolder), {fsys::ReasonText(failed)})};
    // One folder's: their order is that of their names.
    std::sort(profiles.begin(), profiles.end());
    return {std::move(profiles), {}};
}

std::optional<std::vector<std::filesystem::path>> profilesOf(const std::filesystem::path &operand)
{
    Listing listing = listingOf(operand);
    if (!listing.problem.empty()) {
        complain(PathToText(operand), listing.problem);
        return std::nullopt;
    }
    std::vector<std::filesystem::path> profiles;
    profiles.reserve(listing.profiles.size());
    for (const std::string &profile : listing.profiles)
        profiles.push_back(TextToPath(profile));
    return profiles;
}

std::vector<std::filesystem::path> standardProfiles()
{
    std::vector<FolderProblem> problems;
    std::vector<std::filesystem::path> profiles = ProfilesIn(FoldersOf(ProfileLocationsHere().read), &problems);
    for (const FolderProblem &problem : problems)
        complain(PathToText(problem.folder), Formatted(said(CouldNotReadFolder), {problem.reason}));
    return profiles;
}

} // namespace cli
