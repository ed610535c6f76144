/*
 * Paints five landscape photographs from noise and arithmetic: a sunset sea, misty mountains, a
 * city at dusk, a summer meadow and an aurora over a lake. Each painter fills its own canvas from
 * back to front and ends by handing it to Develop with a separately seeded grain generator. Later
 * passes blend with, or mirror, pixels that earlier passes left on the canvas, so the passes
 * cannot be reordered. Seeds are fixed in the code, and random numbers are drawn in sequence, so
 * an added or removed draw shifts the details that follow it. Rows count downward, so a smaller y
 * is higher in the picture.
 */
#include "backgrounds.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "rgb_canvas.h"

namespace assets::tools {

namespace {

constexpr int W = kBackWidth;
constexpr int H = kBackHeight;

}  // namespace

// The sky must be finished down to the horizon before the sea starts, because the sea takes its
// colours from the finished sky rows.
QImage PaintSunsetSea() {
    const Noise noise(101);
    RgbCanvas c(W, H);
    const double horizon = 452;
    const double sunX = 640, sunY = 436, sunR = 26;
    const Stop sky[] = {
        {0.00, {28, 34, 84}},   {0.30, {78, 58, 118}},   {0.58, {176, 86, 104}},
        {0.80, {238, 138, 78}}, {1.00, {255, 196, 120}},
    };
    for (int y = 0; y < horizon; ++y) {
        for (int x = 0; x < W; ++x) {
            const double t = y / horizon;
            Rgb col = Ramp(sky, t);
            // Stretching the vertical distance makes the glow wider than it is tall: 100 pixels
            // sideways count as 100, but 100 pixels up count as 160, which dims the wide halo from
            // about 0.68 to 0.54 of its strength.
            const double dx = (x - sunX), dy = (y - sunY) * 1.6;
            const double d = std::sqrt(dx * dx + dy * dy);
            // Wide warm halo and the tight glare around the disc.
            col = Screen(col, Rgb{255, 170, 90} * (0.55 * std::exp(-d / 260)));
            col = Screen(col, Rgb{255, 226, 170} * (0.9 * std::exp(-d / 55)));
            // Long thin clouds, lit from below by the sun, darker away from it.
            const double band = SmoothStep(60, 170, y) * (1 - SmoothStep(380, 440, y));
            // The first noise is stretched about nine times wider than tall (340 against 38),
            // which draws the clouds out into streaks; the second adds finer wisps. The band
            // around them ends at row 440, so no cloud touches the horizon at 452.
            const double n =
                noise.Fbm(x / 340.0, y / 38.0, 6) + 0.25 * noise.Fbm(x / 90.0, y / 14.0, 3);
            const double cover = SmoothStep(0.05, 0.42, n) * band;
            if (cover > 0) {
                const double lit = std::exp(-std::abs(x - sunX) / 420.0) * (0.35 + 0.65 * t);
                const Rgb dark{62, 36, 70};
                const Rgb edge{255, 150, 96};
                Rgb cloud = Mix(dark, edge, Clamp01(lit));
                // The rim peaks at n = 0.2, where the cloud is still thin, and is gone by 0.5, so
                // the glow follows the cloud's edge and leaves its thick middle dark.
                const double rim = SmoothStep(0.05, 0.2, n) * (1 - SmoothStep(0.2, 0.5, n));
                cloud = Screen(cloud, Rgb{255, 200, 140} * (rim * lit * 0.8));
                col = Mix(col, cloud, cover * 0.9);
            }
            const double disc = std::hypot(x - sunX, y - sunY);
            if (disc < sunR) {
                // The edges run from high to low, so coverage falls outward: full up to radius
                // 23.5 and none at 26, which softens the outline. `disc` is the unstretched
                // distance, so the sun stays round although its halo is flattened.
                const double e = SmoothStep(sunR, sunR - 2.5, disc);
                col = Mix(col, Rgb{255, 246, 214}, e);
            }
            c.at(x, y) = col;
        }
    }
    // The sea: the sky's colours mirrored, deepening toward the viewer, with
    // perspective waves and a glittering path under the sun.
    for (int y = static_cast<int>(horizon); y < H; ++y) {
        // t runs from 0 at the horizon to nearly 1 at the bottom row. The wave sizes, the
        // darkening and the width of the light path below are all driven by it.
        const double t = (y - horizon) / (H - horizon);
        const double depth = 1.0 / (t + 0.04);  // far rows are compressed
        for (int x = 0; x < W; ++x) {
            // The mirrored row lies as far above the horizon as y lies below it, less 6: row 452
            // reads row 446 and row 600 reads row 298. The clamp keeps reads inside the sky, so a
            // sea row never samples sea.
            const int my =
                std::clamp(static_cast<int>(2 * horizon - y - 6), 0, static_cast<int>(horizon) - 1);
            const double wave = noise.Fbm(x / (18.0 + 260 * t) + 40, depth * 12, 4);
            const int mx = std::clamp(x + static_cast<int>(wave * 30 * t), 0, W - 1);
            Rgb col = c.at(mx, my) * (0.62 - 0.25 * t);
            col = Mix(col, Rgb{14, 22, 46}, SmoothStep(0.0, 1.0, t) * 0.75);
            const double crest = SmoothStep(0.15, 0.55, wave);
            col = col + Rgb{40, 26, 30} * (crest * (0.3 + 0.4 * t));
            col = col * (0.85 + 0.3 * SmoothStep(-0.4, 0.4, wave));
            // The light path widens from 12 pixels at the horizon to about 160 at the bottom, as
            // perspective would spread it.
            const double width = 12 + 150 * t;
            const double path = std::exp(-std::pow((x - sunX) / width, 2));
            const double glint =
                SmoothStep(0.18, 0.5, noise.Fbm(x / (4.0 + 30 * t), depth * 30, 3));
            col = Screen(col, Rgb{255, 196, 120} * (path * (0.25 + 0.95 * glint)));
            c.at(x, y) = col;
        }
    }
    Rng grain(1);
    return c.Develop(grain, 3.0, 0.35);
}

// Works column by column: the outlines of the five ridges are computed first, then each pixel is
// given to the nearest ridge that covers it, or to the sky.
QImage PaintMistyMountains() {
    const Noise noise(202);
    RgbCanvas c(W, H);
    const double sunX = 250, sunY = 170;
    const Stop sky[] = {
        {0.00, {92, 132, 186}},
        {0.45, {168, 188, 210}},
        {0.80, {232, 222, 208}},
        {1.00, {246, 232, 210}},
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
        {340, 260, 360, {132, 144, 172}, 1.0, 0.0}, {450, 170, 300, {100, 116, 142}, 0.8, 0.0},
        {530, 130, 260, {72, 92, 108}, 0.5, 2.0},   {610, 110, 230, {50, 70, 76}, 0.3, 3.0},
        {700, 90, 200, {28, 42, 44}, 0.1, 4.0},
    };
    constexpr int kRidges = 5;
    // Gives the row of ridge k's outline at column x. Folding the noise turns its zero crossings
    // into pointed crests (n = 0 gives 1, n = 0.5 or -0.5 gives 0.25), and r.sharp chooses between
    // that and the rolling form. The offsets multiplied by k read a different part of the noise
    // for each ridge, so the outlines do not repeat one another.
    auto line = [&](int k, double x, int octaves) {
        const Ridge& r = ridges[k];
        const double n = noise.Fbm(x / r.scale + 31 * k, 3.7 * k, octaves, 0.5);
        const double folded = 1 - std::abs(n);
        const double shape = Mix(Clamp01(0.5 + 0.9 * n), folded * folded, r.sharp);
        const double swell = 0.55 + 0.45 * noise.At(x / 700.0 + 5 * k, 1.3 * k);
        return r.base - r.relief * swell * shape;
    };
    for (int x = 0; x < W; ++x) {
        double top[kRidges], lit[kRidges];
        for (int k = 0; k < kRidges; ++k) {
            // The outline takes seven octaves for fine detail, while the slope below takes three,
            // so that shading follows the broad shape of the mountain and not its roughness. The
            // tree term is zero for the two farthest ridges.
            top[k] = line(k, x, 7) - ridges[k].trees * (1 + noise.At(x / 4.0 + 3 * k, 9.0 * k));
            // Slopes rising to the right face the low sun on the left.
            const double dy = line(k, x + 10, 3) - line(k, x - 10, 3);
            lit[k] = std::clamp(dy / 20.0, -1.0, 1.0);
        }
        for (int y = 0; y < H; ++y) {
            int layer = -1;
            // The search goes from the nearest ridge to the farthest and stops at the first that
            // reaches this row, so a near ridge hides whatever stands behind it. A layer of -1
            // means sky.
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
                const double cir =
                    SmoothStep(0.2, 0.6, noise.Fbm(x / 300.0 + 5, y / 30.0, 5)) * (1 - y / 400.0);
                // The factor 1 - y / 400 turns negative below row 400; without the clamp the mix
                // would then push the sky away from the cirrus colour.
                col = Mix(col, Rgb{246, 244, 240}, Clamp01(cir) * 0.5);
            } else {
                const Ridge& r = ridges[layer];
                const double below = y - top[layer];
                const double tex = noise.Fbm(x / 7.0 + layer * 11, y / 5.0, 3);
                col = r.colour * (1 + tex * 0.05 * (layer + 1));
                const double nearTop = std::exp(-below / 60.0);
                col = col * (1 + 0.14 * lit[layer] * nearTop * (1.2 - 0.2 * layer));
                // Snow lies on the farthest ridge alone. It needs a crest above row 220, is at its
                // fullest for crests at 170 or higher, and thins out between 8 and 45 pixels below
                // the crest.
                if (layer == 0) {
                    const double snow =
                        SmoothStep(top[0] + 45, top[0] + 8, y) * SmoothStep(220, 170, top[0]);
                    col = Mix(col, Rgb{238, 240, 246},
                              snow * SmoothStep(-0.3, 0.2, tex + 0.3 * lit[0]));
                }
                // Valley mist pools below every ridge line, thickest low down.
                const double mist = 1 - std::exp(-below / (45.0 + 12 * layer));
                const double drift = 0.7 + 0.3 * noise.Fbm(x / 180.0 + layer, y / 22.0, 4);
                // Two fades follow each other. The mist factor shrinks from 0.75 on layer 0 to
                // 0.35 on layer 4, and the distance fade after it goes from 0.35 on layer 0 to
                // nothing on layer 4, so the nearest ridge keeps the most of its own colour.
                col = Mix(col, haze, Clamp01(mist * drift * (0.75 - 0.1 * layer)));
                // Distance fades every layer toward the sky.
                col = Mix(col, haze, 0.35 * (kRidges - 1 - layer) / (kRidges - 1.0));
            }
            c.at(x, y) = col;
        }
    }
    Rng grain(2);
    return c.Develop(grain, 2.5, 0.3);
}

