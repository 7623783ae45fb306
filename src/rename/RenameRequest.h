#pragma once
// One rename request, as the rename button and the quillet-rename command
// both make it: trim and check the new name, check the file, rename it
// without replacing anything, then write the new name into its
// description. Free of any window system.

#include "fs/FileSystem.h"
#include "rename/ProfileUsers.h"
#include "text/Translatable.h"

#include <filesystem>
#include <set>
#include <string>

// The system's own texts.
namespace renameText {
inline constexpr const char *FileNotFound = TRANSLATABLE("messages", "file not found!");
inline constexpr const char *NotWriteable = TRANSLATABLE("messages", "file is not writeable!");
inline constexpr const char *CouldNotRename = TRANSLATABLE("messages", "could not rename the file!");
inline constexpr const char *InvalidFileName = TRANSLATABLE("messages", "invalid file name!");
// Said before a rename in Windows' colour directory.
inline constexpr const char *KnownByFileName =
    TRANSLATABLE("messages", "Windows and other programs know the profiles here by their file names: Windows' own "
                             "associations follow the rename; choose the profile again in a program that no longer "
                             "finds it");
} // namespace renameText

enum class RenameOutcome {
    Done,                   // renamed and described
    NothingToDo,            // the new name is empty after trimming
    Refused,                // nothing was changed; `message` says why
    RenamedNotDescribed,    // the file has its new name, but no description was written
    AlreadyInStep,          // a sync found every description equal to the name: nothing written
};

struct RenameResult {
    RenameOutcome outcome;
    std::filesystem::path newPath; // where the profile is now, once renamed
    std::string message;           // the system's own text
    std::string detail = {};       // the reason behind it, where there is one
    bool moved = false;            // the file's path changed (not so for the unchanged name)
    // Uses of the profile that did not survive the change (a display that
    // no longer has it, a program's setting), each a sentence for the user
    // that says what to do; and those carried along.
    std::vector<std::string> lostUses = {};
    std::vector<std::string> carriedUses = {};
};

// Why a file could not take a name, from the system's error number: in
// words for a taken or too long name, else the system's reason.
std::string NameReason(int error);

// Why Windows would not take `fileName` (a whole file name, extension
// and all) as it is: a name it keeps for a device (CON, PRN, AUX, NUL,
// COM1-COM9, LPT1-LPT9, with any extension), a character it forbids, or a
// dot or space at the end, which it drops. Nothing where it takes it.
// Asked on Windows only.
const char *WindowsNameProblem(const std::string &fileName);

// The name a rename gives for the typed text: cut to a short text, spaces
// trimmed, and without the profile's `extension` typed at its end (in any
// case), which the file keeps anyway.
std::string NewProfileName(const std::string &typed, const std::string &extension);

// `profilePath` is the profile's real path on disk; `newNameText` the text
// the user typed. The new file keeps the lower-cased extension. The
// `users` of the profile keep using it under its new identity.
RenameResult RenameProfile(const std::filesystem::path &profilePath, const std::string &newNameText,
                           ProfileUsers *users = nullptr);

// What RenameProfile would do, checked as far as can be without doing it
// (a taken or too long name included): Done with the new path, or the
// refusal. Changes nothing.
RenameResult PlanRename(const std::filesystem::path &profilePath, const std::string &newNameText);

// Renames planned one after another as a batch does them, each with the
// checks of PlanRename: a name that an earlier one takes is taken for the
// later ones, and a name an earlier one leaves is free again.
class RenamePlanner {
public:
    RenameResult Plan(const std::filesystem::path &profilePath, const std::string &newNameText);

private:
    std::set<std::filesystem::path> m_taken, m_freed;
};

// A file name from a description: control characters go, "/" and "\"
// become "-", and spaces and dots around it go.
std::string NameFromDescription(const std::string &description);

// Writes the profile's own base name into its description, without
// renaming it; the checks are those of a rename. A profile whose every
// description already is its name is left as it is. In a `batch`, nothing
// is done for sure before the batch's SyncAll.
RenameResult SyncProfileDescription(const std::filesystem::path &profilePath, fsys::FolderSyncs *batch = nullptr,
                                    ProfileUsers *users = nullptr);
