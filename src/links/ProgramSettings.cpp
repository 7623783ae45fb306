/*
 * Finds the settings that name a colour profile and changes them when the profile is renamed or
 * moved. The programs' files are parsed into values and those naming the old profile become
 * matches, which are then grouped by program and file. Each group is rewritten in place, passed to
 * KWin's own tool, or turned into a sentence telling the user what to do. A rename, its preview
 * and a later relink share this path; a dry run differs in writing nothing. Matches point into the
 * list of programs they were found with, so that list has to outlive them.
 */
#include "links/ProgramSettings.h"

#include "links/ProgramTable.h"
#include "links/SettingsMatching.h"
#include "links/SettingsFormats.h"
#include "fs/FileSystem.h"
#include "fs/PathText.h"
#include "fs/Processes.h"
#include "profile/ProfileDescription.h"
#include "text/AsciiView.h"
#include "text/StringHelpers.h"
#include "text/Translatable.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>

namespace {

namespace text {
inline constexpr const char *Carried = TRANSLATABLE("messages", "%1 (%2) in %3 now names the renamed profile.");
inline constexpr const char *WouldCarry = TRANSLATABLE("messages", "%1 (%2) in %3 would name it as %4.");
inline constexpr const char *Running =
    TRANSLATABLE("messages", "%1 is running and would write its old settings back when it closes: close %1, then run %2.");
inline constexpr const char *CannotHold =
    TRANSLATABLE("messages", "%1 (%2) still names the old profile: %3 cannot hold the new name.");
inline constexpr const char *NotChanged =
    TRANSLATABLE("messages", "%1 (%2) still names the old profile: %3 could not be changed: %4");
inline constexpr const char *DisplayTold = TRANSLATABLE("messages", "KWin (display %1) now uses the renamed profile.");
inline constexpr const char *DisplayNotTold = TRANSLATABLE(
    "messages", "KWin is running and keeps display %1's profile itself: choose the renamed profile in the display settings.");
inline constexpr const char *QueueChanged = TRANSLATABLE(
    "messages", "The CUPS queue %1 now names the renamed profile; restart CUPS so that colord registers it again.");
inline constexpr const char *QueueForRoot = TRANSLATABLE(
    "messages", "The CUPS queue %1 names the profile in %2, which only root may change: run %3 as root.");
inline constexpr const char *History = TRANSLATABLE(
    "messages", "darktable's edit history (%1) names the profile by its old file name: choose it again in the output "
                "color profile module of the images that use it.");
inline constexpr const char *Document = TRANSLATABLE(
    "messages", "The Scribus document %1 names the profile by its old name: choose it again in its colour management "
                "settings.");
inline constexpr const char *NamedBy = TRANSLATABLE("messages", "%1 (%2)");
} // namespace text

// A setting found to name the profile.
struct Match {
    // Points into the vector of programs that was searched: the vector must outlive the match and
    // not be resized meanwhile.
    const Program *program;
    std::filesystem::path file;
    settings::Value value;
};

std::string labelOf(const Match &match)
{
    // For a display or a queue the label is a pattern still to be filled: a queue puts its file's
    // stem first, so Office.ppd gives "Office", while a display puts its context there. Labels of
    // other kinds are used as they stand.
    const std::string label = Translated(match.program->labelFor(match.value.key));
    if (match.program->kind == Kind::Display || match.program->kind == Kind::Queue)
        return Formatted(label, {match.program->kind == Kind::Queue ? PathToText(match.file.stem()) : match.value.context,
                                 match.value.context});
    return label;
}

// Every value of the programs' settings files, each file read again only
// where it changed: the window asks for each profile it lists.
class SettingsValues {
public:
    std::vector<Match> all(const std::vector<Program> &programs)
    {
        std::vector<Match> values;
        for (const Program &program : programs)
            for (const std::filesystem::path &file : program.files()) {
                // Taken before the bytes are read. If the file is replaced between the two, the
                // older identity is stored beside the newer values, and the next call sees a
                // difference and reads again.
                const std::optional<fsys::FileIdentity> identity = fsys::IdentityOf(file);
                if (!identity)
                    continue;
                // Held for one file at a time, through the reading and the copying below, because
                // another thread may replace the cached values as soon as it is let go.
                std::lock_guard lock(m_mutex);
                Cached &cached = m_files[{&program, file}];
                // An entry just made by the lookup has no identity yet, so it differs from the one
                // found and the file is read for the first time.
                if (cached.identity != identity) {
                    const std::optional<std::string> bytes = ContentsOf(file);
                    cached = {identity, bytes ? program.format->Find(*bytes) : std::vector<settings::Value>{}};
                }
                for (const settings::Value &value : cached.values)
                    values.push_back({&program, file, value});
            }
        return values;
    }

private:
    struct Cached {
        std::optional<fsys::FileIdentity> identity;
        std::vector<settings::Value> values;
    };
    std::mutex m_mutex;
    std::map<std::pair<const Program *, std::filesystem::path>, Cached> m_files;
};

std::vector<Match> matching(std::vector<Match> values, const ProfileName &profile)
{
    // The values come by copy, so the caller's list stays whole and can be matched against the
    // next profile. Those kept stay in their order.
    values.erase(std::remove_if(values.begin(), values.end(),
                                [&](const Match &m) { return !NamesProfile(*m.program, m.file, m.value.text, profile); }),
                 values.end());
    return values;
}

std::vector<Match> matchesIn(const std::vector<Program> &programs, const ProfileName &profile)
{
    // Starts with an empty cache, so the files are read as they are now. The matches hold copies
    // of the values and outlive it, but still point into `programs`.
    SettingsValues values;
    return matching(values.all(programs), profile);
}

bool sameSetting(const settings::Value &a, const settings::Value &b)
{
    // Tells whether a value in the bytes just read is one matched earlier. The text counts too: a
    // setting the user has meanwhile pointed at another profile is no longer the same and is left
    // alone.
    return a.key == b.key && a.text == b.text && a.context == b.context;
}

struct Outcome {
    // Finished, translated sentences: `carried` for settings changed, or in a dry run those that
    // would be, and `left` for those the user has to see to.
    std::vector<std::string> carried, left;
};

// Serialises changes to settings files across the threads renaming at
// once: two renames may change one file.
std::mutex &settingsChanges()
{
    static std::mutex mutex;
    return mutex;
}

// Gives the settings `matches` of one file (one program's) the values
// that name `now`; with `dryRun` only says what it would do.
void change(const std::vector<Match> &matches, const ProfileName &old, const ProfileName &now, bool dryRun,
            Outcome &outcome)
{
    // Needs at least one match, and all of the same program and file, as the grouping in
    // carryAlong gives them.
    const Program &program = *matches.front().program;
    const std::filesystem::path &file = matches.front().file;
    const std::string where = PathToText(std::filesystem::path(file).make_preferred());
    const auto label = [&](const settings::Value &value) { return labelOf({&program, file, value}); };
    // Held from the reading to the commit: a second rename changing this file then starts from the
    // first one's result instead of overwriting it.
    std::lock_guard lock(settingsChanges());
    try {
        fsys::InputFile original(file, dryRun ? fsys::InputFile::Purpose::Reading : fsys::InputFile::Purpose::Replacing);
        const std::optional<std::string> bytes = ContentsOf(original);
        if (!bytes)
            return;
        std::vector<std::pair<settings::Value, std::string>> changes;
        std::vector<std::string> carried;
        // The file is parsed anew from the very bytes that will be replaced, since it may have
        // changed after the search. The matches only say which of its values to change.
        for (const settings::Value &value : program.format->Find(*bytes)) {
            if (std::none_of(matches.begin(), matches.end(), [&](const Match &m) { return sameSetting(m.value, value); }))
                continue;
            const std::optional<std::string> text = RenamedValue(program, value.text, old, now);
            if (!text)
                continue;
            // A format may be unable to write the new text. That setting is reported and passed
            // over, while the others in the file are still changed.
            const std::optional<std::string> encoded = program.format->Encode(*text, value);
            if (!encoded) {
                outcome.left.push_back(Formatted(Translated(text::CannotHold), {program.name, label(value), where}));
                continue;
            }
            changes.emplace_back(value, *encoded);
            // Gathered apart from the outcome and added only after the commit: if writing throws,
            // no setting is reported as changed.
            carried.push_back(dryRun ? Formatted(Translated(text::WouldCarry), {program.name, label(value), where, *text})
                                     : program.kind == Kind::Queue
                                         ? Formatted(Translated(text::QueueChanged), {PathToText(file.stem())})
                                         : Formatted(Translated(text::Carried), {program.name, label(value), where}));
        }
        // All changes of a file go into one replacement, and a file with nothing to change is not
        // written at all.
        if (!dryRun && !changes.empty()) {
            const std::string replaced = settings::Replaced(*bytes, changes);
            fsys::ReplacementFile replacement(original);
            replacement.write(std::span(reinterpret_cast<const std::uint8_t *>(replaced.data()), replaced.size()));
            replacement.commit();
        }
        outcome.carried.insert(outcome.carried.end(), carried.begin(), carried.end());
    } catch (const std::exception &error) {
        // The file is replaced as a whole or not at all, so a failure is told for each match in
        // it.
        for (const Match &match : matches)
            outcome.left.push_back(
                Formatted(Translated(text::NotChanged), {program.name, label(match.value), where, Translated(error.what())}));
    }
}

// KWin, while it runs, rewrites its file itself: it is told through its
// own tool instead.
void tellKWin(const std::vector<Match> &matches, const ProfileName &now, const SettingsWorld &world, bool dryRun,
              Outcome &outcome)
{
    // Null when the world has no way to look for the tool or when the search finds none; each
    // display is then left to the user.
    const SettingsWorld::Tool kscreenDoctor = world.findKscreenDoctor ? world.findKscreenDoctor() : nullptr;
    for (const Match &match : matches) {
        const std::string &output = match.value.context;
        if (!kscreenDoctor) {
            outcome.left.push_back(Formatted(Translated(text::DisplayNotTold), {output}));
            continue;
        }
        // A dry run stops at the first test, so the tool is not run and the display counts as
        // told. For output DP-1 and the path /icc/new.icc the argument is
        // "output.DP-1.iccprofile./icc/new.icc".
        if (!dryRun && !kscreenDoctor({"output." + output + ".iccprofile." + PathToText(now.path)})) {
            outcome.left.push_back(Formatted(Translated(text::DisplayNotTold), {output}));
            continue;
        }
        outcome.carried.push_back(Formatted(Translated(text::DisplayTold), {output}));
    }
}

// The old name a relink is given for a program: the one it knew.
std::string relinkName(const Program &program, const ProfileName &old)
{
    return program.naming == Naming::Description && old.shown ? *old.shown : PathToText(old.path);
}

// Carries every match along, program by program and file by file; a later
// relink is told the old name given, or each program's own.
Outcome carryAlong(const std::vector<Match> &matches, const ProfileName &old, const ProfileName &now,
                   const std::optional<std::string> &given, const SettingsWorld &world, bool dryRun)
{
    Outcome outcome;
    // Asked once for the whole run, so that each file is judged by the same list of programs.
    const std::vector<std::string> programs = world.runningPrograms ? world.runningPrograms() : std::vector<std::string>{};
    // Grouping lets change() rewrite a file once for all its matches. The pointers lead into one
    // vector, so the groups follow the order of the programs, then that of the paths.
    std::map<std::pair<const Program *, std::filesystem::path>, std::vector<Match>> byFile;
    for (const Match &match : matches)
        byFile[{match.program, match.file}].push_back(match);
    std::vector<const Program *> toldRunning;
    for (const auto &[where, those] : byFile) {
        const Program &program = *where.first;
        // The first value stands for its group. This comes before the question of what is running,
        // so nobody is asked to close a program over a group that is passed over.
        if (!RenamedValue(program, those.front().value.text, old, now))
            continue;
        const std::string relinkFrom = given.value_or(relinkName(program, old));
        const bool isRunning = IsRunning(program, programs);
        // The order of these cases matters: a running KWin is told through its tool, while one
        // that is not running falls through to change(), which edits its file like another
        // program's.
        if (program.kind == Kind::Display && isRunning) {
            tellKWin(those, now, world, dryRun, outcome);
        } else if (isRunning) {
            // One sentence for a program, however many of its files.
            if (std::find(toldRunning.begin(), toldRunning.end(), &program) == toldRunning.end())
                outcome.left.push_back(
                    Formatted(Translated(text::Running), {program.name, RelinkCommand(relinkFrom, now.path)}));
            // Added even when it is there already: the list is only searched, so repeats do no
            // harm.
            toldRunning.push_back(&program);
        } else if (program.kind == Kind::Queue && fsys::CheckReplaceable(where.second).obstacle) {
            // Checked before a change is tried, so the user gets the command to run as root and
            // not just the text of a failed write.
            outcome.left.push_back(Formatted(Translated(text::QueueForRoot),
                                             {PathToText(where.second.stem()), PathToText(where.second),
                                              RelinkCommand(relinkFrom, now.path)}));
        } else {
            change(those, old, now, dryRun, outcome);
        }
    }
    return outcome;
}

// Files of the user's own work that name the profile.
std::vector<WorkFile> workNaming(const std::vector<Program> &programs, const ProfileName &profile)
{
    std::vector<WorkFile> found;
    for (const Program &program : programs)
        if (program.work)
            for (WorkFile &work : program.work(profile))
                found.push_back(std::move(work));
    return found;
}

// Those the change leaves naming what is no more, each told.
std::vector<std::string> leftInWork(const std::vector<WorkFile> &work, const ProfileName &old, const ProfileName &now)
{
    std::vector<std::string> notes;
    for (const WorkFile &each : work) {
        // A reference by file name outlasts a move: from /a/x.icc to /b/x.icc nothing is told,
        // from x.icc to y.icc it is. The other references depend on the description alone.
        const bool changed = each.byFileName ? now.path.filename() != old.path.filename() : now.shown != old.shown;
        if (changed)
            notes.push_back(Formatted(Translated(each.byFileName ? text::History : text::Document), {PathToText(each.file)}));
    }
    return notes;
}

// What was found for one profile before its rename, kept so that the settings can be carried along
// afterwards. Restore and Planned take the same path through carryAlong, the first changing files
// and the second only telling.
class SettingsUses : public ProfileUses {
public:
    SettingsUses(const SettingsWorld &world, ProfileName old, std::vector<Match> matches, std::vector<WorkFile> work)
        : m_world(world), m_old(std::move(old)), m_matches(std::move(matches)), m_work(std::move(work))
    {
    }

