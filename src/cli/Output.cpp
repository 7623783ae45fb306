#include "cli/Output.h"

#include "text/StringHelpers.h"
#include "fs/PathText.h"
#include "links/ProfileUsersHere.h"
#include "profile/ProfileErrors.h"
#include "rename/ProfilePath.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace cli {

std::string said(const char *text)
{
    return Translated(text, Context);
}

bool changedSomething = false;

std::string printable(const std::string &text)
{
    return EscapeControlChars(text);
}

std::string printable(const std::filesystem::path &path)
{
    return EscapeControlChars(PathToText(path));
}

void complain(const std::string &file, const std::string &message)
{
    std::fprintf(stderr, "%s: %s\n", printable(file).c_str(), printable(Translated(message)).c_str());
}

void complain(const std::string &file, const std::string &message, const std::string &detail)
{
    complain(file, detail.empty() ? Translated(message) : Translated(message) + " " + Translated(detail));
}

ProfileUsers *users()
{
    // Asked from several threads by --sync.
    static const std::unique_ptr<ProfileUsers> here = ProfileUsersHere();
    return here.get();
}

int reportUses(const RenameResult &result, int status)
{
    for (const std::string &carried : result.carriedUses)
        std::fprintf(stderr, "%s: %s\n", printable(result.newPath).c_str(), printable(carried).c_str());
    for (const std::string &lost : result.lostUses)
        complain(PathToText(result.newPath), lost);
    return result.lostUses.empty() ? status : std::max(status, ExitRenamedNotDescribed);
}

int report(const std::string &file, const RenameResult &result)
{
    changedSomething |= result.outcome == RenameOutcome::Done ||
                        (result.outcome == RenameOutcome::RenamedNotDescribed && result.moved);
    switch (result.outcome) {
    case RenameOutcome::Done:
        std::printf("%s\n", printable(result.newPath).c_str());
        return reportUses(result, ExitDone);
    case RenameOutcome::AlreadyInStep:
        std::printf("%s: already in step\n", printable(result.newPath).c_str());
        return ExitDone;
    case RenameOutcome::NothingToDo:
        complain(file, said(TRANSLATABLE("quillet-rename", "the new name is empty!")));
        return ExitRefused;
    case RenameOutcome::Refused:
        complain(file, result.message, result.detail);
        return ExitRefused;
    case RenameOutcome::RenamedNotDescribed:
        if (!result.moved) { // the unchanged name: nothing was changed at all
            complain(file, result.message);
            return ExitRefused;
        }
        std::printf("%s\n", printable(result.newPath).c_str());
        complain(PathToText(result.newPath), result.message);
        return reportUses(result, ExitRenamedNotDescribed);
    }
    return ExitRefused;
}

const char *severityText(Severity severity)
{
    return severity == Severity::Error ? "error" : "warning";
}

bool refuseNonProfile(const std::string &file)
{
    if (IsProfilePath(TextToPath(file)))
        return false;
    complain(file, NotAProfileText);
    return true;
}

std::string escaped(const std::string &text)
{
    return EscapeControlChars(text, Backslash::Escaped);
}


} // namespace cli
