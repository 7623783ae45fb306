// quillet-rename: the rename button for scripts and for many files at once.

#include "cli/Catalogue.h"
#include "cli/Modes.h"
#include "cli/Output.h"
#include "text/Translatable.h"
#include "fs/FileSystem.h"
#include "links/ColordUsers.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
#endif

namespace {

using namespace cli;

constexpr const char *Usage = TRANSLATABLE(
    "quillet-rename",
    "usage: quillet-rename [--dry-run] PROFILE NEW-NAME\n"
    "       quillet-rename --sync PROFILE...\n"
    "       quillet-rename --list PROFILE-OR-FOLDER...\n"
    "       quillet-rename --info PROFILE...\n"
    "       quillet-rename --name-from-description [--dry-run] PROFILE...\n"
    "       quillet-rename --relink [--dry-run] OLD PROFILE\n"
    "       quillet-rename --install [--system] PROFILE...\n"
    "       quillet-rename --verify PROFILE-OR-FOLDER...\n"
    "       quillet-rename --repair [--in-place] PROFILE...\n"
    "\n"
    "Renames an ICC profile (.icc, .icm) within its folder and writes the new\n"
    "name into its description tag. With --sync, writes each profile's own\n"
    "file name into its description without renaming it; a profile whose\n"
    "descriptions already are its name is left as it is (\"PATH: already in\n"
    "step\").\n"
    "\n"
    "Prints the new path of each profile done. Exit status: 0 all done,\n"
    "1 refused (nothing changed), 2 renamed but the description could not be\n"
    "written or a device lost the profile, 3 done but what was done could\n"
    "not be printed (a full disk), 64 wrong usage, 70 stopped by an\n"
    "unexpected error (said on standard error).\n"
    "\n"
    "Devices that colord assigns the profile to (displays, printers) keep it\n"
    "across the change, in the same place among their profiles. Programs that\n"
    "name it in their own settings (Krita, Scribus, GIMP, darktable, Inkscape,\n"
    "RawTherapee, XSane, KWin, CUPS) name it anew; each setting carried along\n"
    "is said on standard error. A program that runs, a CUPS queue only root may\n"
    "change, and documents that name it are told there too, with what to do,\n"
    "and make the exit status 2. With --dry-run, prints \"OLD -> NEW\" and what\n"
    "would change, and changes nothing.\n"
    "\n"
    "With --list, prints a line for each profile (a folder stands for the\n"
    "profiles directly in it): the path, a tab, the description (tab, newline,\n"
    "carriage return and backslash written as \\t, \\n, \\r, \\\\), a tab, and\n"
    "\"same\" or \"differs\", or \"unreadable: \" and the reason. \"same\" means that\n"
    "every program shows the file's name: Little CMS and most programs the\n"
    "description's ASCII part (in a v2 profile the name's 7-bit form), colord and\n"
    "macOS Apple's 'dscm', and every language's record of either. A fourth field\n"
    "names a profile that programs would confuse with it: \"duplicate: \" and the\n"
    "other's path (in these folders or those programs read), or \"empty\". Then a\n"
    "field for each place where programs show another name than the one printed:\n"
    "\"ascii: \", \"unicode: \" (the v2 parts), \"desc LL-CC: \", \"dscm LL-CC: \" (a\n"
    "language's record) or \"no dscm: \" (colord shows the ASCII part) and the name,\n"
    "or \"dscm: damaged\".\n"
    "Exit status 0 when every profile was read, 1 otherwise.\n"
    "\n"
    "With --info, prints what each profile is, as \"key: value\" lines (file,\n"
    "description, version, class, colour space, connection space, created,\n"
    "creator, size, copyright, profile ID, tags; then the white point in\n"
    "CIE xy with its colour temperature, the primaries, the gamut's xy area\n"
    "against sRGB, Adobe RGB (1998) and Display P3 adapted to D50, and the\n"
    "tone curves; \"used by\" for each device colord assigns it to, \"named\n"
    "by\" with the programs' settings that name it, and \"seen by\" with the\n"
    "programs that read its folder), a blank line between profiles. Exit\n"
    "status 0 when every profile was read, 1 otherwise.\n"
    "\n"
    "With --name-from-description, renames each profile to its description\n"
    "(\"/\" and \"\\\" as \"-\"), with the checks of a rename, and prints\n"
    "\"OLD -> NEW\" for each; --dry-run prints the same and changes nothing.\n"
    "Exit status 0 when every profile got its name, 1 when one was refused.\n"
    "\n"
    "With --relink, makes the programs' settings that name OLD (the profile's\n"
    "former path, or the name programs knew it by) name PROFILE, for a rename\n"
    "done earlier or elsewhere, and says each on standard error as a rename\n"
    "does; --dry-run prints what would change. Exit status 0 when all was\n"
    "carried along, 1 when PROFILE is no profile, 2 when something was left.\n"
    "\n"
    "With --install, copies each profile where colour-managed programs find\n"
    "it: the user's profile folder ($XDG_DATA_HOME/icc, ~/.local/share/icc),\n"
    "or with --system the one for all users (/usr/local/share/color/icc); on\n"
    "Windows both are the colour directory (spool\\drivers\\color), into which\n"
    "Windows' colour system copies and registers the profile, also for a user\n"
    "who may not write there.\n"
    "Prints \"installed: PATH\", \"already installed: PATH\" (the same bytes\n"
    "under any name), or why not; a profile that programs would confuse with\n"
    "another is installed with a warning. Never replaces a file and never\n"
    "asks for a password. Exit status 0 when every profile is installed.\n"
    "\n"
    "With --verify, prints a line for each thing wrong with each profile (a\n"
    "folder stands for the profiles directly in it): the path, a tab, \"error\"\n"
    "(programs may reject or hide it) or \"warning\" (not conforming; most\n"
    "programs cope), a tab, a stable code, a tab, where, a tab, and what it\n"
    "causes, escaped as --list escapes. Exit status 0 when no profile has an\n"
    "error, 1 otherwise.\n"
    "\n"
    "With --repair, mends what can be mended without loss (the layout, the\n"
    "declared size, a wrong profile ID, a description's counts, an empty\n"
    "description, which gets the file's name) into \"NAME (repaired).EXT\"\n"
    "beside the profile, or with --in-place into the profile itself. Prints\n"
    "\"repaired: PATH\" and \"fixed: CODE\" for each mended finding, or \"nothing\n"
    "to repair: PATH\", and \"left: \" with what it could not mend. Exit status\n"
    "0 when no error is left, 1 otherwise.\n");

// Windows keeps its own associations, by file name, which a rename does
// not carry along yet.
constexpr const char *OnWindows = TRANSLATABLE(
    "quillet-rename",
    "\nOn Windows, colord is not there: the displays and printers Windows' colour management associates the\n"
    "profile with are not carried along; associate the renamed profile again in Colour Management.\n");

constexpr const char *WithoutColord =
    TRANSLATABLE("quillet-rename", "\nThis build keeps no device assignments: it was built without sd-bus.\n");


// What --help adds where devices' profiles are not carried along.
const char *devicesNote()
{
#ifdef _WIN32
    return OnWindows;
#else
    return ColordSupported() ? nullptr : WithoutColord;
#endif
}

int usageError(const std::string &problem)
{
    print(stderr, "quillet-rename: " + problem + "\n" + said(Usage));
    return ExitUsage;
}

struct Modifiers {
    bool dryRun = false;
    bool system = false;
    bool inPlace = false;
};

// The modes, each with the one modifier it takes.
struct Mode {
    const char *flag;
    const char *modifier; // or nullptr
    const char *operands; // what it needs at least one of
    int (*run)(const std::vector<std::string> &operands, const Modifiers &modifiers);
    std::size_t exactly = 0; // the number of operands it takes, where that is fixed
};

// A rename, the mode without a flag, takes --dry-run too.
constexpr const char *RenameModifier = "--dry-run";

constexpr Mode Modes[] = {
    {"--sync", nullptr, "profile", [](const auto &operands, const Modifiers &) { return syncDescriptions(operands); }},
    {"--list", nullptr, "profile or folder",
     [](const auto &operands, const Modifiers &) { return listDescriptions(operands); }},
    {"--info", nullptr, "profile", [](const auto &operands, const Modifiers &) { return showFacts(operands); }},
    {"--name-from-description", "--dry-run", "profile",
     [](const auto &operands, const Modifiers &m) { return nameFromDescriptions(operands, m.dryRun); }},
    {"--install", "--system", "profile",
     [](const auto &operands, const Modifiers &m) { return installProfiles(operands, m.system); }},
    {"--verify", nullptr, "profile or folder",
     [](const auto &operands, const Modifiers &) { return verifyProfiles(operands); }},
    {"--repair", "--in-place", "profile",
     [](const auto &operands, const Modifiers &m) { return repairProfiles(operands, m.inPlace); }},
    {"--relink", "--dry-run", "old name or path and profile",
     [](const auto &operands, const Modifiers &m) { return relinkSettings(operands[0], operands[1], m.dryRun); }, 2},
};

int run(const std::vector<std::string> &args)
{
    Modifiers modifiers;
    const std::pair<const char *, bool *> modifierFlags[] = {
        {"--dry-run", &modifiers.dryRun}, {"--system", &modifiers.system}, {"--in-place", &modifiers.inPlace}};
    std::vector<const Mode *> modes;
    std::vector<std::string> modifiersGiven;
    std::vector<std::string> operands;
    bool optionsEnded = false;
    for (const std::string &arg : args) {
        const auto mode = std::find_if(std::begin(Modes), std::end(Modes), [&](const Mode &m) { return arg == m.flag; });
        const auto modifier = std::find_if(std::begin(modifierFlags), std::end(modifierFlags),
                                           [&](const auto &m) { return arg == m.first; });
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            operands.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            print(stdout, said(Usage));
            if (const char *note = devicesNote())
                print(stdout, said(note));
            return ExitDone;
        } else if (arg == "--version") {
            print(stdout, std::string("quillet-rename ") + QUILLET_VERSION + "\n");
            return ExitDone;
        } else if (mode != std::end(Modes)) {
            if (std::find(modes.begin(), modes.end(), &*mode) == modes.end())
                modes.push_back(&*mode);
        } else if (modifier != std::end(modifierFlags)) {
            *modifier->second = true;
            modifiersGiven.push_back(arg);
        } else {
            return usageError(Formatted(said(TRANSLATABLE("quillet-rename", "unknown option %1")), {arg}));
        }
    }

