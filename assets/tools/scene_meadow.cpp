// back4: clouds, a tree line and a flowering meadow.

#include <cmath>

#include "scene_stages.h"

namespace assets::tools {

namespace {

constexpr int W = kBackWidth;
constexpr int H = kBackHeight;

// The result runs from 0 for clear sky to 1 for solid cloud. The band factor is zero above row 30
// and below row 390, so clouds fade in by row 120 and start to fade out at row 300.
double CloudDensity(const Noise& noise, double x, double y) {
    const double band = SmoothStep(30, 120, y) * (1 - SmoothStep(300, 390, y));
    const double n = noise.Fbm(x / 240.0, y / 110.0, 6) + 0.35 * noise.Fbm(x / 60.0, y / 40.0, 3);
    return SmoothStep(0.04, 0.4, n) * band;
}

// The meadow starts a little below the horizon, under the wood.
int FieldTop(const Painting& p) { return p.skyRows + 22; }

// One flower, a disc larger the nearer it is (`t` 0 far, 1 near).
void Flower(RgbCanvas& c, int x, int y, double t, Rgb petal) {
    // Radius 0.6 far away and 3.2 up close. With the soft edge that reaches 3.7, still under 4, so
    // the 7 by 7 loop cuts nothing off; a larger flower needs a wider loop.
    const double r = 0.6 + 2.6 * t * t;
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            const double d = std::hypot(dx, dy * 1.2);
            if (d > r + 0.5 || !c.contains(x + dx, y + dy)) continue;
            const double k = SmoothStep(r + 0.5, r - 0.5, d);
            c.at(x + dx, y + dy) = Mix(c.at(x + dx, y + dy), petal, k);
        }
}

}  // namespace

Rgb SummerLight(const Painting& p, int x, int y, double, Rgb col) {
    const double sun = std::exp(-std::hypot(x - 880, y + 40) / 260.0);
    col = Screen(col, Rgb{255, 246, 220} * (0.45 * sun));
    const double d = CloudDensity(p.noise, x, y);
    if (d <= 0) return col;
    // Lit from above: thinner cloud above a point means a brighter top.
    const double above = CloudDensity(p.noise, x - 4, y - 10);
    // Equal density at both points gives 0.55; a point about 0.45 denser than the one above it
    // reaches full white.
    const double shade = Clamp01(0.55 + 0.45 * (d - above) * 2.2);
    Rgb cloud = Mix(Rgb{150, 160, 180}, Rgb{255, 255, 252}, shade);
    cloud = Mix(cloud, Rgb{180, 186, 200}, SmoothStep(200, 380, y) * 0.3);
    return Mix(col, cloud, Clamp01(d * 1.2));
}

// Far hills and the wood at the field's edge.
void HillsAndWood(const Painting& p) {
    const double horizon = p.skyRows;
    for (int x = 0; x < W; ++x) {
        const double hill = horizon - 40 - 40 * p.noise.Fbm(x / 400.0, 2.5, 4);
        // Each term is subtracted and none is negative, so the tree tops rise from horizon + 8 and
        // do not dip under it.
        const double wood = horizon + 8 - 26 * std::abs(p.noise.Fbm(x / 90.0, 7.5, 5)) -
                            14 * std::abs(p.noise.At(x / 14.0, 3.1)) -
                            22 * SmoothStep(0.1, 0.5, p.noise.At(x / 160.0, 1.7));
        // Runs to horizon + 40, 18 rows past the top of the field. Meadow paints over that
        // overlap, so it has to come later, and no strip of sky is left between wood and grass.
        for (int y = static_cast<int>(hill); y < horizon + 40; ++y) {
            if (y < 0 || y >= H) continue;
            if (y < wood) {
                Rgb col = Mix(Rgb{96, 130, 128}, Rgb{170, 196, 210}, 0.45);
                col = col * (0.95 + 0.08 * p.noise.Fbm(x / 20.0, y / 10.0, 3));
                p.c.at(x, y) = col;
            } else {
                const double leaf = p.noise.Fbm(x / 6.0, y / 5.0, 4);
                const double lit = SmoothStep(wood + 14, wood, y);
                Rgb col =
                    Mix(Rgb{22, 46, 24}, Rgb{70, 104, 46}, Clamp01(0.35 + leaf * 0.8 + 0.4 * lit));
                p.c.at(x, y) = col;
            }
        }
    }
}

// The meadow: perspective grass, sunlit swells and cloud shadows.
void Meadow(const Painting& p) {
    const int fieldTop = FieldTop(p);
    for (int y = fieldTop; y < H; ++y) {
        const double t = static_cast<double>(y - fieldTop) / (H - fieldTop);
        // 12.5 at the field's top and about 0.93 at the bottom. As the noise row it changes
        // fastest far away, which squeezes distant swells together.
        const double depth = 1.0 / (t + 0.08);
        for (int x = 0; x < W; ++x) {
            Rgb col = Mix(Rgb{128, 158, 70}, Rgb{58, 112, 30}, t);
            const double swell = p.noise.Fbm(x / (220.0 + 300 * t), depth * 1.4, 4);
            col = col * (0.85 + 0.35 * SmoothStep(-0.4, 0.5, swell));
            const double blade = p.noise.Fbm(x / (1.2 + 2.5 * t), y / (3.0 + 14 * t), 3);
            col = col * (0.88 + 0.24 * SmoothStep(-0.5, 0.5, blade));
            col = Mix(col, Rgb{196, 190, 90}, 0.18 * SmoothStep(0.2, 0.6, swell));
            // Shade at the wood's edge: half strength on the first row, a quarter on the fifth,
            // gone after eight.
            if (y < fieldTop + 8) col = Mix(col, Rgb{40, 70, 34}, 0.5 * (1 - (y - fieldTop) / 8.0));
            p.c.at(x, y) = col;
        }
    }
}

// Flowers, few and tiny far away, larger and denser close to us.
void Flowers(const Painting& p) {
    const Rgb petals[] = {
        {250, 214, 40}, {246, 244, 232}, {214, 42, 32}, {160, 110, 206}, {250, 170, 40}};
    const int fieldTop = FieldTop(p);
    for (int i = 0; i < 5200; ++i) {
        // The square root crowds flowers toward the viewer: t is under 0.5 only when the draw is
        // under 0.25, so about a quarter of the tries land in the far half.
        const double t = std::sqrt(p.rng.Uniform());
        const int y = fieldTop + static_cast<int>(t * (H - fieldTop - 1));
        const int x = p.rng.Below(W);
        const double patch = p.noise.Fbm(x / 140.0 + 9, y / 40.0, 3);
        // The second draw happens only where patch is low, and a skipped flower draws no colour,
        // so changing this test shifts all later flowers.
        if (patch < -0.05 && p.rng.Uniform() < 0.7) continue;
        const Rgb petal = petals[p.rng.Below(5)] * (0.8 + 0.2 * p.rng.Uniform());
        Flower(p.c, x, y, t, petal);
    }
}

}  // namespace assets::tools
