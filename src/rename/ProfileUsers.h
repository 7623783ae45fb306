#pragma once
// Those who use a profile by what a rename changes: a colour service's
// device assignments (by its ID) and programs' settings (by its path or
// its name). Found before a rename, restored after it; the rename
// requests know them only through this.

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

// One profile's uses, as found before it was changed.
class ProfileUses {
public:
    virtual ~ProfileUses() = default;
    // Lets go, just before the change, of what the change would leave
    // pointing at nothing; Restore is called after it in any case.
    virtual void Release() {}
    // Gives the uses to the profile now at `path`: changed, or as it was
    // when the change failed. Returns what could not be kept, each a
    // sentence for the user that says what to do.
    virtual std::vector<std::string> Restore(const std::filesystem::path &path) = 0;
    // What Restore carried along, each a sentence for the user.
    virtual std::vector<std::string> Carried() const { return {}; }
    // What a change to `newPath`, with the name `newName` in its
    // description, would change, without changing it.
    virtual std::vector<std::string> Planned(const std::filesystem::path &newPath, const std::string &newName) const
    {
        (void)newPath, (void)newName;
        return {};
    }
};

class ProfileUsers {
public:
    virtual ~ProfileUsers() = default;
    // Nothing when nobody uses the profile, or nobody can be asked.
    virtual std::unique_ptr<ProfileUses> Find(const std::filesystem::path &profile) = 0;
    // The devices that use it, one line each ("display DELL U2720Q
    // (default)").
    virtual std::vector<std::string> Describe(const std::filesystem::path &profile) = 0;
    // The programs' settings that name each of `profiles`, in their
    // order, one line each ("Krita (monitor profile)"): the settings are
    // looked at once for all of them, not for each of a folder's rows.
    virtual std::vector<std::vector<std::string>> NamedBy(std::span<const std::filesystem::path> profiles)
    {
        return std::vector<std::vector<std::string>>(profiles.size());
    }
    std::vector<std::string> NamedBy(const std::filesystem::path &profile)
    {
        return NamedBy(std::span(&profile, 1)).front();
    }
};
