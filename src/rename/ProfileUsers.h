#pragma once
// Those who use a profile by its identity, which a rewrite changes: a
// colour service's device assignments. Found before a rename, restored
// after it; the rename requests know them only through this.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// One profile's uses, as found before it was rewritten.
class ProfileUses {
public:
    virtual ~ProfileUses() = default;
    // Lets go, just before the change, of what the change would leave
    // pointing at nothing; Restore is called after it in any case.
    virtual void Release() {}
    // Gives the uses to the profile now at `path`: rewritten, or as it was
    // when the change failed. Returns what could not be kept, each a
    // sentence for the user.
    virtual std::vector<std::string> Restore(const std::filesystem::path &path) = 0;
};

class ProfileUsers {
public:
    virtual ~ProfileUsers() = default;
    // Nothing when nobody uses the profile, or nobody can be asked.
    virtual std::unique_ptr<ProfileUses> Find(const std::filesystem::path &profile) = 0;
    // Who uses it, one line each ("display DELL U2720Q (default)").
    virtual std::vector<std::string> Describe(const std::filesystem::path &profile) = 0;
};
