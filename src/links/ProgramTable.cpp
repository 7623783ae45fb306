// Each program's settings as its own sources read and write them.

#include "links/ProgramTable.h"

#include "links/SettingsMatching.h"

#include "fs/FileSystem.h"
#include "fs/PathText.h"
#include "text/Translatable.h"

#include <algorithm>
#include <array>

namespace {

using settings::Key;

#ifndef _WIN32
// XSane's and CUPS' files, which Windows has not.
std::vector<std::filesystem::path> filesIn(const std::filesystem::path &folder, const std::string &extension)
{
    // The extension is compared with its dot, as std::filesystem gives it: a.ppd has .ppd, while a
    // file named just .ppd has none and is left out.
    std::vector<std::filesystem::path> files;
    for (const fsys::ListedFile &file :
         fsys::ListFolder(folder, [&](const std::filesystem::path &name) { return name.extension() == extension; }).files)
        files.push_back(folder / file.name);
    // Sorted, so that the result does not depend on the order in which the folder happens to be
    // listed.
    std::sort(files.begin(), files.end());
    return files;
}
#endif

// Whether the file holds `needle`, read a piece at a time: a database can
// be large. Past `limit` bytes nothing more is looked at.
bool fileHolds(const std::filesystem::path &path, const std::string &needle, std::uint64_t limit)
{
    // An empty needle would be found in any text, and needle.size() - 1 below would wrap round to
    // a huge number.
    if (needle.empty())
        return false;
    // Opening and reading both stand inside the try, so a database that throws at either step
    // counts as one that does not hold the name.
    try {
        const fsys::InputFile file(path);
        constexpr std::size_t Piece = 1 << 20;
        std::string window;
        for (std::uint64_t at = 0; at < std::min(file.length(), limit);) {
            // The last piece is only as long as what is left: a file of 2.5 MiB is read as 1 MiB,
            // 1 MiB and 0.5 MiB.
            const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(Piece, file.length() - at));
            std::string piece(size, '\0');
            file.readAt(at, std::span(reinterpret_cast<std::uint8_t *>(piece.data()), size));
            // What the last piece ended with, for a name across the seam.
            window = window.substr(window.size() - std::min(window.size(), needle.size() - 1)) + piece;
            // For a needle of 10 bytes the window starts with the last 9 of the piece before:
            // enough to complete a name cut by the seam, too few to hold a whole one again.
            if (window.find(needle) != std::string::npos)
                return true;
            at += size;
        }
    } catch (const std::exception &) {
    }
    return false;
}

// Counts only files directly in one of the folders, not those deeper down. It compares path text
// and never looks at the disk, so the profile's path must already be absolute and normal, as
// ProfileName asks; the folders are normalised here.
bool inFolder(const std::vector<std::filesystem::path> &folders, const std::filesystem::path &profile)
{
    return std::any_of(folders.begin(), folders.end(),
                       [&](const auto &folder) { return folder.lexically_normal() == profile.parent_path(); });
}

// Used twice for darktable: as the entry's `folders`, and by its `work` to decide whether a
// profile can be meant at all. Both user folders are derived from where the settings file lies, so
// the file's own path has to be passed, not its folder.
std::vector<std::filesystem::path> darktableFolders(const std::filesystem::path &settingsFile)
{
    const std::filesystem::path own = settingsFile.parent_path() / "color";
    return {own / "out", own / "in", "/usr/share/darktable/color/out"};
}

// RawTherapee's profile folder is a setting of its own.
std::vector<std::filesystem::path> rawTherapeeFolders(const std::filesystem::path &settingsFile)
{
    std::vector<std::filesystem::path> folders = {settingsFile.parent_path() / "iccprofiles" / "output",
                                                  "/usr/share/rawtherapee/iccprofiles/output"};
    // Stays in force where the settings file cannot be read or has no ICCDirectory.
    std::filesystem::path chosen = "/usr/share/color/icc";
    if (const std::optional<std::string> bytes = ContentsOf(settingsFile)) {
        const auto directory = settings::IniFormat(settings::IniDialect::GKeyFile, "Color Management", {{"ICCDirectory"}});
        // Each entry overwrites the one before, so the last ICCDirectory in the file wins.
        for (const settings::Value &value : directory->Find(*bytes))
            chosen = TextToPath(value.text);
    }
    folders.push_back(chosen);
    return folders;
}