    if (modes.size() > 1)
        return usageError(said(TRANSLATABLE("quillet-rename",
                                            "--sync, --list, --info, --name-from-description, --relink, --install, "
                                            "--verify and --repair exclude each other")));
    const Mode *mode = modes.empty() ? nullptr : modes.front();
    for (const std::string &given : modifiersGiven) {
        if ((mode && mode->modifier && given == mode->modifier) || (!mode && given == RenameModifier))
            continue;
        const auto owner =
            std::find_if(std::begin(Modes), std::end(Modes), [&](const Mode &m) { return m.modifier && given == m.modifier; });
        return usageError(Formatted(said(TRANSLATABLE("quillet-rename", "%1 goes with %2")), {given, owner->flag}));
    }
    if (mode) {
        if (mode->exactly && operands.size() != mode->exactly)
            return usageError(Formatted(said(TRANSLATABLE("quillet-rename", "%1 needs an %2")), {mode->flag, mode->operands}));
        if (operands.empty())
            return usageError(Formatted(said(TRANSLATABLE("quillet-rename", "%1 needs at least one %2")), {mode->flag, mode->operands}));
        return mode->run(operands, modifiers);
    }

    if (operands.size() != 2)
        return usageError(said(TRANSLATABLE("quillet-rename", "expected a profile and a new name")));
    return renameOne(operands[0], operands[1], modifiers.dryRun);
}

