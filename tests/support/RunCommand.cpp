/*
 * Starts programs as child processes, with their output caught in temporary files and returned
 * together with the exit status or signal. Holding a program still at a system call builds on the
 * same function: the command is wrapped in strace and run on a second thread, while the calling
 * thread watches the trace and acts during the delay.
 */
#include "support/RunCommand.h"

#include "support/TempDir.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

// `argv` needs at least the program's name, which is looked up in PATH. If the program cannot be
// started, the exit status stays -1 and the signal 0.
CommandResult RunCommand(const std::vector<std::string> &argv)
{
    TempDir capture;
    const std::string outPath = capture.file("out"), errPath = capture.file("err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A program that reads its input meets the end at once instead of waiting for the terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Output goes to files because a pipe that nobody empties would fill up and block the child
    // while it is being waited for.
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char *> args;
    for (const std::string &arg : argv)
        args.push_back(const_cast<char *>(arg.c_str()));
    // The argument list has no length, so a null pointer must end it.
    args.push_back(nullptr);

    CommandResult result;
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (WIFEXITED(status))
            result.exitStatus = WEXITSTATUS(status);
        if (WIFSIGNALED(status))
            result.signal = WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    const auto text = [](const std::string &path) {
        const auto bytes = ReadFileBytes(path);
        return std::string(bytes.begin(), bytes.end());
    };
    // Read after the child has ended, so the text is complete, and before `capture` removes the
    // files.
    result.out = text(outPath);
    result.err = text(errPath);
    return result;
}

std::optional<CommandResult> RunHeld(const std::vector<std::string> &argv, const HoldAt &hold,
                                     const std::function<void()> &during)
{
    if (RunCommand({"strace", "-V"}).exitStatus != 0)
        return std::nullopt;
    TempDir traceDir;
    const std::string trace = traceDir.file("trace");
    // The delays are in microseconds, so this is two seconds.
    const std::string delay = hold.beforeTheCall ? ":delay_enter=2000000" : ":delay_exit=2000000";
    std::vector<std::string> held = {"strace", "-f", "-qq", "-o", trace, "-e", "trace=" + hold.syscalls,
                                     "-e", "inject=" + hold.syscalls + delay + ":when=1"};
    if (!hold.path.empty())
        held.insert(held.end(), {"-P", hold.path});
    // Ends strace's own options, so that those of the command are left alone.
    held.push_back("--");
    held.insert(held.end(), argv.begin(), argv.end());
    CommandResult result;
    // RunCommand returns only when the command has ended, so it needs its own thread. That thread
    // writes `result`, which must not be read before the join.
    std::thread run([&] { result = RunCommand(held); });
    // strace notes the held call as it starts holding it: only the traced
    // calls are noted, and the first is the one held.
    for (int poll = 0; poll < 1000; ++poll) {
        // The trace file may not be there yet, and ReadFileBytes throws for a missing file.
        const auto bytes = std::filesystem::exists(trace) ? ReadFileBytes(trace) : std::vector<std::uint8_t>{};
        const std::string noted(bytes.begin(), bytes.end());
        // For a delay after the call, the word DELAYED is the sign; for one before it, any text
        // will do. Polling every 10 ms ends after about ten seconds, and `during` is then never
        // called.
        if (hold.beforeTheCall ? !noted.empty() : noted.find("DELAYED") != std::string::npos) {
            during();
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    run.join();
    return result;
}

std::vector<std::string> AsUnprivilegedUser(std::vector<std::string> argv)
{
    if (::geteuid() == 0)
        argv.insert(argv.begin(), {"runuser", "-u", UnprivilegedUser, "--"});
    return argv;
}
