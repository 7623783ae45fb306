#pragma once
// What the command prints and how it ends: its own texts in the user's
// language, names and texts from outside written safely, the exit
// statuses, and a rename's result in the command's words.

#include "profile/ProfileVerify.h"
#include "rename/ProfileUsers.h"
#include "rename/RenameRequest.h"
#include "text/Translatable.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace cli {

// Exit statuses.
constexpr int ExitDone = 0;
constexpr int ExitRefused = 1;
constexpr int ExitRenamedNotDescribed = 2;
constexpr int ExitDoneUnreported = 3;
constexpr int ExitUsage = 64;
constexpr int ExitUnexpected = 70;

// The context of the command's own texts in the catalogue.
inline constexpr const char *Context = "quillet-rename";

inline constexpr const char *CouldNotReadFolder = TRANSLATABLE("quillet-rename", "could not read the folder: %1!");

// A text of the command's, as the user reads it.
std::string said(const char *text);

// Something on disk was changed: then a failed report must not look like
// "nothing changed".
extern bool changedSomething;

// Every name and text from outside is printed with its control
// characters written out: a terminal would take them for commands.
std::string printable(const std::string &text);
std::string printable(const std::filesystem::path &path);

// One field of a tab-separated line.
std::string escaped(const std::string &text);

// A path as a field: in the platform's own form, escaped as fields are
// where it can hold what needs it (no Windows path holds a control
// character, so a backslash there is only ever a backslash).
std::string field(const std::filesystem::path &path);

// Writes `text` to `stream` (stdout or stderr): to a Windows console as
// wide text, which it shows whatever its code page; elsewhere as UTF-8.
void print(std::FILE *stream, const std::string &text);

// What went wrong with `file`, on standard error, in the user's language
// where the catalogue has the message.
void complain(const std::string &file, const std::string &message);
void complain(const std::string &file, const std::string &message, const std::string &detail);

// A finding's severity, as scripts read it.
const char *severityText(Severity severity);

// The command refuses what the window never lists.
bool refuseNonProfile(const std::string &file);

// Who uses profiles by what a rename changes (colord, programs'
// settings), asked only by the modes that change or show a profile's uses.
ProfileUsers *users();

// What became of a changed profile's uses: those carried along on
// standard error, and those lost too, which make it exit 2.
int reportUses(const RenameResult &result, int status);

// A rename's or sync's result: the new path, or why not; the status.
int report(const std::string &file, const RenameResult &result);

} // namespace cli
