#pragma once
// SplitMix64, the one seeded generator of the pictures' painter, the fuzz
// inputs' filler and the random placement days: small, fast, the same
// sequence for a seed on every machine. Those sequences are committed
// (pictures, fuzz seeds, the days kept as cases), so the arithmetic here
// never changes.

#include <cstdint>

namespace runtime {

class SplitMix64 {
public:
    constexpr explicit SplitMix64(std::uint64_t seed) : state_(seed) {}

    constexpr std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

private:
    std::uint64_t state_;
};

}  // namespace runtime
