#include "backgrounds.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <span>

#include "scene_stages.h"

namespace assets::tools {

namespace {

constexpr int W = kBackWidth;
constexpr int H = kBackHeight;

// Water below the sky: the picture above mirrored about the water line and
// broken by ripples that grow toward the viewer (`t` 0 at the line, 1 at
// the bottom). Each pair is a value at the line and its growth by the
// bottom: the ripples' scale across and down; how far they shift the
// mirror image, down (`lift`) and across (`sway`); the dimming, and the
// tint toward `deep`. With a `shadeGain`, ripples facing the sky are
// lighter.
struct Reflection {
    double waveX, waveXGrowth, waveY, waveYGrowth;
    double lift, sway;
    double dim, dimFall;
    Rgb deep;
    double deepBase, deepGain;
    double shadeBase, shadeGain;
};

// A background: its seed (noise and scattering alike), the rows the sky
// fills and the rows its colour ramp spans, the ramp and the light over
// it, the stages painted over the sky in turn, the water below (none when
// null), and the film grain's seed, strength and vignette.
struct Scene {
    std::uint64_t seed;
    int skyRows;
    double rampRows;
    std::span<const Stop> sky;
    SkyLight light;
    std::span<const Stage> stages;
    const Reflection* water;
    std::uint64_t grainSeed;
    double grain, vignette;
};

const Stop kSunsetSky[] = {
    {0.00, {28, 34, 84}},   {0.30, {78, 58, 118}},   {0.58, {176, 86, 104}},
    {0.80, {238, 138, 78}}, {1.00, {255, 196, 120}},
};
const Stop kMistSky[] = {
    {0.00, {92, 132, 186}},
    {0.45, {168, 188, 210}},
    {0.80, {232, 222, 208}},
    {1.00, {246, 232, 210}},
};
const Stop kDuskSky[] = {
    {0.00, {14, 18, 54}},   {0.40, {52, 44, 104}},   {0.68, {150, 84, 118}},
    {0.86, {236, 132, 84}}, {1.00, {255, 186, 112}},
};
const Stop kSummerSky[] = {
    {0.00, {46, 104, 192}}, {0.55, {112, 164, 224}}, {1.00, {204, 224, 240}}};
const Stop kNightSky[] = {{0.00, {4, 6, 18}}, {0.60, {10, 20, 44}}, {1.00, {26, 44, 70}}};

const Stage kSunsetStages[] = {SunsetSea};
const Stage kMistStages[] = {MistyRidges};
const Stage kDuskStages[] = {DuskStars, Skyline, Embankment};
const Stage kSummerStages[] = {HillsAndWood, Meadow, Flowers};
const Stage kNightStages[] = {NightStars, Aurora, ShorePines};

// clang-format off
constexpr Reflection
    //     wave x   wave y  lift sway dim         deep          tint        shade
    kRiver{30, 200, 2, 6,   6,   14,  0.72, 0.25, {10, 14, 34}, 0.25, 0.35, 0.9, 0.2},
    kLake {60, 300, 3, 10,  5,   8,   0.6,  0.2,  {4, 8, 16},   0.2,  0.3,  1,   0};

enum Background { kSunsetSea, kMistyMountains, kCityAtDusk, kSummerMeadow, kAuroraNight };
const Scene kScenes[] = {
    // seed sky ramp sky         light        stages         water    grain seed, amount; vignette
    {101,  452, 452, kSunsetSky, SunsetLight, kSunsetStages, nullptr, 1, 3.0, 0.35},
    {202,  H,   520, kMistSky,   MistLight,   kMistStages,   nullptr, 2, 2.5, 0.3},
    {303,  612, 612, kDuskSky,   DuskLight,   kDuskStages,   &kRiver, 3, 3.0, 0.3},
    {404,  430, 430, kSummerSky, SummerLight, kSummerStages, nullptr, 4, 2.5, 0.3},
    {505,  560, 560, kNightSky,  NightLight,  kNightStages,  &kLake,  5, 3.5, 0.25},
};
// clang-format on
static_assert(std::size(kScenes) == kAuroraNight + 1);

void PaintSky(const Painting& p, const Scene& s) {
    for (int y = 0; y < s.skyRows; ++y)
        for (int x = 0; x < W; ++x) {
            const double t = static_cast<double>(y) / s.rampRows;
            p.c.at(x, y) = s.light(p, x, y, t, Ramp(s.sky, t));
        }
}

void Reflect(const Painting& p, const Reflection& w) {
    const int line = p.skyRows;
    for (int y = line; y < H; ++y) {
        const double t = static_cast<double>(y - line) / (H - line);
        for (int x = 0; x < W; ++x) {
            const double ripple = p.noise.Fbm(x / (w.waveX + w.waveXGrowth * t),
                                              (y - line) / (w.waveY + w.waveYGrowth * t), 4);
            const int sy = std::clamp(
                2 * line - y - 1 + static_cast<int>(ripple * w.lift * (0.3 + t)), 0, line - 1);
            const int sx = std::clamp(x + static_cast<int>(ripple * w.sway * (0.2 + t)), 0, W - 1);
            Rgb col = p.c.at(sx, sy) * (w.dim - w.dimFall * t);
            col = Mix(col, w.deep, w.deepBase + w.deepGain * t);
            if (w.shadeGain != 0)
                col = col * (w.shadeBase + w.shadeGain * SmoothStep(-0.3, 0.3, ripple));
            p.c.at(x, y) = col;
        }
    }
}

QImage PaintScene(Background b) {
    const Scene& s = kScenes[b];
    const Noise noise(s.seed);
    Rng rng(s.seed);
    RgbCanvas c(W, H);
    const Painting p{c, noise, rng, s.skyRows};
    PaintSky(p, s);
    for (const Stage stage : s.stages) stage(p);
    if (s.water) Reflect(p, *s.water);
    Rng grain(s.grainSeed);
    return c.Develop(grain, s.grain, s.vignette);
}

}  // namespace

QImage PaintSunsetSea() { return PaintScene(kSunsetSea); }
QImage PaintMistyMountains() { return PaintScene(kMistyMountains); }
QImage PaintCityAtDusk() { return PaintScene(kCityAtDusk); }
QImage PaintSummerMeadow() { return PaintScene(kSummerMeadow); }
QImage PaintAuroraNight() { return PaintScene(kAuroraNight); }

}  // namespace assets::tools
