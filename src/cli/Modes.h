/*
 * Declares one function for each mode, reading ones first, then those that change files or
 * settings. Each takes its operands as text and returns the exit status; with `dryRun` set, a mode
 * prints what it would do and changes nothing.
 */
#pragma once
// The command's modes, each given its operands: the exit status.

#include <filesystem>
#include <string>
#include <vector>

namespace cli {

// Reading.
int listDescriptions(const std::vector<std::string> &operands);
int verifyProfiles(const std::vector<std::string> &operands);
int showFacts(const std::vector<std::string> &operands);

// Changing.
int renameOne(const std::string &file, const std::string &newName, bool dryRun);
int syncDescriptions(const std::vector<std::string> &operands);
int nameFromDescriptions(const std::vector<std::string> &operands, bool dryRun);
int relinkSettings(const std::string &old, const std::string &current, bool dryRun);
int installProfiles(const std::vector<std::string> &operands, bool forEveryone);
int repairProfiles(const std::vector<std::string> &operands, bool inPlace);

} // namespace cli
