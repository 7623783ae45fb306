#pragma once
// What is wrong with a profile, and what that causes in the programs that
// meet it: pure checks over the profile's bytes, after the ICC's
// structural rules and what programs rely on.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

enum class Severity {
    Error,   // programs may reject or hide the profile
    Warning, // not conforming; most programs cope
};

struct Finding {
    Severity severity;
    std::string code;     // stable, for scripts: "header.size", "tag.align"...
    std::string where;    // the header field or the tag
    std::string sentence; // what is wrong and what it causes, for the user
    bool repairable = false; // a lossless repair mends it
};

// Every finding, in the order of the file: header, tag table, tags.
std::vector<Finding> VerifyProfile(std::span<const std::uint8_t> bytes);

bool HasErrors(const std::vector<Finding> &findings);
