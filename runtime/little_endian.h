#pragma once
// Reading numbers stored least significant byte first, as the file formats
// here store them (BMP, icon, RIFF wave) and as the fuzz inputs are laid
// out: one place that assembles the bytes, whatever the reading machine's
// own byte order, and that never lets a `char` byte's sign spread.

#include <cstdint>

namespace runtime {

// The unsigned value of the `count` bytes (1 to 4) at `bytes`, the first
// one the least significant. The caller makes sure they are all there.
template <typename Byte>
constexpr std::uint32_t ReadLittleEndian(const Byte* bytes, int count) {
    static_assert(sizeof(Byte) == 1, "a byte type: char, unsigned char, std::uint8_t, std::byte");
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(bytes[i]);
    return value;
}

}  // namespace runtime
