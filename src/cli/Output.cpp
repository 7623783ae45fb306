/*
 * Puts what the modes have to say on the standard streams and turns the results of renames into
 * exit statuses. Text passes through an escaping function for control characters, and complaints
 * through translation too, before print() writes it. report() picks the message and status for an
 * outcome, notes in changedSomething whether a file was changed, and leaves to reportUses() what
 * was carried along or lost.
 */
#include "cli/Output.h"

#include "text/StringHelpers.h"
#include "fs/PathText.h"
#include "links/ProfileUsersHere.h"
#include "profile/ProfileErrors.h"
#include "rename/ProfilePath.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#ifdef _WIN32
#include <windows.h>
#endif

namespace cli {

std::string said(const char *text)
{
    return Translated(text, Context);
}

// Only ever raised, never cleared: one change among many operands is enough to keep it true.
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
    print(stderr, printable(file) + ": " + printable(Translated(message)) + "\n");
}

void complain(const std::string &file, const std::string &message, const std::string &detail)
{
    // The parts are translated before they are joined, as a catalogue is searched for whole texts
    // and would not hold the joined one.
    complain(file, detail.empty() ? Translated(message) : Translated(message) + " " + Translated(detail));
}

ProfileUsers *users()
{
    // Asked from several threads by --sync.
    static const std::unique_ptr<ProfileUsers> here = ProfileUsersHere();
    // The static pointer keeps ownership, so callers must not delete what they get. The language
    // makes sure that it is set up once, even when several threads ask first at the same time.
    return here.get();
}

int reportUses(const RenameResult &result, int status)
{
    for (const std::string &carried : result.carriedUses)
        print(stderr, printable(result.newPath) + ": " + printable(carried) + "\n");
    for (const std::string &lost : result.lostUses)
        complain(PathToText(result.newPath), lost);
    // Lost uses can raise the status but not lower it: a larger one passed in is kept.
    return result.lostUses.empty() ? status : std::max(status, ExitRenamedNotDescribed);
}

int report(const std::string &file, const RenameResult &result)
{
    changedSomething |= result.outcome == RenameOutcome::Done ||
                        (result.outcome == RenameOutcome::RenamedNotDescribed && result.moved);
    switch (result.outcome) {
    case RenameOutcome::Done:
        print(stdout, printable(result.newPath) + "\n");
        return reportUses(result, ExitDone);
    case RenameOutcome::AlreadyInStep:
        print(stdout, printable(result.newPath) + ": already in step\n");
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
        print(stdout, printable(result.newPath) + "\n");
        complain(PathToText(result.newPath), result.message);
        return reportUses(result, ExitRenamedNotDescribed);
    }
    // Reached only by a value that is none of the outcomes above, which is then treated as a
    // refusal.
    return ExitRefused;
}

const char *severityText(Severity severity)
{
    return severity == Severity::Error ? "error" : "warning";
}

// Says why by itself, so a caller has only to set its status and skip the file.
bool refuseNonProfile(const std::string &file)
{
    if (IsProfilePath(TextToPath(file)))
        return false;
    complain(file, NotAProfileText);
    return true;
}

std::string escaped(const std::string &text)
{
    // Backslashes are escaped too, so that an escaped control character cannot be confused with a
    // backslash that was in the text.
    return EscapeControlChars(text, Backslash::Escaped);
}

std::string field(const std::filesystem::path &path)
{
#ifdef _WIN32
    // Backslashes separate folders here, so the path is printed without escaping, which would
    // double each of them.
    return PathToText(std::filesystem::path(path).make_preferred());
#else
    return escaped(PathToText(path));
#endif
}

void print(std::FILE *stream, const std::string &text)
{
#ifdef _WIN32
    const HANDLE handle = ::GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    // Fails where the stream is a file or a pipe; the text then goes out below as the UTF-8 bytes
    // it is.
    if (::GetConsoleMode(handle, &mode)) {
        // WriteConsoleW goes around the stream's buffer, so what is still in it must go out first
        // to keep the order.
        std::fflush(stream);
        std::wstring wide(text.size(), L'\0');
        // UTF-16 never needs more units than UTF-8 needs bytes, so text.size() is room enough: "é"
        // is two bytes and one unit. The call returns the units written, and the string shrinks to
        // that.
        wide.resize(static_cast<std::size_t>(::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                                                   wide.data(), static_cast<int>(wide.size()))));
        DWORD written = 0;
        ::WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
#endif
    std::fwrite(text.data(), 1, text.size(), stream);
}


} // namespace cli
