// back5: stars and an aurora over a lake.

#include <algorithm>
#include <cmath>
#include <vector>

#include "scene_stages.h"

namespace assets::tools {

namespace {

constexpr int W = kBackWidth;

// One star of magnitude `mag` (0 faint, 1 bright) at (x, y), above `shore`.
void Star(RgbCanvas& c, double x, double y, double mag, Rgb star, int shore) {
    const double r = 0.6 + 1.8 * mag;
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            const int px = static_cast<int>(x) + dx, py = static_cast<int>(y) + dy;
            if (!c.contains(px, py) || py >= shore) continue;
            const double d2 = std::pow(px + 0.5 - x, 2) + std::pow(py + 0.5 - y, 2);
            const double k = (0.25 + 0.75 * mag) * std::exp(-d2 / (r * r * 0.5));
            c.at(px, py) = Screen(c.at(px, py), star * k);
        }
}

// A curtain's brightness at row y, its lower hem at `b`: a bright hem with
// a soft glow beneath it, so the edge reads as light and not as a hill in
// front.
double Curtain(int y, double b, double height) {
    if (y > b) return 0.6 * std::exp(-(y - b) / 14.0);
    const double up = (b - y) / height;
    return (0.6 + 0.4 * SmoothStep(b, b - 8, y)) * std::exp(-up * 2.2);
}

// One pine standing on the shore, drawn into the coverage mask `cover`:
// tiers of branches, each widening downward, then stepping in.
void Pine(std::vector<double>& cover, Rng& rng, const std::vector<double>& ground, int shore) {
    auto coverAt = [&](int x, int y) -> double& {
        return cover[static_cast<std::size_t>(y) * W + x];
    };
    const double cx = rng.Uniform() * W;
    const double h = 12 + 34 * std::pow(rng.Uniform(), 1.5);
    const double w = h * 0.26;
    const double foot = ground[std::clamp(static_cast<int>(cx), 0, W - 1)] + 3;
    for (int y = static_cast<int>(foot - h); y < foot; ++y) {
        if (y < 0 || y >= shore) continue;
        const double v = (foot - y) / h;
        const double tier = v * 6 - std::floor(v * 6);
        const double half = w * (1 - v) * (0.6 + 0.4 * (1 - tier)) + 0.6;
        for (int x = static_cast<int>(cx - half - 1); x <= static_cast<int>(cx + half + 1); ++x) {
            if (x < 0 || x >= W) continue;
            const double k = Clamp01(half - std::abs(x + 0.5 - cx) + 0.5);
            coverAt(x, y) = std::max(coverAt(x, y), k);
        }
    }
}

}  // namespace

// The Milky Way: a faint dusty band across the sky.
Rgb NightLight(const Painting& p, int x, int y, double, Rgb col) {
    const double along = (x * 0.8 + y * 0.6), across = (-x * 0.6 + y * 0.8) - 20;
    const double band = std::exp(-std::pow(across / 120.0, 2));
    const double dust = SmoothStep(-0.3, 0.6, p.noise.Fbm(along / 140.0, across / 60.0, 6));
    return col + Rgb{40, 40, 56} * (band * dust * 0.9);
}

void NightStars(const Painting& p) {
    const int shore = p.skyRows;
    for (int i = 0; i < 2600; ++i) {
        const double x = p.rng.Uniform() * W, y = p.rng.Uniform() * shore;
        const double mag = std::pow(p.rng.Uniform(), 5.0);
        const double tint = p.rng.Uniform();
        const Rgb star = tint < 0.2 ? Rgb{200, 214, 255}
                                    : (tint < 0.35 ? Rgb{255, 226, 190} : Rgb{250, 250, 255});
        Star(p.c, x, y, mag, star, shore);
    }
}

// The aurora: two curtains hanging from wandering lower edges, green low
// down, fading through to violet at the top, finely rayed.
void Aurora(const Painting& p) {
    for (int x = 0; x < W; ++x) {
        const double base =
            360 + 70 * std::sin(x / 190.0 + 0.6) + 40 * p.noise.Fbm(x / 260.0, 4.4, 4);
        const double base2 =
            250 + 60 * std::sin(x / 140.0 + 2.2) + 30 * p.noise.Fbm(x / 200.0, 8.8, 4);
        const double rayX = x / 9.0;
        const double strength = SmoothStep(-0.4, 0.3, p.noise.Fbm(x / 330.0, 6.6, 3));
        for (int y = 0; y < p.skyRows; ++y) {
            const double k1 = Curtain(y, base, 190) * strength;
            const double k2 = Curtain(y, base2, 140) * (1 - strength) * 0.7;
            const double rays =
                0.55 + 0.45 * SmoothStep(-0.35, 0.55, p.noise.Fbm(rayX, y / 260.0, 4));
            const double k = (k1 + k2) * rays;
            if (k <= 0) continue;
            const double up = Clamp01((std::max(base, base2) - y) / 260.0);
            const Rgb glow = Mix(Rgb{70, 255, 150}, Rgb{150, 80, 220}, SmoothStep(0.3, 0.95, up));
            p.c.at(x, y) = Screen(p.c.at(x, y), glow * (0.85 * k));
        }
    }
}

// Hills with pines along the far shore, drawn as dark silhouettes; the
// mask holds coverage so the outlines stay soft.
void ShorePines(const Painting& p) {
    const int shore = p.skyRows;
    std::vector<double> ground(W);
    for (int x = 0; x < W; ++x)
        ground[x] = shore - 14 - 46 * SmoothStep(-0.5, 0.6, p.noise.Fbm(x / 300.0, 12.1, 4));
    std::vector<double> cover(static_cast<std::size_t>(W) * shore, 0.0);
    for (int x = 0; x < W; ++x)
        for (int y = 0; y < shore; ++y)
            cover[static_cast<std::size_t>(y) * W + x] = Clamp01(y + 1 - ground[x]);
    for (int i = 0; i < 420; ++i) Pine(cover, p.rng, ground, shore);
    for (int x = 0; x < W; ++x)
        for (int y = 0; y < shore; ++y) {
            const double k = cover[static_cast<std::size_t>(y) * W + x];
            if (k <= 0) continue;
            const Rgb land =
                Rgb{5, 9, 12} + Rgb{6, 14, 12} * (0.5 + 0.5 * p.noise.At(x / 5.0, y / 5.0));
            p.c.at(x, y) = Mix(p.c.at(x, y), land, k);
        }
}

}  // namespace assets::tools
