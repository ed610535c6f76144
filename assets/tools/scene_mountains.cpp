// back2: layered ridges in morning mist.

#include <algorithm>
#include <cmath>

#include "scene_stages.h"

namespace assets::tools {

namespace {

constexpr int W = kBackWidth;
constexpr int H = kBackHeight;
constexpr double kSunX = 250, kSunY = 170;
const Rgb kHaze{214, 214, 218};

// Ridges from far to near: base line, relief, horizontal scale, colour,
// how sharp the peaks are (0 rolling, 1 alpine) and tree-top roughness.
struct Ridge {
    double base, relief, scale;
    Rgb colour;
    double sharp, trees;
};
constexpr Ridge kRidges[] = {
    {340, 260, 360, {132, 144, 172}, 1.0, 0.0}, {450, 170, 300, {100, 116, 142}, 0.8, 0.0},
    {530, 130, 260, {72, 92, 108}, 0.5, 2.0},   {610, 110, 230, {50, 70, 76}, 0.3, 3.0},
    {700, 90, 200, {28, 42, 44}, 0.1, 4.0},
};
constexpr int kRidgeCount = 5;

double RidgeLine(const Noise& noise, int k, double x, int octaves) {
    const Ridge& r = kRidges[k];
    const double n = noise.Fbm(x / r.scale + 31 * k, 3.7 * k, octaves, 0.5);
    const double folded = 1 - std::abs(n);
    const double shape = Mix(Clamp01(0.5 + 0.9 * n), folded * folded, r.sharp);
    const double swell = 0.55 + 0.45 * noise.At(x / 700.0 + 5 * k, 1.3 * k);
    return r.base - r.relief * swell * shape;
}

// A ridge's pixel `below` its top: textured rock or forest, lit on slopes
// facing the sun, snow on the highest, mist pooling low down.
Rgb RidgePixel(const Noise& noise, int x, int y, int layer, double top, double lit) {
    const Ridge& r = kRidges[layer];
    const double below = y - top;
    const double tex = noise.Fbm(x / 7.0 + layer * 11, y / 5.0, 3);
    Rgb col = r.colour * (1 + tex * 0.05 * (layer + 1));
    const double nearTop = std::exp(-below / 60.0);
    col = col * (1 + 0.14 * lit * nearTop * (1.2 - 0.2 * layer));
    if (layer == 0) {
        const double snow = SmoothStep(top + 45, top + 8, y) * SmoothStep(220, 170, top);
        col = Mix(col, Rgb{238, 240, 246}, snow * SmoothStep(-0.3, 0.2, tex + 0.3 * lit));
    }
    // Valley mist pools below every ridge line, thickest low down.
    const double mist = 1 - std::exp(-below / (45.0 + 12 * layer));
    const double drift = 0.7 + 0.3 * noise.Fbm(x / 180.0 + layer, y / 22.0, 4);
    col = Mix(col, kHaze, Clamp01(mist * drift * (0.75 - 0.1 * layer)));
    // Distance fades every layer toward the sky.
    return Mix(col, kHaze, 0.35 * (kRidgeCount - 1 - layer) / (kRidgeCount - 1.0));
}

}  // namespace

Rgb MistLight(const Painting& p, int x, int y, double, Rgb col) {
    const double d = std::hypot(x - kSunX, y - kSunY);
    col = Screen(col, Rgb{255, 236, 200} * (0.7 * std::exp(-d / 160)));
    col = Screen(col, Rgb{255, 250, 235} * (0.9 * std::exp(-d / 30)));
    // High thin cirrus.
    const double cir =
        SmoothStep(0.2, 0.6, p.noise.Fbm(x / 300.0 + 5, y / 30.0, 5)) * (1 - y / 400.0);
    return Mix(col, Rgb{246, 244, 240}, Clamp01(cir) * 0.5);
}

// Each column's ridge tops, then the nearest ridge at each pixel over the
// sky already there.
void MistyRidges(const Painting& p) {
    for (int x = 0; x < W; ++x) {
        double top[kRidgeCount], lit[kRidgeCount];
        for (int k = 0; k < kRidgeCount; ++k) {
            top[k] = RidgeLine(p.noise, k, x, 7) -
                     kRidges[k].trees * (1 + p.noise.At(x / 4.0 + 3 * k, 9.0 * k));
            // Slopes rising to the right face the low sun on the left.
            const double dy = RidgeLine(p.noise, k, x + 10, 3) - RidgeLine(p.noise, k, x - 10, 3);
            lit[k] = std::clamp(dy / 20.0, -1.0, 1.0);
        }
        for (int y = 0; y < H; ++y)
            for (int k = kRidgeCount - 1; k >= 0; --k)
                if (y >= top[k]) {
                    p.c.at(x, y) = RidgePixel(p.noise, x, y, k, top[k], lit[k]);
                    break;
                }
    }
}

}  // namespace assets::tools
