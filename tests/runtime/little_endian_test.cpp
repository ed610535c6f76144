#include "runtime/little_endian.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

namespace {

using runtime::ReadLittleEndian;

constexpr unsigned char kBytes[] = {0x78, 0x56, 0x34, 0x12};

// Usable where a constant is needed, so a file layout can be checked at compile time.
static_assert(ReadLittleEndian(kBytes, 4) == 0x12345678u);

TEST(ReadLittleEndian, TheFirstByteIsTheLeastSignificant) {
    EXPECT_EQ(ReadLittleEndian(kBytes, 1), 0x78u);
    EXPECT_EQ(ReadLittleEndian(kBytes, 2), 0x5678u);
    EXPECT_EQ(ReadLittleEndian(kBytes, 3), 0x345678u);
    EXPECT_EQ(ReadLittleEndian(kBytes, 4), 0x12345678u);
    EXPECT_EQ(ReadLittleEndian(kBytes + 2, 2), 0x1234u);
}

// A QByteArray's bytes are `char`, signed here: a byte of 0x80 or more must
// stay that byte, not fill the bits above it with ones.
TEST(ReadLittleEndian, HighBytesOfASignedCharDoNotSpread) {
    const char bytes[] = {'\xFF', '\x80', '\x01', '\xFE'};
    EXPECT_EQ(ReadLittleEndian(bytes, 1), 0xFFu);
    EXPECT_EQ(ReadLittleEndian(bytes, 2), 0x80FFu);
    EXPECT_EQ(ReadLittleEndian(bytes, 4), 0xFE0180FFu);
}

TEST(ReadLittleEndian, ReadsEveryByteType) {
    const std::uint8_t u8[] = {0x34, 0x12};
    const std::byte b[] = {std::byte{0x34}, std::byte{0x12}};
    EXPECT_EQ(ReadLittleEndian(u8, 2), 0x1234u);
    EXPECT_EQ(ReadLittleEndian(b, 2), 0x1234u);
}

}  // namespace
