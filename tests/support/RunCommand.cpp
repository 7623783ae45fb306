#include "support/RunCommand.h"

#include "support/TempDir.h"

#include <cstdlib>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// A command started, its output captured into files.
class Started {
public:
    explicit Started(const std::vector<std::string> &argv)
        : m_out(m_capture.file("out")), m_err(m_capture.file("err"))
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, m_out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, m_err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<char *> args;
        for (const std::string &arg : argv)
            args.push_back(const_cast<char *>(arg.c_str()));
        args.push_back(nullptr);
        if (posix_spawnp(&m_pid, args[0], &actions, nullptr, args.data(), environ) != 0)
            m_pid = 0;
        posix_spawn_file_actions_destroy(&actions);
    }

    pid_t pid() const { return m_pid; }

    CommandResult wait()
    {
        CommandResult result;
        if (m_pid != 0) {
            int status = 0;
            ::waitpid(m_pid, &status, 0);
            if (WIFEXITED(status))
                result.exitStatus = WEXITSTATUS(status);
            if (WIFSIGNALED(status))
                result.signal = WTERMSIG(status);
        }
        const auto text = [](const std::string &path) {
            const auto bytes = ReadFileBytes(path);
            return std::string(bytes.begin(), bytes.end());
        };
        result.out = text(m_out);
        result.err = text(m_err);
        return result;
    }

private:
    TempDir m_capture;
    std::string m_out, m_err;
    pid_t m_pid = 0;
};

} // namespace

CommandResult RunCommand(const std::vector<std::string> &argv)
{
    return Started(argv).wait();
}

std::optional<CommandResult> RunHeld(const std::vector<std::string> &argv, const HoldAt &hold,
                                     const std::function<void()> &during)
{
    if (RunCommand({"strace", "-V"}).exitStatus != 0)
        return std::nullopt;
    // strace tells of the held call through a FIFO, read as it writes:
    // `during` starts the moment the hold does.
    TempDir traceDir;
    const std::string trace = traceDir.file("trace");
    if (::mkfifo(trace.c_str(), 0600) != 0)
        return std::nullopt;
    // After the call, the process is stopped as the call returns and let
    // go once `during` has run; before it, strace can only hold it still
    // for a while, which `during` must fit in.
    const std::string stop = hold.beforeTheCall ? ":delay_enter=2000000" : ":signal=SIGSTOP";
    std::vector<std::string> held = {"strace", "-f", "-qq", "-o", trace, "-e", "trace=" + hold.syscalls,
                                     "-e", "inject=" + hold.syscalls + stop + ":when=1"};
    if (!hold.path.empty())
        held.insert(held.end(), {"-P", hold.path});
    held.push_back("--");
    held.insert(held.end(), argv.begin(), argv.end());
    Started strace(held);
    const int fifo = ::open(trace.c_str(), O_RDONLY | O_CLOEXEC);
    std::string noted;
    char buffer[4096];
    bool holding = false;
    // Read to the end, so that strace never writes to a closed FIFO.
    for (ssize_t got; fifo >= 0 && (got = ::read(fifo, buffer, sizeof buffer)) > 0;) {
        noted.append(buffer, static_cast<std::size_t>(got));
        if (holding)
            continue;
        // Before the call, the call's start is all that is noted; after it,
        // the stop, on a line that starts with the stopped thread's number.
        if (hold.beforeTheCall && !noted.empty()) {
            holding = true;
            during();
        }
        const std::size_t stopped = noted.find("--- stopped by SIGSTOP ---");
        if (!hold.beforeTheCall && stopped != std::string::npos) {
            holding = true;
            const std::size_t line = noted.rfind('\n', stopped);
            const pid_t thread = std::atoi(noted.c_str() + (line == std::string::npos ? 0 : line + 1));
            during();
            ::kill(thread, SIGCONT);
        }
    }
    if (fifo >= 0)
        ::close(fifo);
    return strace.wait();
}

std::optional<CommandResult> RunKilledAt(const std::vector<std::string> &argv, const HoldAt &hold)
{
    if (RunCommand({"strace", "-V"}).exitStatus != 0)
        return std::nullopt;
    std::vector<std::string> killed = {"strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=" + hold.syscalls,
                                       "-e", "inject=" + hold.syscalls + ":signal=SIGKILL:when=1"};
    if (!hold.path.empty())
        killed.insert(killed.end(), {"-P", hold.path});
    killed.push_back("--");
    killed.insert(killed.end(), argv.begin(), argv.end());
    return RunCommand(killed);
}

std::vector<std::string> AsUnprivilegedUser(std::vector<std::string> argv)
{
    if (::geteuid() == 0)
        argv.insert(argv.begin(), {"runuser", "-u", UnprivilegedUser, "--"});
    return argv;
}
