#include "backgrounds.h"

#include <algorithm>
#include <cmath>

#include "rgb_canvas.h"

namespace pictures {

namespace {

constexpr int W = kBackWidth;
constexpr int H = kBackHeight;

}  // namespace

QImage PaintSunsetSea() {
    const Noise noise(101);
    RgbCanvas c(W, H);
    const double horizon = 452;
    const double sunX = 640, sunY = 436, sunR = 26;
    const Stop sky[] = {
        {0.00, {28, 34, 84}},   {0.30, {78, 58, 118}}, {0.58, {176, 86, 104}},
        {0.80, {238, 138, 78}}, {1.00, {255, 196, 120}},
    };
    for (int y = 0; y < horizon; ++y) {
        for (int x = 0; x < W; ++x) {
            const double t = y / horizon;
            Rgb col = Ramp(sky, t);
            const double dx = (x - sunX), dy = (y - sunY) * 1.6;
            const double d = std::sqrt(dx * dx + dy * dy);
            // Wide warm halo and the tight glare around the disc.
            col = Screen(col, Rgb{255, 170, 90} * (0.55 * std::exp(-d / 260)));
            col = Screen(col, Rgb{255, 226, 170} * (0.9 * std::exp(-d / 55)));
            // Long thin clouds, lit from below by the sun, darker away from it.
            const double band = SmoothStep(60, 170, y) * (1 - SmoothStep(380, 440, y));
            const double n = noise.Fbm(x / 340.0, y / 38.0, 6) + 0.25 * noise.Fbm(x / 90.0, y / 14.0, 3);
            const double cover = SmoothStep(0.05, 0.42, n) * band;
            if (cover > 0) {
                const double lit = std::exp(-std::abs(x - sunX) / 420.0) * (0.35 + 0.65 * t);
                const Rgb dark{62, 36, 70};
                const Rgb edge{255, 150, 96};
                Rgb cloud = Mix(dark, edge, Clamp01(lit));
                const double rim = SmoothStep(0.05, 0.2, n) * (1 - SmoothStep(0.2, 0.5, n));
                cloud = Screen(cloud, Rgb{255, 200, 140} * (rim * lit * 0.8));
                col = Mix(col, cloud, cover * 0.9);
            }
            const double disc = std::hypot(x - sunX, y - sunY);
            if (disc < sunR) {
                const double e = SmoothStep(sunR, sunR - 2.5, disc);
                col = Mix(col, Rgb{255, 246, 214}, e);
            }
            c.at(x, y) = col;
        }
    }
    // The sea: the sky's colours mirrored, deepening toward the viewer, with
    // perspective waves and a glittering path under the sun.
    for (int y = static_cast<int>(horizon); y < H; ++y) {
        const double t = (y - horizon) / (H - horizon);
        const double depth = 1.0 / (t + 0.04);  // far rows are compressed
        for (int x = 0; x < W; ++x) {
            const int my = std::clamp(static_cast<int>(2 * horizon - y - 6), 0, static_cast<int>(horizon) - 1);
            const double wave = noise.Fbm(x / (18.0 + 260 * t) + 40, depth * 12, 4);
            const int mx = std::clamp(x + static_cast<int>(wave * 30 * t), 0, W - 1);
            Rgb col = c.at(mx, my) * (0.62 - 0.25 * t);
            col = Mix(col, Rgb{14, 22, 46}, SmoothStep(0.0, 1.0, t) * 0.75);
            const double crest = SmoothStep(0.15, 0.55, wave);
            col = col + Rgb{40, 26, 30} * (crest * (0.3 + 0.4 * t));
            col = col * (0.85 + 0.3 * SmoothStep(-0.4, 0.4, wave));
            const double width = 12 + 150 * t;
            const double path = std::exp(-std::pow((x - sunX) / width, 2));
            const double glint = SmoothStep(0.18, 0.5, noise.Fbm(x / (4.0 + 30 * t), depth * 30, 3));
            col = Screen(col, Rgb{255, 196, 120} * (path * (0.25 + 0.95 * glint)));
            c.at(x, y) = col;
        }
    }
    Rng grain(1);
    return c.Develop(grain, 3.0, 0.35);
}

QImage PaintMistyMountains() {
    const Noise noise(202);
    RgbCanvas c(W, H);
    const double sunX = 250, sunY = 170;
    const Stop sky[] = {
        {0.00, {92, 132, 186}}, {0.45, {168, 188, 210}}, {0.80, {232, 222, 208}}, {1.00, {246, 232, 210}},
    };
    const Rgb haze{214, 214, 218};
    // Ridges from far to near: base line, relief, horizontal scale, colour,
    // how sharp the peaks are (0 rolling, 1 alpine) and tree-top roughness.
    struct Ridge {
        double base, relief, scale;
        Rgb colour;
        double sharp, trees;
    };
    const Ridge ridges[] = {
        {300, 190, 380, {150, 160, 184}, 1.0, 0.0}, {420, 110, 300, {112, 126, 152}, 0.7, 0.0},
        {505, 80, 260, {80, 98, 116}, 0.4, 2.0},    {585, 70, 230, {56, 76, 84}, 0.2, 3.0},
        {680, 60, 200, {32, 48, 50}, 0.0, 4.0},
    };
    constexpr int kRidges = 5;
    auto line = [&](int k, double x, int octaves) {
        const Ridge& r = ridges[k];
        const double n = noise.Fbm(x / r.scale + 31 * k, 3.7 * k, octaves, 0.5);
        const double folded = 1 - std::abs(n);
        const double shape = Mix(0.5 + 0.5 * n, folded * folded, r.sharp);
        const double swell = 0.55 + 0.45 * noise.At(x / 700.0 + 5 * k, 1.3 * k);
        return r.base - r.relief * swell * shape;
    };
    for (int x = 0; x < W; ++x) {
        double top[kRidges], lit[kRidges];
        for (int k = 0; k < kRidges; ++k) {
            top[k] = line(k, x, 7) - ridges[k].trees * (1 + noise.At(x / 4.0 + 3 * k, 9.0 * k));
            // Slopes rising to the right face the low sun on the left.
            const double dy = line(k, x + 3, 4) - line(k, x - 3, 4);
            lit[k] = std::clamp(dy / 6.0, -1.0, 1.0);
        }
        for (int y = 0; y < H; ++y) {
            int layer = -1;
            for (int k = kRidges - 1; k >= 0; --k)
                if (y >= top[k]) {
                    layer = k;
                    break;
                }
            Rgb col;
            if (layer < 0) {
                col = Ramp(sky, y / 520.0);
                const double d = std::hypot(x - sunX, y - sunY);
                col = Screen(col, Rgb{255, 236, 200} * (0.7 * std::exp(-d / 160)));
                col = Screen(col, Rgb{255, 250, 235} * (0.9 * std::exp(-d / 30)));
                // High thin cirrus.
                const double cir = SmoothStep(0.2, 0.6, noise.Fbm(x / 300.0 + 5, y / 30.0, 5)) * (1 - y / 400.0);
                col = Mix(col, Rgb{246, 244, 240}, Clamp01(cir) * 0.5);
            } else {
                const Ridge& r = ridges[layer];
                const double below = y - top[layer];
                const double tex = noise.Fbm(x / 7.0 + layer * 11, y / 5.0, 3);
                col = r.colour * (1 + tex * 0.05 * (layer + 1));
                const double nearTop = std::exp(-below / 60.0);
                col = col * (1 + 0.22 * lit[layer] * nearTop * (1.2 - 0.2 * layer));
                if (layer == 0) {
                    const double snow = SmoothStep(top[0] + 45, top[0] + 8, y) * SmoothStep(220, 170, top[0]);
                    col = Mix(col, Rgb{238, 240, 246}, snow * SmoothStep(-0.3, 0.2, tex + 0.3 * lit[0]));
                }
                // Valley mist pools below every ridge line, thickest low down.
                const double mist = 1 - std::exp(-below / (30.0 + 10 * layer));
                const double drift = 0.7 + 0.3 * noise.Fbm(x / 180.0 + layer, y / 22.0, 4);
                col = Mix(col, haze, Clamp01(mist * drift * (0.9 - 0.12 * layer)));
                // Distance fades every layer toward the sky.
                col = Mix(col, haze, 0.5 * (kRidges - 1 - layer) / (kRidges - 1.0));
            }
            c.at(x, y) = col;
        }
    }
    Rng grain(2);
    return c.Develop(grain, 2.5, 0.3);
}

}  // namespace pictures
