// back3: a skyline with lit windows over water at dusk.

#include <algorithm>
#include <cmath>
#include <vector>

#include "scene_stages.h"

namespace assets::tools {

namespace {

constexpr int W = kBackWidth;
constexpr double kGlowX = 330;  // where the sun went down

// A building: a column range and a roof height, a narrower top storey
// `setback` pixels in from each side, an aerial `mast` pixels above the
// roof (0 for none).
struct Tower {
    int x0, x1, top;
    int setback;
    int mast;
};

// A row of buildings: their heights and widths, colour, the share of
// windows lit and how bright; a near row has larger windows.
struct TowerRow {
    int minH, maxH, minW, maxW;
    Rgb body;
    double litShare, windowGain;
    bool near;
};
constexpr TowerRow kBackRow{50, 230, 28, 70, {84, 66, 108}, 0.12, 0.5, false};
constexpr TowerRow kFrontRow{40, 360, 34, 96, {22, 20, 34}, 0.38, 1.0, true};

std::vector<Tower> LayOut(Rng& rng, const TowerRow& r, int water) {
    std::vector<Tower> row;
    int x = -rng.Below(30);
    while (x < W) {
        const int w = r.minW + rng.Below(r.maxW - r.minW);
        const double tall = std::pow(rng.Uniform(), 1.8);
        const int h = r.minH + static_cast<int>(tall * (r.maxH - r.minH));
        const int setback =
            (h > (r.minH + r.maxH) / 2 && rng.Uniform() < 0.5) ? 3 + rng.Below(w / 4 + 1) : 0;
        const int mast = (tall > 0.6 && rng.Uniform() < 0.6) ? 15 + rng.Below(40) : 0;
        row.push_back({x, x + w, water - h, setback, mast});
        x += w + (rng.Uniform() < 0.25 ? rng.Below(14) : 0);
    }
    return row;
}

int SetbackTop(const Tower& t) { return t.top + (t.setback ? 18 + (t.x1 - t.x0) / 3 : 0); }

void TowerBody(const Painting& p, const Tower& t, Rgb tint) {
    const int water = p.skyRows, setTop = SetbackTop(t);
    for (int y = std::max(0, t.top - t.mast); y < water; ++y)
        for (int x = std::max(0, t.x0); x < std::min(W, t.x1); ++x) {
            const bool upper = y < setTop;
            const bool inside =
                upper ? (x >= t.x0 + t.setback && x < t.x1 - t.setback && y >= t.top) : true;
            const int mid = (t.x0 + t.x1) / 2;
            const bool mast = y < t.top && (x == mid || x == mid + 1) && t.mast;
            if (!inside && !mast) continue;
            // The side toward the afterglow catches a little light.
            const double face = std::exp(-std::abs(x - kGlowX) / 500.0);
            const double edge =
                (x < t.x0 + 3 && x < kGlowX) || (x >= t.x1 - 3 && x > kGlowX) ? 1.0 : 0.0;
            const double grain = 1 + 0.08 * p.noise.At(x / 3.0, y / 40.0);
            const double side = (x - t.x0) < (t.x1 - t.x0) / 3 ? 1.12 : 1.0;
            Rgb col = tint * ((0.85 + 0.25 * (water - y) / 400.0) * grain * side) +
                      Rgb{60, 30, 20} * (edge * face * 0.5);
            p.c.at(x, y) = col;
        }
}

// Windows: a grid of cells, whole floors dark now and then.
void Windows(const Painting& p, const Tower& t, const TowerRow& r) {
    const int water = p.skyRows;
    const int cellW = r.near ? 7 : 5, cellH = r.near ? 9 : 6;
    const int winW = r.near ? 4 : 2, winH = r.near ? 5 : 3;
    for (int fy = SetbackTop(t) + 6; fy + cellH < water - 4; fy += cellH) {
        const bool floorLit = p.rng.Uniform() < 0.85;
        for (int fx = t.x0 + 4; fx + winW < t.x1 - 3; fx += cellW) {
            if (!floorLit || p.rng.Uniform() > r.litShare) continue;
            const double warm = p.rng.Uniform();
            Rgb lamp = warm < 0.7 ? Rgb{255, 196, 110}
                                  : (warm < 0.9 ? Rgb{255, 232, 180} : Rgb{190, 214, 255});
            lamp = lamp * (r.windowGain * (0.5 + 0.5 * p.rng.Uniform()));
            for (int y = fy; y < fy + winH; ++y)
                for (int x = fx; x < fx + winW; ++x)
                    if (p.c.contains(x, y)) p.c.at(x, y) = Mix(p.c.at(x, y), lamp, 0.9);
        }
    }
}

// A red warning light on top of an aerial.
void MastLight(RgbCanvas& c, const Tower& t) {
    if (!t.mast || t.top - t.mast < 1) return;
    const int mid = (t.x0 + t.x1) / 2;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 3; ++dx)
            if (c.contains(mid + dx, t.top - t.mast + dy)) {
                const double k = std::exp(-(dx * dx + dy * dy) / 2.0);
                Rgb& px = c.at(mid + dx, t.top - t.mast + dy);
                px = Screen(px, Rgb{255, 40, 30} * k);
            }
}

void DrawRow(const Painting& p, const std::vector<Tower>& row, const TowerRow& r) {
    for (const Tower& t : row) {
        const Rgb tint = r.body * (0.9 + 0.2 * p.rng.Uniform());
        TowerBody(p, t, tint);
        Windows(p, t, r);
        MastLight(p.c, t);
    }
}

}  // namespace

