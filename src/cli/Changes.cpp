// The modes that change profiles: a rename, --sync,
// --name-from-description, --relink, --install and --repair.

#include "cli/Modes.h"
#include "cli/Output.h"

#include "fs/FileSystem.h"
#include "fs/PathText.h"
#include "fs/WorkPool.h"
#include "links/ProgramSettings.h"
#include "locations/ProfileLocations.h"
#include "profile/ProfileErrors.h"
#include "profile/ProfileVerify.h"
#include "rename/DescriptionCollisions.h"
#include "rename/DescriptionStatus.h"
#include "rename/ProfileUsers.h"
#include "rename/ProfileCatalog.h"
#include "rename/ProfileInstall.h"
#include "rename/ProfilePath.h"
#include "rename/ProfileRepair.h"
#include "rename/RenameRequest.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <optional>
#include <exception>
#include <map>
#include <memory>

namespace cli {

namespace {

// What a change would carry along, in a dry run.
void printPlanned(const std::filesystem::path &path, const RenameResult &plan)
{
    if (plan.outcome != RenameOutcome::Done)
        return;
    // Find may give nothing for a path, and then no line is printed.
    if (const std::unique_ptr<ProfileUses> uses = users()->Find(path))
        for (const std::string &line : uses->Planned(plan.newPath, PathToText(plan.newPath.stem())))
            print(stdout, printable(line) + "\n");
}

} // namespace

// A real run leaves everything to RenameProfile and report(). A dry run only plans, then prints
// "old -> new" and what would be carried along; a plan that is not Done goes to report() for its
// message and status.
int renameOne(const std::string &file, const std::string &newName, bool dryRun)
{
    if (refuseNonProfile(file))
        return ExitRefused;
    const std::filesystem::path path = TextToPath(file);
#ifdef _WIN32
    std::error_code error;
    // With the error code passed in, a folder that cannot be looked at gives false instead of an
    // exception. The message is only a notice: the rename goes on after it.
    if (std::filesystem::equivalent(path.parent_path(), ProfileLocationsHere().forEveryone, error))
        complain(file, renameText::KnownByFileName);
#endif
    if (!dryRun)
        return report(file, RenameProfile(path, newName, users()));
    const RenameResult plan = PlanRename(path, newName);
    if (plan.outcome != RenameOutcome::Done)
        return report(file, plan);
    print(stdout, printable(path) + " -> " + printable(plan.newPath) + "\n");
    printPlanned(path, plan);
    return ExitDone;
}

// Only `current` must be a profile that exists. `old` is handed on as the text it was given,
// neither looked for on disk nor checked for its kind here.
int relinkSettings(const std::string &old, const std::string &current, bool dryRun)
{
    if (refuseNonProfile(current))
        return ExitRefused;
    const std::filesystem::path path = TextToPath(current);
    if (!fsys::FileExists(path)) {
        complain(current, renameText::FileNotFound);
        return ExitRefused;
    }
    const Relinked relinked = RelinkSettings(SettingsWorldHere(), old, path, dryRun);
    // A dry run gets the same list of carried lines, so the flag needs both conditions: a real
    // run, and something carried.
    changedSomething |= !dryRun && !relinked.carried.empty();
    for (const std::string &line : relinked.carried) {
        // In a dry run the lines are the result and go to standard output; in a real run they are
        // notes on standard error, each with the profile's path before it.
        if (dryRun)
            print(stdout, printable(line) + "\n");
        else
            print(stderr, printable(path) + ": " + printable(line) + "\n");
    }
    for (const std::string &left : relinked.left)
        complain(current, left);
    // One setting left behind is enough for this status, even when others were carried.
    return relinked.left.empty() ? ExitDone : ExitRenamedNotDescribed;
}

// Each file is handled by itself: a refused one raises the status and the loop goes on to the
// next. std::max keeps the larger status, so a later success never hides an earlier failure.
int nameFromDescriptions(const std::vector<std::string> &operands, bool dryRun)
{
    int status = ExitDone;
    // The dry run plans the batch as the real run does it, one by one.
    RenamePlanner planner;
    for (const std::string &file : operands) {
        if (refuseNonProfile(file)) {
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
        // Both ways give a RenameResult, so the rest of the loop serves the dry run and the real
        // one alike. The one planner lives through the whole loop and sees the files in the order
        // named.
        const RenameResult result = dryRun ? planner.Plan(path, name) : RenameProfile(path, name, users());
        // Only these two outcomes are printed below as "old -> new". The others, a file already in
        // step among them, are left to report() with its own wording and status.
        const bool renamed = result.outcome == RenameOutcome::Done || result.outcome == RenameOutcome::RenamedNotDescribed;
        if (!renamed) {
            status = std::max(status, report(file, result));
            continue;
        }
        // report() is passed over on this path, so the flag has to be set here.
        changedSomething |= !dryRun;
        print(stdout, printable(path) + " -> " + printable(result.newPath) + "\n");
        if (result.outcome == RenameOutcome::RenamedNotDescribed) {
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

// Works out the target folder and reads the known profiles once, then installs the operands one by
// one. A refusal sets the status and the loop goes on, so the other files are still installed.
int installProfiles(const std::vector<std::string> &operands, bool forEveryone)
{
    const ProfileLocations locations = ProfileLocationsHere();
    // A reference into `locations`, which therefore has to live as long as the loop uses the
    // folder.
    const std::filesystem::path &folder = forEveryone ? locations.forEveryone : locations.forMe;
    ProfileCatalog programProfiles;
    programProfiles.readAll(standardProfiles());
    int status = ExitDone;
    for (const std::string &file : operands) {
        if (refuseNonProfile(file)) {
            status = ExitRefused;
            continue;
        }
        const InstallResult result = InstallProfile(TextToPath(file), folder, programProfiles,
                                                    forEveryone ? InstallFor::Everyone : InstallFor::User, UserRootActsFor());
        switch (result.outcome) {
        case InstallOutcome::Installed:
            changedSomething = true;
            print(stdout, "installed: " + printable(result.path) + "\n");
            if (result.warning)
                complain(PathToText(result.path), said(TRANSLATABLE("quillet-rename", "warning: ")) + *result.warning);
            break;
        // Counts as success: neither the status nor changedSomething is touched.
        case InstallOutcome::AlreadyInstalled:
            print(stdout, "already installed: " + printable(result.path) + "\n");
            break;
        case InstallOutcome::Refused:
            complain(file, result.message, result.detail);
            status = ExitRefused;
            break;
        }
    }
    return status;
}

// Works in two passes, with the sync of the folders between them: the first repairs and keeps the
// results, the second only reports. Printing in the first pass would call a file repaired before
// its folder was synced.
int repairProfiles(const std::vector<std::string> &operands, bool inPlace)
{
    // One batch: every folder is synced once, before anything is said to
    // be repaired; what is said comes in the order named.
    fsys::FolderSyncs batch;
    // One slot for each operand, in the same order. A slot stays empty where the operand is no
    // profile.
    std::vector<std::optional<RepairResult>> results(operands.size());
    for (std::size_t i = 0; i < operands.size(); ++i)
        if (IsProfilePath(TextToPath(operands[i])))
            results[i] = RepairProfile(TextToPath(operands[i]), inPlace ? RepairWhere::InPlace : RepairWhere::NewFile,
                                       &batch);
    batch.SyncAll();
    int status = ExitDone;
    for (std::size_t i = 0; i < operands.size(); ++i) {
        const std::string &file = operands[i];
        // This must come before the slot is read: it makes the same check as the first pass, so
        // whatever gets past it has a result.
        if (refuseNonProfile(file)) {
            status = ExitRefused;
            continue;
        }
        const RepairResult &result = *results[i];
        if (!result.refusal.empty()) {
            complain(file, Formatted(said(TRANSLATABLE("quillet-rename", "could not repair the profile! %1")), {result.refusal}));
            status = ExitRefused;
            continue;
        }
        if (result.repaired) {
            changedSomething = true;
            print(stdout, "repaired: " + printable(result.path) + "\n");
            for (const Finding &finding : result.fixed)
                print(stdout, "fixed: " + finding.code + "\n");
        } else {
            print(stdout, "nothing to repair: " + printable(result.path) + "\n");
        }
        for (const Finding &finding : result.left)
            print(stdout, std::string("left: ") + severityText(finding.severity) + " " + finding.code + ": " +
                              printable(finding.sentence) + "\n");
        for (const std::string &note : result.notes)
            complain(file, note);
        // A repair can succeed and still leave errors it could not mend; the file is then printed
        // as repaired, yet the run ends as refused.
        if (HasErrors(result.left))
            status = ExitRefused;
    }
    return status;
}

// The operands by the file each names, in the order first named: the
// same file under two names is one, synced by one thread in turn.
std::vector<std::vector<std::size_t>> byFile(const std::vector<std::string> &operands)
{
    // Each group holds indices into `operands`. With a.icc, b.icc and a hard link to a.icc as
    // operands 0, 1 and 2, the groups are {0, 2} and {1}.
    std::vector<std::vector<std::size_t>> files;
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::size_t> fileOf;
    for (std::size_t i = 0; i < operands.size(); ++i) {
        const auto identity = fsys::IdentityOf(TextToPath(operands[i]));
        // One that cannot be looked at is refused by itself.
        if (!identity) {
            files.push_back({i});
            continue;
        }
        // files.size() is the index the next group will get. For a file already known try_emplace
        // changes nothing, and `known` leads to the group made earlier.
        const auto [known, added] = fileOf.try_emplace({identity->device, identity->inode}, files.size());
        if (added)
            files.emplace_back();
        files[known->second].push_back(i);
    }
    return files;
}

// One batch: every folder is synced once, before anything is reported
// done.
int syncDescriptions(const std::vector<std::string> &operands)
{
    fsys::FolderSyncs batch;
    std::vector<RenameResult> results(operands.size());
    // Files side by side on several threads: each is read, written and
    // renamed by itself, and the folders are synced once at the end.
    const std::vector<std::vector<std::size_t>> files = byFile(operands);
    // The next group to be taken, shared by the threads. Each next++ gives a different index, so
    // no group is taken twice.
    std::atomic<std::size_t> next = 0;
    fsys::WorkPool &workers = fsys::ProgramWorkers();
    // At most four threads are asked for, and no more than there are groups: two files ask for
    // two.
    const unsigned threads = fsys::ThreadsFor(workers, static_cast<unsigned>(std::min<std::size_t>(files.size(), 4)));
    // One slot for each thread, so that no lock is needed to store a failure.
    std::vector<std::exception_ptr> failures(threads);
    fsys::RunSideBySide(workers, threads, [&](unsigned thread) {
        try {
            for (std::size_t file; (file = next++) < files.size();) {
                for (const std::size_t i : files[file]) {
                    const bool profile = IsProfilePath(TextToPath(operands[i]));
                    // Threads write to different elements of `results`, as each operand is in
                    // exactly one group. Nothing is printed here; report() does that later, on one
                    // thread.
                    results[i] = profile ? SyncProfileDescription(TextToPath(operands[i]), &batch, users())
                                         : RenameResult{RenameOutcome::Refused, {}, NotAProfileText};
                }
            }
        } catch (...) {
            // The exception is kept and thrown again once all threads are done, rather than
            // leaving the thread's function.
            failures[thread] = std::current_exception();
            // Moves the counter to the end, so that the other threads finish the group in hand and
            // take no more.
            next = files.size();
        }
    });
    // Comes before the failures are thrown again, so that the folders of files already changed are
    // synced even when a thread failed.
    batch.SyncAll();
    for (const std::exception_ptr &failure : failures)
        if (failure)
            std::rethrow_exception(failure);
    int status = ExitDone;
    // One thread, in the order named: the lines do not mix, and changedSomething, a plain bool, is
    // not written from two threads at once.
    for (std::size_t i = 0; i < operands.size(); ++i)
        status = std::max(status, report(operands[i], results[i]));
    return status;
}


} // namespace cli
