#pragma once
// What the verifier's parts share: the bytes, read in pieces, what the
// header and table say, and the findings, each kept once per place.

#include "profile/ProfileVerify.h"

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace verify {

// Where the bytes come from: memory or a file.
class Bytes {
public:
    virtual ~Bytes() = default;
    virtual std::uint64_t size() const = 0;
    // [at, at + into.size()), which lies within size().
    virtual void read(std::uint64_t at, std::span<std::uint8_t> into) const = 0;
};

struct Tag {
    std::string signature;
    std::uint32_t offset = 0, size = 0;
    bool inside = false; // its data lies within the file
    std::string where() const { return "tag '" + signature + "'"; }
};

class Context {
public:
    explicit Context(const Bytes &bytes) : m_bytes(bytes) {}

    std::uint64_t size() const { return m_bytes.size(); }
    // At most `length` bytes from `at`, as many as the file holds.
    std::vector<std::uint8_t> read(std::uint64_t at, std::size_t length) const;
    // [at, at + length) of the file, a piece at a time, in order; every
    // piece but the last a whole number of `unit` bytes.
    void inPieces(std::uint64_t at, std::uint64_t length,
                  const std::function<void(std::span<const std::uint8_t>)> &each, std::size_t unit = 1) const;

    void add(Severity severity, const char *code, const std::string &where, const char *pattern,
             std::vector<std::string> arguments = {}, bool repairable = false);
    std::vector<Finding> findings() &&;

    const Tag *find(const char *signature) const;

    // From the header.
    int major = 0, minor = 0;
    std::string deviceClass, colourSpace, connectionSpace;
    std::uint32_t declaredSize = 0;
    std::vector<Tag> tags;

private:
    const Bytes &m_bytes;
    std::vector<Finding> m_findings;
    std::map<std::pair<std::string, std::string>, std::size_t> m_found; // (code, where) -> finding
};

// The checks of one tag's data, by its type: ProfileVerifyTags.cpp.
void CheckTagData(Context &context, const Tag &tag);
// Whether programs convert colours with the tag `signature` (ProfileVerifyTags.cpp):
// where it cannot be read, Little CMS takes no other in its place.
bool ConvertsWith(const std::string &signature);
// The tags each kind of profile must have: ProfileVerifyRequired.cpp.
void CheckRequiredTags(Context &context);

std::uint32_t BE32(std::span<const std::uint8_t> bytes, std::size_t at);
std::uint16_t BE16(std::span<const std::uint8_t> bytes, std::size_t at);
std::string Signature(std::span<const std::uint8_t> bytes, std::size_t at);

} // namespace verify
