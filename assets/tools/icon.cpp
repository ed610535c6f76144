/*
 * Draws one watch design at a requested pixel size and delivers it as palettised icon frames, a
 * full-colour image or SVG text. The drawing routine talks only to an abstract pen, so the raster
 * and SVG pens receive the same shapes in the same back-to-front order. For the palettised frames,
 * the raster result is cut to on/off transparency and each opaque pixel is matched to a fixed
 * palette. Each size is painted afresh, not scaled from another.
 */
#include "icon.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <utility>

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
    // The ramp runs 6, 12, ... up to 255 at i = 39; black comes from the cube alone, while white
    // sits at both 215 and 255.
    for (int i = 0; i < 40; ++i) {
        const int v = 6 + i * 249 / 39;
        pal.push_back(qRgb(v, v, v));
    }
    return pal;
}

// Returns the index with the smallest weighted squared distance, ignoring alpha. bestD starts at
// -1 for "nothing measured yet", and the strict comparison lets the lowest index win a tie, so
// white maps to 215 in the 256-entry palette. More than 256 entries would overflow the returned
// byte; an empty palette gives 0.
std::uint8_t Nearest(const std::vector<QRgb>& pal, QRgb c) {
    int best = 0;
    long bestD = -1;
    for (std::size_t i = 0; i < pal.size(); ++i) {
        const long dr = qRed(pal[i]) - qRed(c), dg = qGreen(pal[i]) - qGreen(c),
                   db = qBlue(pal[i]) - qBlue(c);
        // Weighted toward green, as the eye is.
        const long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (bestD < 0 || d < bestD) {
            bestD = d;
            best = static_cast<int>(i);
        }
    }
    return static_cast<std::uint8_t>(best);
}

// Clock-face coordinates: 0 degrees points up and angles grow clockwise, as image y runs downward.
// With c = (16, 16) and r = 8, 90 degrees gives (24, 16).
QPointF Polar(QPointF c, double angleDeg, double r) {
    const double a = angleDeg * M_PI / 180.0;
    return {c.x() + r * std::sin(a), c.y() - r * std::cos(a)};
}

// What the watch is drawn with: a raster painter for the bitmaps, SVG
// elements for the scalable icon. Coordinates are in pixels of the size
// being drawn.
class IconPen {
public:
    virtual ~IconPen() = default;
    virtual void RoundedRect(QRectF r, double radius, QColor fill) = 0;
    virtual void Disc(QPointF c, double r, QColor fill) = 0;
    // A disc lit from `light`: white there, silver, grey at `reach`.
    virtual void MetalDisc(QPointF c, double r, QPointF light, double reach) = 0;
    // `round` adds a half-width cap beyond both ends; otherwise the stroke stops exactly at a and
    // b.
    virtual void Line(QPointF a, QPointF b, double width, QColor colour, bool round) = 0;
};

// The metal's colour stops: position, grey level.
constexpr std::pair<double, int> kMetalStops[] = {{0, 255}, {0.7, 192}, {1, 128}};

class RasterPen final : public IconPen {
public:
    // Holds a reference, so the painter must outlive the pen.
    explicit RasterPen(QPainter& p) : p_(p) { p_.setRenderHint(QPainter::Antialiasing); }
    void RoundedRect(QRectF r, double radius, QColor fill) override {
        // Line leaves its stroke set on the painter; without this reset the next filled shape
        // would gain an outline.
        p_.setPen(Qt::NoPen);
        p_.setBrush(fill);
        p_.drawRoundedRect(r, radius, radius);
    }
    void Disc(QPointF c, double r, QColor fill) override {
        p_.setPen(Qt::NoPen);
        p_.setBrush(fill);
        p_.drawEllipse(c, r, r);
    }
    void MetalDisc(QPointF c, double r, QPointF light, double reach) override {
        QRadialGradient metal(light, reach);
        for (const auto& [at, grey] : kMetalStops) metal.setColorAt(at, QColor(grey, grey, grey));
        p_.setPen(Qt::NoPen);
        p_.setBrush(metal);
        p_.drawEllipse(c, r, r);
    }
    void Line(QPointF a, QPointF b, double width, QColor colour, bool round) override {
        p_.setPen(QPen(colour, width, Qt::SolidLine, round ? Qt::RoundCap : Qt::FlatCap));
        p_.drawLine(a, b);
    }

private:
    QPainter& p_;
};