// The order is sky, stars, back row, haze, front row, street lights, river. Buildings simply paint
// over the stars behind them, and the river comes last because it mirrors the finished skyline.
QImage PaintCityAtDusk() {
    const Noise noise(303);
    Rng rng(303);
    RgbCanvas c(W, H);
    const int water = 612;
    const double glowX = 330;
    const Stop sky[] = {
        {0.00, {14, 18, 54}},   {0.40, {52, 44, 104}},   {0.68, {150, 84, 118}},
        {0.86, {236, 132, 84}}, {1.00, {255, 186, 112}},
    };
    for (int y = 0; y < water; ++y)
        for (int x = 0; x < W; ++x) {
            Rgb col = Ramp(sky, static_cast<double>(y) / water);
            const double d = std::hypot((x - glowX) / 2.2, y - water);
            col = Screen(col, Rgb{255, 150, 80} * (0.5 * std::exp(-d / 170)));
            const double streak = SmoothStep(0.15, 0.5, noise.Fbm(x / 420.0, y / 16.0, 5)) *
                                  SmoothStep(250, 340, y) * (1 - SmoothStep(470, 540, y));
            col = Mix(col,
                      Rgb{96, 52, 86} + Rgb{120, 60, 20} * std::exp(-std::abs(x - glowX) / 300.0),
                      streak * 0.7);
            c.at(x, y) = col;
        }
    // First stars in the darkest part of the sky.
    for (int i = 0; i < 220; ++i) {
        const int x = rng.Below(W), y = rng.Below(230);
        // Multiplying two random numbers makes faint stars common and bright ones rare; the last
        // factor fades them out toward row 230, where the sky grows lighter.
        const double k = rng.Uniform() * rng.Uniform() * (1 - y / 230.0);
        c.at(x, y) = Screen(c.at(x, y), Rgb{255, 250, 235} * k);
    }

    // Buildings, back row first: hazy far towers, then the dark front row
    // with lit windows. Each building is a column range and a roof height.
    struct Tower {
        int x0, x1, top;
        int setback;  // a narrower top storey, in pixels from each side
        int mast;     // height of an aerial above the roof, 0 for none
    };
    // Lays towers from left to right until the picture's width is covered. The first may start up
    // to 29 pixels left of the border and the last may run past the right one, so whoever draws a
    // row must clip it.
    auto makeRow = [&](int minH, int maxH, int minW, int maxW) {
        std::vector<Tower> row;
        int x = -rng.Below(30);
        while (x < W) {
            const int w = minW + rng.Below(maxW - minW);
            // The power favours low buildings: a draw of 0.5 becomes about 0.29, which in the back
            // row (50 to 230 high) gives a height of 101.
            const double tall = std::pow(rng.Uniform(), 1.8);
            const int h = minH + static_cast<int>(tall * (maxH - minH));
            const int setback =
                (h > (minH + maxH) / 2 && rng.Uniform() < 0.5) ? 3 + rng.Below(w / 4 + 1) : 0;
            const int mast = (tall > 0.6 && rng.Uniform() < 0.6) ? 15 + rng.Below(40) : 0;
            row.push_back({x, x + w, water - h, setback, mast});
            x += w + (rng.Uniform() < 0.25 ? rng.Below(14) : 0);
        }
        return row;
    };
    const std::vector<Tower> back = makeRow(50, 230, 28, 70);
    const std::vector<Tower> front = makeRow(40, 360, 34, 96);
    // litShare is the chance of a lit window on a floor that is not dark, and `near` picks the
    // larger window grid. The drawing takes its numbers from the same generator as makeRow, so
    // both rows are laid out before either is drawn.
    auto drawRow = [&](const std::vector<Tower>& row, Rgb body, double litShare, double windowGain,
                       bool near) {
        for (const Tower& t : row) {
            // The narrow top storey ends here: a tower 60 wide with a setback gets 38 rows of it.
            // Without a setback this equals the roof row, so the rows above it hold nothing but
            // the mast.
            const int setTop = t.top + (t.setback ? 18 + (t.x1 - t.x0) / 3 : 0);
            const Rgb tint = body * (0.9 + 0.2 * rng.Uniform());
            for (int y = std::max(0, t.top - t.mast); y < water; ++y)
                for (int x = std::max(0, t.x0); x < std::min(W, t.x1); ++x) {
                    const bool upper = y < setTop;
                    const bool inside =
                        upper ? (x >= t.x0 + t.setback && x < t.x1 - t.setback && y >= t.top)
                              : true;
                    const int mid = (t.x0 + t.x1) / 2;
                    const bool mast = y < t.top && (x == mid || x == mid + 1) && t.mast;
                    if (!inside && !mast) continue;
                    // The side toward the afterglow catches a little light.
                    const double face = std::exp(-std::abs(x - glowX) / 500.0);
                    const double edge =
                        (x < t.x0 + 3 && x < glowX) || (x >= t.x1 - 3 && x > glowX) ? 1.0 : 0.0;
                    const double grain = 1 + 0.08 * noise.At(x / 3.0, y / 40.0);
                    const double side = (x - t.x0) < (t.x1 - t.x0) / 3 ? 1.12 : 1.0;
                    Rgb col = tint * ((0.85 + 0.25 * (water - y) / 400.0) * grain * side) +
                              Rgb{60, 30, 20} * (edge * face * 0.5);
                    c.at(x, y) = col;
                }
            // Windows: a grid of cells, whole floors dark now and then.
            const int cellW = near ? 7 : 5, cellH = near ? 9 : 6;
            const int winW = near ? 4 : 2, winH = near ? 5 : 3;
            for (int fy = setTop + 6; fy + cellH < water - 4; fy += cellH) {
                const bool floorLit = rng.Uniform() < 0.85;
                for (int fx = t.x0 + 4; fx + winW < t.x1 - 3; fx += cellW) {
                    // With floors lit 85 times in 100, about 0.85 * 0.38, or 32 in 100 windows,
                    // shine in the front row and about 10 in 100 in the back row. A dark floor
                    // skips the second draw.
                    if (!floorLit || rng.Uniform() > litShare) continue;
                    const double warm = rng.Uniform();
                    Rgb lamp = warm < 0.7 ? Rgb{255, 196, 110}
                                          : (warm < 0.9 ? Rgb{255, 232, 180} : Rgb{190, 214, 255});
                    lamp = lamp * (windowGain * (0.5 + 0.5 * rng.Uniform()));
                    for (int y = fy; y < fy + winH; ++y)
                        for (int x = fx; x < fx + winW; ++x)
                            if (c.contains(x, y)) c.at(x, y) = Mix(c.at(x, y), lamp, 0.9);
                }
            }
            if (t.mast && t.top - t.mast >= 1) {
                const int mid = (t.x0 + t.x1) / 2;
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 3; ++dx)
                        if (c.contains(mid + dx, t.top - t.mast + dy)) {
                            const double k = std::exp(-(dx * dx + dy * dy) / 2.0);
                            Rgb& p = c.at(mid + dx, t.top - t.mast + dy);
                            p = Screen(p, Rgb{255, 40, 30} * k);
                        }
            }
        }
    };
    drawRow(back, Rgb{84, 66, 108}, 0.12, 0.5, false);
    // Haze between the rows.
    for (int y = 300; y < water; ++y)
        for (int x = 0; x < W; ++x)
            c.at(x, y) = Mix(c.at(x, y), Rgb{200, 120, 110}, 0.18 * SmoothStep(300, water, y));
    // Drawn after the haze, so the front row stays dark and crisp while the back row and the sky
    // behind it have been veiled.
    drawRow(front, Rgb{22, 20, 34}, 0.38, 1.0, true);
    // Street lights along the embankment.
    for (int y = water - 30; y < water; ++y)
        for (int x = 0; x < W; ++x) {
            const double k =
                SmoothStep(water - 30, water, y) * (0.5 + 0.5 * noise.At(x / 25.0, 3.3));
            c.at(x, y) = Screen(c.at(x, y), Rgb{255, 170, 80} * (0.45 * k));
        }
    for (int x = 6; x < W; x += 22 + rng.Below(10))
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx)
                if (c.contains(x + dx, water - 5 + dy)) {
                    const double k = std::exp(-(dx * dx + dy * dy) / 3.0);
                    Rgb& p = c.at(x + dx, water - 5 + dy);
                    p = Screen(p, Rgb{255, 214, 150} * k);
                }

    // The river: the skyline mirrored, broken by ripples, darker and bluer.
    for (int y = water; y < H; ++y) {
        const double t = static_cast<double>(y - water) / (H - water);
        for (int x = 0; x < W; ++x) {
            const double ripple = noise.Fbm(x / (30.0 + 200 * t), (y - water) / (2.0 + 6 * t), 4);
            // Row 612 mirrors row 611, the last one above the water, and row 700 mirrors row 523
            // before the ripple shifts it. The clamp stops at water - 1, so river pixels already
            // darkened are not mirrored again.
            const int sy = std::clamp(2 * water - y - 1 + static_cast<int>(ripple * 6 * (0.3 + t)),
                                      0, water - 1);
            const int sx = std::clamp(x + static_cast<int>(ripple * 14 * (0.2 + t)), 0, W - 1);
            Rgb col = c.at(sx, sy) * (0.72 - 0.25 * t);
            col = Mix(col, Rgb{10, 14, 34}, 0.25 + 0.35 * t);
            col = col * (0.9 + 0.2 * SmoothStep(-0.3, 0.3, ripple));
            c.at(x, y) = col;
        }
    }
    Rng grain(3);
    return c.Develop(grain, 3.0, 0.3);
}