// The documents Scribus opened last, which it lists in its preferences.
std::vector<WorkFile> scribusDocuments(const std::filesystem::path &preferences, const ProfileName &profile)
{
    std::vector<WorkFile> documents;
    const std::optional<std::string> bytes = ContentsOf(preferences);
    // Documents are matched by name alone. A profile without names can match none, so no document
    // is opened for it.
    if (!bytes || profile.names.empty())
        return documents;
    // Two formats work in turn: this one takes the documents' paths from the preferences, the next
    // one takes the profile names from each document.
    const auto recent = settings::XmlAttributeFormat("RECENT", "", {{"NAME"}});
    // DPMo is not among these keys, so a document that names the profile only there is not listed.
    const auto colours = settings::XmlAttributeFormat("DOCUMENT", "", {{"DPPr"}, {"DPIn"}, {"DPInCMYK"}, {"DPIn2"}, {"DPIn3"}});
    constexpr std::size_t MaxDocuments = 30;
    for (const settings::Value &entry : recent->Find(*bytes)) {
        if (documents.size() >= MaxDocuments)
            break;
        // The list may name a document that can no longer be read. It is passed over and the rest
        // are still looked at.
        const std::optional<std::string> document = ContentsOf(TextToPath(entry.text));
        if (!document)
            continue;
        const std::vector<settings::Value> values = colours->Find(*document);
        // One equal name under any of the keys is enough, but the whole value has to be equal,
        // case included.
        if (std::any_of(values.begin(), values.end(), [&](const settings::Value &value) {
                return std::find(profile.names.begin(), profile.names.end(), value.text) != profile.names.end();
            }))
            documents.push_back({TextToPath(entry.text), false});
    }
    return documents;
}

} // namespace

// Takes the exact key, or one followed by an underscore and at least one more character:
// monitorProfile_1 gets the label of monitorProfile, monitorProfile_ does not. The underscore also
// keeps DPIn2 from being taken for DPIn. A key without a label is returned as its own text, a
// pointer into `key`, so the caller must keep that string alive while it uses the result.
const char *Program::labelFor(const std::string &key) const
{
    for (const auto &[name, label] : labels)
        if (key == name || (key.rfind(name + "_", 0) == 0 && key.size() > name.size() + 1))
            return label;
    return key.c_str();
}

