#include "icon.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace assets::tools {

namespace {

// The sixteen colours every 4-bit display has.
std::vector<QRgb> SixteenColours() {
    return {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
            qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
            qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
            qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
}

// A 6 x 6 x 6 colour cube and a 40-step grey ramp: 256 entries.
std::vector<QRgb> CubeAndGreys() {
    std::vector<QRgb> pal;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) pal.push_back(qRgb(r * 51, g * 51, b * 51));
    for (int i = 0; i < 40; ++i) {
        const int v = 6 + i * 249 / 39;
        pal.push_back(qRgb(v, v, v));
    }
    return pal;
}

std::uint8_t Nearest(const std::vector<QRgb>& pal, QRgb c) {
    int best = 0;
    long bestD = -1;
    for (std::size_t i = 0; i < pal.size(); ++i) {
        const long dr = qRed(pal[i]) - qRed(c), dg = qGreen(pal[i]) - qGreen(c), db = qBlue(pal[i]) - qBlue(c);
        // Weighted toward green, as the eye is.
        const long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (bestD < 0 || d < bestD) {
            bestD = d;
            best = static_cast<int>(i);
        }
    }
    return static_cast<std::uint8_t>(best);
}

QPointF Polar(QPointF c, double angleDeg, double r) {
    const double a = angleDeg * M_PI / 180.0;
    return {c.x() + r * std::sin(a), c.y() - r * std::cos(a)};
}

// The watch at `s` pixels: a blue strap, a silver case, a white dial with
// hands at ten past ten. Small sizes drop the minute ticks.
QImage Draw(int s) {
    QImage img(s, s, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double k = s / 32.0;
    const QPointF c(s / 2.0, s / 2.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 128));
    p.drawRoundedRect(QRectF(c.x() - 5.5 * k, 0, 11 * k, s), 2 * k, 2 * k);
    p.setBrush(QColor(40, 40, 40));
    p.drawEllipse(c, 12 * k + 0.5, 12 * k + 0.5);
    QRadialGradient metal(c + QPointF(-4 * k, -4 * k), 14 * k);
    metal.setColorAt(0, QColor(255, 255, 255));
    metal.setColorAt(0.7, QColor(192, 192, 192));
    metal.setColorAt(1, QColor(128, 128, 128));
    p.setBrush(metal);
    p.drawEllipse(c, 12 * k, 12 * k);
    p.setBrush(QColor(255, 255, 255));
    p.drawEllipse(c, 9.5 * k, 9.5 * k);
    p.setPen(QPen(QColor(0, 0, 0), std::max(1.0, 0.9 * k), Qt::SolidLine, Qt::FlatCap));
    for (int h = 0; h < 12; h += (s < 24 ? 3 : 1))
        p.drawLine(Polar(c, h * 30, (h % 3 ? 7.8 : 6.8) * k), Polar(c, h * 30, 9.2 * k));
    p.setPen(QPen(QColor(0, 0, 0), std::max(1.0, 1.6 * k), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c, Polar(c, 305, 5.0 * k));
    p.setPen(QPen(QColor(0, 0, 0), std::max(1.0, 1.2 * k), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c, Polar(c, 60, 8.0 * k));
    if (s >= 24) {
        p.setPen(QPen(QColor(255, 0, 0), std::max(1.0, 0.6 * k), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(Polar(c, 0, -2 * k), Polar(c, 180, 8.5 * k));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 0, 0));
    p.drawEllipse(c, 1.1 * k, 1.1 * k);
    p.end();
    return img;
}

IcoImage Quantise(int s, int bits) {
    const QImage img = Draw(s);
    IcoImage out;
    out.size = s;
    out.bitsPerPixel = bits;
    out.palette = bits == 4 ? SixteenColours() : CubeAndGreys();
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            const QRgb c = img.pixel(x, y);
            const bool clear = qAlpha(c) < 128;
            out.transparent.push_back(clear);
            out.indices.push_back(clear ? 0 : Nearest(out.palette, c));
        }
    return out;
}

}  // namespace

std::vector<IcoImage> PaintIcon() {
    return {Quantise(32, 4), Quantise(16, 8), Quantise(32, 8), Quantise(48, 8)};
}

}  // namespace assets::tools
