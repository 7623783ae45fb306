// Programs' settings follow a rename: each program's file as it writes
// it, in a home of the test's own, byte for byte afterwards; what cannot
// follow is named with what to do.

#include "links/ProgramSettings.h"
#include "links/SettingsFormats.h"

#include "fs/PathText.h"
#include "rename/RenameRequest.h"
#include "support/RunCommand.h"
#include "support/TempDir.h"
#include "support/TestProfiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Takes the whole file as one string, so a comparison with it covers line ends and spacing as well
// as the values.
std::string readText(const fs::path &path)
{
    return ReadFileText(PathToText(path));
}

// Callers hand in paths such as .config/GIMP/2.10/gimprc without making the folders first, so they
// count on WriteFileText to create missing parents.
void writeText(const fs::path &path, const std::string &text)
{
    WriteFileText(PathToText(path), text);
}

// Each {KEY} in `pattern` replaced by its value.
std::string filled(std::string pattern, const std::vector<std::pair<std::string, std::string>> &values)
{
    // Keys are filled in list order, and each search starts again from the front until the key is
    // gone. A value must therefore not contain its own key, or the inner loop would not end. The
    // braces are part of a key, so {PATH} does not match inside {NEWPATH}, and text such as
    // ${gimp_dir} stays because no key equals it.
    for (const auto &[key, value] : values)
        for (std::size_t at; (at = pattern.find(key)) != std::string::npos;)
            pattern.replace(at, key.size(), value);
    return pattern;
}

// Matches a plain substring within a single line. An empty list gives false, which is why a case
// that expects no change can compare the result with false.
bool anyHas(const std::vector<std::string> &lines, const std::string &part)
{
    return std::any_of(lines.begin(), lines.end(), [&](const std::string &line) { return line.find(part) != std::string::npos; });
}

// Each line gets its own newline, so a search for text without one cannot match across two lines.
// An empty list gives an empty string.
std::string joinedLines(const std::vector<std::string> &lines)
{
    std::string all;
    for (const std::string &line : lines)
        all += line + "\n";
    return all;
}

// A home of the test's own, with what runs there and KWin's tool as the
// test says.
class Home {
public:
    // Builds a world whose paths lie under the temporary folder, so the tests do not touch the
    // settings of whoever runs them. No folder is created here. The tool finder stays unset unless
    // withKscreenDoctor() is called, which stands for a system without the tool.
    Home()
    {
        m_world.folders = {root(), root() / ".config", root() / ".config"};
        // Stands in for the folder of the CUPS queues, which is why the CUPS case keeps its file
        // at ppd/Office.ppd.
        m_world.cupsQueues = root() / "ppd";
        // Reads the member at the time of the call, so a test can change `running` after the world
        // is built, as one does to close its programs. The lambda holds `this`, so a Home must
        // stay where it was made: a copy's world would still read the first one's list.
        m_world.runningPrograms = [this] { return running; };
    }

    fs::path root() const { return TextToPath(m_dir.path()); }
    const SettingsWorld &world() const { return m_world; }
    // Makes a fresh set of users from the world at each call. Tests first write the settings files
    // and set what runs, then call this.
    std::unique_ptr<ProfileUsers> users() const { return ProgramSettingsUsers(m_world); }

    // A profile described by its file's name, in `folder` under the home.
    fs::path profile(const std::string &folder, const std::string &name) const
    {
        // The extension is appended, not replaced, so a name with a dot in it stays whole. The
        // same name goes into the description, so a program that stores the description and one
        // that stores the path can both be tested with one profile.
        const fs::path path = root() / folder / (name + ".icc");
        fs::create_directories(path.parent_path());
        WriteFileBytes(PathToText(path), SmallProfile(name));
        return path;
    }

    // Installs a fake in two steps: the outer function stands for finding the tool, the inner one
    // for running it. Each run is recorded in `told` before the chosen result is returned, so a
    // failing tool leaves its arguments there too. Call it before users(), so that they are made
    // from a world that has the tool.
    void withKscreenDoctor(bool succeeds)
    {
        m_world.findKscreenDoctor = [this, succeeds] {
            return SettingsWorld::Tool([this, succeeds](const std::vector<std::string> &arguments) {
                told.push_back(arguments);
                return succeeds;
            });
        };
    }

