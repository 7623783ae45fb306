// quillet-rename: the rename button for scripts and for many files at once.

#include "cli/Catalogue.h"
#include "text/StringHelpers.h"
#include "text/Translatable.h"
#include "fs/FileSystem.h"
#include "fs/PathText.h"
#include "links/ColordUsers.h"
#include "locations/ProfileLocations.h"
#ifdef QUILLET_HAVE_COLOUR
#include "colour/ColourFigures.h"
#endif
#include "profile/ProfileErrors.h"
#include "profile/ProfileFacts.h"
#include "rename/DescriptionCollisions.h"
#include "rename/DescriptionStatus.h"
#include "rename/ProfileCatalog.h"
#include "rename/ProfileInstall.h"
#include "rename/ProfilePath.h"
#include "rename/ProfileRepair.h"
#include "rename/RenameRequest.h"
#include "rename/SideBySide.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
#endif

namespace {

// Exit statuses.
constexpr int ExitDone = 0;
constexpr int ExitRefused = 1;
constexpr int ExitRenamedNotDescribed = 2;
constexpr int ExitDoneUnreported = 3;
constexpr int ExitUsage = 64;

// The context of the command's own texts in the catalogue.
constexpr const char *Context = "quillet-rename";

// A text of the command's, as the user reads it.
std::string said(const char *text)
{
    return Translated(text, Context);
}

constexpr const char *Usage = TRANSLATABLE(
    "quillet-rename",
    "usage: quillet-rename PROFILE NEW-NAME\n"
    "       quillet-rename --sync PROFILE...\n"
    "       quillet-rename --list PROFILE-OR-FOLDER...\n"
    "       quillet-rename --info PROFILE...\n"
    "       quillet-rename --name-from-description [--dry-run] PROFILE...\n"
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
    "not be printed (a full disk), 64 wrong usage.\n"
    "\n"
    "Devices that colord assigns the profile to (displays, printers) keep it\n"
    "across the change, in the same place among their profiles.\n"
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
    "tone curves; and \"used by\" for each device colord assigns it to),\n"
    "a blank line between profiles. Exit status 0 when every profile was\n"
    "read, 1 otherwise.\n"
    "\n"
    "With --name-from-description, renames each profile to its description\n"
    "(\"/\" and \"\\\" as \"-\"), with the checks of a rename, and prints\n"
    "\"OLD -> NEW\" for each; --dry-run prints the same and changes nothing.\n"
    "Exit status 0 when every profile got its name, 1 when one was refused.\n"
    "\n"
    "With --install, copies each profile where colour-managed programs find\n"
    "it: the user's profile folder ($XDG_DATA_HOME/icc, ~/.local/share/icc),\n"
    "or with --system the one for all users (/usr/local/share/color/icc); on\n"
    "Windows both are the colour directory (spool\\drivers\\color), where the\n"
    "profile is registered too.\n"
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

constexpr const char *WithoutColord =
    TRANSLATABLE("quillet-rename", "\nThis build keeps no device assignments: it was built without sd-bus.\n");

constexpr const char *CouldNotReadFolder = TRANSLATABLE("quillet-rename", "could not read the folder: %1!");

// Something on disk was changed: then a failed report must not look like
// "nothing changed".
bool changedSomething = false;

// Every name and text from outside is printed with its control
// characters written out: a terminal would take them for commands.
std::string printable(const std::string &text)
{
    return EscapeControlChars(text);
}

std::string printable(const std::filesystem::path &path)
{
    return EscapeControlChars(PathToText(path));
}

// What went wrong with `file`, on standard error, in the user's language
// where the catalogue has the message.
void complain(const std::string &file, const std::string &message)
{
    std::fprintf(stderr, "%s: %s\n", printable(file).c_str(), printable(Translated(message)).c_str());
}

void complain(const std::string &file, const std::string &message, const std::string &detail)
{
    complain(file, detail.empty() ? Translated(message) : Translated(message) + " " + Translated(detail));
}

// colord, asked only by the modes that change or show a profile's uses.
ProfileUsers *colord()
{
    // Asked from several threads by --sync.
    static const std::unique_ptr<ProfileUsers> connection = ColordWhenAsked();
    return connection.get();
}

// Uses that did not survive a change that was made: exit 2.
int reportLostUses(const RenameResult &result, int status)
{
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
        return reportLostUses(result, ExitDone);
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
        return reportLostUses(result, ExitRenamedNotDescribed);
    }
    return ExitRefused;
}

// The command refuses what the window never lists.
bool refuseNonProfile(const std::string &file)
{
    if (IsProfilePath(TextToPath(file)))
        return false;
    complain(file, NotAProfileText);
    return true;
}

// One field of a tab-separated line.
std::string escaped(const std::string &text)
{
    return EscapeControlChars(text, Backslash::Escaped);
}

// The profiles an operand stands for: a folder's own, sorted, or itself;
// or why they cannot be listed.
struct Listing {
    std::vector<std::filesystem::path> profiles;
    std::string problem;
};

Listing listingOf(const std::filesystem::path &operand)
{
    std::error_code error;
    if (!std::filesystem::is_directory(operand, error)) {
        // Not even its kind can be known (a folder above it may not be
        // entered): the reason, not "no ICC/ICM file!".
        if (error && error != std::errc::no_such_file_or_directory)
            return {{}, Formatted(said(TRANSLATABLE("quillet-rename", "could not read it: %1!")),
                                  {fsys::ReasonText(error.value())})};
        return {{operand}, {}};
    }
    std::vector<std::filesystem::path> profiles;
    std::filesystem::directory_iterator entries(operand, error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        std::error_code ignored;
        if (!entries->is_directory(ignored) && IsProfilePath(entries->path()))
            profiles.push_back(entries->path());
    }
    if (error)
        return {{}, Formatted(said(CouldNotReadFolder), {fsys::ReasonText(error.value())})};
    // One folder's: their order is that of their names, compared whole,
    // which is quicker than component by component.
    std::sort(profiles.begin(), profiles.end(),
              [](const std::filesystem::path &a, const std::filesystem::path &b) { return a.native() < b.native(); });
    return {std::move(profiles), {}};
}

// The same, a folder that cannot be read named on standard error.
std::optional<std::vector<std::filesystem::path>> profilesOf(const std::filesystem::path &operand)
{
    Listing listing = listingOf(operand);
    if (!listing.problem.empty()) {
        complain(PathToText(operand), listing.problem);
        return std::nullopt;
    }
    return std::move(listing.profiles);
}

// Those of the folders programs read, each folder that could not be
// read named.
std::vector<std::filesystem::path> standardProfiles()
{
    std::vector<FolderProblem> problems;
    std::vector<std::filesystem::path> profiles = ProfilesIn(FoldersOf(ProfileLocationsHere().read), &problems);
    for (const FolderProblem &problem : problems)
        complain(PathToText(problem.folder), Formatted(said(CouldNotReadFolder), {problem.reason}));
    return profiles;
}

int listDescriptions(const std::vector<std::string> &operands)
{
    int status = ExitDone;
    // Never freed: the run ends with the list, and freeing thousands of
    // entries one by one would cost a good part of what reading them did.
    static ProfileCatalog &catalogue = *new ProfileCatalog;
    // What an earlier run read stands where the file has not changed. It
    // loads while the folders are listed, and the folders named are listed
    // beside those programs read: none needs another.
    const std::filesystem::path cache = ProfileLocationsHere().cache;
    // Where no thread can be had, each runs when it is waited for.
    constexpr auto beside = std::launch::async | std::launch::deferred;
    auto loaded = std::async(beside, [&] {
        if (!cache.empty())
            catalogue.loadCache(cache);
    });
    auto listing = std::async(beside, [&] {
        std::vector<Listing> listed;
        for (const std::string &operand : operands)
            listed.push_back(listingOf(TextToPath(operand)));
        return listed;
    });
    // All read at once, those programs read first: the first read is the
    // first named.
    std::vector<std::filesystem::path> profiles = standardProfiles();
    std::vector<Listing> listed = listing.get();
    // Where each operand's profiles lie among them; a file named that is
    // no profile is not read (a folder's are all profiles).
    struct Listed {
        std::size_t first = 0, count = 0;
        const std::filesystem::path *notAProfile = nullptr;
    };
    std::vector<Listed> where(operands.size());
    for (std::size_t operand = 0; operand < operands.size(); ++operand) {
        std::vector<std::filesystem::path> &own = listed[operand].profiles;
        if (!listed[operand].problem.empty()) {
            complain(PathToText(TextToPath(operands[operand])), listed[operand].problem);
            status = ExitRefused;
            continue;
        }
        if (own.size() == 1 && !IsProfilePath(own.front())) {
            where[operand].notAProfile = &own.front();
            continue;
        }
        where[operand] = {profiles.size(), own.size()};
        std::move(own.begin(), own.end(), std::back_inserter(profiles));
    }
    loaded.get();
    const std::vector<ProfileCatalog::Entry> entries = catalogue.readAll(profiles);
    if (!cache.empty())
        catalogue.saveCache(cache);

    for (const Listed &operand : where) {
        if (operand.notAProfile) {
            std::printf("%s\t\tunreadable: %s\n", escaped(PathToText(*operand.notAProfile)).c_str(), NotAProfileText);
            status = ExitRefused;
            continue;
        }
        for (std::size_t i = operand.first; i < operand.first + operand.count; ++i) {
            const std::filesystem::path &path = profiles[i];
            // Gone since it was listed: says why.
            std::optional<DescriptionStatus> gone;
            const DescriptionStatus &described = entries[i] ? entries[i]->description : gone.emplace(ReadDescriptionStatus(path));
            const std::string profile = escaped(PathToText(path));
            if (described.readable) {
                // A fourth field where programs would confuse the profile.
                const auto collision = catalogue.collision(path, described.description);
                std::string note = !collision          ? ""
                                   : !collision->other ? "\tempty"
                                                       : "\tduplicate: " + escaped(PathToText(*collision->other));
                // Then where programs show another name than the one printed.
                for (const ShownName &shown : described.elsewhere)
                    if (shown.text != described.description)
                        note += "\t" + shown.part + ": " + (shown.text ? escaped(*shown.text) : "damaged");
                std::printf("%s\t%s\t%s%s\n", profile.c_str(), escaped(described.description).c_str(),
                            described.matchesFileName ? "same" : "differs", note.c_str());
            } else {
                std::printf("%s\t\tunreadable: %s\n", profile.c_str(), described.reason.c_str());
                status = ExitRefused;
            }
        }
    }
    return status;
}

int showFacts(const std::vector<std::string> &operands)
{
    int status = ExitDone;
    bool first = true;
    for (const std::string &operand : operands) {
        ProfileFacts facts;
        try {
            facts = ReadProfileFacts(TextToPath(operand));
        } catch (const UserError &error) {
            complain(operand, error.what());
            status = ExitRefused;
            continue;
        }
        std::printf(first ? "file: %s\n" : "\nfile: %s\n", escaped(PathToText(TextToPath(operand))).c_str());
        first = false;
        for (const auto &[key, value] : FactLines(facts))
            std::printf("%s: %s\n", key.c_str(), escaped(value).c_str());
#ifdef QUILLET_HAVE_COLOUR
        try {
            for (const auto &[key, value] : FigureLines(ReadColourFigures(TextToPath(operand))))
                std::printf("%s: %s\n", key.c_str(), escaped(value).c_str());
        } catch (const UserError &error) {
            std::printf("colour: %s\n", escaped(error.what()).c_str());
        }
#endif
        if (ProfileUsers *users = colord()) {
            for (const std::string &use : users->Describe(TextToPath(operand)))
                std::printf("used by: %s\n", escaped(use).c_str());
        }
    }
    return status;
}

int nameFromDescriptions(const std::vector<std::string> &operands, bool dryRun)
{
    int status = ExitDone;
    // The dry run plans the batch as the real run does it, one by one.
    RenamePlanner planner;
    for (const std::string &file : operands) {
        if (refuseNonProfile(file)) {
            status = std::max(status, ExitRefused);
            continue;
        }
        const std::filesystem::path path = TextToPath(file);
        const DescriptionStatus described = ReadDescriptionStatus(path);
        if (!described.readable) {
            complain(file, described.reason);
            status = std::max(status, ExitRefused);
            continue;
        }
        const std::string name = NameFromDescription(described.description);
        const RenameResult result = dryRun ? planner.Plan(path, name) : RenameProfile(path, name, colord());
        const bool renamed = result.outcome == RenameOutcome::Done || result.outcome == RenameOutcome::RenamedNotDescribed;
        if (!renamed) {
            status = std::max(status, report(file, result));
            continue;
        }
        changedSomething |= !dryRun;
        std::printf("%s -> %s\n", printable(path).c_str(), printable(result.newPath).c_str());
        if (result.outcome == RenameOutcome::RenamedNotDescribed) {
            complain(PathToText(result.newPath), result.message);
            status = std::max(status, result.moved ? ExitRenamedNotDescribed : ExitRefused);
        }
        status = reportLostUses(result, status);
    }
    return status;
}

int installProfiles(const std::vector<std::string> &operands, bool forEveryone)
{
    const ProfileLocations locations = ProfileLocationsHere();
    const std::filesystem::path &folder = forEveryone ? locations.forEveryone : locations.forMe;
    ProfileCatalog programProfiles;
    programProfiles.readAll(standardProfiles());
    int status = ExitDone;
    for (const std::string &file : operands) {
        if (refuseNonProfile(file)) {
            status = ExitRefused;
            continue;
        }
        const InstallResult result = InstallProfile(TextToPath(file), folder, programProfiles,
                                                    forEveryone ? InstallFor::Everyone : InstallFor::User, UserRootActsFor());
        switch (result.outcome) {
        case InstallOutcome::Installed:
            changedSomething = true;
            std::printf("installed: %s\n", printable(result.path).c_str());
            if (result.warning)
                complain(PathToText(result.path), said(TRANSLATABLE("quillet-rename", "warning: ")) + *result.warning);
            break;
        case InstallOutcome::AlreadyInstalled:
            std::printf("already installed: %s\n", printable(result.path).c_str());
            break;
        case InstallOutcome::Refused:
            complain(file, result.message, result.detail);
            status = ExitRefused;
            break;
        }
    }
    return status;
}

int usageError(const std::string &problem)
{
    std::fprintf(stderr, "quillet-rename: %s\n%s", problem.c_str(), said(Usage).c_str());
    return ExitUsage;
}

const char *severityText(Severity severity)
{
    return severity == Severity::Error ? "error" : "warning";
}

void printFinding(const std::filesystem::path &path, const Finding &finding)
{
    std::printf("%s\t%s\t%s\t%s\t%s\n", escaped(PathToText(path)).c_str(), severityText(finding.severity),
                finding.code.c_str(), escaped(finding.where).c_str(), escaped(finding.sentence).c_str());
}

int verifyProfiles(const std::vector<std::string> &operands)
{
    int status = ExitDone;
    for (const std::string &operand : operands) {
        const auto profiles = profilesOf(TextToPath(operand));
        if (!profiles)
            status = ExitRefused;
        for (const std::filesystem::path &path : profiles.value_or(std::vector<std::filesystem::path>{})) {
            try {
                const std::vector<Finding> findings = VerifyProfileFile(path);
                for (const Finding &finding : findings)
                    printFinding(path, finding);
                if (HasErrors(findings))
                    status = ExitRefused;
            } catch (const UserError &error) {
                complain(PathToText(path), error.what());
                status = ExitRefused;
            }
        }
    }
    return status;
}

int repairProfiles(const std::vector<std::string> &operands, bool inPlace)
{
    int status = ExitDone;
    for (const std::string &file : operands) {
        if (refuseNonProfile(file)) {
            status = ExitRefused;
            continue;
        }
        const RepairResult result = RepairProfile(TextToPath(file), inPlace ? RepairWhere::InPlace : RepairWhere::NewFile);
        if (!result.refusal.empty()) {
            complain(file, Formatted(said(TRANSLATABLE("quillet-rename", "could not repair the profile! %1")), {result.refusal}));
            status = ExitRefused;
            continue;
        }
        if (result.repaired) {
            changedSomething = true;
            std::printf("repaired: %s\n", printable(result.path).c_str());
            for (const Finding &finding : result.fixed)
                std::printf("fixed: %s\n", finding.code.c_str());
        } else {
            std::printf("nothing to repair: %s\n", printable(result.path).c_str());
        }
        for (const Finding &finding : result.left)
            std::printf("left: %s %s: %s\n", severityText(finding.severity), finding.code.c_str(),
                        printable(finding.sentence).c_str());
        for (const std::string &note : result.notes)
            complain(file, note);
        if (HasErrors(result.left))
            status = ExitRefused;
    }
    return status;
}

// The operands by the file each names, in the order first named: the
// same file under two names is one, synced by one thread in turn.
std::vector<std::vector<std::size_t>> byFile(const std::vector<std::string> &operands)
{
    std::vector<std::vector<std::size_t>> files;
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::size_t> fileOf;
    for (std::size_t i = 0; i < operands.size(); ++i) {
        const auto identity = fsys::IdentityOf(TextToPath(operands[i]));
        // One that cannot be looked at is refused by itself.
        if (!identity) {
            files.push_back({i});
            continue;
        }
        const auto [known, added] = fileOf.try_emplace({identity->device, identity->inode}, files.size());
        if (added)
            files.emplace_back();
        files[known->second].push_back(i);
    }
    return files;
}

// One batch: every folder is synced once, before anything is reported
// done.
int syncDescriptions(const std::vector<std::string> &operands)
{
    fsys::FolderSyncs batch;
    std::vector<RenameResult> results(operands.size());
    // Files side by side on several threads: each is read, written and
    // renamed by itself, and the folders are synced once at the end.
    const std::vector<std::vector<std::size_t>> files = byFile(operands);
    std::atomic<std::size_t> next = 0;
    const unsigned threads = ThreadsFor(static_cast<unsigned>(std::min<std::size_t>(files.size(), 4)));
    std::vector<std::exception_ptr> failures(threads);
    RunSideBySide(threads, [&](unsigned thread) {
        try {
            for (std::size_t file; (file = next++) < files.size();) {
                for (const std::size_t i : files[file]) {
                    const bool profile = IsProfilePath(TextToPath(operands[i]));
                    results[i] = profile ? SyncProfileDescription(TextToPath(operands[i]), &batch, colord())
                                         : RenameResult{RenameOutcome::Refused, {}, NotAProfileText};
                }
            }
        } catch (...) {
            failures[thread] = std::current_exception();
            next = files.size();
        }
    });
    batch.SyncAll();
    for (const std::exception_ptr &failure : failures)
        if (failure)
            std::rethrow_exception(failure);
    int status = ExitDone;
    for (std::size_t i = 0; i < operands.size(); ++i)
        status = std::max(status, report(operands[i], results[i]));
    return status;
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
};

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
            std::fputs(said(Usage).c_str(), stdout);
            if (!ColordSupported())
                std::fputs(said(WithoutColord).c_str(), stdout);
            return ExitDone;
        } else if (arg == "--version") {
            std::printf("quillet-rename %s\n", QUILLET_VERSION);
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
                                            "--sync, --list, --info, --name-from-description, --install, --verify and "
                                            "--repair exclude each other")));
    const Mode *mode = modes.empty() ? nullptr : modes.front();
    for (const std::string &given : modifiersGiven) {
        if (mode && mode->modifier && given == mode->modifier)
            continue;
        const auto owner =
            std::find_if(std::begin(Modes), std::end(Modes), [&](const Mode &m) { return m.modifier && given == m.modifier; });
        return usageError(Formatted(said(TRANSLATABLE("quillet-rename", "%1 goes with %2")), {given, owner->flag}));
    }
    if (mode) {
        if (operands.empty())
            return usageError(Formatted(said(TRANSLATABLE("quillet-rename", "%1 needs at least one %2")), {mode->flag, mode->operands}));
        return mode->run(operands, modifiers);
    }

    if (operands.size() != 2)
        return usageError(said(TRANSLATABLE("quillet-rename", "expected a profile and a new name")));
    if (refuseNonProfile(operands[0]))
        return ExitRefused;
    return report(operands[0], RenameProfile(TextToPath(operands[0]), operands[1], colord()));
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
    const int status = run(arguments(argc, argv));
    // Output that did not reach its file is a failure too (a full disk).
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "quillet-rename: %s\n",
                     Formatted(said(TRANSLATABLE("quillet-rename", "could not write the output: %1!")),
                               {fsys::ReasonText(errno)})
                         .c_str());
        return changedSomething ? std::max(status, ExitDoneUnreported) : std::max(status, ExitRefused);
    }
    return status;
}
