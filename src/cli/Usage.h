#pragma once
// What --help prints, and what a wrong usage is told.

#include <string>

namespace cli {

// The usage, and what this build or platform does not carry along.
void printHelp();
// The problem and the usage on standard error: the usage exit status.
int usageError(const std::string &problem);

} // namespace cli