    // Process names as the system would list them, not program titles: "gimp-2.10" stands for GIMP
    // and "kwin_wayland" for KWin.
    std::vector<std::string> running;
    // One entry for each run of the fake tool, in order, holding that run's arguments.
    std::vector<std::vector<std::string>> told;

private:
    TempDir m_dir;
    SettingsWorld m_world;
};

// One row of the table below. Where `before` and `after` are equal, the row shows a file that
// mentions the name but must stay as it is, and then no carried use may be reported for the
// program either.
struct ProgramCase {
    // Also the text looked for in the reported uses, so it must be spelled as the reports spell
    // it.
    const char *program;
    const char *profileFolder; // under the home
    const char *settings;      // the settings file, under the home
    const char *before;        // {PATH} {FILE} {STEM} {NAME} and {NEW…} stand for the profile's
    const char *after;
};

// Each program's file as the program writes it, and the same file after
// renaming "Old Name" to "New & Name": only the values that named it
// change, whatever else names the same text elsewhere.
const ProgramCase ProgramCases[] = {
    {"Krita", ".local/share/color/icc", ".config/kritarc",
     "[General]\nmonitorProfile=Old Name\n", // not the root group
     "[General]\nmonitorProfile=Old Name\n"},
    {"Krita", ".local/share/color/icc", ".config/kritarc",
     "monitorProfile=Old Name\nmonitorProfile_1=sRGB built-in\nmonitorProfile/OverrideX11=false\nprinterProfile=Old Name\n"
     "\n[General]\nmonitorProfile=Old Name\n",
     "monitorProfile=New & Name\nmonitorProfile_1=sRGB built-in\nmonitorProfile/OverrideX11=false\nprinterProfile=New & Name\n"
     "\n[General]\nmonitorProfile=Old Name\n"},
    {"Scribus", ".local/share/color/icc", ".config/scribus/prefs150.xml",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SCRIBUSRC>\n <CMS DPSo=\"0\" DPMo=\"Old Name\" DPPr=\"Other\" "
     "DPIn=\"Old Name\" DPInCMYK=\"\"/>\n</SCRIBUSRC>\n",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SCRIBUSRC>\n <CMS DPSo=\"0\" DPMo=\"New &amp; Name\" DPPr=\"Other\" "
     "DPIn=\"New &amp; Name\" DPInCMYK=\"\"/>\n</SCRIBUSRC>\n"},
    {"GIMP", ".local/share/icc", ".config/GIMP/2.10/gimprc",
     "# GIMP gimprc\n\n(color-management\n    (mode display)\n    (display-profile \"{PATH}\")\n"
     "    (rgb-profile \"{DIR}/other.icc\"))\n(theme \"Dark\")\n",
     "# GIMP gimprc\n\n(color-management\n    (mode display)\n    (display-profile \"{NEWPATH}\")\n"
     "    (rgb-profile \"{DIR}/other.icc\"))\n(theme \"Dark\")\n"},
    {"GIMP", ".config/GIMP/2.10/profiles", ".config/GIMP/2.10/gimprc",
     "(color-management\n    (cmyk-profile \"${gimp_dir}/profiles/{FILE}\"))\n",
     "(color-management\n    (cmyk-profile \"${gimp_dir}/profiles/{NEWFILE}\"))\n"},
    {"darktable", ".config/darktable/color/out", ".config/darktable/darktablerc",
     "plugins/lighttable/export/iccprofile={FILE}\nui_last/color/display_filename={FILE}\n"
     "ui_last/color/softproof_filename={PATH}\nui_last/color/histogram_filename=other.icc\n",
     "plugins/lighttable/export/iccprofile={FILE}\nui_last/color/display_filename={NEWFILE}\n"
     "ui_last/color/softproof_filename={NEWPATH}\nui_last/color/histogram_filename=other.icc\n"},
    {"darktable", ".local/share/icc", ".config/darktable/darktablerc", // not a folder darktable reads
     "ui_last/color/display_filename={FILE}\n", "ui_last/color/display_filename={FILE}\n"},
    {"Inkscape", ".local/share/color/icc", ".config/inkscape/preferences.xml",
     "<?xml version=\"1.0\"?>\n<inkscape\n   version=\"1\">\n  <group\n     id=\"options\">\n    <group\n"
     "       id=\"displayprofile\"\n       enable=\"1\"\n       uri=\"{PATH}\" />\n    <group\n       id=\"softproof\"\n"
     "       uri=\"{PATH}\" />\n  </group>\n</inkscape>\n",
     "<?xml version=\"1.0\"?>\n<inkscape\n   version=\"1\">\n  <group\n     id=\"options\">\n    <group\n"
     "       id=\"displayprofile\"\n       enable=\"1\"\n       uri=\"{NEWPATHXML}\" />\n    <group\n       id=\"softproof\"\n"
     "       uri=\"{NEWPATHXML}\" />\n  </group>\n</inkscape>\n"},
    {"RawTherapee", ".config/RawTherapee/iccprofiles/output", ".config/RawTherapee/options",
     "[General]\nVersion=5.9\n\n[Color Management]\nICCDirectory=/usr/share/color/icc\nMonitorProfile={STEM}\n"
     "PrinterProfile=file:{PATH}\n",
     "[General]\nVersion=5.9\n\n[Color Management]\nICCDirectory=/usr/share/color/icc\nMonitorProfile={NEWSTEM}\n"
     "PrinterProfile=file:{NEWPATH}\n"},
    {"XSane", ".local/share/icc", ".sane/xsane/Canon:CanoScanLiDE.drc",
     "\"xsane-version-string\"\n\"0.999\"\n\"xsane-enable-color-management\"\n1\n"
     "\"xsane-scanner-default-color-icm-profile\"\n\"{PATH}\"\n\"xsane-scanner-default-gray-icm-profile\"\n\"\"\n",
     "\"xsane-version-string\"\n\"0.999\"\n\"xsane-enable-color-management\"\n1\n"
     "\"xsane-scanner-default-color-icm-profile\"\n\"{NEWPATH}\"\n\"xsane-scanner-default-gray-icm-profile\"\n\"\"\n"},
    {"KWin", ".local/share/icc", ".config/kwinoutputconfig.json",
     "[\n    {\n        \"data\": [\n            {\n                \"connectorName\": \"DP-1\",\n"
     "                \"iccProfilePath\": \"{PATH}\"\n            }\n        ],\n        \"name\": \"outputs\"\n    }\n]\n",
     "[\n    {\n        \"data\": [\n            {\n                \"connectorName\": \"DP-1\",\n"
     "                \"iccProfilePath\": \"{NEWPATH}\"\n            }\n        ],\n        \"name\": \"outputs\"\n    }\n]\n"},
    {"CUPS", ".local/share/icc", "ppd/Office.ppd",
     "*PPD-Adobe: \"4.3\"\n*cupsICCProfile RGB.Plain/Plain Paper: \"{PATH}\"\n*cupsICCProfile RGB.Photo/Photo: \"a.icc\"\n",
     "*PPD-Adobe: \"4.3\"\n*cupsICCProfile RGB.Plain/Plain Paper: \"{NEWPATH}\"\n*cupsICCProfile RGB.Photo/Photo: \"a.icc\"\n"},
};

