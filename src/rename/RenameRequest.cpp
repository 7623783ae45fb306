#include "rename/RenameRequest.h"

#include "text/StringHelpers.h"
#include "text/Translatable.h"
#include "text/UserError.h"
#include "fs/FileSystem.h"
#include "fs/PathText.h"
#include "profile/ProfileRewriter.h"
#include "profile/ProfileErrors.h"
#include "rename/ProfilePath.h"

#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>

namespace {

// The longest file name the common file systems take, in bytes (UTF-16
// units on Windows, which a UTF-8 count never undercuts).
constexpr std::size_t MaxFileNameBytes = 255;

// A name that would reach into another folder, or name none.
bool isInvalidFileName(const std::string &name)
{
    return name == "." || name == ".." || name.find('\0') != std::string::npos ||
           std::any_of(name.begin(), name.end(), IsPathSeparator);
}

struct Refusal {
    std::string message;
    std::string detail = {};
};

RenameResult refused(const Refusal &refusal)
{
    return {RenameOutcome::Refused, {}, refusal.message, refusal.detail};
}

// Refusals that come before anything is touched.
std::optional<Refusal> checkProfileFile(const std::filesystem::path &path)
{
    const fsys::Replaceability check = fsys::CheckReplaceable(path);
    if (!check.found)
        return Refusal{renameText::FileNotFound};
    // What the rewrite would refuse too, before the rename happens.
    if (check.obstacle)
        return Refusal{renameText::NotWriteable, *check.obstacle};
    return std::nullopt;
}

// Why a rewrite wrote no description, or nothing when it did.
std::optional<std::string> undescribedReason(DescriptionWrite result)
{
    switch (result) {
    case DescriptionWrite::Written:
    case DescriptionWrite::AlreadyInStep: return std::nullopt;
    case DescriptionWrite::NoDescriptionTag: return NoDescriptionText;
    case DescriptionWrite::UnknownType: return UnknownDescriptionText;
    }
    return std::nullopt;
}

// What the rewrite would refuse or leave undone, known before anything is
// changed: a file that is no profile, a damaged table, no description.
std::optional<Refusal> checkRewrite(const std::filesystem::path &path, const std::string &description)
{
    try {
        if (const auto reason = undescribedReason(PlanProfileRewrite(path, description)))
            return Refusal{*reason};
    } catch (const UserError &error) {
        return Refusal{error.what()};
    }
    return std::nullopt;
}

// What a rewrite did, or why it failed.
struct Written {
    DescriptionWrite result = DescriptionWrite::Written;
    std::optional<std::string> problem;
};

template <class Rewrite>
Written written(Rewrite rewrite)
{
    try {
        const DescriptionWrite result = rewrite();
        return {result, undescribedReason(result)};
    } catch (const UserError &error) {
        return {DescriptionWrite::Written, error.what()};
    }
}

Written writeDescription(const std::filesystem::path &path, const std::string &description,
                         fsys::FolderSyncs *batch = nullptr, RewriteMode mode = RewriteMode::Always,
                         const std::function<void()> &beforeReplacing = {})
{
    return written([&] { return RewriteProfileDescription(path, description, batch, mode, beforeReplacing); });
}

Written writeDescription(const fsys::HeldFolder &folder, const std::string &name, const std::string &description)
{
    return written([&] { return RewriteProfileDescription(folder, name, description); });
}

// Gives the uses to the profile now at `path`, and says what became of
// them.
void restore(ProfileUses &uses, const std::filesystem::path &path, RenameResult &result)
{
    result.lostUses = uses.Restore(path);
    result.carriedUses = uses.Carried();
}

} // namespace

std::string NameReason(int error)
{
    switch (error) {
    case EEXIST:
    case ENOTEMPTY: return TRANSLATABLE("messages", "a file of that name exists already");
    case ENAMETOOLONG: return TRANSLATABLE("messages", "the name is too long");
    default: return fsys::ReasonText(error);
    }
}

