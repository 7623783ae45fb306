// --repair: what can be mended without loss, beside or in place.

#include "cli/Modes.h"
#include "cli/Output.h"

#include "fs/FileSystem.h"
#include "fs/PathText.h"
#include "profile/ProfileVerify.h"
#include "rename/ProfilePath.h"
#include "rename/ProfileRepair.h"

#include <optional>
#include <vector>

namespace cli {

// Works in two passes over the operands: the first repairs, the second reports. Nothing is printed
// between them, so a line saying "repaired" comes after the folder syncs.
int repairProfiles(const std::vector<std::string> &operands, bool inPlace)
{
    // One batch: every folder is synced once, before anything is said to
    // be repaired; what is said comes in the order named.
    fsys::FolderSyncs batch;
    // One slot for each operand, by index. A slot stays empty where the name is not a profile's,
    // and the second pass must refuse that operand before it reads the slot.
    std::vector<std::optional<RepairResult>> results(operands.size());
    for (std::size_t i = 0; i < operands.size(); ++i)
        if (IsProfilePath(TextToPath(operands[i])))
            results[i] = RepairProfile(TextToPath(operands[i]), inPlace ? RepairWhere::InPlace : RepairWhere::NewFile,
                                       &batch);
    batch.SyncAll();
    int status = ExitDone;
    for (std::size_t i = 0; i < operands.size(); ++i) {
        const std::string &file = operands[i];
        if (refuseNonProfile(file)) {
            // Plain assignment is enough, as the status here is only ever 0 or 1 and never goes
            // back to 0.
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
            // A repaired copy beside the profile counts as a change on disk just as an in-place
            // repair does.
            changedSomething = true;
            print(stdout, "repaired: " + printable(result.path) + "\n");
            for (const Finding &finding : result.fixed)
                print(stdout, "fixed: " + finding.code + "\n");
        } else {
            print(stdout, "nothing to repair: " + printable(result.path) + "\n");
        }
        // Listed whether or not something was repaired, as findings can remain in both cases.
        for (const Finding &finding : result.left)
            print(stdout, std::string("left: ") + severityText(finding.severity) + " " + finding.code + ": " +
                              printable(finding.sentence) + "\n");
        for (const std::string &note : result.notes)
            complain(file, note);
        // Warnings that remain keep status 0, and so do notes; an error that remains makes it 1.
        if (HasErrors(result.left))
            status = ExitRefused;
    }
    return status;
}

} // namespace cli
