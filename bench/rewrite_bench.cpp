// Prints how a rewrite compares with a durable atomic copy of the same file
// (read it, write a temporary file beside it, fsync, rename, fsync the
// folder), measured alternately in one run: for 64 MiB profiles without
// and with a profile ID (with one, against the copy plus OpenSSL's MD5
// of the file), as for 1 MiB, 500 KiB, 60 KiB and 3 KiB ones, for a
// batch of 1000 small profiles against a batch of copies, and for
// quillet-rename --sync of 1000 real profiles against copies synced once
// plus the MD5 of those with an ID.
// Also the peak memory of a rewrite whatever the file's size, and our MD5
// against OpenSSL's.
// Usage: rewrite_bench [QUILLET-RENAME]

#include "Verdict.h"

#include "profile/Md5.h"
#include "profile/ProfileRewriter.h"
#include "support/TempDir.h"
#include "support/TestProfiles.h"

#include <openssl/evp.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

double seconds(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The yardstick: what any careful program does to replace a file, as
// fast as a plain copy goes (one reused 1 MiB buffer, as cp does).
void durableCopy(const std::string &from, const std::string &to, bool syncFolder = true)
{
    static std::vector<std::uint8_t> buffer(1 << 20);
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    const std::string temporary = to + ".tmp";
    const int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    for (ssize_t got; (got = ::read(in, buffer.data(), buffer.size())) > 0;) {
        for (ssize_t done = 0; done < got;) {
            const ssize_t n = ::write(out, buffer.data() + done, static_cast<std::size_t>(got - done));
            if (n <= 0)
                break;
            done += n;
        }
    }
    ::close(in);
    ::fsync(out);
    ::close(out);
    ::rename(temporary.c_str(), to.c_str());
    if (syncFolder) {
        const std::string folder = to.substr(0, to.rfind('/'));
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        ::fsync(fd);
        ::close(fd);
    }
}

// The other yardstick where a profile has an ID: OpenSSL's MD5 of the
// file, read as md5sum reads it.
void md5OfFile(const std::string &path)
{
    static std::vector<std::uint8_t> buffer(1 << 20);
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    EVP_DigestInit_ex(context, EVP_md5(), nullptr);
    const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    for (ssize_t got; (got = ::read(in, buffer.data(), buffer.size())) > 0;)
        EVP_DigestUpdate(context, buffer.data(), static_cast<std::size_t>(got));
    ::close(in);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context, digest, &length);
    EVP_MD_CTX_free(context);
}

void syncFolder(const std::string &folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    ::fsync(fd);
    ::close(fd);
}

Bytes profileOf(std::size_t bytes, bool withId)
{
    ProfileBuilder builder;
    builder.tag("desc", TextDescriptionPayload("old")).tag("A2B0", Filler(bytes, 3));
    if (withId)
        builder.profileId(7);
    return builder.build();
}

// Rewrite and copy, alternately, the same file; the ratio of the medians.
void compare(const char *what, std::size_t bytes, bool withId, int rounds)
{
    TempDir dir;
    const std::string path = dir.write("p.icc", profileOf(bytes, withId));
    std::vector<double> rewrites, copies, hashes;
    for (int round = 0; round < rounds; ++round) {
        copies.push_back(seconds([&] { durableCopy(path, dir.file("copy.icc")); }));
        rewrites.push_back(seconds([&] { RewriteProfileDescription(path, "round " + std::to_string(round)); }));
        if (withId)
            hashes.push_back(seconds([&] { md5OfFile(path); }));
    }
    std::printf("%-28s rewrite %8.3f ms, durable copy %8.3f ms: %.2f", what, median(rewrites) * 1e3,
                median(copies) * 1e3, median(rewrites) / median(copies));
    double ratio = median(rewrites) / median(copies);
    if (withId) {
        ratio = median(rewrites) / (median(copies) + median(hashes));
        std::printf("; OpenSSL's MD5 of the file %.3f ms, ÷ copy plus MD5: %.2f", median(hashes) * 1e3, ratio);
    }
    std::printf(" (goal: 1.1 or less) %s\n", Verdict(ratio <= 1.1));
}

