#pragma once
// A word-for-word transcription of the channel blend in its literal
// double-precision arithmetic, kept slow and obvious on purpose: the fast
// code is proved against it, and the benchmarks use it as the cost of that
// arithmetic.

#include <cfenv>
#include <cmath>
#include <cstdint>

namespace test_support {

// Conversion to a 32-bit integer: round to nearest, ties to even.
inline std::int32_t ToLong(double v) { return static_cast<std::int32_t>(std::nearbyint(v)); }

[[gnu::noinline]] inline std::int32_t LiteralBlendPixel(std::int32_t d, std::int32_t s,
                                                        std::uint8_t a) {
    if (a == 0) return d;
    if (a == 255) return s;
    const std::int32_t k = 255 - a;
    // Red: the quotients first, then times the masked words (no integer
    // product, which would overflow 32 bits).
    const double red = (k / 255.0) * (d & 0xFF0000) + (a / 255.0) * (s & 0xFF0000);
    // Green and blue: 32-bit integer products, each divided, then added.
    const double green = (k * (d & 0xFF00)) / 255.0 + ((s & 0xFF00) * a) / 255.0;
    const double blue = (k * (d & 0xFF)) / 255.0 + ((s & 0xFF) * a) / 255.0;
    return (ToLong(red) & 0xFF0000) | (ToLong(green) & 0xFF00) | ToLong(blue);
}

}  // namespace test_support
