#pragma once
// The programs whose settings name profiles: where each keeps them, in
// which format, and how it names a profile there.

#include "links/ProgramSettings.h"
#include "links/SettingsFormats.h"
#include "fs/FileSystem.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What a setting may know a profile by.
struct ProfileName {
    std::filesystem::path path; // absolute and normal; empty where only a name is known
    std::optional<fsys::FileIdentity> identity = {};
    std::vector<std::string> names = {};   // every name programs show of it
    std::optional<std::string> shown = {}; // what Little CMS shows, which Krita and Scribus store
    bool sevenBitAscii = false;       // a v2 text description, whose ASCII part is what they show
};

enum class Naming {
    Description, // the description, as Little CMS shows it
    Path,        // the file's path
    FileName,    // darktable: the file name of a profile in its folders, or any path ending in it
    Stem,        // RawTherapee: the file name without its extension, of one in its folders, or file:PATH
};

enum class Kind {
    Settings, // a file the program reads at start and writes back when it closes
    Display,  // KWin's outputs, which KWin keeps itself while it runs
    Queue,    // a CUPS queue's description, root's to change
};

// Files of the user's own work that name a profile: told, never changed.
struct WorkFile {
    std::filesystem::path file;
    bool byFileName; // darktable's history; else a Scribus document
};

struct Program {
    std::string name;
    std::vector<std::string> processes; // how its processes' names begin
    Naming naming;
    Kind kind;
    std::shared_ptr<const settings::Format> format;
    std::vector<std::pair<std::string, const char *>> labels; // key, translatable label
    std::function<std::vector<std::filesystem::path>()> files;
    // The folders it finds profiles in by name, beside its settings file.
    std::function<std::vector<std::filesystem::path>(const std::filesystem::path &settingsFile)> folders = {};
    bool gimpVariables = false;           // ${gimp_dir} stands for its settings folder
    std::filesystem::path relativeTo = {}; // where a relative path lies
    std::function<std::vector<WorkFile>(const ProfileName &)> work = {};

    // The label of `key`, or of the key it numbers (monitorProfile_1).
    const char *labelFor(const std::string &key) const;
};

std::vector<Program> ProgramsOf(const SettingsWorld &world);
