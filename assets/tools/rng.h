#pragma once
// Seeded randomness for the picture generator. Everything here is our own
// arithmetic (no std distributions), so a seed gives the same pictures on
// every machine and every run.

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "runtime/split_mix64.h"

namespace assets::tools {

// SplitMix64: small, fast, and good enough for grain and scattering.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : bits_(seed) {}

    std::uint64_t Next() { return bits_.Next(); }
    // Uniform in [0, 1), 53 bits.
    double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    // Whole number in [0, n), n > 0.
    int Below(int n) { return static_cast<int>(Uniform() * n); }
    // Roughly normal, mean 0, deviation 1 (sum of four uniforms, rescaled):
    // bounded, which keeps grain from producing stray extreme pixels.
    double Gauss() {
        const double s = Uniform() + Uniform() + Uniform() + Uniform() - 2.0;
        return s * 1.7320508075688772;
    }

private:
    runtime::SplitMix64 bits_;
};

// 2-D gradient noise in about [-1, 1], zero at integer lattice points, with a
// seeded permutation so each scene gets its own landscape.
class Noise {
public:
    explicit Noise(std::uint64_t seed) : perm_(512) {
        Rng rng(seed);
        for (int i = 0; i < 256; ++i) perm_[i] = i;
        for (int i = 255; i > 0; --i) {
            const int j = rng.Below(i + 1);
            std::swap(perm_[i], perm_[j]);
        }
        for (int i = 0; i < 256; ++i) perm_[256 + i] = perm_[i];
    }

    double At(double x, double y) const {
        const double fx = std::floor(x), fy = std::floor(y);
        const int xi = static_cast<int>(fx) & 255, yi = static_cast<int>(fy) & 255;
        const double dx = x - fx, dy = y - fy;
        const double u = Fade(dx), v = Fade(dy);
        const double n00 = Grad(perm_[perm_[xi] + yi], dx, dy);
        const double n10 = Grad(perm_[perm_[xi + 1] + yi], dx - 1, dy);
        const double n01 = Grad(perm_[perm_[xi] + yi + 1], dx, dy - 1);
        const double n11 = Grad(perm_[perm_[xi + 1] + yi + 1], dx - 1, dy - 1);
        const double a = n00 + u * (n10 - n00);
        const double b = n01 + u * (n11 - n01);
        return (a + v * (b - a)) * 1.4;
    }

    // Fractal sum of `octaves` layers, each at twice the frequency and `gain`
    // times the weight of the one before; normalised to about [-1, 1].
    double Fbm(double x, double y, int octaves, double gain = 0.5) const {
        double sum = 0, weight = 1, norm = 0, f = 1;
        for (int o = 0; o < octaves; ++o) {
            sum += weight * At(x * f + 17.3 * o, y * f - 9.1 * o);
            norm += weight;
            weight *= gain;
            f *= 2.0;
        }
        return sum / norm;
    }

private:
    static double Fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }
    static double Grad(int h, double x, double y) {
        switch (h & 7) {
            case 0: return x + y;
            case 1: return x - y;
            case 2: return -x + y;
            case 3: return -x - y;
            case 4: return x;
            case 5: return -x;
            case 6: return y;
            default: return -y;
        }
    }
    std::vector<int> perm_;
};

inline double Clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline double SmoothStep(double e0, double e1, double x) {
    const double t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
inline double Mix(double a, double b, double t) { return a + (b - a) * t; }

}  // namespace assets::tools
