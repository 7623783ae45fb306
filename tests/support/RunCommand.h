#pragma once
// Runs a program as a real process and collects what it said.

#include <string>
#include <vector>

struct CommandResult {
    int exitStatus = -1; // -1 when it did not exit normally
    int signal = 0;      // the signal that ended it, if one did
    std::string out, err;
};

CommandResult RunCommand(const std::vector<std::string> &argv);
