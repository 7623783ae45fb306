// The command and programs' settings, in a home of the test's own: what a
// rename carries along and says, what it leaves to a running program, and
// the folders programs read.

#include "support/RunCommand.h"
#include "support/TempDir.h"
#include "support/TestProfiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The command in a home of its own.
class Home {
public:
    std::string path(const std::string &relative) const { return m_dir.file(relative); }

    // The command goes through env, so the variables hold for the child alone and the test's own
    // environment stays as it was. `args` is a copy and is extended in front: {"--list", "d"} runs
    // as env, the four assignments, the command, then --list d.
    CommandResult run(std::vector<std::string> args) const
    {
        // The XDG variables are set as well as HOME, because one inherited from the tester's
        // session would win over HOME and lead the command to real settings.
        args.insert(args.begin(), {"env", "HOME=" + m_dir.path(), "XDG_CONFIG_HOME=" + path(".config"),
                                   "XDG_DATA_HOME=" + path(".local/share"), "XDG_CACHE_HOME=" + path(".cache"),
                                   QUILLET_RENAME});
        return RunCommand(args);
    }

    std::string profile(const std::string &folder, const std::string &name) const
    {
        const std::string file = path(folder + "/" + name + ".icc");
        fs::create_directories(fs::path(file).parent_path());
        WriteFileBytes(file, SmallProfile(name));
        return file;
    }

private:
    TempDir m_dir;
};

// A process the system lists under `name`, as long as it lives.
class RunningAs {
public:
    // Linux names a process after the file it executes, so a copy of sleep called "krita" is
    // listed as krita. The kernel keeps 15 characters of the name: a longer one would never match
    // in the wait below, which gives up after 200 rounds of 5 ms, one second.
    explicit RunningAs(const TempDir &dir, const std::string &name)
    {
        const std::string program = dir.file(name);
        fs::copy_file("/bin/sleep", program);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::execl(program.c_str(), name.c_str(), "60", static_cast<char *>(nullptr));
            ::_exit(127);
        }
        // Until the system names it so.
        for (int i = 0; i < 200 && ReadFileText("/proc/" + std::to_string(m_pid) + "/comm") != name + "\n"; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~RunningAs() { stop(); }

    // Can be called twice, as happens when a test stops the process before the destructor does.
    // The wait is needed as well as the kill: a killed child stays listed in /proc until its
    // parent collects it.
    void stop()
    {
        // A pid of -1 from a failed fork must not reach kill, which would take it as every process
        // the user may signal.
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = 0;
    }

private:
    pid_t m_pid = 0;
};

TEST(CommandSettings, ARenameCarriesKritaAlongAndSaysSo)
{
    Home home;
    const std::string profile = home.profile(".local/share/color/icc", "Old Name");
    WriteFileText(home.path(".config/kritarc"), "monitorProfile=Old Name\n");
    const std::string renamed = home.path(".local/share/color/icc/New.icc");

    // The dry run and --info come first because both need the profile at its old path, which the
    // last run takes away.
    const CommandResult plan = home.run({"--dry-run", profile, "New"});
    EXPECT_EQ(plan.exitStatus, 0) << plan.err;
    EXPECT_EQ(plan.out, profile + " -> " + renamed + "\nKrita (monitor profile) in " + home.path(".config/kritarc") +
                            " would name it as New.\n");
    EXPECT_TRUE(fs::exists(profile));

    const CommandResult info = home.run({"--info", profile});
    EXPECT_NE(info.out.find("\nnamed by: Krita (monitor profile)\nseen by: Inkscape, Krita, Scribus\n"), std::string::npos)
        << info.out;

    const CommandResult done = home.run({profile, "New"});
    EXPECT_EQ(done.exitStatus, 0) << done.err;
    EXPECT_EQ(done.out, renamed + "\n");
    EXPECT_EQ(done.err, renamed + ": Krita (monitor profile) in " + home.path(".config/kritarc") +
                            " now names the renamed profile.\n");
    EXPECT_EQ(ReadFileText(home.path(".config/kritarc")), "monitorProfile=New\n");
}

// Krita running would write its settings back on closing: the rename says
// so and what to run once it is closed, which then does the rest.
TEST(CommandSettings, ARunningProgramIsLeftToTheRelinkItNames)
{
    Home home;
    TempDir programs;
    const std::string profile = home.profile(".local/share/color/icc", "Old");
    WriteFileText(home.path(".config/kritarc"), "monitorProfile=Old\n");
    // Declared after `programs`, so it is destroyed first: the process is gone before the folder
    // holding its executable is.
    RunningAs krita(programs, "krita");

    const CommandResult done = home.run({profile, "New"});
    const std::string renamed = home.path(".local/share/color/icc/New.icc");
    EXPECT_EQ(done.exitStatus, 2) << done.err;
    EXPECT_EQ(done.err, renamed + ": Krita is running and would write its old settings back when it closes: close Krita, "
                                  "then run quillet-rename --relink Old " + renamed + ".\n");
    EXPECT_EQ(ReadFileText(home.path(".config/kritarc")), "monitorProfile=Old\n");

    // The same command is run before and after the stop, so the change from 2 to 0 comes from the
    // process being gone.
    const CommandResult refused = home.run({"--relink", "Old", renamed});
    EXPECT_EQ(refused.exitStatus, 2) << "still running";
    krita.stop();
    const CommandResult relinked = home.run({"--relink", "Old", renamed});
    EXPECT_EQ(relinked.exitStatus, 0) << relinked.err;
    EXPECT_EQ(ReadFileText(home.path(".config/kritarc")), "monitorProfile=New\n");
    // Two names are required: one alone is a usage error, 64, while a well-formed call whose new
    // file does not exist gives 1.
    EXPECT_EQ(home.run({"--relink", renamed}).exitStatus, 64);
    EXPECT_EQ(home.run({"--relink", "Old", home.path("gone.icc")}).exitStatus, 1);
}

// A twin in any folder programs read is one they would confuse.
TEST(CommandSettings, ATwinInEachFolderProgramsReadIsSeen)
{
    for (const char *folder : {".local/share/icc", ".color/icc", ".local/share/color/icc", "color/icc",
                               ".config/darktable/color/in", ".config/darktable/color/out",
                               ".config/RawTherapee/iccprofiles/output", ".config/Cyan/icc"}) {
        Home home;
        const std::string twin = home.profile(folder, "Twin");
        // "elsewhere" is not among the folders above and is the only one passed to --list, so the
        // twin is found only if the command looks in `folder` by itself. Both files come from
        // SmallProfile("Twin"), hence "same".
        const std::string mine = home.profile("elsewhere", "Twin");
        const CommandResult listed = home.run({"--list", home.path("elsewhere")});
        EXPECT_EQ(listed.out, mine + "\tTwin\tsame\tduplicate: " + twin + "\n") << folder;
    }
}

} // namespace
