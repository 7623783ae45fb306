#pragma once
// Other programs: which ones the user runs now, and running one to its end.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace fsys {

// The names of the programs the current user runs now, as the system
// lists them (Linux cuts them to 15 bytes; Windows' lose ".exe" and are
// lower-cased). Nothing where the system does not say.
std::vector<std::string> RunningPrograms();

// Whether `program` is found on the PATH.
bool ProgramInstalled(const std::string &program);

// Runs `program` (found on the PATH) with `arguments`, its output
// dropped, and waits for it at most `limit`: its exit status, or nothing
// where it could not be started or did not end in time (it is stopped).
std::optional<int> RunProgram(const std::string &program, const std::vector<std::string> &arguments,
                              std::chrono::milliseconds limit);

} // namespace fsys
