#pragma once
// Runs a program as a real process and collects what it said.

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct CommandResult {
    int exitStatus = -1; // -1 when it did not exit normally
    int signal = 0;      // the signal that ended it, if one did
    std::string out, err;
};

CommandResult RunCommand(const std::vector<std::string> &argv);

// Where RunHeld holds a command still: the first of `syscalls` (a comma
// list) that it makes on `path` (any path when empty), after the call or
// before it.
struct HoldAt {
    std::string syscalls;
    std::string path = {};
    bool beforeTheCall = false;
};

// Runs `argv` under strace, held still for two seconds at `hold`;
// `during` runs in that time. Nothing when strace is missing.
std::optional<CommandResult> RunHeld(const std::vector<std::string> &argv, const HoldAt &hold,
                                     const std::function<void()> &during);

// The user tests run permission cases as, since root bypasses them.
inline constexpr const char *UnprivilegedUser = "nobody";
inline constexpr unsigned UnprivilegedUid = 65534, UnprivilegedGid = 65534;

// `argv` as the unprivileged user, through runuser; `argv` itself when
// the tests do not run as root.
std::vector<std::string> AsUnprivilegedUser(std::vector<std::string> argv);