void compareBatches(int files, int rounds)
{
    TempDir dir, copies;
    std::vector<std::string> paths;
    for (int i = 0; i < files; ++i)
        paths.push_back(dir.write("p" + std::to_string(i) + ".icc", SmallProfile("old")));
    std::vector<double> batches, copied;
    for (int round = 0; round < rounds; ++round) {
        copied.push_back(seconds([&] {
            for (int i = 0; i < files; ++i)
                durableCopy(paths[static_cast<std::size_t>(i)], copies.file("c" + std::to_string(i) + ".icc"), false);
            syncFolder(copies.path());
        }));
        batches.push_back(seconds([&] {
            fsys::FolderSyncs batch;
            for (const std::string &path : paths)
                RewriteProfileDescription(path, "round " + std::to_string(round), &batch);
            batch.SyncAll();
        }));
    }
    const double ratio = median(batches) / median(copied);
    std::printf("batch of %d small profiles: rewrite %8.1f ms, durable copies %8.1f ms: %.2f (goal: 1.0 or less) %s\n",
                files, median(batches) * 1e3, median(copied) * 1e3, ratio, Verdict(ratio <= 1.0));
}

// The header's ID field (bytes 84 to 99) is set.
bool hasId(const Bytes &profile)
{
    return profile.size() >= 100 && std::any_of(profile.begin() + 84, profile.begin() + 100, [](auto b) { return b; });
}

