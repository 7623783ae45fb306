#include "rename/RenameRequest.h"

#include "Dstrmath/Dstrmath.h"
#include "Dstrmath/UserError.h"
#include "fs/FileSystem.h"
#include "fs/PathText.h"
#include "profile/ProfileContainer.h"
#include "rename/ProfilePath.h"

#include <algorithm>

namespace {

// A name that would reach into another folder, or name none.
bool isInvalidFileName(const std::string &name)
{
    return name == "." || name == ".." || name.find('\0') != std::string::npos ||
           std::any_of(name.begin(), name.end(), IsPathSeparator);
}

RenameResult refused(const char *message)
{
    return {RenameOutcome::Refused, {}, message};
}

// Refusals that come before anything is touched.
const char *checkProfileFile(const std::filesystem::path &path)
{
    if (!fsys::FileExists(path))
        return renameText::FileNotFound;
    if (fsys::IsFileReadOnly(path))
        return renameText::NotWriteable;
    return nullptr;
}

} // namespace

std::string NewProfileName(const std::string &typed)
{
    // Only the typed name is cut, never a path: a cut path could name
    // another file.
    return TrimSpaces(CutToChars(typed));
}

RenameResult RenameProfile(const std::filesystem::path &profilePath, const std::string &newNameText)
{
    const std::string newName = NewProfileName(newNameText);
    if (newName.empty())
        return {RenameOutcome::NothingToDo, {}, {}};
    if (isInvalidFileName(newName))
        return refused(renameText::InvalidFileName);
    if (const char *problem = checkProfileFile(profilePath))
        return refused(problem);

    const ProfilePathParts parts = SplitProfilePath(profilePath);
    const std::filesystem::path newPath = TextToPath(parts.directory + newName + LowerStr(parts.extension));
    if (!fsys::RenameNoReplace(profilePath, newPath))
        return refused(renameText::CouldNotRename);

    // The rename stands whatever happens now; the rewrite replaces the
    // file atomically, so its bytes are whole either way.
    const bool moved = newPath != profilePath;
    try {
        RewriteProfileDescription(newPath, newName);
    } catch (const UserError &error) {
        return {RenameOutcome::RenamedNotDescribed, newPath, error.what(), moved};
    }
    return {RenameOutcome::Done, newPath, {}, moved};
}

RenameResult SyncProfileDescription(const std::filesystem::path &profilePath)
{
    // Programs misbehave on an empty description (colord crashes on one).
    const std::string name = SplitProfilePath(profilePath).name;
    if (TrimSpaces(name).empty())
        return {RenameOutcome::NothingToDo, {}, {}};
    if (const char *problem = checkProfileFile(profilePath))
        return refused(problem);
    try {
        RewriteProfileDescription(profilePath, name);
    } catch (const UserError &error) {
        return {RenameOutcome::Refused, {}, error.what()};
    }
    return {RenameOutcome::Done, profilePath, {}};
}
