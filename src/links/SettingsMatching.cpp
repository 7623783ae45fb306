// How each program's setting names a profile, and what names it after a
// change.

#include "links/SettingsMatching.h"

#include "fs/PathText.h"
#include "profile/ProfileDescription.h"

#include <algorithm>
#include <cstdint>
#include <span>

namespace {

// Keeps the order in which names are first added and drops empty ones, so an empty setting never
// matches a profile by description.
void addName(std::vector<std::string> &names, const std::string &name)
{
    if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(name);
}

// Both separators count on every platform: "C:\icc\a.icc" and "/icc/a.icc" both give "a.icc", and
// a value without a separator is returned whole.
std::string fileNameOf(const std::string &value)
{
    const std::size_t slash = value.find_last_of("/\\");
    return slash == std::string::npos ? value : value.substr(slash + 1);
}

std::string withFileName(const std::string &value, const std::string &name)
{
    const std::size_t slash = value.find_last_of("/\\");
    return slash == std::string::npos ? name : value.substr(0, slash + 1) + name;
}

// RawTherapee's name for a profile in its folders.
std::string stemOf(const std::string &fileName)
{
    // Cuts four characters whatever they are: "sRGB.icc" gives "sRGB", while a name of four
    // characters or fewer stays whole.
    return fileName.size() > 4 ? fileName.substr(0, fileName.size() - 4) : fileName;
}

// Only a profile directly in one of the folders counts, not one in a subfolder. `path` must
// already be normalised, as ProfileAt leaves it, and a folder must come without a trailing slash,
// which normalising would keep and parent_path lacks.
bool inFolders(const std::vector<std::filesystem::path> &folders, const std::filesystem::path &path)
{
    const std::filesystem::path folder = path.parent_path();
    return !path.empty() &&
           std::any_of(folders.begin(), folders.end(), [&](const auto &each) { return each.lexically_normal() == folder; });
}

// A setting's path as the program resolves it.
std::optional<std::filesystem::path> resolved(const Program &program, const std::filesystem::path &settingsFile,
                                              std::string value)
{
    // The variable is 11 characters long and is replaced only at the start: "${gimp_dir}/a.icc"
    // beside /home/u/gimp/gimprc becomes "/home/u/gimp/a.icc".
    if (program.gimpVariables && value.rfind("${gimp_dir}", 0) == 0)
        value = PathToText(settingsFile.parent_path()) + value.substr(11);
    std::filesystem::path path = TextToPath(value);
    // An empty value is left alone, or it would resolve to the base folder itself; it then fails
    // the absolute test below.
    if (!program.relativeTo.empty() && !value.empty() && path.is_relative())
        path = program.relativeTo / path;
    if (!path.is_absolute())
        return std::nullopt;
    return path.lexically_normal();
}

bool pathNames(const Program &program, const std::filesystem::path &settingsFile, const std::string &value,
               const ProfileName &profile)
{
    const std::optional<std::filesystem::path> path = resolved(program, settingsFile, value);
    if (!path || profile.path.empty())
        return false;
    // The spelling is compared first, which also works for a profile that no longer exists.
    // Identity then catches another path to the same file, such as a link, and is used only when
    // the profile has one.
    if (*path == profile.path)
        return true;
    return profile.identity && fsys::IdentityOf(*path) == profile.identity;
}

// Settings files are small; anything larger is not one to read whole.
constexpr std::uint64_t MaxSettingsFile = 16 << 20;

} // namespace

ProfileName ProfileAt(const std::filesystem::path &path, bool pathAlone)
{
    ProfileName profile{std::filesystem::absolute(path).lexically_normal(), fsys::IdentityOf(path)};
    if (pathAlone)
        return profile;
    // A profile that cannot be read keeps its path and identity, so it can still be matched by
    // path or file name.
    try {
        const DescriptionReading reading = ReadProfileDescription(path);
        for (const ShownName &shown : ShownNames(reading))
            if (shown.text)
                addName(profile.names, *shown.text);
        addName(profile.names, reading.desc.text);
        const DescriptionText &desc = reading.desc;
        // `shown` is the text RenamedValue writes for programs that name profiles by description:
        // the ASCII part first, then the first record, then the plain text.
        profile.shown = desc.asciiPart ? *desc.asciiPart : !desc.records.empty() ? desc.records.front().text : desc.text;
        profile.sevenBitAscii = desc.asciiPart.has_value();
    } catch (const std::exception &) {
        // Named by its path alone.
    }
    return profile;
}

