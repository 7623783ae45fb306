// libFuzzer target: any bytes as a profile file. The verifier must read
// them without failing; the reader and the rewriter must either refuse
// them with one of their errors or, for the rewriter, write a profile
// that reads back with every tag inside it, on 4-byte boundaries, with a
// truthful size.

#include "text/UserError.h"
#include "profile/ProfileRewriter.h"
#include "profile/ProfileDescription.h"
#include "profile/ProfileVerify.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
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

std::uint32_t be32(const std::vector<std::uint8_t> &bytes, std::size_t at)
{
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
           bytes[at + 3];
}

void checkRewritten(const std::vector<std::uint8_t> &out)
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The verifier reads any bytes without failing.
    VerifyProfile({data, size});
    const std::string &path = scratchPath();
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    }
    try {
        ReadProfileDescription(path);
    } catch (const UserError &) {
    }
    try {
        RewriteProfileDescription(path, "fuzz \xC3\xA4");
    } catch (const UserError &) {
        return 0; // refused: fine, as long as nothing crashed
    }
    std::ifstream in(path, std::ios::binary);
    checkRewritten({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    return 0;
}