// The arguments as UTF-8. Windows passes them in the ANSI code page
// unless the manifest's UTF-8 is honoured, so they come from the wide
// command line there; output stays as written, without CRLF.
std::vector<std::string> arguments(int argc, char **argv)
{
#ifdef _WIN32
    (void)argc, (void)argv;
    int count = 0;
    wchar_t **wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> args;
    for (int i = 1; i < count; ++i) {
        const std::u8string text = std::filesystem::path(wide[i]).u8string();
        args.emplace_back(text.begin(), text.end());
    }
    ::LocalFree(wide);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    return args;
#else
    return {argv + 1, argv + argc};
#endif
}

} // namespace

int main(int argc, char **argv)
{
#ifndef _WIN32
    // A file-size limit (ulimit -f) would kill the process in the middle
    // of a change; the write that meets it fails and is reported instead.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    InstallCatalogue();
    int status = ExitDone;
    try {
        status = run(arguments(argc, argv));
    } catch (const std::exception &error) {
        // The last resort: said, never a silent abort.
        std::fflush(stdout);
        print(stderr, "quillet-rename: " +
                          Formatted(said(TRANSLATABLE("quillet-rename", "stopped by an unexpected error: %1")),
                                    {error.what()}) +
                          "\n");
        return ExitUnexpected;
    }
    // Output that did not reach its file is a failure too (a full disk).
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        print(stderr, "quillet-rename: " +
                          Formatted(said(TRANSLATABLE("quillet-rename", "could not write the output: %1!")),
                                    {fsys::ReasonText(errno)}) +
                          "\n");
        return changedSomething ? std::max(status, ExitDoneUnreported) : std::max(status, ExitRefused);
    }
    return status;
}

