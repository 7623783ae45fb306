#pragma once
// The command's arguments: as the system passes them, and what they ask
// for by the mode table they are read against.

#include <span>
#include <string>
#include <vector>

namespace cli {

struct Modifiers {
    bool dryRun = false;
    bool system = false;
    bool inPlace = false;
};

// A mode, with the one modifier it takes.
struct Mode {
    const char *flag;
    const char *modifier; // or nullptr
    const char *operands; // what it needs at least one of
    int (*run)(const std::vector<std::string> &operands, const Modifiers &modifiers);
    std::size_t exactly = 0; // the number of operands it takes, where that is fixed
};

// A rename, the mode without a flag, takes --dry-run too.
inline constexpr const char *RenameModifier = "--dry-run";

struct Request {
    enum class Kind { Run, Rename, Help, Version, Wrong } kind = Kind::Wrong;
    const Mode *mode = nullptr; // for Run
    Modifiers modifiers;
    std::vector<std::string> operands;
    std::string problem; // for Wrong, in the user's language
};

// What `args` (the program's name left out) ask for.
Request ReadArguments(const std::vector<std::string> &args, std::span<const Mode> modes);

// The arguments as UTF-8, the program's name left out.
std::vector<std::string> Arguments(int argc, char **argv);

} // namespace cli
