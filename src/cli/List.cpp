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

#include <algorithm>
#include <atomic>
#include <functional>
#include <optional>

namespace cli {

namespace {

// Whether a folder's profiles are read by a --list of `operands`: those
// named (each operand's own, or the one it lies in), and those programs
// read (`programsRead`) with their subfolders. Asked of what an earlier
// run read.
std::function<bool(std::string_view)> readByList(const std::vector<std::string> &operands,
                                                 const std::vector<std::filesystem::path> &programsRead)
{
    std::vector<std::string> named, programs;
    for (const std::string &operand : operands) {
        const std::filesystem::path path = TextToPath(operand);
        named.push_back(PathToText(path / ""));
        named.emplace_back(FolderPartOfText(PathToText(path)));
    }
    for (const std::filesystem::path &folder : programsRead)
        programs.push_back(PathToText(folder / ""));
    return [named = std::move(named), programs = std::move(programs)](std::string_view folder) {
        if (std::find(named.begin(), named.end(), folder) != named.end())
            return true;
        return std::any_of(programs.begin(), programs.end(), [&](const std::string &read) {
            const std::string_view below = folder.substr(std::min(read.size(), folder.size()));
            return folder.starts_with(read) &&
                   (below.empty() || FolderPartOfText(below.substr(0, below.size() - 1)).empty());
        });
    };
}

} // namespace

int listDescriptions(const std::vector<std::string> &operands)
{
    int status = ExitDone;
    // Never freed: the run ends with the list, and freeing thousands of
    // entries one by one would cost a good part of what reading them did.
    static ProfileCatalog &catalogue = *new ProfileCatalog;
    // What an earlier run read stands where the file has not changed. It
    // loads while the folders are listed, and the folders named are listed
    // beside those programs read: none needs another.
    const ProfileLocations here = ProfileLocationsHere();
    const std::filesystem::path &cache = here.cache;
    const std::vector<std::filesystem::path> programsRead = FoldersOf(here.read);
    // Side by side where threads can be had, else one after another.
    std::vector<Listing> standard, listed;
    std::atomic<int> nextTask = 0;
    fsys::RunSideBySide(fsys::ProgramWorkers(), 3, [&](unsigned) {
        for (int task; (task = nextTask++) < 3;) {
            if (task == 0 && !cache.empty()) {
                catalogue.loadCache(cache, readByList(operands, programsRead));
            } else if (task == 1) {
                for (const std::string &operand : operands)
                    listed.push_back(listingOf(TextToPath(operand)));
            } else if (task == 2) {
                standard = standardListings(programsRead);
            }
        }
    });
    // Where each operand's profiles lie among all read; a file named that
    // is no profile is not read (a folder's are all profiles).
    struct Listed {
        std::size_t first = 0;
        bool notAProfile = false;
    };
    std::vector<Listed> where(operands.size());
    // All read at once, those programs read first: the first read is the
    // first named.
    std::vector<ProfileCatalog::FolderNames> folders;
    std::size_t total = 0;
    for (const Listing &listing : standard) {
        folders.push_back({listing.folder, listing.names.text()});
        total += listing.names.size();
    }
    for (std::size_t operand = 0; operand < operands.size(); ++operand) {
        const Listing &own = listed[operand];
        if (!own.problem.empty()) {
            complain(PathToText(TextToPath(operands[operand])), own.problem);
            status = ExitRefused;
            continue;
        }
        if (own.folder.empty() && !IsProfilePath(TextToPath(std::string(*own.names.begin())))) {
            where[operand].notAProfile = true;
            continue;
        }
        where[operand].first = total;
        folders.push_back({own.folder, own.names.text()});
        total += own.names.size();
    }
    const std::vector<ProfileCatalog::Entry> entries = catalogue.readAll(folders);
    std::vector<Listing>().swap(standard);
    if (!cache.empty())
        catalogue.saveCache(cache);

    for (std::size_t operand = 0; operand < operands.size(); ++operand) {
        const Listing &own = listed[operand];
        if (where[operand].notAProfile) {
            const std::string profile = field(TextToPath(std::string(*own.names.begin())));
            print(stdout, profile + "\t\tunreadable: " + NotAProfileText + "\n");
            status = ExitRefused;
            continue;
        }
        std::size_t next = where[operand].first;
        for (const std::string_view name : own.names) {
            const std::size_t i = next++;
            const std::filesystem::path path = TextToPath(own.folder + std::string(name));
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
                print(stdout, profile + "\t\tunreadable: " + described.reason.str() + "\n");
                status = ExitRefused;
            }
        }
    }
    return status;
}

} // namespace cli
