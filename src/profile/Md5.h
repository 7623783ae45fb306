#pragma once
// MD5 (RFC 1321), for the profile ID of the ICC header. Not for security:
// the ICC uses it as a checksum.

#include <array>
#include <cstdint>
#include <span>

class Md5 {
public:
    using Digest = std::array<std::uint8_t, 16>;

    void update(std::span<const std::uint8_t> bytes);
    Digest finish();

    static Digest of(std::span<const std::uint8_t> bytes);

private:
    void transform(const std::uint8_t *block);

    std::array<std::uint32_t, 4> m_state{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    std::array<std::uint8_t, 64> m_pending{};
    std::uint64_t m_length = 0; // bytes so far
};
