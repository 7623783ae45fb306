// --sync: each profile's own file name into its description.

#include "cli/Modes.h"
#include "cli/Output.h"

#include "fs/FileSystem.h"
#include "fs/PathText.h"
#include "fs/WorkPool.h"
#include "profile/ProfileErrors.h"
#include "rename/ProfilePath.h"
#include "rename/RenameRequest.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <map>
#include <vector>

namespace cli {

namespace {

// The operands by the file each names, in the order first named: the
// same file under two names is one, synced by one thread in turn.
std::vector<std::vector<std::size_t>> byFile(const std::vector<std::string> &operands)
{
    std::vector<std::vector<std::size_t>> files;
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::size_t> fileOf;
    for (std::size_t i = 0; i < operands.size(); ++i) {
        const auto identity = fsys::IdentityOf(TextToPath(operands[i]));
        // One that cannot be looked at is refused by itself.
        if (!identity) {
            files.push_back({i});
            continue;
        }
        const auto [known, added] = fileOf.try_emplace({identity->device, identity->inode}, files.size());
        if (added)
            files.emplace_back();
        files[known->second].push_back(i);
    }
    return files;
}

} // namespace

// One batch: every folder is synced once, before anything is reported
// done.
int syncDescriptions(const std::vector<std::string> &operands)
{
    fsys::FolderSyncs batch;
    std::vector<RenameResult> results(operands.size());
    // Files side by side on several threads: each is read, written and
    // renamed by itself, and the folders are synced once at the end.
    const std::vector<std::vector<std::size_t>> files = byFile(operands);
    std::atomic<std::size_t> next = 0;
    fsys::WorkPool &workers = fsys::ProgramWorkers();
    const unsigned threads = fsys::ThreadsFor(workers, static_cast<unsigned>(std::min<std::size_t>(files.size(), 4)));
    std::vector<std::exception_ptr> failures(threads);
    fsys::RunSideBySide(workers, threads, [&](unsigned thread) {
        try {
            for (std::size_t file; (file = next++) < files.size();) {
                for (const std::size_t i : files[file]) {
                    const bool profile = IsProfilePath(TextToPath(operands[i]));
                    results[i] = profile ? SyncProfileDescription(TextToPath(operands[i]), &batch, users())
                                         : RenameResult{RenameOutcome::Refused, {}, NotAProfileText};
                }
            }
        } catch (...) {
            failures[thread] = std::current_exception();
            next = files.size();
        }
    });
    batch.SyncAll();
    for (const std::exception_ptr &failure : failures)
        if (failure)
            std::rethrow_exception(failure);
    int status = ExitDone;
    for (std::size_t i = 0; i < operands.size(); ++i)
        status = std::max(status, report(operands[i], results[i]));
    return status;
}

} // namespace cli
