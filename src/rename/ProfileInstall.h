#pragma once
// Installing a profile where colour-managed programs find it: the user's
// profile folder or the one for all users. A copy made like a rewrite,
// that never replaces anything and is never made twice.

#include "fs/FileSystem.h"
#include "rename/ProfileCatalog.h"
#include "text/Translatable.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

enum class InstallOutcome { Installed, AlreadyInstalled, Refused };

struct InstallResult {
    InstallOutcome outcome;
    std::filesystem::path path; // the installed file, or the copy already there
    std::string message = {};   // when refused
    std::string detail = {};
    std::optional<std::string> warning = {}; // installed, but programs would confuse it
};

inline constexpr const char *CouldNotInstall = TRANSLATABLE("messages", "could not install the profile!");
inline constexpr const char *InstalledAs = TRANSLATABLE("messages", "installed as ");

// Who the installed profile is for: the folders made for all users are
// readable by all whatever the umask, the user's own follow it.
enum class InstallFor { User, Everyone };

// Root installing for another (through pkexec or sudo) gives that user
// nothing the user may not read.
inline constexpr const char *NotYoursToRead = TRANSLATABLE("messages", "the user who asked for it may not read it");

// Copies a readable profile into `folder` (made when missing) under its
// own name, mode 0644, from the file as it was checked, and compares what
// was written; where the system installs into `folder` itself (Windows),
// the system copies it. `programProfiles` (the folders programs read) tells what
// programs would confuse it with; `onBehalfOf`, the user root installs it for.
InstallResult InstallProfile(const std::filesystem::path &profile, const std::filesystem::path &folder,
                             const ProfileCatalog &programProfiles, InstallFor audience = InstallFor::User,
                             std::optional<unsigned> onBehalfOf = std::nullopt);