// Sky and clouds come first, then hills and wood, then the grass over the wood's foot, and the
// flowers on top.
QImage PaintSummerMeadow() {
    const Noise noise(404);
    Rng rng(404);
    RgbCanvas c(W, H);
    const double horizon = 430;
    const Stop sky[] = {{0.00, {46, 104, 192}}, {0.55, {112, 164, 224}}, {1.00, {204, 224, 240}}};
    // A function of position and not a value stored per pixel, because the shading below also
    // needs the density at a second point, up and to the left.
    auto cloudDensity = [&](double x, double y) {
        const double band = SmoothStep(30, 120, y) * (1 - SmoothStep(300, 390, y));
        const double n =
            noise.Fbm(x / 240.0, y / 110.0, 6) + 0.35 * noise.Fbm(x / 60.0, y / 40.0, 3);
        return SmoothStep(0.04, 0.4, n) * band;
    };
    for (int y = 0; y < horizon; ++y)
        for (int x = 0; x < W; ++x) {
            Rgb col = Ramp(sky, y / horizon);
            // The sun's centre lies 40 rows above the picture, so just its glow comes into view.
            const double sun = std::exp(-std::hypot(x - 880, y + 40) / 260.0);
            col = Screen(col, Rgb{255, 246, 220} * (0.45 * sun));
            const double d = cloudDensity(x, y);
            if (d > 0) {
                // Lit from above: thinner cloud above a point means a brighter top.
                const double above = cloudDensity(x - 4, y - 10);
                // Equal density at both points gives a middling 0.55. Where the cloud thins out
                // above, as with 0.6 here and 0.3 there, the shade rises to about 0.85; under
                // thicker cloud it drops toward grey.
                const double shade = Clamp01(0.55 + 0.45 * (d - above) * 2.2);
                Rgb cloud = Mix(Rgb{150, 160, 180}, Rgb{255, 255, 252}, shade);
                cloud = Mix(cloud, Rgb{180, 186, 200}, SmoothStep(200, 380, y) * 0.3);
                col = Mix(col, cloud, Clamp01(d * 1.2));
            }
            c.at(x, y) = col;
        }
    // Far hills and the wood at the field's edge.
    for (int x = 0; x < W; ++x) {
        const double hill = horizon - 40 - 40 * noise.Fbm(x / 400.0, 2.5, 4);
        const double wood = horizon + 8 - 26 * std::abs(noise.Fbm(x / 90.0, 7.5, 5)) -
                            14 * std::abs(noise.At(x / 14.0, 3.1)) -
                            22 * SmoothStep(0.1, 0.5, noise.At(x / 160.0, 1.7));
        // The fill runs down to row 469 although the meadow starts at row 452. The overlap is
        // painted over by the grass, which leaves no gap between wood and field.
        for (int y = static_cast<int>(hill); y < horizon + 40; ++y) {
            if (y < 0 || y >= H) continue;
            if (y < wood) {
                Rgb col = Mix(Rgb{96, 130, 128}, Rgb{170, 196, 210}, 0.45);
                col = col * (0.95 + 0.08 * noise.Fbm(x / 20.0, y / 10.0, 3));
                c.at(x, y) = col;
            } else {
                const double leaf = noise.Fbm(x / 6.0, y / 5.0, 4);
                const double lit = SmoothStep(wood + 14, wood, y);
                Rgb col =
                    Mix(Rgb{22, 46, 24}, Rgb{70, 104, 46}, Clamp01(0.35 + leaf * 0.8 + 0.4 * lit));
                c.at(x, y) = col;
            }
        }
    }
    // The meadow: perspective grass, sunlit swells and cloud shadows.
    const int fieldTop = static_cast<int>(horizon) + 22;
    for (int y = fieldTop; y < H; ++y) {
        const double t = static_cast<double>(y - fieldTop) / (H - fieldTop);
        // Falls from 12.5 at the field's top to about 0.93 at the bottom, so the swells are packed
        // tightly far away and spread out close by.
        const double depth = 1.0 / (t + 0.08);
        for (int x = 0; x < W; ++x) {
            Rgb col = Mix(Rgb{128, 158, 70}, Rgb{58, 112, 30}, t);
            const double swell = noise.Fbm(x / (220.0 + 300 * t), depth * 1.4, 4);
            col = col * (0.85 + 0.35 * SmoothStep(-0.4, 0.5, swell));
            const double blade = noise.Fbm(x / (1.2 + 2.5 * t), y / (3.0 + 14 * t), 3);
            col = col * (0.88 + 0.24 * SmoothStep(-0.5, 0.5, blade));
            col = Mix(col, Rgb{196, 190, 90}, 0.18 * SmoothStep(0.2, 0.6, swell));
            // Darkens the first eight rows, from one half down to nothing, so the grass meets the
            // wood in a shadow and not in a hard line.
            if (y < fieldTop + 8) col = Mix(col, Rgb{40, 70, 34}, 0.5 * (1 - (y - fieldTop) / 8.0));
            c.at(x, y) = col;
        }
    }
    // Flowers, few and tiny far away, larger and denser close to us.
    const Rgb petals[] = {
        {250, 214, 40}, {246, 244, 232}, {214, 42, 32}, {160, 110, 206}, {250, 170, 40}};
    for (int i = 0; i < 5200; ++i) {
        // The square root crowds flowers toward the viewer: half of them land beyond t = 0.71, in
        // the lowest three tenths of the field.
        const double t = std::sqrt(rng.Uniform());
        const int y = fieldTop + static_cast<int>(t * (H - fieldTop - 1));
        const int x = rng.Below(W);
        const double patch = noise.Fbm(x / 140.0 + 9, y / 40.0, 3);
        // Where the patch noise is low, seven flowers in ten are dropped, which gathers the rest
        // into drifts.
        if (patch < -0.05 && rng.Uniform() < 0.7) continue;
        const Rgb petal = petals[rng.Below(5)] * (0.8 + 0.2 * rng.Uniform());
        const double r = 0.6 + 2.6 * t * t;
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) {
                const double d = std::hypot(dx, dy * 1.2);
                if (d > r + 0.5 || !c.contains(x + dx, y + dy)) continue;
                const double k = SmoothStep(r + 0.5, r - 0.5, d);
                c.at(x + dx, y + dy) = Mix(c.at(x + dx, y + dy), petal, k);
            }
    }
    Rng grain(4);
    return c.Develop(grain, 2.5, 0.3);
}

