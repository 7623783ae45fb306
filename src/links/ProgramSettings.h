#pragma once
// Programs that remember a profile in their own settings: Krita and
// Scribus by its description, GIMP, Inkscape, XSane, KWin and CUPS by its
// path, darktable by its file name, RawTherapee by its name without the
// extension. A rename changes those settings too, where that is safe, and
// says what to do where it is not.

#include "locations/ProfileLocations.h"
#include "rename/ProfileUsers.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Where the settings lie and what runs: the platform's, or a test's.
struct SettingsWorld {
    SettingsFolders folders;
    // The folder of CUPS' printer descriptions; empty where there is none.
    std::filesystem::path cupsQueues;
    std::function<std::vector<std::string>()> runningPrograms;
    // Runs KWin's kscreen-doctor with the arguments: whether it succeeded.
    using Tool = std::function<bool(const std::vector<std::string> &arguments)>;
    // Looks for kscreen-doctor, only once a display is to be told: nothing
    // where it is not installed.
    std::function<Tool()> findKscreenDoctor;
};

SettingsWorld SettingsWorldHere();

std::unique_ptr<ProfileUsers> ProgramSettingsUsers(SettingsWorld world);

// The settings part of a rename done earlier or elsewhere: every setting
// that names `old` (the profile's former path, or the name programs knew
// it by) is made to name the profile now at `current`. With `dryRun`,
// says what would change and changes nothing.
struct Relinked {
    std::vector<std::string> carried; // or, in a dry run, what would be
    std::vector<std::string> left;    // what could not be changed, and what to do
};
Relinked RelinkSettings(const SettingsWorld &world, const std::string &old, const std::filesystem::path &current,
                        bool dryRun);

// The command a user runs to carry settings along later, quoted for a
// shell.
std::string RelinkCommand(const std::string &old, const std::filesystem::path &current);