// Gives the old and the new profile's path in each form a settings file may hold. For "New &
// Name.icc", {NEWFILE} is the whole file name, {NEWSTEM} is "New & Name" and {NEWPATHXML} has
// "&amp;" for the ampersand. {DIR} serves both sides, as a rename stays in its folder.
std::vector<std::pair<std::string, std::string>> placeholders(const fs::path &before, const fs::path &after)
{
    std::string xml = PathToText(after);
    // Escapes the first ampersand alone, which is enough for a new name that has one. With none in
    // the path, find() gives npos and replace() throws, so a new name used here must contain one.
    xml.replace(xml.find('&'), 1, "&amp;");
    return {{"{NEWPATHXML}", xml},
            {"{NEWPATH}", PathToText(after)},
            {"{NEWFILE}", PathToText(after.filename())},
            {"{NEWSTEM}", PathToText(after.stem())},
            {"{PATH}", PathToText(before)},
            {"{FILE}", PathToText(before.filename())},
            {"{STEM}", PathToText(before.stem())},
            {"{DIR}", PathToText(before.parent_path())}};
}

// Runs each row as a full rename: the old file is written, the profile renamed, and the result
// compared with the expected text, the reported uses and the file's mode.
TEST(ProgramSettings, EachProgramFollowsARenameWithNothingElseChanged)
{
    for (const ProgramCase &each : ProgramCases) {
        // A new home for each row, because several rows write the same file and would otherwise
        // see each other's settings and profiles.
        Home home;
        const fs::path profile = home.profile(each.profileFolder, "Old Name");
        const fs::path renamed = profile.parent_path() / "New & Name.icc";
        const auto values = placeholders(profile, renamed);
        const fs::path settings = home.root() / each.settings;
        // The mode set next is 0640, which differs from the 0644 a new file commonly gets, so a
        // replacement file that did not take over the old mode would show up below.
        writeText(settings, filled(each.before, values));
        ::chmod(settings.c_str(), 0640);

        const auto users = home.users();
        const RenameResult result = RenameProfile(profile, "New & Name", users.get());
        // ASSERT leaves the whole test, so the rows after a failed rename do not run. The EXPECT
        // checks below let the loop go on to the next row.
        ASSERT_EQ(result.outcome, RenameOutcome::Done) << each.program;
        EXPECT_EQ(readText(settings), filled(each.after, values)) << each.program;
        // The std::string makes this a comparison of text; two bare char pointers would compare
        // addresses. The patterns can be compared unfilled, since equal patterns fill to equal
        // files.
        const bool changes = std::string(each.before) != each.after;
        EXPECT_EQ(anyHas(result.carriedUses, each.program), changes) << each.program << "\n" << joinedLines(result.carriedUses);
        // Holds for the unchanged rows too: a mention in the wrong group, or a file name from a
        // folder the program does not read, is not a use and so is not reported as lost.
        EXPECT_TRUE(result.lostUses.empty()) << each.program << "\n" << joinedLines(result.lostUses);
        struct stat info {};
        ASSERT_EQ(::stat(settings.c_str(), &info), 0);
        // The mask drops the file type bits and keeps the permissions along with the setuid,
        // setgid and sticky bits.
        EXPECT_EQ(info.st_mode & 07777, 0640u) << each.program << ": the settings file keeps its mode";
    }
}