const char *WindowsNameProblem(const std::string &fileName)
{
    if (fileName.find_first_of("<>:\"|?*") != std::string::npos)
        return TRANSLATABLE("messages", "Windows allows none of < > : \" | ? * in a name");
    if (!fileName.empty() && (fileName.back() == '.' || fileName.back() == ' '))
        return TRANSLATABLE("messages", "Windows drops a dot or a space at the end of a name");
    // What comes before the first dot, spaces at its end dropped, is what
    // Windows compares, in any case.
    std::string stem = LowerStr(fileName.substr(0, fileName.find('.')));
    stem.erase(stem.find_last_not_of(' ') + 1);
    static constexpr const char *Devices[] = {"con", "prn", "aux", "nul"};
    const bool device = std::any_of(std::begin(Devices), std::end(Devices), [&](const char *d) { return stem == d; }) ||
                        (stem.size() == 4 && (stem.rfind("com", 0) == 0 || stem.rfind("lpt", 0) == 0) &&
                         stem[3] >= '1' && stem[3] <= '9');
    if (device)
        return TRANSLATABLE("messages", "Windows keeps that name for a device");
    return nullptr;
}

std::string NewProfileName(const std::string &typed, const std::string &extension)
{
    // Only the typed name is cut, never a path: a cut path could name
    // another file.
    std::string name(TrimSpaces(CutToChars(typed)));
    const std::string lowerName = LowerStr(name), lowerExtension = LowerStr(extension);
    if (!lowerExtension.empty() && lowerName.size() >= lowerExtension.size() &&
        lowerName.compare(lowerName.size() - lowerExtension.size(), lowerExtension.size(), lowerExtension) == 0)
        name = TrimSpaces(name.substr(0, name.size() - extension.size()));
    return name;
}

namespace {

// The checks of a rename, and where it would lead: Done with the new path,
// or why not.
RenameResult planRename(const std::filesystem::path &profilePath, const std::string &newNameText)
{
    const ProfilePathParts parts = SplitProfilePath(profilePath);
    const std::string newName = NewProfileName(newNameText, parts.extension);
    if (newName.empty())
        return {RenameOutcome::NothingToDo, {}, {}};
    if (isInvalidFileName(newName))
        return refused({renameText::InvalidFileName});
    // A terminal or a script would take them for commands or line ends.
    if (HasControlChars(newName))
        return refused({renameText::InvalidFileName, TRANSLATABLE("messages", "the name holds control characters")});
    // Our temporary files' names: a file under one could be taken for a
    // killed run's leftover.
    if (newName.rfind(fsys::TemporaryPrefix, 0) == 0)
        return refused({renameText::InvalidFileName, TRANSLATABLE("messages", "the name is reserved")});
#ifdef _WIN32
    if (const char *problem = WindowsNameProblem(newName + LowerStr(parts.extension)))
        return refused({renameText::InvalidFileName, problem});
#endif
    if (const auto refusal = checkProfileFile(profilePath))
        return refused(*refusal);
    if (const auto refusal = checkRewrite(profilePath, newName))
        return refused(*refusal);
    return {RenameOutcome::Done, TextToPath(parts.directory + newName + LowerStr(parts.extension)), {}};
}

} // namespace

namespace {

// Anything under the name, a folder or a dangling link too: the rename
// would meet it.
bool nameTaken(const std::filesystem::path &path)
{
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
}

RenameResult planWith(const std::filesystem::path &profilePath, const std::string &newNameText,
                      const std::function<bool(const std::filesystem::path &)> &taken)
{
    RenameResult plan = planRename(profilePath, newNameText);
    if (plan.outcome != RenameOutcome::Done)
        return plan;
    // What the rename itself would meet.
    if (plan.newPath != profilePath && taken(plan.newPath))
        return refused({renameText::CouldNotRename, NameReason(EEXIST)});
    if (PathToText(plan.newPath.filename()).size() > MaxFileNameBytes)
        return refused({renameText::CouldNotRename, NameReason(ENAMETOOLONG)});
    plan.moved = plan.newPath != profilePath;
    return plan;
}

} // namespace

RenameResult PlanRename(const std::filesystem::path &profilePath, const std::string &newNameText)
{
    return planWith(profilePath, newNameText, nameTaken);
}