// Stars go on before the aurora, so they shine through it, and the hills cover both. The lake
// mirrors the result and therefore comes last.
QImage PaintAuroraNight() {
    const Noise noise(505);
    Rng rng(505);
    RgbCanvas c(W, H);
    const int shore = 560;
    const Stop sky[] = {{0.00, {4, 6, 18}}, {0.60, {10, 20, 44}}, {1.00, {26, 44, 70}}};
    for (int y = 0; y < shore; ++y)
        for (int x = 0; x < W; ++x) {
            Rgb col = Ramp(sky, static_cast<double>(y) / shore);
            // The Milky Way: a faint dusty band across the sky.
            const double along = (x * 0.8 + y * 0.6), across = (-x * 0.6 + y * 0.8) - 20;
            // `along` and `across` are the pixel's coordinates turned to follow the band. The
            // factors 0.8 and 0.6 form a unit vector, so distances stay in pixels: 120 pixels off
            // the centre line the band is down to 0.37.
            const double band = std::exp(-std::pow(across / 120.0, 2));
            const double dust = SmoothStep(-0.3, 0.6, noise.Fbm(along / 140.0, across / 60.0, 6));
            col = col + Rgb{40, 40, 56} * (band * dust * 0.9);
            c.at(x, y) = col;
        }
    for (int i = 0; i < 2600; ++i) {
        const double x = rng.Uniform() * W, y = rng.Uniform() * shore;
        // The fifth power leaves few bright stars: 0.5 becomes 0.03 and 0.9 becomes 0.59. The same
        // value sets both radius and brightness.
        const double mag = std::pow(rng.Uniform(), 5.0);
        const double tint = rng.Uniform();
        const Rgb star = tint < 0.2 ? Rgb{200, 214, 255}
                                    : (tint < 0.35 ? Rgb{255, 226, 190} : Rgb{250, 250, 255});
        const double r = 0.6 + 1.8 * mag;
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) {
                const int px = static_cast<int>(x) + dx, py = static_cast<int>(y) + dy;
                if (!c.contains(px, py) || py >= shore) continue;
                // Measured from the pixel's centre to the star's fractional position, so stars do
                // not all look alike or sit on the pixel grid.
                const double d2 = std::pow(px + 0.5 - x, 2) + std::pow(py + 0.5 - y, 2);
                const double k = (0.25 + 0.75 * mag) * std::exp(-d2 / (r * r * 0.5));
                c.at(px, py) = Screen(c.at(px, py), star * k);
            }
    }
    // The aurora: curtains hanging from a wandering lower edge, green low
    // down, fading through to violet at the top, finely rayed.
    for (int x = 0; x < W; ++x) {
        const double base =
            360 + 70 * std::sin(x / 190.0 + 0.6) + 40 * noise.Fbm(x / 260.0, 4.4, 4);
        const double base2 =
            250 + 60 * std::sin(x / 140.0 + 2.2) + 30 * noise.Fbm(x / 200.0, 8.8, 4);
        const double rayX = x / 9.0;
        // Shares the light between the two curtains: where the lower one weakens along x, the
        // upper one, weighted by 1 - strength, takes over.
        const double strength = SmoothStep(-0.4, 0.3, noise.Fbm(x / 330.0, 6.6, 3));
        for (int y = 0; y < shore; ++y) {
            auto curtain = [&](double b, double height) {
                // A bright lower hem with a soft glow beneath it, so the
                // edge reads as light and not as a hill in front.
                if (y > b) return 0.6 * std::exp(-(y - b) / 14.0);
                // Both branches give 0.6 at the hem itself, so no seam shows. Eight rows higher
                // the ramp is complete and the light near its peak, about 0.91 for a height of
                // 190, before it decays upward.
                const double up = (b - y) / height;
                return (0.6 + 0.4 * SmoothStep(b, b - 8, y)) * std::exp(-up * 2.2);
            };
            const double k1 = curtain(base, 190) * strength;
            const double k2 = curtain(base2, 140) * (1 - strength) * 0.7;
            const double rays =
                0.55 + 0.45 * SmoothStep(-0.35, 0.55, noise.Fbm(rayX, y / 260.0, 4));
            const double k = (k1 + k2) * rays;
            if (k <= 0) continue;
            // Height is counted from the lower of the two hems, so the colour turns from green to
            // violet at the same level for both curtains; the change is complete about 247 rows
            // up.
            const double up = Clamp01((std::max(base, base2) - y) / 260.0);
            const Rgb glow = Mix(Rgb{70, 255, 150}, Rgb{150, 80, 220}, SmoothStep(0.3, 0.95, up));
            c.at(x, y) = Screen(c.at(x, y), glow * (0.85 * k));
        }
    }
    // Hills with pines along the far shore, drawn as dark silhouettes; the
    // mask holds coverage so the outlines stay soft.
    std::vector<double> ground(W);
    for (int x = 0; x < W; ++x)
        ground[x] = shore - 14 - 46 * SmoothStep(-0.5, 0.6, noise.Fbm(x / 300.0, 12.1, 4));
    std::vector<double> cover(static_cast<std::size_t>(W) * shore, 0.0);
    auto coverAt = [&](int x, int y) -> double& {
        return cover[static_cast<std::size_t>(y) * W + x];
    };
    // The ground's edge gets partial cover: with the ground at 500.3, row 500 is 0.7 covered and
    // row 501 fully.
    for (int x = 0; x < W; ++x)
        for (int y = 0; y < shore; ++y) coverAt(x, y) = Clamp01(y + 1 - ground[x]);
    for (int i = 0; i < 420; ++i) {
        const double cx = rng.Uniform() * W;
        const double h = 12 + 34 * std::pow(rng.Uniform(), 1.5);
        const double w = h * 0.26;
        const double foot = ground[std::clamp(static_cast<int>(cx), 0, W - 1)] + 3;
        for (int y = static_cast<int>(foot - h); y < foot; ++y) {
            if (y < 0 || y >= shore) continue;
            const double v = (foot - y) / h;
            // Tiers of branches: each widens downward, then steps in.
            const double tier = v * 6 - std::floor(v * 6);
            // v is 0 at the foot and 1 at the tip, and `tier` restarts six times on the way up.
            // Within one tier the width shrinks from full to 0.6, then jumps back out, which makes
            // the saw-tooth outline. The added 0.6 keeps the tip from vanishing.
            const double half = w * (1 - v) * (0.6 + 0.4 * (1 - tier)) + 0.6;
            for (int x = static_cast<int>(cx - half - 1); x <= static_cast<int>(cx + half + 1);
                 ++x) {
                if (x < 0 || x >= W) continue;
                const double k = Clamp01(half - std::abs(x + 0.5 - cx) + 0.5);
                // Taking the larger cover, not the sum, keeps the value within 0 to 1 where trees
                // overlap each other or the ground.
                coverAt(x, y) = std::max(coverAt(x, y), k);
            }
        }
    }
    for (int x = 0; x < W; ++x)
        for (int y = 0; y < shore; ++y) {
            const double k = coverAt(x, y);
            if (k <= 0) continue;
            const Rgb land =
                Rgb{5, 9, 12} + Rgb{6, 14, 12} * (0.5 + 0.5 * noise.At(x / 5.0, y / 5.0));
            c.at(x, y) = Mix(c.at(x, y), land, k);
        }
    // The lake: the sky and aurora mirrored, dimmer, with slow ripples.
    for (int y = shore; y < H; ++y) {
        const double t = static_cast<double>(y - shore) / (H - shore);
        for (int x = 0; x < W; ++x) {
            const double ripple = noise.Fbm(x / (60.0 + 300 * t), (y - shore) / (3.0 + 10 * t), 4);
            // The shoreline row 560 mirrors row 559. The clamp confines reads to rows above the
            // shore, so the hills and pines are reflected but lake pixels are not read back.
            const int sy = std::clamp(2 * shore - y - 1 + static_cast<int>(ripple * 5 * (0.3 + t)),
                                      0, shore - 1);
            const int sx = std::clamp(x + static_cast<int>(ripple * 8 * (0.2 + t)), 0, W - 1);
            Rgb col = c.at(sx, sy) * (0.6 - 0.2 * t);
            col = Mix(col, Rgb{4, 8, 16}, 0.2 + 0.3 * t);
            c.at(x, y) = col;
        }
    }
    Rng grain(5);
    return c.Develop(grain, 3.5, 0.25);
}

}  // namespace assets::tools