// A sync changes the description alone: what names the profile by its
// path stays, what names it by its description follows.
TEST(ProgramSettings, ASyncCarriesTheDescriptionAlone)
{
    Home home;
    // Built by hand because Home::profile() gives file and description the same name, and a sync
    // has work to do where they differ: here the file is Mine.icc and the description "Old Name".
    const fs::path profile = home.root() / ".local/share/color/icc/Mine.icc";
    fs::create_directories(profile.parent_path());
    WriteFileBytes(PathToText(profile), SmallProfile("Old Name"));
    writeText(home.root() / ".config/kritarc", "monitorProfile=Old Name\n");
    const std::string gimprc = "(color-management (display-profile \"" + PathToText(profile) + "\"))\n";
    writeText(home.root() / ".config/GIMP/2.10/gimprc", gimprc);

    const auto users = home.users();
    const RenameResult result = SyncProfileDescription(profile, nullptr, users.get());
    ASSERT_EQ(result.outcome, RenameOutcome::Done);
    // The new description comes from the file's name without its extension, so "Old Name" becomes
    // "Mine" here.
    EXPECT_EQ(readText(home.root() / ".config/kritarc"), "monitorProfile=Mine\n");
    // The profile did not move, so a changed path here would point to nothing.
    EXPECT_EQ(readText(home.root() / ".config/GIMP/2.10/gimprc"), gimprc);
}

