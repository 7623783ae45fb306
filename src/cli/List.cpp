// --list: what programs show of each profile, and what they would confuse.

#include "cli/Modes.h"
#include "cli/Operands.h"
#include "cli/Output.h"

#include "fs/PathText.h"
#include "fs/WorkPool.h"
#include "profile/ProfileErrors.h"
#include "locations/ProfileLocations.h"
#include "rename/DescriptionStatus.h"
#include "rename/ProfileCatalog.h"
#include "rename/ProfilePath.h"

#include <atomic>
#include <iterator>
#include <optional>

namespace cli {

int listDescriptions(const std::vector<std::string> &operands)
{
    int status = ExitDone;
    // Never freed: the run ends with the list, and freeing thousands of
    // entries one by one would cost a good part of what reading them did.
    static ProfileCatalog &catalogue = *new ProfileCatalog;
    // What an earlier run read stands where the file has not changed. It
    // loads while the folders are listed, and the folders named are listed
    // beside those programs read: none needs another.
    const std::filesystem::path cache = ProfileLocationsHere().cache;
    // Side by side where threads can be had, else one after another.
    std::vector<std::string> profiles;
    std::vector<Listing> listed;
    std::atomic<int> nextTask = 0;
    fsys::RunSideBySide(fsys::ProgramWorkers(), 3, [&](unsigned) {
        for (int task; (task = nextTask++) < 3;) {
            if (task == 0 && !cache.empty()) {
                catalogue.loadCache(cache);
            } else if (task == 1) {
                for (const std::string &operand : operands)
                    listed.push_back(listingOf(TextToPath(operand)));
            } else if (task == 2) {
                // All read at once, those programs read first: the first
                // read is the first named.
                for (const std::filesystem::path &profile : standardProfiles())
                    profiles.push_back(PathToText(profile));
            }
        }
    });
    // Where each operand's profiles lie among them; a file named that is
    // no profile is not read (a folder's are all profiles).
    struct Listed {
        std::size_t first = 0, count = 0;
        const std::string *notAProfile = nullptr;
    };
    std::vector<Listed> where(operands.size());
    std::size_t total = profiles.size();
    for (const Listing &listing : listed)
        total += listing.profiles.size();
    profiles.reserve(total);
    for (std::size_t operand = 0; operand < operands.size(); ++operand) {
        std::vector<std::string> &own = listed[operand].profiles;
        if (!listed[operand].problem.empty()) {
            complain(PathToText(TextToPath(operands[operand])), listed[operand].problem);
            status = ExitRefused;
            continue;
        }
        if (own.size() == 1 && !IsProfilePath(TextToPath(own.front()))) {
            where[operand].notAProfile = &own.front();
            continue;
        }
        where[operand] = {profiles.size(), own.size()};
        std::move(own.begin(), own.end(), std::back_inserter(profiles));
        std::vector<std::string>().swap(own); // moved from, but still holding its room
    }
    const std::vector<ProfileCatalog::Entry> entries = catalogue.readAll(profiles);
    if (!cache.empty())
        catalogue.saveCache(cache);

    for (const Listed &operand : where) {
        if (operand.notAProfile) {
            print(stdout, field(TextToPath(*operand.notAProfile)) + "\t\tunreadable: " + NotAProfileText + "\n");
            status = ExitRefused;
            continue;
        }
        for (std::size_t i = operand.first; i < operand.first + operand.count; ++i) {
            const std::filesystem::path path = TextToPath(profiles[i]);
            // Gone since it was listed: says why.
            std::optional<DescriptionStatus> gone;
            const DescriptionStatus &described = entries[i] ? entries[i]->description : gone.emplace(ReadDescriptionStatus(path));
            const std::string profile = field(path);
            if (described.readable) {
                // A fourth field where programs would confuse the profile.
                const auto collision = catalogue.collision(path, described.description);
                std::string note = !collision          ? ""
                                   : !collision->other ? "\tempty"
                                                       : "\tduplicate: " + field(*collision->other);
                // Then where programs show another name than the one printed.
                for (const ShownName &shown : described.elsewhere)
                    note += "\t" + shown.part + ": " + (shown.text ? escaped(*shown.text) : "damaged");
                print(stdout, profile + "\t" + escaped(described.description) + "\t" +
                                  (described.matchesFileName ? "same" : "differs") + note + "\n");
            } else {
                print(stdout, profile + "\t\tunreadable: " + described.reason + "\n");
                status = ExitRefused;
            }
        }
    }
    return status;
}

} // namespace cli
