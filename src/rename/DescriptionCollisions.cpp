#include "rename/DescriptionCollisions.h"

#include "text/StringHelpers.h"
#include "fs/FileSystem.h"
#include "fs/PathText.h"
#include "rename/DescriptionStatus.h"
#include "rename/ProfilePath.h"

#include <algorithm>

std::vector<std::filesystem::path> ProfilesIn(const std::vector<std::filesystem::path> &folders,
                                              std::vector<FolderProblem> *problems)
{
    std::vector<std::filesystem::path> profiles;
    // The error-code forms throughout: a folder that fails mid-way is
    // named, and the others are read all the same.
    const auto scan = [&](const std::filesystem::path &folder, bool deeper, const auto &self) -> void {
        std::error_code error;
        std::filesystem::directory_iterator entries(folder, error);
        for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
            std::error_code ignored;
            if (entries->is_directory(ignored)) {
                if (deeper)
                    self(entries->path(), false, self);
            } else if (entries->is_regular_file(ignored) && IsProfilePath(entries->path())) {
                profiles.push_back(entries->path());
            }
        }
        if (error && error != std::errc::no_such_file_or_directory && problems)
            problems->push_back({folder, fsys::ReasonText(error.value())});
    };
    for (const std::filesystem::path &folder : folders)
        scan(folder, true, scan);
    return profiles;
}

void DescriptionIndex::addProfiles(const std::vector<std::filesystem::path> &profiles,
                                   const std::function<bool()> &stopped)
{
    for (const std::filesystem::path &profile : profiles) {
        if (stopped && stopped())
            return;
        const DescriptionStatus status = ReadDescriptionStatus(profile);
        if (status.readable)
            add(profile, status.description);
    }
}

void DescriptionIndex::add(const std::filesystem::path &profile, const std::string &description)
{
    const std::string key = TrimSpaces(description);
    if (m_known.insert(key + '\0' + PathToText(profile)).second)
        m_byDescription[key].push_back(profile);
}

std::optional<Collision> DescriptionIndex::collision(const std::filesystem::path &profile,
                                                     const std::string &description) const
{
    const std::string key = TrimSpaces(description);
    if (key.empty())
        return Collision{};
    const auto found = m_byDescription.find(key);
    if (found == m_byDescription.end())
        return std::nullopt;
    std::error_code ignored;
    for (const std::filesystem::path &other : found->second)
        if (other != profile && !std::filesystem::equivalent(other, profile, ignored))
            return Collision{other};
    return std::nullopt;
}

std::string CollisionNote(const Collision &collision)
{
    return collision.other ? Translated(SameDescription) + PathToText(*collision.other) : Translated(EmptyDescription);
}