RenameResult RenamePlanner::Plan(const std::filesystem::path &profilePath, const std::string &newNameText)
{
    RenameResult plan = planWith(profilePath, newNameText, [this](const std::filesystem::path &path) {
        return m_taken.count(path) || (!m_freed.count(path) && nameTaken(path));
    });
    if (plan.outcome == RenameOutcome::Done && plan.moved) {
        m_taken.insert(plan.newPath);
        m_taken.erase(profilePath);
        m_freed.insert(profilePath);
        m_freed.erase(plan.newPath);
    }
    return plan;
}

std::string NameFromDescription(const std::string &description)
{
    std::string name = DropControlChars(description);
    std::replace_if(name.begin(), name.end(), [](char c) { return c == '/' || c == '\\'; }, '-');
    const std::size_t first = name.find_first_not_of(" .");
    if (first == std::string::npos)
        return {};
    return name.substr(first, name.find_last_not_of(" .") - first + 1);
}

RenameResult RenameProfile(const std::filesystem::path &profilePath, const std::string &newNameText,
                           ProfileUsers *users)
{
    const RenameResult plan = planRename(profilePath, newNameText);
    if (plan.outcome != RenameOutcome::Done)
        return plan;
    const std::string newName = PathToText(plan.newPath.stem());
    const std::filesystem::path &newPath = plan.newPath;
    // The folder is held from here on: the rename and the rewrite act on
    // it, whatever happens to its path meanwhile.
    std::optional<fsys::HeldFolder> folder;
    try {
        folder.emplace(profilePath.parent_path());
    } catch (const UserError &error) {
        return refused({renameText::CouldNotRename, error.what()});
    }
    // Asked first: once rewritten, the profile is known by another ID.
    const std::unique_ptr<ProfileUses> uses = users ? users->Find(profilePath) : nullptr;
    if (uses)
        uses->Release();
    if (const int error =
            folder->RenameNoReplace(PathToText(profilePath.filename()), PathToText(newPath.filename()))) {
        RenameResult refusal = refused({renameText::CouldNotRename, NameReason(error)});
        if (uses)
            restore(*uses, profilePath, refusal);
        return refusal;
    }

    // The rename stands whatever happens now; the rewrite replaces the
    // file atomically, so its bytes are whole either way.
    const bool moved = newPath != profilePath;
    RenameResult result{RenameOutcome::Done, newPath, {}, {}, moved};
    if (const auto problem = writeDescription(*folder, PathToText(newPath.filename()), newName).problem)
        result = {RenameOutcome::RenamedNotDescribed, newPath, *problem, {}, moved};
    if (uses)
        restore(*uses, newPath, result);
    return result;
}

RenameResult SyncProfileDescription(const std::filesystem::path &profilePath, fsys::FolderSyncs *batch,
                                    ProfileUsers *users)
{
    // Programs misbehave on an empty description (colord crashes on one).
    const std::string name = SplitProfilePath(profilePath).name;
    if (TrimSpaces(name).empty())
        return {RenameOutcome::NothingToDo, {}, {}};
    if (const auto refusal = checkProfileFile(profilePath))
        return refused(*refusal);
    const std::unique_ptr<ProfileUses> uses = users ? users->Find(profilePath) : nullptr;
    // A profile in step is spared: the same bytes again would only cost a
    // new inode and time, and a write on a shared folder. Its users let go
    // of it only once the new file is ready to take its place.
    bool released = false;
    const Written written = writeDescription(profilePath, name, batch, RewriteMode::UnlessInStep, [&] {
        if (uses)
            uses->Release();
        released = true;
    });
    RenameResult result = written.problem ? RenameResult{RenameOutcome::Refused, {}, *written.problem}
                          : written.result == DescriptionWrite::AlreadyInStep
                              ? RenameResult{RenameOutcome::AlreadyInStep, profilePath, {}}
                              : RenameResult{RenameOutcome::Done, profilePath, {}};
    if (uses && released)
        restore(*uses, profilePath, result);
    return result;
}
