// --relink: the programs' settings follow a rename done elsewhere.

#include "cli/Modes.h"
#include "cli/Output.h"

#include "fs/FileSystem.h"
#include "fs/PathText.h"
#include "links/ProgramSettings.h"
#include "rename/RenameRequest.h"

#include <filesystem>

namespace cli {

// Only the profile as it is now has to exist: `old` goes on unchecked, since it may be a former
// path or a bare name.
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
    // Counts only what a real run carried, so that output lost afterwards ends in status 3, not 1.
    changedSomething |= !dryRun && !relinked.carried.empty();
    for (const std::string &line : relinked.carried) {
        // A dry run's lines are its output; a real run's are notes on standard error, named by
        // profile.
        if (dryRun)
            print(stdout, printable(line) + "\n");
        else
            print(stderr, printable(path) + ": " + printable(line) + "\n");
    }
    for (const std::string &left : relinked.left)
        complain(current, left);
    return relinked.left.empty() ? ExitDone : ExitRenamedNotDescribed;
}

} // namespace cli
