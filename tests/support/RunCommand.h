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

// Runs `argv` under strace, held still at `hold` while `during` runs, and
// let go as soon as it has; before the call (`beforeTheCall`), held for
// two seconds, which `during` must fit in. Nothing when strace is missing.
std::optional<CommandResult> RunHeld(const std::vector<std::string> &argv, const HoldAt &hold,
                                     const std::function<void()> &during);

// Runs `argv` under strace, killed (SIGKILL) as it enters the first of
// `hold.syscalls` (on `hold.path` when given): strace's own injection,
// with nothing to poll and no other process to find. Nothing when strace
// is missing.
std::optional<CommandResult> RunKilledAt(const std::vector<std::string> &argv, const HoldAt &hold);

// Whether the tests run built with AddressSanitizer, which cannot work
// with /proc hidden or within a small address-space limit, and writes of
// its own at start-up.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool UnderAddressSanitizer = true;
#else
inline constexpr bool UnderAddressSanitizer = false;
#endif

// The user tests run permission cases as, since root bypasses them.
inline constexpr const char *UnprivilegedUser = "nobody";
inline constexpr unsigned UnprivilegedUid = 65534, UnprivilegedGid = 65534;

// `argv` as the unprivileged user, through runuser; `argv` itself when
// the tests do not run as root.
std::vector<std::string> AsUnprivilegedUser(std::vector<std::string> argv);
