#pragma once
// What is wrong with a profile, and what that causes in the programs that
// meet it. An error is what makes Little CMS (and so GIMP, Krita, Scribus,
// darktable, Inkscape) refuse the profile, build no transform from it or
// read no description, or what the ICC calls critical; anything else that
// breaks the ICC's rules is a warning.
//
// Bounded whatever the file: at most MaxTagsLookedAt tags are looked at,
// each fault is reported once per place with a count, and the file is
// read in pieces, never whole.

#include "fs/FileSystem.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

enum class Severity {
    Error,   // programs reject it, convert nothing with it, or show no name
    Warning, // not conforming; programs cope
};

struct Finding {
    Severity severity;
    std::string code;     // stable, for scripts: "header.size", "tag.align"...
    std::string where;    // the header field or the tag: "tag 'desc'"
    std::string sentence; // what is wrong and what it causes, in English
    bool repairable = false; // a lossless repair mends it
    std::uint32_t count = 1; // how often it was met in that place
    // The sentence as a translatable pattern and what fills its places.
    const char *pattern = nullptr;
    std::vector<std::string> arguments = {};
};

// The sentence, and the place, in the user's language.
std::string TranslatedSentence(const Finding &finding);
std::string TranslatedWhere(const Finding &finding);

inline constexpr std::size_t MaxTagsLookedAt = 1000;

// Every finding, in the order of the file: header, tag table, tags.
std::vector<Finding> VerifyProfile(std::span<const std::uint8_t> bytes);
// The same of a file, read in pieces. Throws fsys::FileIoError when it
// cannot be read.
std::vector<Finding> VerifyProfile(const fsys::InputFile &file);

bool HasErrors(const std::vector<Finding> &findings);