// A program that runs would write its old settings back when it closes:
// its file is left as it is, and the user told what to do.
TEST(ProgramSettings, ARunningProgramIsNamedNotChanged)
{
    Home home;
    const fs::path profile = home.profile(".local/share/color/icc", "Old Name");
    writeText(home.root() / ".config/kritarc", "monitorProfile=Old Name\n");
    writeText(home.root() / ".config/GIMP/2.10/gimprc", "(color-management (display-profile \"" + PathToText(profile) + "\"))\n");
    // Two programs with settings at stake and one, bash, with none. GIMP's process carries its
    // version, so it must be recognised by more than an exact match with "gimp".
    home.running = {"bash", "krita", "gimp-2.10"};

    const auto users = home.users();
    const RenameResult result = RenameProfile(profile, "New Name", users.get());
    // The rename of the profile itself goes through; a program that runs holds back its own
    // settings alone.
    ASSERT_EQ(result.outcome, RenameOutcome::Done);
    EXPECT_EQ(readText(home.root() / ".config/kritarc"), "monitorProfile=Old Name\n");
    const std::string lost = joinedLines(result.lostUses);
    // The command repeats what the settings file still holds, which differs by program: Krita
    // stores the description, GIMP the path. Both contain a space here, hence the quotes around
    // them.
    EXPECT_NE(lost.find("close Krita, then run quillet-rename --relink 'Old Name' "), std::string::npos) << lost;
    EXPECT_NE(lost.find("close GIMP, then run quillet-rename --relink '" + PathToText(profile) + "' "), std::string::npos)
        << lost;
    EXPECT_TRUE(result.carriedUses.empty());

    // Once they are closed, the command it named does the rest.
    home.running.clear();
    // By now the profile lies under its new name and the old path is gone, so relinking has to
    // work from the old text alone.
    const fs::path now = profile.parent_path() / "New Name.icc";
    // Looks for the description, so it reaches kritarc; gimprc holds the path and needs the second
    // call.
    const Relinked byName = RelinkSettings(home.world(), "Old Name", now, false);
    EXPECT_TRUE(byName.left.empty()) << joinedLines(byName.left);
    EXPECT_EQ(readText(home.root() / ".config/kritarc"), "monitorProfile=New Name\n");
    const Relinked byPath = RelinkSettings(home.world(), PathToText(profile), now, false);
    EXPECT_TRUE(anyHas(byPath.carried, "GIMP")) << joinedLines(byPath.carried);
    EXPECT_EQ(readText(home.root() / ".config/GIMP/2.10/gimprc"),
              "(color-management (display-profile \"" + PathToText(now) + "\"))\n");
}

// KWin keeps its outputs itself while it runs: it is told through its own
// tool, where that is installed, and else the user is.
TEST(ProgramSettings, ARunningKWinIsToldThroughItsTool)
{
    // Both rounds keep the settings file as it was; they differ in who must act, the tool or the
    // user.
    for (const bool installed : {true, false}) {
        Home home;
        const fs::path profile = home.profile(".local/share/icc", "Old");
        const std::string config = "[{\"data\": [{\"connectorName\": \"DP-1\", \"iccProfilePath\": \"" +
                                   PathToText(profile) + "\"}], \"name\": \"outputs\"}]\n";
        writeText(home.root() / ".config/kwinoutputconfig.json", config);
        home.running = {"kwin_wayland"};
        if (installed)
            home.withKscreenDoctor(true);
        const auto users = home.users();
        const RenameResult result = RenameProfile(profile, "New", users.get());
        ASSERT_EQ(result.outcome, RenameOutcome::Done);
        // Compared in both rounds, because a running KWin would overwrite what was put there.
        EXPECT_EQ(readText(home.root() / ".config/kwinoutputconfig.json"), config) << "KWin writes it itself";
        if (installed) {
            // Exactly one run with one argument. The output's name, DP-1, comes from connectorName
            // in the settings file, and the path is the renamed profile's.
            EXPECT_EQ(home.told, (std::vector<std::vector<std::string>>{
                                     {"output.DP-1.iccprofile." + PathToText(profile.parent_path() / "New.icc")}}));
            EXPECT_TRUE(anyHas(result.carriedUses, "display DP-1")) << joinedLines(result.carriedUses);
        } else {
            EXPECT_TRUE(anyHas(result.lostUses, "choose the renamed profile in the display settings"))
                << joinedLines(result.lostUses);
        }
    }
}