bool NamesProfile(const Program &program, const std::filesystem::path &settingsFile, const std::string &value,
                  const ProfileName &profile)
{
    const std::string fileName = PathToText(profile.path.filename());
    switch (program.naming) {
    case Naming::Description:
        return std::find(profile.names.begin(), profile.names.end(), value) != profile.names.end();
    case Naming::Path: return pathNames(program, settingsFile, value, profile);
    case Naming::FileName:
        // darktable compares file names alone, of the profiles it lists.
        return !fileName.empty() && fileNameOf(value) == fileName && inFolders(program.folders(settingsFile), profile.path);
    case Naming::Stem:
        // A value such as "file:/icc/a.icc" holds a path after its five-character prefix; without
        // the prefix it is a bare stem, looked up in the program's folders.
        if (value.rfind("file:", 0) == 0)
            return pathNames(program, settingsFile, value.substr(5), profile);
        return !fileName.empty() && value == stemOf(fileName) && inFolders(program.folders(settingsFile), profile.path);
    }
    return false;
}

std::optional<std::string> RenamedValue(const Program &program, const std::string &value, const ProfileName &old,
                                        const ProfileName &now)
{
    const std::string oldName = PathToText(old.path.filename()), newName = PathToText(now.path.filename());
    // When the file name matches, only that part changes, so "${gimp_dir}/old.icc" becomes
    // "${gimp_dir}/new.icc" and keeps its variable or relative folder. This relies on the new file
    // lying in the same folder. A value that reached the profile under another name gets the full
    // new path.
    const auto asPath = [&](const std::string &path) {
        return fileNameOf(path) == oldName ? withFileName(path, newName) : PathToText(now.path);
    };
    std::optional<std::string> result;
    switch (program.naming) {
    case Naming::Description: result = now.shown; break;
    case Naming::Path: result = asPath(value); break;
    case Naming::FileName: result = withFileName(value, newName); break;
    case Naming::Stem:
        result = value.rfind("file:", 0) == 0 ? "file:" + asPath(value.substr(5)) : stemOf(newName);
        break;
    }
    // Nothing is returned when there is nothing to write, as when both profiles share a
    // description or the new one has none.
    if (!result || *result == value || result->empty())
        return std::nullopt;
    return result;
}

bool IsRunning(const Program &program, const std::vector<std::string> &programs)
{
    return std::any_of(programs.begin(), programs.end(), [&](const std::string &name) {
        // A prefix is enough, so "gimp" also finds "gimp-2.10"; an empty entry in `processes`
        // would match every program.
        return std::any_of(program.processes.begin(), program.processes.end(),
                           [&](const std::string &process) { return name.rfind(process, 0) == 0; });
    });
}

std::optional<std::string> ContentsOf(const fsys::InputFile &file)
{
    // The length is checked before the buffer is allocated; a file of exactly 16 MiB is still
    // read.
    if (file.length() > MaxSettingsFile)
        return std::nullopt;
    std::string bytes(file.length(), '\0');
    file.readAt(0, std::span(reinterpret_cast<std::uint8_t *>(bytes.data()), bytes.size()));
    return bytes;
}

std::optional<std::string> ContentsOf(const std::filesystem::path &path)
{
    // A file that cannot be opened or read gives the same empty result as one that is too large,
    // whereas the overload above lets read errors through.
    try {
        return ContentsOf(fsys::InputFile(path));
    } catch (const std::exception &) {
        return std::nullopt;
    }
}
