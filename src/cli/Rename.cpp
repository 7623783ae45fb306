// The modes that rename: a rename, and --name-from-description.

#include "cli/Modes.h"
#include "cli/Output.h"

#include "fs/PathText.h"
#include "locations/ProfileLocations.h"
#include "rename/DescriptionStatus.h"
#include "rename/ProfilePath.h"
#include "rename/ProfileUsers.h"
#include "rename/RenameRequest.h"

#include <algorithm>
#include <filesystem>
#include <memory>

namespace cli {

namespace {

// What a change would carry along, in a dry run.
void printPlanned(const std::filesystem::path &path, const RenameResult &plan)
{
    // Only a plan that would succeed in full has uses worth listing; any other outcome prints
    // nothing here.
    if (plan.outcome != RenameOutcome::Done)
        return;
    // A null result means that there is nothing to list. The new name handed on is the path's
    // stem: "Proof.icc" is planned as "Proof".
    if (const std::unique_ptr<ProfileUses> uses = users()->Find(path))
        for (const std::string &line : uses->Planned(plan.newPath, PathToText(plan.newPath.stem())))
            print(stdout, printable(line) + "\n");
}

} // namespace

int renameOne(const std::string &file, const std::string &newName, bool dryRun)
{
    if (refuseNonProfile(file))
        return ExitRefused;
    const std::filesystem::path path = TextToPath(file);
#ifdef _WIN32
    std::error_code error;
    // With `error` passed, a path that cannot be looked at compares as different instead of
    // throwing, so the note is left out. It is a note only: the rename goes on either way.
    if (std::filesystem::equivalent(path.parent_path(), ProfileLocationsHere().forEveryone, error))
        complain(file, renameText::KnownByFileName);
#endif
    if (!dryRun)
        return report(file, RenameProfile(path, newName, users()));
    // A plan that fails goes through the same report as a real rename, so a dry run gives the same
    // reason and status.
    const RenameResult plan = PlanRename(path, newName);
    if (plan.outcome != RenameOutcome::Done)
        return report(file, plan);
    print(stdout, printable(path) + " -> " + printable(plan.newPath) + "\n");
    printPlanned(path, plan);
    return ExitDone;
}

int nameFromDescriptions(const std::vector<std::string> &operands, bool dryRun)
{
    int status = ExitDone;
    // The dry run plans the batch as the real run does it, one by one.
    RenamePlanner planner;
    for (const std::string &file : operands) {
        if (refuseNonProfile(file)) {
            // The highest status wins over the whole batch: a refusal (1) after a profile renamed
            // without its description (2) leaves 2. The remaining operands are still done.
            status = std::max(status, ExitRefused);
            continue;
        }
        const std::filesystem::path path = TextToPath(file);
        const DescriptionStatus described = ReadDescriptionStatus(path);
        if (!described.readable) {
            complain(file, described.reason);
            status = std::max(status, ExitRefused);
            continue;
        }
        const std::string name = NameFromDescription(described.description);
        const RenameResult result = dryRun ? planner.Plan(path, name) : RenameProfile(path, name, users());
        // A result without its description still has a new path to print, so it takes the path of
        // success here and gets its complaint further down.
        const bool renamed = result.outcome == RenameOutcome::Done || result.outcome == RenameOutcome::RenamedNotDescribed;
        if (!renamed) {
            status = std::max(status, report(file, result));
            continue;
        }
        changedSomething |= !dryRun;
        print(stdout, printable(path) + " -> " + printable(result.newPath) + "\n");
        if (result.outcome == RenameOutcome::RenamedNotDescribed) {
            // The complaint names the new path, which the line just printed has introduced. Status
            // 2 promises that the file was renamed, so a result that did not move it counts as
            // refused, 1.
            complain(PathToText(result.newPath), result.message);
            status = std::max(status, result.moved ? ExitRenamedNotDescribed : ExitRefused);
        }
        if (dryRun)
            printPlanned(path, result);
        else
            status = reportUses(result, status);
    }
    return status;
}

} // namespace cli
