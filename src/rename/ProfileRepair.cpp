#include "rename/ProfileRepair.h"

#include "text/UserError.h"
#include "fs/FileSystem.h"
#include "fs/PathText.h"
#include "profile/ProfileRewriter.h"
#include "profile/ProfileDescription.h"
#include "rename/ProfilePath.h"
#include "rename/RenameRequest.h"

#include <algorithm>
#include <set>

namespace {

bool aboutDescriptions(const Finding &finding)
{
    return finding.code.rfind("desc.", 0) == 0 || finding.code.rfind("dscm.", 0) == 0;
}

} // namespace

std::vector<Finding> VerifyProfileFile(const std::filesystem::path &path)
{
    return VerifyProfileFile(fsys::InputFile(path));
}

std::vector<Finding> VerifyProfileFile(const fsys::InputFile &file)
{
    return VerifyProfile(file);
}

std::filesystem::path RepairedPath(const std::filesystem::path &profile)
{
    const ProfilePathParts parts = SplitProfilePath(profile);
    return TextToPath(parts.directory + parts.name + " (repaired)" + parts.extension);
}

RepairResult RepairProfile(const std::filesystem::path &profile, RepairWhere where)
{
    RepairResult result;
    std::vector<Finding> before;
    try {
        before = VerifyProfileFile(profile);
    } catch (const UserError &error) {
        result.refusal = error.what();
        return result;
    }
    std::set<std::string> repairable;
    bool descriptions = false;
    for (const Finding &finding : before) {
        if (finding.repairable)
            repairable.insert(finding.code);
        descriptions |= finding.repairable && aboutDescriptions(finding);
    }
    result.path = profile;
    if (repairable.empty()) {
        result.left = before;
        return result;
    }
    try {
        if (where == RepairWhere::NewFile) {
            result.path = RepairedPath(profile);
            if (const int taken = fsys::CopyToNewFile(fsys::InputFile(profile), result.path)) {
                result.refusal = "could not write " + PathToText(result.path.filename()) + ": " + NameReason(taken);
                return result;
            }
        }
        if (descriptions) {
            // The description's own text, written anew; an empty one gets
            // the file's name.
            std::string text;
            try {
                text = ReadProfileDescription(result.path).text;
            } catch (const UserError &) {
            }
            if (text.find_first_not_of(' ') == std::string::npos)
                text = SplitProfilePath(profile).name;
            RewriteProfileDescription(result.path, text);
        } else {
            RelayOutProfile(result.path);
        }
    } catch (const UserError &error) {
        result.refusal = error.what();
        return result;
    }
    result.repaired = true;
    result.left = VerifyProfileFile(result.path);
    for (const std::string &code : repairable)
        if (std::none_of(result.left.begin(), result.left.end(), [&](const Finding &f) { return f.code == code; }))
            result.fixed.push_back(code);
    return result;
}
