// quillet-rename: the rename button for scripts and for many files at once.

#include "cli/Arguments.h"
#include "cli/Catalogue.h"
#include "cli/Modes.h"
#include "cli/Output.h"
#include "cli/Usage.h"
#include "text/Translatable.h"
#include "fs/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

using namespace cli;

constexpr Mode Modes[] = {
    {"--sync", nullptr, "profile", [](const auto &operands, const Modifiers &) { return syncDescriptions(operands); }},
    {"--list", nullptr, "profile or folder",
     [](const auto &operands, const Modifiers &) { return listDescriptions(operands); }},
    {"--info", nullptr, "profile", [](const auto &operands, const Modifiers &) { return showFacts(operands); }},
    {"--name-from-description", "--dry-run", "profile",
     [](const auto &operands, const Modifiers &m) { return nameFromDescriptions(operands, m.dryRun); }},
    {"--install", "--system", "profile",
     [](const auto &operands, const Modifiers &m) { return installProfiles(operands, m.system); }},
    {"--verify", nullptr, "profile or folder",
     [](const auto &operands, const Modifiers &) { return verifyProfiles(operands); }},
    {"--repair", "--in-place", "profile",
     [](const auto &operands, const Modifiers &m) { return repairProfiles(operands, m.inPlace); }},
    {"--relink", "--dry-run", "old name or path and profile",
     [](const auto &operands, const Modifiers &m) { return relinkSettings(operands[0], operands[1], m.dryRun); }, 2},
};

int run(const std::vector<std::string> &args)
{
    const Request request = ReadArguments(args, Modes);
    switch (request.kind) {
    case Request::Kind::Help:
        printHelp();
        return ExitDone;
    case Request::Kind::Version:
        print(stdout, std::string("quillet-rename ") + QUILLET_VERSION + "\n");
        return ExitDone;
    case Request::Kind::Wrong:
        return usageError(request.problem);
    case Request::Kind::Run:
        return request.mode->run(request.operands, request.modifiers);
    case Request::Kind::Rename:
        break;
    }
    return renameOne(request.operands[0], request.operands[1], request.modifiers.dryRun);
}

} // namespace

int main(int argc, char **argv)
{
#ifndef _WIN32
    // A file-size limit (ulimit -f) would kill the process in the middle
    // of a change; the write that meets it fails and is reported instead.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
#ifdef __GLIBC__
    // Large buffers come and go in a run over thousands of profiles. Once
    // one is freed, glibc would take the next ones from the heap, where
    // their room stays the process's until it ends.
    mallopt(M_MMAP_THRESHOLD, 128 << 10);
#endif
    InstallCatalogue();
    int status = ExitDone;
    try {
        status = run(Arguments(argc, argv));
    } catch (const std::exception &error) {
        // The last resort: said, never a silent abort.
        std::fflush(stdout);
        print(stderr, "quillet-rename: " +
                          Formatted(said(TRANSLATABLE("quillet-rename", "stopped by an unexpected error: %1")),
                                    {error.what()}) +
                          "\n");
        return ExitUnexpected;
    }
    // Output that did not reach its file is a failure too (a full disk).
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        print(stderr, "quillet-rename: " +
                          Formatted(said(TRANSLATABLE("quillet-rename", "could not write the output: %1!")),
                                    {fsys::ReasonText(errno)}) +
                          "\n");
        return changedSomething ? std::max(status, ExitDoneUnreported) : std::max(status, ExitRefused);
    }
    return status;
}

