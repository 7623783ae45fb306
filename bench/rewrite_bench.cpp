// Prints: the time to rewrite a 64 MiB profile over the time of a durable
// copy (read, write, fsync) of the same file, and the peak memory of
// rewriting an 8 MiB profile whose 1000 entries all share one block.

#include "profile/ProfileContainer.h"
#include "support/TempDir.h"
#include "support/TestProfiles.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

double seconds(auto &&work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void durableCopy(const std::string &from, const std::string &to)
{
    const Bytes bytes = ReadFileBytes(from);
    const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    ::fsync(fd);
    ::close(fd);
}

// Peak resident memory of this process so far, in KiB (VmHWM is reset by
// exec, so a child started for one job reports that job alone).
long ownPeakKiB()
{
    FILE *status = std::fopen("/proc/self/status", "r");
    char line[256];
    long peak = -1;
    while (status && std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmHWM: %ld kB", &peak) == 1)
            break;
    if (status)
        std::fclose(status);
    return peak;
}

// Runs this program with `args` and returns the peak it reports.
long peakOfChild(const std::string &args)
{
    FILE *child = ::popen(("/proc/" + std::to_string(::getpid()) + "/exe " + args).c_str(), "r");
    long peak = -1;
    if (child && std::fscanf(child, "%ld", &peak) != 1)
        peak = -1;
    if (child)
        ::pclose(child);
    return peak;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::string(argv[1]) == "--rewrite") {
        RewriteProfileDescription(argv[2], "shared");
        std::printf("%ld\n", ownPeakKiB());
        return 0;
    }
    if (argc == 2 && std::string(argv[1]) == "--idle") {
        std::printf("%ld\n", ownPeakKiB());
        return 0;
    }

    TempDir dir;
    const Bytes big = ProfileBuilder()
                          .tag("desc", TextDescriptionPayload("big"))
                          .tag("A2B0", Filler(64 << 20, 3))
                          .profileId(7)
                          .build();
    const std::string bigPath = dir.write("big.icc", big);

    std::vector<double> rewrites, copies;
    for (int round = 0; round < 5; ++round) {
        copies.push_back(seconds([&] { durableCopy(bigPath, dir.file("copy.icc")); }));
        rewrites.push_back(seconds([&] { RewriteProfileDescription(bigPath, "big " + std::to_string(round)); }));
    }
    std::sort(rewrites.begin(), rewrites.end());
    std::sort(copies.begin(), copies.end());
    std::printf("rewrite of a 64 MiB profile: %.1f ms, durable copy: %.1f ms (medians of 5)\n",
                rewrites[2] * 1e3, copies[2] * 1e3);
    std::printf("rewrite / durable copy: %.2f (goal: at most 1.5)\n", rewrites[2] / copies[2]);

    ProfileBuilder shared;
    shared.tag("A2B0", Filler(8 << 20, 1));
    for (int i = 1; i < 1000; ++i)
        shared.sharedTag("A2B0", 0);
    const std::string sharedPath = dir.write("shared.icc", shared.build());
    const long idle = peakOfChild("--idle");
    const long peak = peakOfChild("--rewrite " + sharedPath);
    std::printf("peak memory rewriting 8 MiB with 1000 sharing entries: %.1f MiB (%.1f MiB above an idle run; goal: under 64)\n",
                peak / 1024.0, (peak - idle) / 1024.0);
    return 0;
}