// The user's own work is named, never changed: darktable's edits keep the
// output profile's file name in its library, Scribus documents the names.
TEST(ProgramSettings, WorkThatNamesTheProfileIsNamedNotChanged)
{
    Home home;
    const fs::path profile = home.profile(".config/darktable/color/out", "Old Name");
    // The length 16 is given so that the header's closing zero byte is kept; without it the string
    // would end at 15 characters. The filler is 2 << 20, or 2,097,152 bytes, so the name is found
    // only by a search that goes well past the start of the file, and "tail" keeps it from being
    // the last bytes.
    const std::string library = std::string("SQLite format 3\0", 16) + std::string(2 << 20, 'x') + "Old Name.icc" + "tail";
    writeText(home.root() / ".config/darktable/library.db", library);
    const fs::path document = home.root() / "Documents/Leaflet.sla";
    // Names the old profile in DPIn and something else in DPPr, so one matching attribute must be
    // enough for the document to be reported.
    const std::string sla = "<SCRIBUSUTF8NEW Version=\"1.5.8\"><DOCUMENT DPIn=\"Old Name\" DPPr=\"x\"/></SCRIBUSUTF8NEW>\n";
    writeText(document, sla);
    // The document is found through the list of recent files in these preferences. DPMo names
    // another profile, so the preferences hold no use of their own, and the entry for /gone.sla
    // has no file behind it, which must not stop the rename or hide the document that exists.
    writeText(home.root() / ".config/scribus/prefs150.xml",
              "<SCRIBUSRC><CMS DPMo=\"x\"/><RECENT NAME=\"" + PathToText(document) +
                  "\"/><RECENT NAME=\"/gone.sla\"/></SCRIBUSRC>\n");

    const auto users = home.users();
    const RenameResult result = RenameProfile(profile, "New Name", users.get());
    ASSERT_EQ(result.outcome, RenameOutcome::Done);
    const std::string lost = joinedLines(result.lostUses);
    EXPECT_NE(lost.find("darktable's edit history (" + PathToText(home.root() / ".config/darktable/library.db")),
              std::string::npos)
        << lost;
    EXPECT_NE(lost.find("The Scribus document " + PathToText(document)), std::string::npos) << lost;
    // The whole content is compared, so an edit anywhere in the library would fail, not just one
    // at the name.
    EXPECT_EQ(readText(home.root() / ".config/darktable/library.db"), library);
    EXPECT_EQ(readText(document), sla);
}

// A dry run says what would change and changes nothing; who names the
// profile is told in words.
TEST(ProgramSettings, PlansAndNamesWithoutChanging)
{
    Home home;
    const fs::path profile = home.profile(".local/share/color/icc", "Old Name");
    // Two keys name the same profile, and each counts as a use of its own.
    const std::string kritarc = "monitorProfile=Old Name\nprinterProfile=Old Name\n";
    writeText(home.root() / ".config/kritarc", kritarc);
    writeText(home.root() / ".config/inkscape/preferences.xml",
              "<inkscape><group id=\"displayprofile\" uri=\"" + PathToText(profile) + "\"/></inkscape>");
    const auto users = home.users();
    // The order matters in this comparison: Krita's two keys as they stand in the file, then
    // Inkscape. Krita is matched by the description, Inkscape by the path.
    EXPECT_EQ(users->NamedBy(profile), (std::vector<std::string>{"Krita (monitor profile)", "Krita (printer profile)",
                                                                 "Inkscape (display profile)"}));
    const auto uses = users->Find(profile);
    ASSERT_TRUE(uses);
    // Planned() gets the new path and the new description apart, since some programs store one and
    // some the other.
    const std::vector<std::string> planned = uses->Planned(profile.parent_path() / "Écran.icc", "Écran");
    // Krita would see "Ecran", not "Écran", so the plan has to give the name as it will be stored,
    // not as the user typed it.
    EXPECT_TRUE(anyHas(planned, "Krita (monitor profile) in " + PathToText(home.root() / ".config/kritarc") +
                                    " would name it as Ecran."))
        << "a v2 profile shows its name's 7-bit form\n"
        << joinedLines(planned);
    EXPECT_TRUE(anyHas(planned, "Inkscape (display profile)")) << joinedLines(planned);
    EXPECT_EQ(readText(home.root() / ".config/kritarc"), kritarc);
    // A profile no settings file mentions, to show that an unused one gives an empty list.
    const fs::path other = home.profile(".local/share/icc", "Other");
    EXPECT_TRUE(home.users()->NamedBy(other).empty());
    const std::vector<fs::path> many{other, profile, other};
    // Results stand at the index of their path, so `other`, asked for twice, gets its own empty
    // list at 0 and at 2, with the three uses of `profile` between them.
    EXPECT_EQ(users->NamedBy(many), (std::vector<std::vector<std::string>>{
                                        {},
                                        {"Krita (monitor profile)", "Krita (printer profile)", "Inkscape (display profile)"},
                                        {}}))
        << "many at once, each its own";
}

