#include "profile/Md5.h"

#include <bit>
#include <cstring>

namespace {

// One step, a = b + ((a + f(b, c, d) + sine + word) <<< shift), with the
// constants of RFC 1321 written into each of the 64 steps: the compiler
// keeps the state in registers and folds every constant. Each round
// function is written so that b, the value just computed, comes in last:
// what depends on c and d alone is ready before it, which shortens the
// chain of one step to the next.
constexpr std::uint32_t f(std::uint32_t b, std::uint32_t c, std::uint32_t d) { return d ^ (b & (c ^ d)); }
constexpr std::uint32_t h(std::uint32_t b, std::uint32_t c, std::uint32_t d) { return b ^ (c ^ d); }
constexpr std::uint32_t i(std::uint32_t b, std::uint32_t c, std::uint32_t d) { return c ^ (b | ~d); }

template <std::uint32_t (*Round)(std::uint32_t, std::uint32_t, std::uint32_t), int Shift, std::uint32_t Sine>
inline void step(std::uint32_t &a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t word)
{
    a = b + std::rotl((a + (word + Sine)) + Round(b, c, d), Shift);
}

// G = (b & d) | (c & ~d): the halves share no bit, so they are added, the
// one that waits for b last.
template <int Shift, std::uint32_t Sine>
inline void stepG(std::uint32_t &a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t word)
{
    a = b + std::rotl(((a + (word + Sine)) + (c & ~d)) + (b & d), Shift);
}

// MD5 words are little-endian. Assembled byte by byte, which every
// compiler turns into a single load where the machine is little-endian.
inline std::uint32_t word(const std::uint8_t *block, int index)
{
    const std::uint8_t *at = block + 4 * index;
    return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 | std::uint32_t{at[3]} << 24;
}

} // namespace