// The profiles installed here.
std::vector<std::string> realProfiles()
{
    std::vector<std::string> found;
    for (const char *folder : {"/usr/share/color/icc", "/usr/share/color/argyll/ref"}) {
        std::error_code error;
        for (const auto &entry : std::filesystem::recursive_directory_iterator(folder, error)) {
            const std::string extension = entry.path().extension().string();
            if (entry.is_regular_file() && (extension == ".icc" || extension == ".icm" || extension == ".ICM"))
                found.push_back(entry.path().string());
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Medians of a batch command and its yardstick.
struct BatchTimes {
    double command, yardstick;
};

// `mode` of the command over copies of `originals`, fresh each round, as
// one batch in one process, against the copies a careful program would
// make of the same files, synced once, and the MD5 of those in `hashed`.
BatchTimes timeBatch(const std::string &command, const std::string &mode, const std::vector<std::string> &originals,
                     const std::vector<std::string> &hashed, int rounds)
{
    TempDir dir;
    std::vector<double> runs, yardsticks;
    for (int round = 0; round < rounds; ++round) {
        const std::string folder = dir.file("round" + std::to_string(round));
        std::filesystem::create_directory(folder);
        std::string argv = command + " " + mode;
        for (std::size_t i = 0; i < originals.size(); ++i) {
            const std::string name = folder + "/p" + std::to_string(i) + ".icc";
            std::filesystem::copy_file(originals[i], name);
            argv += " " + name;
        }
        const std::string copies = dir.file("copies" + std::to_string(round));
        std::filesystem::create_directory(copies);
        yardsticks.push_back(seconds([&] {
            for (std::size_t i = 0; i < originals.size(); ++i)
                durableCopy(originals[i], copies + "/c" + std::to_string(i) + ".icc", false);
            syncFolder(copies);
            for (const std::string &path : hashed)
                md5OfFile(path);
        }));
        runs.push_back(seconds([&] {
            if (std::system((argv + " >/dev/null 2>&1").c_str()) != 0)
                std::printf("%s failed\n", mode.c_str());
        }));
    }
    return {median(runs), median(yardsticks)};
}

void printBatch(const std::string &what, const BatchTimes &times)
{
    const double ratio = times.command / times.yardstick;
    std::printf("%s: %8.1f ms, copies synced once + MD5 %8.1f ms: %.2f (goal: 1.1 or less) %s\n", what.c_str(),
                times.command * 1e3, times.yardstick * 1e3, ratio, Verdict(ratio <= 1.1));
}

// --sync of real profiles under fresh names, so that each is out of step
// and rewritten; MD5 for those with an ID, which --sync must compute.
void compareSync(const std::string &command, int files, int rounds)
{
    const std::vector<std::string> sources = realProfiles();
    if (sources.empty()) {
        std::printf("--sync of real profiles: none installed (Debian's icc-profiles-free, argyll)\n");
        return;
    }
    TempDir dir;
    std::vector<std::string> originals, withId;
    for (int i = 0; i < files; ++i) {
        const Bytes source = ReadFileBytes(sources[static_cast<std::size_t>(i) % sources.size()]);
        originals.push_back(dir.write("o" + std::to_string(i) + ".icc", source));
        if (hasId(source))
            withId.push_back(originals.back());
    }
    printBatch("--sync of " + std::to_string(files) + " real profiles (" + std::to_string(withId.size()) + " with an ID)",
               timeBatch(command, "--sync", originals, withId, rounds));
}

// --repair --in-place of real profiles, each with something to mend (a
// wrong ID where it has one, else a declared size one word too long):
// one read and one hash per file.
void compareRepair(const std::string &command, int files, int rounds)
{
    const std::vector<std::string> sources = realProfiles();
    if (sources.empty())
        return;
    TempDir dir;
    std::vector<std::string> damaged;
    for (int i = 0; i < files; ++i) {
        Bytes profile = ReadFileBytes(sources[static_cast<std::size_t>(i) % sources.size()]);
        if (hasId(profile)) {
            profile[84] ^= 0xFF;
        } else {
            const std::uint32_t declared = std::uint32_t{profile[0]} << 24 | std::uint32_t{profile[1]} << 16 |
                                           std::uint32_t{profile[2]} << 8 | profile[3];
            const std::uint32_t longer = declared + 4;
            for (int b = 0; b < 4; ++b)
                profile[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(longer >> (24 - 8 * b));
        }
        damaged.push_back(dir.write("d" + std::to_string(i) + ".icc", profile));
    }
    printBatch("--repair --in-place of " + std::to_string(files) + " real profiles",
               timeBatch(command, "--repair --in-place", damaged, damaged, rounds));
}

void compareMd5()
{
    const Bytes data = Filler(64 << 20, 9);
    std::vector<double> ours, openssl;
    for (int round = 0; round < 5; ++round) {
        ours.push_back(seconds([&] { Md5::of(data); }));
        openssl.push_back(seconds([&] {
            unsigned char digest[EVP_MAX_MD_SIZE];
            unsigned int length = 0;
            EVP_Digest(data.data(), data.size(), digest, &length, EVP_md5(), nullptr);
        }));
    }
    const double mb = static_cast<double>(data.size()) / 1e6;
    const double ratio = median(openssl) / median(ours);
    std::printf("MD5: ours %.0f MB/s, OpenSSL %.0f MB/s: %.2f of its speed (goal: at least 0.9) %s\n",
                mb / median(ours), mb / median(openssl), ratio, Verdict(ratio >= 0.9));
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

void peakMemory()
{
    TempDir dir;
    const long idle = peakOfChild("--idle");
    for (const bool withId : {false, true}) {
        const std::string path = dir.write("big.icc", profileOf(std::size_t{64} << 20, withId));
        const long peak = peakOfChild("--rewrite " + path);
        const double above = (peak - idle) / 1024.0;
        std::printf("peak memory rewriting 64 MiB %s an ID: %.1f MiB (%.1f above an idle run; goal: under 16) %s\n",
                    withId ? "with" : "without", peak / 1024.0, above, Verdict(peak > 0 && idle > 0 && above < 16));
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::string(argv[1]) == "--rewrite") {
        RewriteProfileDescription(argv[2], "peak");
        std::printf("%ld\n", ownPeakKiB());
        return 0;
    }
    if (argc == 2 && std::string(argv[1]) == "--idle") {
        std::printf("%ld\n", ownPeakKiB());
        return 0;
    }
    std::printf("ratios are rewrite / durable atomic copy, medians (goals: without an ID at most 1.1; with one, at "
                "most 1.1 of the copy plus OpenSSL's MD5 of the file)\n");
    compare("64 MiB without an ID", std::size_t{64} << 20, false, 7);
    compare("64 MiB with an ID", std::size_t{64} << 20, true, 7);
    compare("1 MiB without an ID", 1 << 20, false, 21);
    compare("1 MiB with an ID", 1 << 20, true, 21);
    compare("500 KiB without an ID", 500 << 10, false, 21);
    compare("500 KiB with an ID", 500 << 10, true, 21);
    compare("60 KiB without an ID", 60 << 10, false, 51);
    compare("60 KiB with an ID", 60 << 10, true, 51);
    compare("3 KiB without an ID", 3 << 10, false, 51);
    compare("3 KiB with an ID", 3 << 10, true, 51);
    compareBatches(1000, 5);
    if (argc == 2) {
        compareSync(argv[1], 1000, 5);
        compareRepair(argv[1], 1000, 5);
    }
    compareMd5();
    peakMemory();
    return 0;
}
