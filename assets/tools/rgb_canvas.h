#pragma once
// A floating-point RGB picture for the painted scenes: light adds up and
// mixes without clipping until the very end, where grain is added and the
// values are rounded into an 8-bit image.

#include <QImage>
#include <span>
#include <vector>

#include "rng.h"

namespace assets::tools {

struct Rgb {
    double r = 0, g = 0, b = 0;
};
inline Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Rgb operator*(Rgb a, double k) { return {a.r * k, a.g * k, a.b * k}; }
inline Rgb operator*(Rgb a, Rgb b) { return {a.r * b.r / 255, a.g * b.g / 255, a.b * b.b / 255}; }
inline Rgb Mix(Rgb a, Rgb b, double t) { return a + (b + a * -1.0) * t; }
// Screen blend: light added over light without exceeding white.
inline Rgb Screen(Rgb a, Rgb b) {
    return {255 - (255 - a.r) * (255 - b.r) / 255, 255 - (255 - a.g) * (255 - b.g) / 255,
            255 - (255 - a.b) * (255 - b.b) / 255};
}
inline double Luma(Rgb c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }

// Colour at t in [0, 1] along stops (position, colour) sorted by position.
struct Stop {
    double at;
    Rgb c;
};
inline Rgb Ramp(std::span<const Stop> stops, double t) {
    if (t <= stops[0].at) return stops[0].c;
    for (std::size_t i = 1; i < stops.size(); ++i)
        if (t <= stops[i].at)
            return Mix(stops[i - 1].c, stops[i].c, SmoothStep(stops[i - 1].at, stops[i].at, t));
    return stops.back().c;
}

class RgbCanvas {
public:
    RgbCanvas(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w) * h) {}
    int width() const { return w_; }
    int height() const { return h_; }
    Rgb& at(int x, int y) { return px_[static_cast<std::size_t>(y) * w_ + x]; }
    const Rgb& at(int x, int y) const { return px_[static_cast<std::size_t>(y) * w_ + x]; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }

    // Film-like grain of deviation `amount` (8-bit levels), stronger in the
    // shadows, then a soft vignette, rounded into an opaque image.
    QImage Develop(Rng& rng, double amount, double vignette) const {
        QImage out(w_, h_, QImage::Format_RGB32);
        const double cx = w_ / 2.0, cy = h_ / 2.0, rr = cx * cx + cy * cy;
        for (int y = 0; y < h_; ++y) {
            auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0; x < w_; ++x) {
                const Rgb c = at(x, y);
                const double d = ((x - cx) * (x - cx) + (y - cy) * (y - cy)) / rr;
                const double v = 1.0 - vignette * d * d;
                const double shadow = 1.0 - Luma(c) / 512.0;
                const double grain = rng.Gauss() * amount * shadow;
                auto q = [&](double ch) {
                    const double val = ch * v + grain;
                    return val <= 0 ? 0 : (val >= 255 ? 255 : static_cast<int>(val + 0.5));
                };
                line[x] = qRgb(q(c.r), q(c.g), q(c.b));
            }
        }
        return out;
    }

private:
    int w_, h_;
    std::vector<Rgb> px_;
};

}  // namespace assets::tools
