/*
 * Turns the command line into a Request in two stages. One pass over the words sorts them into
 * modes, modifiers and operands; the checks after it see the whole line, so a modifier may stand
 * before or after its mode. Help, version and an unknown option end the pass at once, while other
 * mistakes wait for the checks. Arguments supplies the words in UTF-8, without the program's name.
 */
#include "cli/Arguments.h"
#include "cli/Output.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <utility>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
#endif

namespace cli {

// The first deciding word wins: --help followed by an unknown option gives help, the reverse gives
// an error. A request to run a mode points into the table, which must outlive it.
Request ReadArguments(const std::vector<std::string> &args, std::span<const Mode> table)
{
    Request request;
    const auto wrong = [&](std::string problem) {
        request.kind = Request::Kind::Wrong;
        request.problem = std::move(problem);
        return request;
    };
    Modifiers &modifiers = request.modifiers;
    // Each flag is paired with the field it sets in the request, so recognising and storing share
    // one list.
    const std::pair<const char *, bool *> modifierFlags[] = {
        {"--dry-run", &modifiers.dryRun}, {"--system", &modifiers.system}, {"--in-place", &modifiers.inPlace}};
    std::vector<const Mode *> modes;
    // The words are kept besides the flags they set, for checking against the mode and for quoting
    // in the message.
    std::vector<std::string> modifiersGiven;
    std::vector<std::string> &operands = request.operands;
    bool optionsEnded = false;
    for (const std::string &arg : args) {
        const auto mode = std::find_if(table.begin(), table.end(), [&](const Mode &m) { return arg == m.flag; });
        const auto modifier = std::find_if(std::begin(modifierFlags), std::end(modifierFlags),
                                           [&](const auto &m) { return arg == m.first; });
        // An empty word, a lone "-" and whatever follows "--" are operands. In "-- -a.icc -- b"
        // the first "--" is dropped and the three other words are kept.
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            operands.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            request.kind = Request::Kind::Help;
            return request;
        } else if (arg == "--version") {
            request.kind = Request::Kind::Version;
            return request;
        } else if (mode != table.end()) {
            // A repeated mode counts once, so --list --list does not conflict with itself.
            if (std::find(modes.begin(), modes.end(), &*mode) == modes.end())
                modes.push_back(&*mode);
        } else if (modifier != std::end(modifierFlags)) {
            *modifier->second = true;
            modifiersGiven.push_back(arg);
        } else {
            return wrong(Formatted(said(TRANSLATABLE("quillet-rename", "unknown option %1")), {arg}));
        }
    }

    if (modes.size() > 1)
        return wrong(said(TRANSLATABLE("quillet-rename",
                                            "--sync, --list, --info, --name-from-description, --relink, --install, "
                                            "--verify and --repair exclude each other")));
    const Mode *mode = modes.empty() ? nullptr : modes.front();
    for (const std::string &given : modifiersGiven) {
        // A mode takes its own modifier and no other; with no mode, RenameModifier is the one
        // allowed.
        if ((mode && mode->modifier && given == mode->modifier) || (!mode && given == RenameModifier))
            continue;
        const auto owner =
            std::find_if(table.begin(), table.end(), [&](const Mode &m) { return m.modifier && given == m.modifier; });
        return wrong(Formatted(said(TRANSLATABLE("quillet-rename", "%1 goes with %2")), {given, owner->flag}));
    }
    if (mode) {
        // A nonzero count must match exactly; zero means one operand or more.
        if (mode->exactly && operands.size() != mode->exactly)
            return wrong(Formatted(said(TRANSLATABLE("quillet-rename", "%1 needs an %2")), {mode->flag, mode->operands}));
        if (operands.empty())
            return wrong(Formatted(said(TRANSLATABLE("quillet-rename", "%1 needs at least one %2")), {mode->flag, mode->operands}));
        request.kind = Request::Kind::Run;
        request.mode = mode;
        return request;
    }

    // Without a mode the line is a plain rename, with the profile first and the new name second.
    if (operands.size() != 2)
        return wrong(said(TRANSLATABLE("quillet-rename", "expected a profile and a new name")));
    request.kind = Request::Kind::Rename;
    return request;
}

// The arguments as UTF-8. Windows passes them in the ANSI code page
// unless the manifest's UTF-8 is honoured, so they come from the wide
// command line there; output stays as written, without CRLF.
std::vector<std::string> Arguments(int argc, char **argv)
{
#ifdef _WIN32
    (void)argc, (void)argv;
    int count = 0;
    // The array and its strings are one allocation, which the single LocalFree below releases.
    wchar_t **wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> args;
    for (int i = 1; i < count; ++i) {
        // u8string yields char8_t, so the bytes are copied over one by one into an ordinary
        // string.
        const std::u8string text = std::filesystem::path(wide[i]).u8string();
        args.emplace_back(text.begin(), text.end());
    }
    ::LocalFree(wide);
    // Stops the runtime from writing "\n" as "\r\n". It applies to output from here on, so call
    // this function before printing.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    return args;
#else
    return {argv + 1, argv + argc};
#endif
}

} // namespace cli