// A settings file that cannot be replaced safely is left whole and named.
TEST(ProgramSettings, ASettingsFileThatCannotBeReplacedIsNamed)
{
    Home home;
    const fs::path profile = home.profile(".local/share/color/icc", "Old Name");
    const fs::path kritarc = home.root() / ".config/kritarc";
    writeText(kritarc, "monitorProfile=Old Name\n");
    // With a second name for the same file, moving a new file into its place would split the two:
    // the link would go on showing the old settings.
    fs::create_hard_link(kritarc, home.root() / "kritarc-link");
    const auto users = home.users();
    const RenameResult result = RenameProfile(profile, "New Name", users.get());
    // A settings file that has to stay as it is does not undo the rename or make it fail.
    ASSERT_EQ(result.outcome, RenameOutcome::Done);
    EXPECT_EQ(readText(kritarc), "monitorProfile=Old Name\n");
    EXPECT_TRUE(anyHas(result.lostUses, "Krita (monitor profile) still names the old profile: " + PathToText(kritarc) +
                                            " could not be changed"))
        << joinedLines(result.lostUses);
}

// KConfig's own tools read what was written, and write a value as it is
// written here.
TEST(ProgramSettingsReaders, KConfigReadsTheRenamedKritarc)
{
    // Both tools are needed, one to read the renamed file and one to write a value for comparison,
    // so the test is skipped if either is missing.
    if (!fs::exists("/usr/bin/kreadconfig5") || !fs::exists("/usr/bin/kwriteconfig5"))
        GTEST_SKIP() << "KConfig's tools (libkf5config-bin) are not installed";
    Home home;
    // Spaces at both ends, a backslash, a tab and a letter beyond ASCII: the characters that
    // separate an escaped value from a plain copy of it.
    const std::string name = " Büro\\Display\t1 ";
    const fs::path profile = home.profile(".local/share/color/icc", "Old");
    const fs::path kritarc = home.root() / ".config/kritarc";
    writeText(kritarc, "monitorProfile=Old\n");
    const auto users = home.users();
    const RenameResult renamed = RenameProfile(profile, "Büro-Display", users.get());
    ASSERT_EQ(renamed.outcome, RenameOutcome::Done);
    // The group <default> is KConfig's name for the keys above the first group header, which the
    // format below addresses with an empty group.
    const CommandResult read =
        RunCommand({"/usr/bin/kreadconfig5", "--file", PathToText(kritarc), "--group", "<default>", "--key", "monitorProfile"});
    // The newline is added by the tool and is not part of the value.
    EXPECT_EQ(read.out, "Buro-Display\n") << "the 7-bit form Little CMS shows of a v2 profile";

    // A name no rename gives (spaces at both ends, a tab), set by KConfig
    // itself: the line is the one the format writes.
    const fs::path written = home.root() / "kconfig-written";
    RunCommand({"/usr/bin/kwriteconfig5", "--file", PathToText(written), "--group", "<default>", "--key", "monitorProfile",
                name});
    const auto format = settings::IniFormat(settings::IniDialect::KConfig, "", {{"monitorProfile"}});
    const std::vector<settings::Value> values = format->Find(readText(written));
    ASSERT_EQ(values.size(), 1u) << readText(written);
    EXPECT_EQ(values[0].text, name);
    // Compares the whole file, which must be this one line. If Encode() gives no value, the empty
    // text in its place makes the comparison fail instead of throwing.
    EXPECT_EQ("monitorProfile=" + format->Encode(name, values[0]).value_or("") + "\n", readText(written));
}