    std::vector<std::string> Restore(const std::filesystem::path &path) override
    {
        // Describes the profile as it stands at `path`, so the renamed file has to be in place
        // before this is called.
        const ProfileName now = ProfileAt(path);
        Outcome outcome = carryAlong(m_matches, m_old, now, std::nullopt, m_world, false);
        // Kept for Carried(), which is therefore empty until Restore has run and then speaks of
        // the latest run.
        m_carried = std::move(outcome.carried);
        for (std::string &note : leftInWork(m_work, m_old, now))
            outcome.left.push_back(std::move(note));
        return outcome.left;
    }

    std::vector<std::string> Carried() const override { return m_carried; }

    std::vector<std::string> Planned(const std::filesystem::path &newPath, const std::string &newName) const override
    {
        // Nothing lies at the new path yet, so the new name is made from the old one with its path
        // and description replaced.
        ProfileName now = m_old;
        // Made absolute and tidied by text alone, without the file having to exist: from the
        // folder /tmp, "icc/../new.icc" becomes /tmp/new.icc.
        now.path = std::filesystem::absolute(newPath).lexically_normal();
        now.shown = m_old.sevenBitAscii ? AsciiView(DecodeUtf8(newName)) : newName;
        Outcome outcome = carryAlong(m_matches, m_old, now, std::nullopt, m_world, true);
        // The plan is one list: first what would change, then what the user would have to do.
        outcome.carried.insert(outcome.carried.end(), outcome.left.begin(), outcome.left.end());
        return outcome.carried;
    }

private:
    // Refers to the world of the SettingsUsers that made this object, and the matches point to
    // that one's programs: it must not outlive its maker.
    const SettingsWorld &m_world;
    ProfileName m_old;
    std::vector<Match> m_matches;
    std::vector<WorkFile> m_work;
    std::vector<std::string> m_carried;
};

// Whether a setting names a profile by its description: the profile's is
// read only then, not for every profile renamed or listed.
bool byName(const std::vector<Match> &values)
{
    return std::any_of(values.begin(), values.end(), [](const Match &m) { return m.program->naming == Naming::Description; });
}

class SettingsUsers : public ProfileUsers {
public:
    explicit SettingsUsers(SettingsWorld world) : m_world(std::move(world)), m_programs(ProgramsOf(m_world)) {}

