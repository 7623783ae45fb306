#include "rename/ProfileInstall.h"

#include "text/Translatable.h"
#include "text/UserError.h"
#include "fs/FileSystem.h"
#include "fs/PathText.h"
#include "locations/ProfileLocations.h"
#include "profile/ProfileDescription.h"
#include "rename/RenameRequest.h"

#include <algorithm>
#include <cerrno>
#include <vector>

namespace {

InstallResult refused(std::string detail)
{
    return {InstallOutcome::Refused, {}, CouldNotInstall, std::move(detail)};
}


// The folder and those above it that are missing; for everyone they are
// made 0755, as a umask of 077 would leave them unreadable to the others.
void makeFolders(const std::filesystem::path &folder, InstallFor audience, std::error_code &error)
{
    // Walks up to the nearest ancestor that exists. With /a there and /a/b/c wanted, this collects
    // /a/b/c, then /a/b; the second loop takes them backwards, as a parent must exist before its
    // child.
    std::vector<std::filesystem::path> missing;
    for (std::filesystem::path at = folder; !at.empty() && !std::filesystem::exists(at, error);
         at = at.parent_path()) {
        missing.push_back(at);
        // The root is its own parent: without this, a root reported as absent would keep the walk
        // going for ever.
        if (at == at.parent_path())
            break;
    }
    error.clear();
    for (auto made = missing.rbegin(); made != missing.rend(); ++made) {
        std::filesystem::create_directory(*made, error);
        if (error)
            return;
        if (audience == InstallFor::Everyone) {
            using std::filesystem::perms;
            std::filesystem::permissions(*made, perms::owner_all | perms::group_read | perms::group_exec |
                                                    perms::others_read | perms::others_exec, error);
            if (error)
                return;
        }
    }
}

} // namespace

InstallResult InstallProfile(const std::filesystem::path &profile, const std::filesystem::path &folder,
                             const ProfileCatalog &programProfiles, InstallFor audience,
                             std::optional<unsigned> onBehalfOf)
{
    // Opened once: what is checked is what is copied, whatever happens to
    // the path meanwhile.
    std::optional<fsys::InputFile> from;
    std::string description;
    try {
        from.emplace(profile);
        if (onBehalfOf && !from->ReadableBy(*onBehalfOf, profile))
            return refused(NotYoursToRead);
        description = ReadProfileDescription(*from).text;
    } catch (const UserError &failure) {
        return refused(failure.what());
    }
    if (const auto copy = ProfileCatalog::copyOnDisk(*from, folder))
        return {InstallOutcome::AlreadyInstalled, *copy};

    const std::filesystem::path target = folder / profile.filename();
    const bool bySystem = SystemInstallsInto(folder);
    std::error_code error;
    if (!bySystem)
        makeFolders(folder, audience, error);
    if (error)
        return refused("could not make the folder " + PathToText(folder) + ": " + fsys::ReasonText(error.value()));
    try {
        if (bySystem) {
            // The system copies from the path, not from the file checked:
            // the compare below tells whether they are the same.
            if (fsys::FileExists(target))
                return refused(NameReason(EEXIST));
            if (const auto refusal = InstallThroughSystem(profile))
                return refused(*refusal);
        } else if (const int taken = fsys::CopyToNewFile(*from, target)) {
            return refused(NameReason(taken));
        }
        // What was written is what was checked, byte for byte.
        if (!fsys::SameBytes(*from, fsys::InputFile(target))) {
            if (bySystem)
                UninstallThroughSystem(target);
            else
                std::filesystem::remove(target, error);
            return refused(TRANSLATABLE("messages", "the profile changed while it was copied"));
        }
    } catch (const UserError &failure) {
        return refused(failure.what());
    }

    InstallResult result{InstallOutcome::Installed, target};
    if (const auto collision = programProfiles.collision(profile, description))
        result.warning = CollisionNote(*collision);
    return result;
}
