#include "profile/BackgroundMd5.h"
#include "support/HeldPool.h"
#include "profile/Md5.h"
#include "profile/ProfileIdentity.h"
#include "support/TempDir.h"
#include "support/TestProfiles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string md5Of(const std::string &text)
{
    return Hex(Md5::of({reinterpret_cast<const std::uint8_t *>(text.data()), text.size()}));
}

TEST(Md5, Rfc1321TestSuite)
{
    EXPECT_EQ(md5Of(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(md5Of("a"), "0cc175b9c0f1b6a831c399e269772661");
    EXPECT_EQ(md5Of("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(md5Of("message digest"), "f96b697d7cb7938d525a2f31aaf161d0");
    EXPECT_EQ(md5Of("abcdefghijklmnopqrstuvwxyz"), "c3fcd3d76192e4007dfb496cca67e13b");
    EXPECT_EQ(md5Of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"),
              "d174ab98d277d9f5a5611c2c9f419d9f");
    EXPECT_EQ(md5Of("12345678901234567890123456789012345678901234567890123456789012345678901234567890"),
              "57edf4a22be3c955ac49da2e2107b67a");
}

TEST(Md5, PiecewiseUpdatesMatchOneUpdate)
{
    // The byte is i * 31 modulo 256, so the pattern repeats only after 256 bytes and neighbouring
    // 64-byte blocks differ. A block hashed twice or out of order would show.
    std::string text;
    for (int i = 0; i < 1000; ++i)
        text += static_cast<char>(i * 31);
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(text.data());
    // MD5 works on 64-byte blocks, so 63, 64 and 65 end just before, on and just after a block's
    // edge. The last piece may be shorter: with 7 it is 6 bytes, as 1000 = 142 * 7 + 6.
    for (const std::size_t piece : {1u, 7u, 63u, 64u, 65u, 200u}) {
        Md5 md5;
        md5.update({}); // an empty tag: no data pointer at all
        for (std::size_t at = 0; at < text.size(); at += piece)
            md5.update({bytes + at, std::min(piece, text.size() - at)});
        EXPECT_EQ(Hex(md5.finish()), md5Of(text)) << "piece " << piece;
    }
}

// Small and large pieces, lent or handed over, in any order: the digest
// of the bytes in that order, whether hashed here or beside. Beside, more
// pieces than are ever queued at once, each in a buffer taken back from
// the hash; and a pool that never gets to the hash leaves it to the
// caller, with nothing begun late touching what is gone.
TEST(BackgroundMd5, MatchesMd5OfTheSameStream)
{
    const Bytes source = Filler(9 << 20, 4);
    HeldPool held;
    for (const auto &[large, pool] : {std::pair<bool, fsys::WorkPool *>{false, &fsys::ProgramWorkers()},
                                      {true, &fsys::ProgramWorkers()},
                                      {true, &held}}) {
        BackgroundMd5 hashed(*pool);
        Bytes expected = {1, 2, 3};
        hashed.update(std::span<const std::uint8_t>(expected));
        const std::size_t piece = large ? (1 << 20) + 17 : 1000;
        for (std::size_t at = 5; at + piece <= source.size() && at < 8 * piece; at += piece) {
            std::vector<std::uint8_t> bytes = hashed.buffer();
            bytes.assign(source.begin() + static_cast<std::ptrdiff_t>(at),
                         source.begin() + static_cast<std::ptrdiff_t>(at + piece));
            expected.insert(expected.end(), bytes.begin(), bytes.end());
            hashed.update(std::move(bytes), large ? source.size() - at : 0);
        }
        const Bytes nine = {9};
        hashed.update(std::span<const std::uint8_t>(nine));
        expected.push_back(9);
        EXPECT_EQ(hashed.threaded(), large);
        EXPECT_EQ(hashed.finish(), Md5::of(expected)) << (large ? "beside" : "here") << (pool == &held ? ", held" : "");
    }
    EXPECT_GT(held.waiting(), 0u);
    held.runAll();
}

} // namespace

// What colord keys profiles by: the header's ID, else the whole file's MD5.
TEST(ProfileChecksum, IsTheIdElseTheMd5OfTheFile)
{
    TempDir dir;
    // Sixteen ID bytes of 0xAB read as "ab" sixteen times.
    const Bytes withId = ProfileBuilder().tag("desc", TextDescriptionPayload("x")).profileId(0xAB).build();
    std::string id;
    for (int i = 0; i < 16; ++i)
        id += "ab";
    EXPECT_EQ(ProfileChecksum(dir.write("id.icc", withId)), id);
    // The surplus lies behind the profile proper and still counts towards the digest.
    const Bytes without = ProfileBuilder().tag("desc", TextDescriptionPayload("x")).surplus(3 << 20).build();
    EXPECT_EQ(ProfileChecksum(dir.write("plain.icc", without)), Hex(Md5::of(without)));
    // Three bytes cannot hold a header, so there is no ID to find.
    EXPECT_EQ(ProfileChecksum(dir.write("short.icc", Bytes{'a', 'b', 'c'})), "900150983cd24fb0d6963f7d28e17f72");
}
