/*
 * Holds the command's help and writes it for two occasions: to standard output when it is asked
 * for, and to standard error, after the problem, when the call was wrong. The texts stay in their
 * source language here and pass through said() just before printing, so they follow the catalogue
 * that main installs before it reads the arguments. A note on device assignments is chosen by
 * platform and build, and only the help carries it. Neither function ends the process: main
 * returns the status, after flushing standard output.
 */
#include "cli/Usage.h"
#include "cli/Output.h"

#include "links/ColordUsers.h"

namespace cli {

namespace {

// One literal, translated as a whole: said() receives nothing but this text, so an edit to any
// line concerns the translation of all of it. The pieces are joined with nothing between them, so
// each line brings its own newline, and a doubled backslash prints as one. The options named here
// have to agree with the table of modes, where --relink takes exactly two operands, and the exit
// statuses with the constants in Output.h (0 to 3, 64 and 70).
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
    "Devices that the colour service (colord; on Windows, Windows' colour\n"
    "management) assigns the profile to keep it across the change, in the same\n"
    "place among their profiles and as the default where it was. Programs that\n"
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

// Kept apart from the usage, so that it is translated by itself and can be left out. The newline
// at its start makes the blank line between the two, since the usage ends with a single newline.
constexpr const char *WithoutColord =
    TRANSLATABLE("quillet-rename", "\nThis build keeps no device assignments: it was built without sd-bus.\n");

// What --help adds where devices' profiles are not carried along.
const char *devicesNote()
{
#ifdef _WIN32
    // Null means that there is nothing to add. The usage already says that Windows' own colour
    // management keeps the assignments, so the colord question is not asked here.
    return nullptr;
#else
    // The note takes back, for a build without sd-bus, what the usage says of colord's devices.
    return ColordSupported() ? nullptr : WithoutColord;
#endif
}

} // namespace

// The help is the output asked for, hence standard output. A failure to write it is not noticed
// here but by main's flush at the end, which turns the status 0 into 1, as nothing on disk was
// changed.
void printHelp()
{
    print(stdout, said(Usage));
    // The note is looked up and translated only where there is one; a null never reaches said().
    if (const char *note = devicesNote())
        print(stdout, said(note));
}

// The problem is printed as it comes, neither translated nor escaped here: both belong to whoever
// words it. Only the usage after it goes through the catalogue.
int usageError(const std::string &problem)
{
    // The problem stands first, under the command's name, and the usage follows in the same write.
    // On standard error it stays out of what a script reads from standard output.
    print(stderr, "quillet-rename: " + problem + "\n" + said(Usage));
    // 64 lies well apart from 0 to 3, so a script can tell a mistyped call from a profile that was
    // refused.
    return ExitUsage;
}

} // namespace cli
