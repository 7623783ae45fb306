#pragma once
// Windows Color System as a user of profiles: it associates the profiles
// of its colour directory with displays and printers by file name, for
// the user and for all users, so the associations are found before a
// rename and given to the new name after, in the same place and with the
// same default. The calls are a seam of their own: Wine only stubs them.

#include "rename/ProfileUsers.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Where an association lives: the user's own, or every user's.
enum class WcsScope { CurrentUser, SystemWide };

// A display or printer as Windows names it, and as the user knows it.
struct WcsDevice {
    std::string name;  // what the calls take
    std::string kind;  // "display" or "printer"
    std::string title; // "DELL U2720Q"
};

// The calls of Windows Color System that a rename needs, by profile file
// names (UTF-8): the real ones on Windows, a table in the tests.
class WcsCalls {
public:
    virtual ~WcsCalls() = default;
    virtual std::vector<WcsDevice> Devices() = 0;
    // The profiles associated with the device, in their order.
    virtual std::vector<std::string> Associated(WcsScope scope, const std::string &device) = 0;
    virtual std::optional<std::string> Default(WcsScope scope, const std::string &device) = 0;
    virtual bool Associate(WcsScope scope, const std::string &profile, const std::string &device) = 0;
    virtual bool Disassociate(WcsScope scope, const std::string &profile, const std::string &device) = 0;
    virtual bool SetDefault(WcsScope scope, const std::string &device, const std::string &profile) = 0;
};

// The associations of the profiles in `colourDirectory`, through `calls`.
std::unique_ptr<ProfileUsers> WcsUsers(std::shared_ptr<WcsCalls> calls, std::filesystem::path colourDirectory);

// Windows' own calls; nothing where this is not Windows.
std::shared_ptr<WcsCalls> WcsCallsHere();
