/*
 * Gives a test a folder under a random name and reads and writes whole files by path. Paths are
 * held as std::string with forward slashes and go through fromText and toText at the border with
 * std::filesystem, so names beyond ASCII survive. The text functions rest on the byte ones, which
 * throw std::runtime_error when a file cannot be opened or written.
 */
#include "support/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace {

// Paths are UTF-8 text in the tests, whatever the system's code page.
std::filesystem::path fromText(const std::string &text)
{
    // A path built from a u8string is read as UTF-8; one built from a std::string would be read in
    // the system's own narrow encoding.
    return std::u8string(text.begin(), text.end());
}

std::string toText(const std::filesystem::path &path)
{
    const std::u8string text = path.generic_u8string();
    return {text.begin(), text.end()};
}

} // namespace

TempDir::TempDir()
{
    // One generator for the whole process, seeded once, so folders made one after another draw
    // different numbers.
    static std::mt19937_64 random{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto candidate = std::filesystem::temp_directory_path() / ("quillet-test-" + std::to_string(random()));
        std::error_code error;
        // False both when the name is taken and when making it fails; either way another name is
        // tried, so a folder that already existed is not taken over.
        if (std::filesystem::create_directory(candidate, error)) {
            std::filesystem::permissions(candidate, std::filesystem::perms::owner_all, error);
            m_path = toText(candidate);
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // Tests make files read-only; give write access back so all can go.
    for (const auto &entry : std::filesystem::recursive_directory_iterator(fromText(m_path), ignored))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(fromText(m_path), ignored);
}

std::string TempDir::write(const std::string &name, const std::vector<std::uint8_t> &bytes) const
{
    const std::string path = file(name);
    WriteFileBytes(path, bytes);
    return path;
}

std::vector<std::string> TempDir::names() const
{
    std::vector<std::string> result;
    // One level only, and in an unspecified order, hence the sort below.
    for (const auto &entry : std::filesystem::directory_iterator(fromText(m_path)))
        result.push_back(toText(entry.path().filename()));
    std::sort(result.begin(), result.end());
    return result;
}

std::vector<std::uint8_t> ReadFileBytes(const std::string &path)
{
    std::ifstream in(fromText(path), std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::string &path, const std::vector<std::uint8_t> &bytes)
{
    std::ofstream out(fromText(path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream failed too, so this one check also covers a folder that does
    // not exist.
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::string ReadFileText(const std::string &path)
{
    const std::vector<std::uint8_t> bytes = ReadFileBytes(path);
    return {bytes.begin(), bytes.end()};
}

void WriteFileText(const std::string &path, const std::string &text)
{
    std::filesystem::create_directories(fromText(path).parent_path());
    WriteFileBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}
