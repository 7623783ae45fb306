#include "profile/Md5.h"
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
    std::string text;
    for (int i = 0; i < 1000; ++i)
        text += static_cast<char>(i * 31);
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(text.data());
    for (const std::size_t piece : {1u, 7u, 63u, 64u, 65u, 200u}) {
        Md5 md5;
        md5.update({}); // an empty tag: no data pointer at all
        for (std::size_t at = 0; at < text.size(); at += piece)
            md5.update({bytes + at, std::min(piece, text.size() - at)});
        EXPECT_EQ(Hex(md5.finish()), md5Of(text)) << "piece " << piece;
    }
}

} // namespace