// GLib writes a key file's string as the format does.
TEST(ProgramSettingsReaders, GLibWritesKeyFilesAlike)
{
    // Tries the import itself, so a missing binding or GLib typelib leads to a skip, not to a
    // failure further down.
    const CommandResult probe = RunCommand({"/usr/bin/python3", "-c", "import gi; gi.require_version('GLib', '2.0')"});
    if (probe.exitStatus != 0)
        GTEST_SKIP() << "python3-gi is not installed";
    // Has the characters a key file must escape: leading spaces, a backslash, a tab and a newline.
    // The newline matters most, as written raw it would end the entry.
    const std::string name = "  a\\b\tc\nd ";
    // The name travels as an argument, so it needs no quoting inside the script. The script writes
    // the data without print(), which would add a newline of its own.
    const CommandResult written = RunCommand(
        {"/usr/bin/python3", "-c",
         "import sys, gi\ngi.require_version('GLib', '2.0')\nfrom gi.repository import GLib\nk = GLib.KeyFile()\n"
         "k.set_string('Color Management', 'MonitorProfile', sys.argv[1])\nsys.stdout.write(k.to_data()[0])",
         name});
    ASSERT_EQ(written.exitStatus, 0) << written.err;
    const auto format = settings::IniFormat(settings::IniDialect::GKeyFile, "Color Management", {{"MonitorProfile"}});
    const std::vector<settings::Value> values = format->Find(written.out);
    ASSERT_EQ(values.size(), 1u) << written.out;
    EXPECT_EQ(values[0].text, name);
    // Encode() must give the very bytes GLib put between the value's begin and end. An empty
    // result is unequal to any string, so it fails here too.
    EXPECT_EQ(format->Encode(name, values[0]), written.out.substr(values[0].begin, values[0].end - values[0].begin));
}

// GIMP itself, headless, reads the renamed gimprc and keeps the profile:
// it drops one whose file is gone.
TEST(ProgramSettingsReaders, GimpResolvesTheRenamedProfile)
{
    const fs::path gimp = "/usr/bin/gimp-console-2.10";
    // GIMP opens the profile itself, so this test copies an installed one instead of making a
    // small one.
    const fs::path real = "/usr/share/color/icc/colord/sRGB.icc";
    if (!fs::exists(gimp) || !fs::exists(real))
        GTEST_SKIP() << "GIMP 2.10 or colord's sRGB profile is not installed";
    Home home;
    const fs::path profile = home.root() / ".local/share/icc/Old Screen.icc";
    fs::create_directories(profile.parent_path());
    fs::copy_file(real, profile);
    writeText(home.root() / ".config/GIMP/2.10/gimprc",
              "(color-management\n    (mode display)\n    (display-profile \"" + PathToText(profile) + "\"))\n");
    const auto users = home.users();
    // The quotes in the new name are the point: gimprc puts its strings in quotes, so these must
    // be escaped for GIMP to read the line.
    const RenameResult result = RenameProfile(profile, "New \"Screen\"", users.get());
    ASSERT_EQ(result.outcome, RenameOutcome::Done);

    // HOME and XDG_CONFIG_HOME lead GIMP to the test's gimprc instead of the user's. It runs
    // without interface, data or fonts; the first batch command prints the colour settings, and
    // the second ends the program, which would otherwise go on running.
    const CommandResult shown = RunCommand(
        {"/usr/bin/env", "HOME=" + PathToText(home.root()), "XDG_CONFIG_HOME=" + PathToText(home.root() / ".config"),
         PathToText(gimp), "-i", "-d", "-f", "-b",
         "(gimp-message (car (gimp-get-color-configuration)))", "-b", "(gimp-quit 0)"});
    // GIMP prints the path escaped again, so the expected text holds a backslash before each
    // quote: New \"Screen\".icc.
    const std::string expected = "(display-profile \"" + PathToText(home.root() / ".local/share/icc/New \\\"Screen\\\".icc") + "\")";
    // Searches both streams together, so it does not matter which of them GIMP sends the message
    // to.
    EXPECT_NE((shown.out + shown.err).find(expected), std::string::npos) << shown.out << shown.err;
}

} // namespace