    std::unique_ptr<ProfileUses> Find(const std::filesystem::path &profile) override
    {
        // Read before the profile is looked at, because the programs behind these values decide
        // whether its description is needed.
        const std::vector<Match> values = m_values.all(m_programs);
        ProfileName old = ProfileAt(profile, !byName(values));
        std::vector<Match> matches = matching(values, old);
        std::vector<WorkFile> work = workNaming(m_programs, old);
        // Work files alone are reason enough for an answer: their settings cannot be carried
        // along, but the user has to be told of them after the rename.
        if (matches.empty() && work.empty())
            return nullptr;
        return std::make_unique<SettingsUses>(m_world, std::move(old), std::move(matches), std::move(work));
    }

    std::vector<std::string> Describe(const std::filesystem::path &) override { return {}; }

    using ProfileUsers::NamedBy;
    std::vector<std::vector<std::string>> NamedBy(std::span<const std::filesystem::path> profiles) override
    {
        // One entry for each profile, in the order asked and empty where nothing names it. A
        // joined answer pairs the two sides by index and relies on this.
        std::vector<std::vector<std::string>> named(profiles.size());
        const std::vector<Match> values = m_values.all(m_programs);
        // With no setting to compare, the profiles need not be looked at.
        if (values.empty())
            return named;
        const bool byPath = !byName(values);
        for (std::size_t i = 0; i < profiles.size(); ++i) {
            for (const Match &match : matching(values, ProfileAt(profiles[i], byPath))) {
                const std::string line = Formatted(Translated(text::NamedBy), {match.program->name, labelOf(match)});
                // A program may name the profile in several files under the same label; the line
                // is then given once.
                if (std::find(named[i].begin(), named[i].end(), line) == named[i].end())
                    named[i].push_back(line);
            }
        }
        return named;
    }

private:
    // Must stay declared before m_programs, which is built from it: members are initialised in
    // this order.
    SettingsWorld m_world;
    // Not changed after construction, so pointers to its elements stay valid in the cache's keys
    // and in the matches handed out.
    std::vector<Program> m_programs;
    SettingsValues m_values;
};

// What a user types for the profile's former name or path.
ProfileName oldProfileFrom(const std::string &old)
{
    // Either slash makes it a path, on every platform. "Old Printer" is taken as a name and leaves
    // the path empty, while "icc/old.icc" is looked up as a profile file; a bare "old.icc" counts
    // as a name.
    if (old.find_first_of("/\\") == std::string::npos) {
        ProfileName name;
        name.names = {old};
        name.shown = old;
        return name;
    }
    return ProfileAt(TextToPath(old));
}

// Quoted for the platform's shell: POSIX quotes, or Windows' double ones
// (its names hold no double quote).
std::string shellQuoted(const std::string &text)
{
    // Text made up of these characters alone stays readable without quotes. Empty text is quoted,
    // or it would vanish from the command as an argument.
    if (!text.empty() && text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789@%+=:,./-_") ==
                             std::string::npos)
        return text;
#ifdef _WIN32
    return "\"" + text + "\"";
#endif
    // Nothing can be escaped inside single quotes, so a quote in the text closes them, adds an
    // escaped one and opens them again: it's becomes 'it'\''s'.
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

} // namespace

std::string RelinkCommand(const std::string &old, const std::filesystem::path &current)
{
    // make_preferred changes the path it is called on, hence the copy.
    return "quillet-rename --relink " + shellQuoted(old) + " " +
           shellQuoted(PathToText(std::filesystem::path(current).make_preferred()));
}

SettingsWorld SettingsWorldHere()
{
    SettingsWorld world;
    world.folders = SettingsFoldersHere();
#if defined(__linux__)
    world.cupsQueues = "/etc/cups/ppd";
#endif
    world.runningPrograms = fsys::RunningPrograms;
    world.findKscreenDoctor = []() -> SettingsWorld::Tool {
        if (!fsys::ProgramInstalled("kscreen-doctor"))
            return nullptr;
        return [](const std::vector<std::string> &arguments) {
            // Only a result of 0 counts as success; with another, tellKWin asks the user to choose
            // the profile by hand.
            return fsys::RunProgram("kscreen-doctor", arguments, std::chrono::seconds(5)) == 0;
        };
    };
    return world;
}

std::unique_ptr<ProfileUsers> ProgramSettingsUsers(SettingsWorld world)
{
    return std::make_unique<SettingsUsers>(std::move(world));
}

Relinked RelinkSettings(const SettingsWorld &world, const std::string &old, const std::filesystem::path &current,
                        bool dryRun)
{
    // Has to live until carryAlong is done, as the matches point into it. The result holds only
    // sentences and can leave this function.
    std::vector<Program> programs = ProgramsOf(world);
    const ProfileName was = oldProfileFrom(old);
    const ProfileName now = ProfileAt(current);
    const std::vector<Match> matches = matchesIn(programs, was);
    // `old` is passed on as typed, so a command suggested for later repeats the user's own words
    // instead of a name worked out for each program.
    Outcome outcome = carryAlong(matches, was, now, old, world, dryRun);
    return {std::move(outcome.carried), std::move(outcome.left)};
}
