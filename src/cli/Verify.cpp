// --verify: what is wrong with each profile, one line a finding.

#include "cli/Modes.h"
#include "cli/Operands.h"
#include "cli/Output.h"

#include "fs/PathText.h"
#include "profile/ProfileErrors.h"
#include "profile/ProfileVerify.h"
#include "rename/ProfileRepair.h"

namespace cli {

namespace {

// Five fields with four tabs between them. The last two are free text and are escaped, because a
// tab or newline in them would shift the fields or split the line.
void printFinding(const std::filesystem::path &path, const Finding &finding)
{
    print(stdout, field(path) + "\t" + severityText(finding.severity) + "\t" + finding.code + "\t" +
                      escaped(finding.where) + "\t" + escaped(finding.sentence) + "\n");
}

} // namespace

int verifyProfiles(const std::vector<std::string> &operands)
{
    int status = ExitDone;
    for (const std::string &operand : operands) {
        const auto profiles = profilesOf(TextToPath(operand));
        // An operand without a list sets the status, and the loop below then runs over an empty
        // one.
        if (!profiles)
            status = ExitRefused;
        for (const std::filesystem::path &path : profiles.value_or(std::vector<std::filesystem::path>{})) {
            // Caught for each profile, so that one that cannot be read does not keep the rest from
            // being checked.
            try {
                const std::vector<Finding> findings = VerifyProfileFile(path);
                for (const Finding &finding : findings)
                    printFinding(path, finding);
                // Warnings are printed but leave the status at 0.
                if (HasErrors(findings))
                    status = ExitRefused;
            } catch (const UserError &error) {
                complain(PathToText(path), error.what());
                status = ExitRefused;
            }
        }
    }
    return status;
}

} // namespace cli