Rgb DuskLight(const Painting& p, int x, int y, double, Rgb col) {
    const double d = std::hypot((x - kGlowX) / 2.2, y - p.skyRows);
    col = Screen(col, Rgb{255, 150, 80} * (0.5 * std::exp(-d / 170)));
    const double streak = SmoothStep(0.15, 0.5, p.noise.Fbm(x / 420.0, y / 16.0, 5)) *
                          SmoothStep(250, 340, y) * (1 - SmoothStep(470, 540, y));
    return Mix(col, Rgb{96, 52, 86} + Rgb{120, 60, 20} * std::exp(-std::abs(x - kGlowX) / 300.0),
               streak * 0.7);
}

// First stars in the darkest part of the sky.
void DuskStars(const Painting& p) {
    for (int i = 0; i < 220; ++i) {
        const int x = p.rng.Below(W), y = p.rng.Below(230);
        const double k = p.rng.Uniform() * p.rng.Uniform() * (1 - y / 230.0);
        p.c.at(x, y) = Screen(p.c.at(x, y), Rgb{255, 250, 235} * k);
    }
}

// Buildings, back row first: hazy far towers, then the dark front row
// with lit windows.
void Skyline(const Painting& p) {
    const int water = p.skyRows;
    const std::vector<Tower> back = LayOut(p.rng, kBackRow, water);
    const std::vector<Tower> front = LayOut(p.rng, kFrontRow, water);
    DrawRow(p, back, kBackRow);
    // Haze between the rows.
    for (int y = 300; y < water; ++y)
        for (int x = 0; x < W; ++x)
            p.c.at(x, y) = Mix(p.c.at(x, y), Rgb{200, 120, 110}, 0.18 * SmoothStep(300, water, y));
    DrawRow(p, front, kFrontRow);
}

// Street lights along the embankment: their glow, then the lamps.
void Embankment(const Painting& p) {
    const int water = p.skyRows;
    for (int y = water - 30; y < water; ++y)
        for (int x = 0; x < W; ++x) {
            const double k =
                SmoothStep(water - 30, water, y) * (0.5 + 0.5 * p.noise.At(x / 25.0, 3.3));
            p.c.at(x, y) = Screen(p.c.at(x, y), Rgb{255, 170, 80} * (0.45 * k));
        }
    for (int x = 6; x < W; x += 22 + p.rng.Below(10))
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx)
                if (p.c.contains(x + dx, water - 5 + dy)) {
                    const double k = std::exp(-(dx * dx + dy * dy) / 3.0);
                    Rgb& px = p.c.at(x + dx, water - 5 + dy);
                    px = Screen(px, Rgb{255, 214, 150} * k);
                }
}

}  // namespace assets::tools
