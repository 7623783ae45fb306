// libFuzzer target: any bytes as a profile file. The verifier must read
// them without failing; the readers, the facts and the repair must either
// refuse them with one of their errors or do what they say: a rewrite
// writes a profile that reads back with every tag inside it, on 4-byte
// boundaries, with a truthful size, that every reader shows by the new
// name, with no error the original did not have; a repair leaves the
// original as it was, and its copy has none of the faults it mended.

#include "text/UserError.h"
#include "profile/ProfileDescription.h"
#include "profile/ProfileFacts.h"
#include "profile/ProfileRewriter.h"
#include "profile/ProfileVerify.h"
#include "rename/ProfileRepair.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const std::string &scratchPath()
{
    static const std::string path = [] {
        const char *dir = std::getenv("TMPDIR");
        return std::string(dir ? dir : "/tmp") + "/quillet-fuzz-" + std::to_string(::getpid()) + ".icc";
    }();
    return path;
}

using Bytes = std::vector<std::uint8_t>;

std::uint32_t be32(const Bytes &bytes, std::size_t at)
{
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
           bytes[at + 3];
}

void checkLayout(const Bytes &out)
{
    if (out.size() < 132 || out.size() % 4 != 0 || be32(out, 0) != out.size())
        std::abort();
    const std::uint32_t count = be32(out, 128);
    if (count > 1000 || 132 + 12ull * count > out.size())
        std::abort();
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t offset = be32(out, 132 + 12 * i + 4), size = be32(out, 132 + 12 * i + 8);
        if (offset % 4 != 0 || std::uint64_t{offset} + size > out.size())
            std::abort();
    }
}

Bytes readBack(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeOut(const std::string &path, const std::uint8_t *data, std::size_t size)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
}

std::set<std::string> errorCodes(const std::vector<Finding> &findings)
{
    std::set<std::string> codes;
    for (const Finding &finding : findings)
        if (finding.severity == Severity::Error)
            codes.insert(finding.code);
    return codes;
}

bool has(const std::vector<Finding> &findings, const Finding &wanted)
{
    return std::any_of(findings.begin(), findings.end(), [&](const Finding &finding) {
        return finding.code == wanted.code && finding.where == wanted.where;
    });
}

bool hasTag(const Bytes &profile, const char *signature)
{
    const std::uint32_t count = be32(profile, 128);
    for (std::uint32_t i = 0; i < count; ++i)
        if (std::equal(signature, signature + 4, profile.begin() + 132 + 12 * i))
            return true;
    return false;
}

// Every reader shows the new name, but colord where another writer's
// 'dscm' that it cannot read stays (it then falls back to the ASCII part).
void checkShown(const std::string &path, const Bytes &out, const std::string &name)
{
    for (const ShownName &shown : PartsNotShowing(ReadProfileDescription(path), name))
        if (shown.part != "no dscm" || !hasTag(out, "dscm"))
            std::abort();
}

// Repaired to a copy: the original untouched, the copy without what was
// mended, and no copy where nothing was repaired.
void checkRepair(const std::string &path, const Bytes &original)
{
    RepairResult result;
    try {
        result = RepairProfile(path, RepairWhere::NewFile);
    } catch (const UserError &) {
    }
    if (readBack(path) != original)
        std::abort();
    if (!result.repaired) {
        if (std::filesystem::exists(RepairedPath(path)))
            std::abort();
        return;
    }
    const Bytes copy = readBack(result.path.string());
    checkLayout(copy);
    const std::vector<Finding> after = VerifyProfile(copy);
    for (const Finding &mended : result.fixed)
        if (has(after, mended))
            std::abort();
    std::filesystem::remove(result.path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The verifier reads any bytes without failing.
    const std::vector<Finding> before = VerifyProfile({data, size});
    const std::string &path = scratchPath();
    writeOut(path, data, size);
    const Bytes original(data, data + size);
    try {
        const DescriptionReading reading = ReadProfileDescription(path);
        (void)ShownNames(reading);
    } catch (const UserError &) {
    }
    try {
        (void)FactLines(ReadProfileFacts(path));
    } catch (const UserError &) {
    }
    checkRepair(path, original);

    const std::string name = "fuzz \xC3\xA4";
    std::optional<DescriptionWrite> planned;
    try {
        planned = PlanProfileRewrite(path, name);
    } catch (const UserError &) {
    }
    DescriptionWrite done;
    try {
        done = RewriteProfileDescription(path, name);
    } catch (const UserError &) {
        if (planned)
            std::abort(); // the plan promised what the rewrite refused
        return 0; // refused: fine, as long as nothing crashed
    }
    if (planned != done)
        std::abort();
    const Bytes out = readBack(path);
    checkLayout(out);
    if (done == DescriptionWrite::Written)
        checkShown(path, out, name);
    const std::set<std::string> had = errorCodes(before);
    for (const std::string &code : errorCodes(VerifyProfile(out)))
        if (!had.count(code))
            std::abort(); // the rewrite broke what was sound
    return 0;
}