// Builds the table anew at each call. An entry holds functions instead of lists of files, so
// folders are read when those functions run, not here. The functions outlive this call and
// therefore capture copies of their paths, never `folders`, which is only a reference into
// `world`.
std::vector<Program> ProgramsOf(const SettingsWorld &world)
{
    const SettingsFolders &folders = world.folders;
#ifdef _WIN32
    // Here Scribus alone lies under `config` and the other three under `localConfig`; on other
    // platforms all four lie under `config`.
    const std::filesystem::path krita = folders.localConfig, darktable = folders.localConfig / "darktable",
                                rawTherapee = folders.localConfig / "RawTherapee", scribus = folders.config / "Scribus";
#else
    const std::filesystem::path krita = folders.config, darktable = folders.config / "darktable",
                                rawTherapee = folders.config / "RawTherapee", scribus = folders.config / "scribus";
#endif
    // Turns a fixed path into the function that `files` wants. The inner lambda keeps its own
    // copy, since the path passed in is gone once `one` returns.
    const auto one = [](std::filesystem::path path) { return [path] { return std::vector<std::filesystem::path>{path}; }; };
    std::vector<Program> programs;

    // The empty group limits the search to lines before the first header. Only monitorProfile is
    // marked as numbered, so monitorProfile_1 is found too, while printerProfile_1 is not.
    programs.push_back({"Krita",
                        {"krita"},
                        Naming::Description,
                        Kind::Settings,
                        settings::IniFormat(settings::IniDialect::KConfig, "", {{"monitorProfile", true}, {"printerProfile"}}),
                        {{"monitorProfile", TRANSLATABLE("messages", "monitor profile")},
                         {"printerProfile", TRANSLATABLE("messages", "printer profile")}},
                        one(krita / "kritarc")});

    // Needed in two places that must agree: as the entry's settings file and as the list of recent
    // documents that `work` starts from.
    const std::filesystem::path scribusPreferences = scribus / "prefs150.xml";
    Program scribusProgram{"Scribus",
                           {"scribus"},
                           Naming::Description,
                           Kind::Settings,
                           settings::XmlAttributeFormat(
                               "CMS", "", {{"DPMo"}, {"DPPr"}, {"DPIn"}, {"DPInCMYK"}, {"DPIn2"}, {"DPIn3"}}),
                           {{"DPMo", TRANSLATABLE("messages", "monitor profile")},
                            {"DPPr", TRANSLATABLE("messages", "printer profile")},
                            {"DPIn", TRANSLATABLE("messages", "RGB image profile")},
                            {"DPInCMYK", TRANSLATABLE("messages", "CMYK image profile")},
                            {"DPIn2", TRANSLATABLE("messages", "RGB colour profile")},
                            {"DPIn3", TRANSLATABLE("messages", "CMYK colour profile")}},
                           one(scribusPreferences)};
    // The preferences are read when `work` is called, so the documents are those listed at that
    // moment.
    scribusProgram.work = [scribusPreferences](const ProfileName &profile) {
        return scribusDocuments(scribusPreferences, profile);
    };
    programs.push_back(std::move(scribusProgram));

    Program gimp{"GIMP",
                 {"gimp"},
                 Naming::Path,
                 Kind::Settings,
                 settings::GimpRcFormat("color-management", {{"display-profile"},
                                                             {"rgb-profile"},
                                                             {"gray-profile"},
                                                             {"cmyk-profile"},
                                                             {"simulation-profile"}}),
                 {{"display-profile", TRANSLATABLE("messages", "display profile")},
                  {"rgb-profile", TRANSLATABLE("messages", "RGB profile")},
                  {"gray-profile", TRANSLATABLE("messages", "grey profile")},
                  {"cmyk-profile", TRANSLATABLE("messages", "CMYK profile")},
                  {"simulation-profile", TRANSLATABLE("messages", "soft-proofing profile")}},
                 [gimp = folders.config / "GIMP"] {
                     // Both versions' files are named without a look at the disk, so the caller
                     // must expect that either may be missing.
                     return std::vector<std::filesystem::path>{gimp / "2.10" / "gimprc", gimp / "3.0" / "gimprc"};
                 }};
    // Set by name, because `folders` stands before it in Program and a positional initialiser
    // would have to fill that first.
    gimp.gimpVariables = true;
    programs.push_back(std::move(gimp));

    // The slashes are part of the keys and not groups: the Plain dialect knows no headers and
    // compares everything before the equals sign.
    Program darktableProgram{
        "darktable",
        {"darktable"},
        Naming::FileName,
        Kind::Settings,
        settings::IniFormat(settings::IniDialect::Plain, "",
                            {{"ui_last/color/display_filename"},
                             {"ui_last/color/display2_filename"},
                             {"ui_last/color/softproof_filename"},
                             {"ui_last/color/histogram_filename"}}),
        {{"ui_last/color/display_filename", TRANSLATABLE("messages", "display profile")},
         {"ui_last/color/display2_filename", TRANSLATABLE("messages", "second display profile")},
         {"ui_last/color/softproof_filename", TRANSLATABLE("messages", "soft-proofing profile")},
         {"ui_last/color/histogram_filename", TRANSLATABLE("messages", "histogram profile")}},
        one(darktable / "darktablerc"),
        darktableFolders};
    // Its edits keep the output profile's file name in its databases.
    darktableProgram.work = [darktable](const ProfileName &profile) {
        std::vector<WorkFile> found;
        // Only a file name is searched for below, so a profile of the same name elsewhere on the
        // disk would seem to be in use. One outside darktable's folders therefore gives no work
        // files.
        if (profile.path.empty() || !inFolder(darktableFolders(darktable / "darktablerc"), profile.path))
            return found;
        // 1 << 30 bytes are 1 GiB, so a database costs at most 1024 pieces of 1 MiB in fileHolds.
        constexpr std::uint64_t MaxScanned = 1ull << 30;
        // Each database is judged alone, so none, one or both may be listed.
        for (const char *database : {"library.db", "data.db"})
            if (fileHolds(darktable / database, PathToText(profile.path.filename()), MaxScanned))
                found.push_back({darktable / database, true});
        return found;
    };
    programs.push_back(std::move(darktableProgram));

    // An XmlAttributeFormat looks for a single id, so the two groups become two entries with the
    // same program name and the same file. Both settings are an attribute called uri; only the id
    // and the label tell them apart.
    for (const auto &[id, label] : std::array<std::pair<const char *, const char *>, 2>{
             {{"displayprofile", TRANSLATABLE("messages", "display profile")},
              {"softproof", TRANSLATABLE("messages", "soft-proofing profile")}}})
        programs.push_back({"Inkscape",
                            {"inkscape"},
                            Naming::Path,
                            Kind::Settings,
                            settings::XmlAttributeFormat("group", id, {{"uri"}}),
                            {{"uri", label}},
                            one(folders.config / "inkscape" / "preferences.xml")});

    // A stem says nothing about its folder, so the entry also needs rawTherapeeFolders, which
    // reads the same options file for the folder chosen there.
    programs.push_back({"RawTherapee",
                        {"rawtherapee"},
                        Naming::Stem,
                        Kind::Settings,
                        settings::IniFormat(settings::IniDialect::GKeyFile, "Color Management",
                                            {{"MonitorProfile"}, {"PrinterProfile"}}),
                        {{"MonitorProfile", TRANSLATABLE("messages", "monitor profile")},
                         {"PrinterProfile", TRANSLATABLE("messages", "printer profile")}},
                        one(rawTherapee / "options"),
                        rawTherapeeFolders});

#ifndef _WIN32
    programs.push_back({"XSane",
                        {"xsane"},
                        Naming::Path,
                        Kind::Settings,
                        settings::XsaneRcFormat({{"xsane-scanner-default-color-icm-profile"},
                                                 {"xsane-scanner-default-gray-icm-profile"},
                                                 {"display-icm-profile"},
                                                 {"working-color-space-icm-profile"}}),
                        {{"xsane-scanner-default-color-icm-profile", TRANSLATABLE("messages", "scanner colour profile")},
                         {"xsane-scanner-default-gray-icm-profile", TRANSLATABLE("messages", "scanner grey profile")},
                         {"display-icm-profile", TRANSLATABLE("messages", "display profile")},
                         {"working-color-space-icm-profile", TRANSLATABLE("messages", "working colour space")}},
                        [xsane = folders.home / ".sane" / "xsane"] {
                            // The folder is listed at each call, so a .drc file added later is
                            // found. xsane.rc follows the sorted files and is named whether or not
                            // it exists.
                            std::vector<std::filesystem::path> files = filesIn(xsane, ".drc");
                            files.push_back(xsane / "xsane.rc");
                            return files;
                        }});

    // Each output is a JSON object of its own. The format stores that object's connectorName in
    // the context of both values, which tells one output's settings from another's.
    programs.push_back({"KWin",
                        {"kwin_wayland", "kwin_x11"},
                        Naming::Path,
                        Kind::Display,
                        settings::JsonFormat({{"iccProfilePath"}, {"hdrIccProfilePath"}}),
                        {{"iccProfilePath", TRANSLATABLE("messages", "display %1")},
                         {"hdrIccProfilePath", TRANSLATABLE("messages", "display %1, HDR")}},
                        one(folders.config / "kwinoutputconfig.json")});

    // Without a queue folder the table has no CUPS entry at all, so callers cannot count on a
    // fixed number of entries. The process list inside is empty: no process name is tied to this
    // entry.
    if (!world.cupsQueues.empty()) {
        Program cups{"CUPS",
                     {},
                     Naming::Path,
                     Kind::Queue,
                     settings::PpdFormat("cupsICCProfile"),
                     {{"cupsICCProfile", TRANSLATABLE("messages", "queue %1, %2")}},
                     [queues = world.cupsQueues] { return filesIn(queues, ".ppd"); }};
        // A name alone lies in CUPS' own profile folder.
        cups.relativeTo = "/usr/share/cups/profiles";
        programs.push_back(std::move(cups));
    }
#endif
    return programs;
}
