// back1: the sun setting over a calm sea.

#include <algorithm>
#include <cmath>

#include "scene_stages.h"

namespace assets::tools {

namespace {

constexpr int W = kBackWidth;
constexpr int H = kBackHeight;
constexpr double kSunX = 640, kSunY = 436, kSunR = 26;

// Long thin clouds, lit from below by the sun, darker away from it.
Rgb Clouds(const Noise& noise, int x, int y, double t, Rgb col) {
    const double band = SmoothStep(60, 170, y) * (1 - SmoothStep(380, 440, y));
    const double n = noise.Fbm(x / 340.0, y / 38.0, 6) + 0.25 * noise.Fbm(x / 90.0, y / 14.0, 3);
    const double cover = SmoothStep(0.05, 0.42, n) * band;
    if (cover <= 0) return col;
    const double lit = std::exp(-std::abs(x - kSunX) / 420.0) * (0.35 + 0.65 * t);
    const Rgb dark{62, 36, 70};
    const Rgb edge{255, 150, 96};
    Rgb cloud = Mix(dark, edge, Clamp01(lit));
    const double rim = SmoothStep(0.05, 0.2, n) * (1 - SmoothStep(0.2, 0.5, n));
    cloud = Screen(cloud, Rgb{255, 200, 140} * (rim * lit * 0.8));
    return Mix(col, cloud, cover * 0.9);
}

}  // namespace

Rgb SunsetLight(const Painting& p, int x, int y, double t, Rgb col) {
    const double dx = (x - kSunX), dy = (y - kSunY) * 1.6;
    const double d = std::sqrt(dx * dx + dy * dy);
    // Wide warm halo and the tight glare around the disc.
    col = Screen(col, Rgb{255, 170, 90} * (0.55 * std::exp(-d / 260)));
    col = Screen(col, Rgb{255, 226, 170} * (0.9 * std::exp(-d / 55)));
    col = Clouds(p.noise, x, y, t, col);
    const double disc = std::hypot(x - kSunX, y - kSunY);
    if (disc < kSunR) {
        const double e = SmoothStep(kSunR, kSunR - 2.5, disc);
        col = Mix(col, Rgb{255, 246, 214}, e);
    }
    return col;
}

// The sea: the sky's colours mirrored, deepening toward the viewer, with
// perspective waves and a glittering path under the sun.
void SunsetSea(const Painting& p) {
    const double horizon = p.skyRows;
    for (int y = p.skyRows; y < H; ++y) {
        const double t = (y - horizon) / (H - horizon);
        const double depth = 1.0 / (t + 0.04);  // far rows are compressed
        for (int x = 0; x < W; ++x) {
            const int my =
                std::clamp(static_cast<int>(2 * horizon - y - 6), 0, static_cast<int>(horizon) - 1);
            const double wave = p.noise.Fbm(x / (18.0 + 260 * t) + 40, depth * 12, 4);
            const int mx = std::clamp(x + static_cast<int>(wave * 30 * t), 0, W - 1);
            Rgb col = p.c.at(mx, my) * (0.62 - 0.25 * t);
            col = Mix(col, Rgb{14, 22, 46}, SmoothStep(0.0, 1.0, t) * 0.75);
            const double crest = SmoothStep(0.15, 0.55, wave);
            col = col + Rgb{40, 26, 30} * (crest * (0.3 + 0.4 * t));
            col = col * (0.85 + 0.3 * SmoothStep(-0.4, 0.4, wave));
            const double width = 12 + 150 * t;
            const double path = std::exp(-std::pow((x - kSunX) / width, 2));
            const double glint =
                SmoothStep(0.18, 0.5, p.noise.Fbm(x / (4.0 + 30 * t), depth * 30, 3));
            col = Screen(col, Rgb{255, 196, 120} * (path * (0.25 + 0.95 * glint)));
            p.c.at(x, y) = col;
        }
    }
}

}  // namespace assets::tools