class SvgPen final : public IconPen {
public:
    explicit SvgPen(int s) {
        body_ = QStringLiteral(
                    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" "
                    "viewBox=\"0 0 %1 %1\">\n")
                    .arg(s);
    }
    void RoundedRect(QRectF r, double radius, QColor fill) override {
        body_ +=
            QStringLiteral(
                "  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\" fill=\"%6\"/>\n")
                .arg(N(r.x()), N(r.y()), N(r.width()), N(r.height()), N(radius), fill.name());
    }
    void Disc(QPointF c, double r, QColor fill) override {
        body_ += QStringLiteral("  <circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"%4\"/>\n")
                     .arg(N(c.x()), N(c.y()), N(r), fill.name());
    }
    // light and reach are absolute coordinates, hence userSpaceOnUse. The gradient id is fixed, so
    // a document has room for one metal disc.
    void MetalDisc(QPointF c, double r, QPointF light, double reach) override {
        body_ += QStringLiteral(
                     "  <radialGradient id=\"metal\" gradientUnits=\"userSpaceOnUse\" cx=\"%1\" "
                     "cy=\"%2\" r=\"%3\">\n")
                     .arg(N(light.x()), N(light.y()), N(reach));
        for (const auto& [at, grey] : kMetalStops)
            body_ += QStringLiteral("    <stop offset=\"%1\" stop-color=\"%2\"/>\n")
                         .arg(N(at), QColor(grey, grey, grey).name());
        body_ += QStringLiteral("  </radialGradient>\n");
        body_ += QStringLiteral("  <circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"url(#metal)\"/>\n")
                     .arg(N(c.x()), N(c.y()), N(r));
    }
    void Line(QPointF a, QPointF b, double width, QColor colour, bool round) override {
        body_ += QStringLiteral(
                     "  <line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"%5\" "
                     "stroke-width=\"%6\" stroke-linecap=\"%7\"/>\n")
                     .arg(N(a.x()), N(a.y()), N(b.x()), N(b.y()), colour.name(), N(width),
                          round ? QStringLiteral("round") : QStringLiteral("butt"));
    }
    // Closes the root element in a copy, so body_ stays open for further shapes.
    QString Text() const { return body_ + QStringLiteral("</svg>\n"); }

private:
    // Uses a decimal point whatever the locale, as SVG requires.
    static QString N(double v) { return QString::number(v, 'f', 2); }
    QString body_;
};

// The watch at `s` pixels: a blue strap, a silver case, a white dial with
// hands at ten past ten. Small sizes drop the minute ticks.
void Draw(IconPen& pen, int s) {
    // Measures below are for a 32-pixel icon and k scales them: 0.5 at 16 pixels, 8 at 256.
    // Strokes are held to at least one pixel, so the ticks at 16 are 1 wide, not 0.45.
    const double k = s / 32.0;
    const QPointF c(s / 2.0, s / 2.0);
    const QColor black(0, 0, 0), red(255, 0, 0);
    pen.RoundedRect(QRectF(c.x() - 5.5 * k, 0, 11 * k, s), 2 * k, QColor(0, 0, 128));
    // Half a pixel wider than the metal above it, which leaves a thin dark rim at any size.
    pen.Disc(c, 12 * k + 0.5, QColor(40, 40, 40));
    // The far edge of the case is about 17.7 * k from the light, past the 14 * k reach, so that
    // side stays at the last grey.
    pen.MetalDisc(c, 12 * k, c + QPointF(-4 * k, -4 * k), 14 * k);
    pen.Disc(c, 9.5 * k, QColor(255, 255, 255));
    // Under 24 pixels only the ticks at 12, 3, 6 and 9 remain; these four start further in and so
    // are longer.
    for (int h = 0; h < 12; h += (s < 24 ? 3 : 1))
        pen.Line(Polar(c, h * 30, (h % 3 ? 7.8 : 6.8) * k), Polar(c, h * 30, 9.2 * k),
                 std::max(1.0, 0.9 * k), black, false);
    // The hour hand has moved on with the minutes: 10 * 30 + 10 * 0.5 = 305 degrees. The minute
    // hand stands at 10 * 6 = 60.
    pen.Line(c, Polar(c, 305, 5.0 * k), std::max(1.0, 1.6 * k), black, true);
    pen.Line(c, Polar(c, 60, 8.0 * k), std::max(1.0, 1.2 * k), black, true);
    if (s >= 24)
        pen.Line(Polar(c, 0, -2 * k), Polar(c, 180, 8.5 * k), std::max(1.0, 0.6 * k), red, true);
    pen.Disc(c, 1.1 * k, red);
}

QImage Draw(int s) {
    QImage img(s, s, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, and those outside the watch are not painted later.
    img.fill(Qt::transparent);
    QPainter p(&img);
    RasterPen pen(p);
    Draw(pen, s);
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
            // The mask has one bit per pixel, so coverage is cut at half: alpha 127 becomes clear,
            // 128 fully opaque.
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

QImage PaintIconImage(int size) { return Draw(size); }

QString PaintIconSvg() {
    SvgPen pen(kSvgIconSize);
    Draw(pen, kSvgIconSize);
    return pen.Text();
}

}  // namespace assets::tools
