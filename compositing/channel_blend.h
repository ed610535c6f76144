#pragma once
// The channel blend: one pixel word of a 32-bit DIB (0x00RRGGBB) mixed with
// another at opacity a. This is the single definition of a pixel's blend;
// every target of the blend pass (blend_pass.cpp) is held to it, bit for
// bit, by the tests. See compositing/ROUNDING.md for why the integer forms are exact.

#include <cstdint>

namespace compositing {

using PixelWord = std::uint32_t;

// floor(n / 255) for 0 <= n <= 65535: the multiply-high form a 16-bit
// vector lane can use (0x8081 / 2^23 is 1/255 to within 2^-24 relative).
constexpr std::uint32_t FloorDiv255(std::uint32_t n) { return (n * 0x8081u) >> 23; }

// nearest(n / 255) for 0 <= n <= 65025; n / 255 never ends in exactly .5.
constexpr std::uint32_t RoundDiv255(std::uint32_t n) { return FloorDiv255(n + 127u); }

// N = (255 - a) * D + a * S, at most 65025.
constexpr std::uint32_t MixChannel(std::uint32_t d, std::uint32_t s, std::uint32_t a) {
    return (255u - a) * d + a * s;
}

}  // namespace compositing

// The channel blend of one pixel, in a module of its own.
namespace compositing::basMarlo {

// a = 0: d, whole.  a = 255: s, whole (bits 24..31 included).
// Otherwise, with N = (255 - a) * D + a * S per channel:
//   red, green: floor(N / 255)       (truncated)
//   blue:       nearest(N / 255)     (rounded)
// and bits 24..31 of the result are 0.
constexpr std::int32_t BlendPixel(std::int32_t d, std::int32_t s, std::uint8_t a) {
    if (a == 0) return d;
    if (a == 255) return s;
    const auto ud = static_cast<std::uint32_t>(d);
    const auto us = static_cast<std::uint32_t>(s);
    const std::uint32_t r = FloorDiv255(MixChannel((ud >> 16) & 0xFF, (us >> 16) & 0xFF, a));
    const std::uint32_t g = FloorDiv255(MixChannel((ud >> 8) & 0xFF, (us >> 8) & 0xFF, a));
    const std::uint32_t b = RoundDiv255(MixChannel(ud & 0xFF, us & 0xFF, a));
    return static_cast<std::int32_t>((r << 16) | (g << 8) | b);
}

}  // namespace compositing::basMarlo
