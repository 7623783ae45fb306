// --install: a copy where colour-managed programs find it.

#include "cli/Modes.h"
#include "cli/Operands.h"
#include "cli/Output.h"

#include "fs/PathText.h"
#include "locations/ProfileLocations.h"
#include "rename/ProfileCatalog.h"
#include "rename/ProfileInstall.h"

#include <filesystem>

namespace cli {

// The target folder is chosen once for the whole run. Each operand then stands alone: a refused
// one turns the status to ExitRefused for good, as no later success sets it back.
int installProfiles(const std::vector<std::string> &operands, bool forEveryone)
{
    const ProfileLocations locations = ProfileLocationsHere();
    // Refers into `locations`, so that object must not go away before the last install.
    const std::filesystem::path &folder = forEveryone ? locations.forEveryone : locations.forMe;
    ProfileCatalog programProfiles;
    // Read once before the first install and passed to each; reading the folders again for every
    // operand would repeat the same work.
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
            // A warning goes to standard error under the installed copy's path, not the operand's,
            // and leaves the status alone.
            if (result.warning)
                complain(PathToText(result.path),
                         Formatted(said(TRANSLATABLE("quillet-rename", "warning: %1")), {*result.warning}));
            break;
        // Nothing was written, so changedSomething stays as it is, and the run still counts as
        // done.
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

} // namespace cli