void Md5::transform(const std::uint8_t *block)
{
    std::uint32_t x[16];
    for (int k = 0; k < 16; ++k)
        x[k] = word(block, k);
    std::uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];

    step<f, 7, 0xd76aa478>(a, b, c, d, x[0]);   step<f, 12, 0xe8c7b756>(d, a, b, c, x[1]);
    step<f, 17, 0x242070db>(c, d, a, b, x[2]);  step<f, 22, 0xc1bdceee>(b, c, d, a, x[3]);
    step<f, 7, 0xf57c0faf>(a, b, c, d, x[4]);   step<f, 12, 0x4787c62a>(d, a, b, c, x[5]);
    step<f, 17, 0xa8304613>(c, d, a, b, x[6]);  step<f, 22, 0xfd469501>(b, c, d, a, x[7]);
    step<f, 7, 0x698098d8>(a, b, c, d, x[8]);   step<f, 12, 0x8b44f7af>(d, a, b, c, x[9]);
    step<f, 17, 0xffff5bb1>(c, d, a, b, x[10]); step<f, 22, 0x895cd7be>(b, c, d, a, x[11]);
    step<f, 7, 0x6b901122>(a, b, c, d, x[12]);  step<f, 12, 0xfd987193>(d, a, b, c, x[13]);
    step<f, 17, 0xa679438e>(c, d, a, b, x[14]); step<f, 22, 0x49b40821>(b, c, d, a, x[15]);

    stepG<5, 0xf61e2562>(a, b, c, d, x[1]);   stepG<9, 0xc040b340>(d, a, b, c, x[6]);
    stepG<14, 0x265e5a51>(c, d, a, b, x[11]); stepG<20, 0xe9b6c7aa>(b, c, d, a, x[0]);
    stepG<5, 0xd62f105d>(a, b, c, d, x[5]);   stepG<9, 0x02441453>(d, a, b, c, x[10]);
    stepG<14, 0xd8a1e681>(c, d, a, b, x[15]); stepG<20, 0xe7d3fbc8>(b, c, d, a, x[4]);
    stepG<5, 0x21e1cde6>(a, b, c, d, x[9]);   stepG<9, 0xc33707d6>(d, a, b, c, x[14]);
    stepG<14, 0xf4d50d87>(c, d, a, b, x[3]);  stepG<20, 0x455a14ed>(b, c, d, a, x[8]);
    stepG<5, 0xa9e3e905>(a, b, c, d, x[13]);  stepG<9, 0xfcefa3f8>(d, a, b, c, x[2]);
    stepG<14, 0x676f02d9>(c, d, a, b, x[7]);  stepG<20, 0x8d2a4c8a>(b, c, d, a, x[12]);

    step<h, 4, 0xfffa3942>(a, b, c, d, x[5]);   step<h, 11, 0x8771f681>(d, a, b, c, x[8]);
    step<h, 16, 0x6d9d6122>(c, d, a, b, x[11]); step<h, 23, 0xfde5380c>(b, c, d, a, x[14]);
    step<h, 4, 0xa4beea44>(a, b, c, d, x[1]);   step<h, 11, 0x4bdecfa9>(d, a, b, c, x[4]);
    step<h, 16, 0xf6bb4b60>(c, d, a, b, x[7]);  step<h, 23, 0xbebfbc70>(b, c, d, a, x[10]);
    step<h, 4, 0x289b7ec6>(a, b, c, d, x[13]);  step<h, 11, 0xeaa127fa>(d, a, b, c, x[0]);
    step<h, 16, 0xd4ef3085>(c, d, a, b, x[3]);  step<h, 23, 0x04881d05>(b, c, d, a, x[6]);
    step<h, 4, 0xd9d4d039>(a, b, c, d, x[9]);   step<h, 11, 0xe6db99e5>(d, a, b, c, x[12]);
    step<h, 16, 0x1fa27cf8>(c, d, a, b, x[15]); step<h, 23, 0xc4ac5665>(b, c, d, a, x[2]);

    step<i, 6, 0xf4292244>(a, b, c, d, x[0]);   step<i, 10, 0x432aff97>(d, a, b, c, x[7]);
    step<i, 15, 0xab9423a7>(c, d, a, b, x[14]); step<i, 21, 0xfc93a039>(b, c, d, a, x[5]);
    step<i, 6, 0x655b59c3>(a, b, c, d, x[12]);  step<i, 10, 0x8f0ccc92>(d, a, b, c, x[3]);
    step<i, 15, 0xffeff47d>(c, d, a, b, x[10]); step<i, 21, 0x85845dd1>(b, c, d, a, x[1]);
    step<i, 6, 0x6fa87e4f>(a, b, c, d, x[8]);   step<i, 10, 0xfe2ce6e0>(d, a, b, c, x[15]);
    step<i, 15, 0xa3014314>(c, d, a, b, x[6]);  step<i, 21, 0x4e0811a1>(b, c, d, a, x[13]);
    step<i, 6, 0xf7537e82>(a, b, c, d, x[4]);   step<i, 10, 0xbd3af235>(d, a, b, c, x[11]);
    step<i, 15, 0x2ad7d2bb>(c, d, a, b, x[2]);  step<i, 21, 0xeb86d391>(b, c, d, a, x[9]);

    m_state[0] += a, m_state[1] += b, m_state[2] += c, m_state[3] += d;
}

void Md5::update(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty()) // an empty tag has no data pointer to copy from
        return;
    std::size_t used = m_length % 64;
    m_length += bytes.size();
    std::size_t pos = 0;
    if (used > 0) {
        const std::size_t take = std::min(bytes.size(), 64 - used);
        std::memcpy(m_pending.data() + used, bytes.data(), take);
        pos = take;
        if (used + take < 64)
            return;
        transform(m_pending.data());
    }
    for (; bytes.size() - pos >= 64; pos += 64)
        transform(bytes.data() + pos);
    std::memcpy(m_pending.data(), bytes.data() + pos, bytes.size() - pos);
}

Md5::Digest Md5::finish()
{
    const std::uint64_t bitLength = m_length * 8;
    static constexpr std::uint8_t padding[64] = {0x80};
    const std::size_t used = m_length % 64;
    update({padding, used < 56 ? 56 - used : 120 - used});
    std::uint8_t lengthBytes[8];
    for (int i = 0; i < 8; ++i)
        lengthBytes[i] = static_cast<std::uint8_t>(bitLength >> (8 * i));
    update(lengthBytes);

    Digest digest;
    for (int i = 0; i < 16; ++i)
        digest[i] = static_cast<std::uint8_t>(m_state[i / 4] >> (8 * (i % 4)));
    return digest;
}

Md5::Digest Md5::of(std::span<const std::uint8_t> bytes)
{
    Md5 md5;
    md5.update(bytes);
    return md5.finish();
}
