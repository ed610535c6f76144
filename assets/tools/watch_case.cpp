#include "watch_case.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

#include "image_files.h"
#include "layout/marker_layout.h"
#include "watch_parts.h"

namespace assets::tools {

namespace {

using layout::MarkerRow;

// The dial's centre: the mean of the hour markers' centres, which sit on
// the outermost and most regular ring.
QPointF DialCentre() {
    double sx = 0, sy = 0;
    for (int i = 0; i < layout::kHourMarkerCount; ++i) {
        const auto c = layout::CentrePixels(layout::HourMarker(i));
        sx += c.x;
        sy += c.y;
    }
    return {sx / layout::kHourMarkerCount, sy / layout::kHourMarkerCount};
}

// The furthest any marker's box reaches from the dial centre, in pixels.
double RingsReach(QPointF c) {
    double reach = 0;
    auto grow = [&](const MarkerRow& m) {
        const double l = m.leftTwips / layout::kTwipsPerPixel,
                     t = m.topTwips / layout::kTwipsPerPixel;
        const double r = l + m.widthTwips / layout::kTwipsPerPixel,
                     b = t + m.heightTwips / layout::kTwipsPerPixel;
        for (double x : {l, r})
            for (double y : {t, b}) reach = std::max(reach, std::hypot(x - c.x(), y - c.y()));
    };
    for (int i = 0; i < layout::kSecondMarkerCount; ++i) grow(layout::SecondMarker(i));
    for (int i = 0; i < layout::kMinuteMarkerCount; ++i) grow(layout::MinuteMarker(i));
    for (int i = 0; i < layout::kHourMarkerCount; ++i) grow(layout::HourMarker(i));
    return reach;
}

// An unlit marker: the marker's own shape, a little smaller than it, so a
// lit marker covers its dot completely. Grey only, so it reads as unlit.
void Dot(QPainter& p, const MarkerRow& m, double shrink, int grey) {
    const auto centre = layout::CentrePixels(m);
    double w = m.widthTwips / layout::kTwipsPerPixel - shrink;
    double h = m.heightTwips / layout::kTwipsPerPixel - shrink;
    if (m.shape == layout::ShapeKind::kCircle) w = h = std::min(w, h);
    const QPointF c(centre.x, centre.y);
    QRadialGradient g(c + QPointF(-w * 0.2, -h * 0.2), std::max(w, h) * 0.7);
    g.setColorAt(0, QColor(grey + 40, grey + 40, grey + 40));
    g.setColorAt(1, QColor(grey - 20, grey - 20, grey - 20));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(c, w / 2, h / 2);
}

// The case's rings about the dial centre, from the dial out: all set by
// where the markers lie.
struct Rings {
    QPointF c;
    double dialR, rehautR, bezelR, caseR;
};

Rings MeasureRings() {
    const QPointF c = DialCentre();
    const double dialR = RingsReach(c) + 7;
    const double rehautR = dialR + 5;
    const double bezelR = rehautR + 15;
    return {c, dialR, rehautR, bezelR, bezelR + 3};
}

// Black leather strap stubs behind the lugs, the case middle, the polished
// bezel and the rehaut, a narrow inner wall in shadow.
void StrapAndCase(QPainter& p, const Rings& r) {
    const Metal steel = Steel();
    const QPointF c = r.c;
    const double strapW = 128;
    LeatherStrap(p, QRectF(c.x() - strapW / 2, 6, strapW, c.y() - 6), QColor(34, 30, 28),
                 QColor(70, 66, 62), false, 0);
    LeatherStrap(p, QRectF(c.x() - strapW / 2, c.y(), strapW, kCaseHeight - 6 - c.y()),
                 QColor(34, 30, 28), QColor(70, 66, 62), false, 0);
    Lugs(p, c, r.caseR, strapW, 30, steel);
    Crown(p, c.x() + r.caseR + 2, c.y(), 24, 34, steel);
    QPainterPath body;
    body.addEllipse(c, r.caseR, r.caseR);
    MetalFill(p, body, steel);
    MetalRing(p, c, r.bezelR, r.rehautR, steel, 0);
    MetalRing(p, c, r.rehautR, r.dialR,
              Metal{QColor(150, 152, 156), QColor(90, 92, 96), QColor(44, 45, 48)}, 40);
}

// The black dial, a faint neutral sheen and nothing coloured, and its dots.
void BlackDial(QPainter& p, const Rings& r) {
    QRadialGradient dial(r.c + QPointF(-r.dialR * 0.35, -r.dialR * 0.4), r.dialR * 1.6);
    dial.setColorAt(0.0, QColor(30, 30, 30));
    dial.setColorAt(0.5, QColor(14, 14, 14));
    dial.setColorAt(1.0, QColor(6, 6, 6));
    p.setPen(Qt::NoPen);
    p.setBrush(dial);
    p.drawEllipse(r.c, r.dialR, r.dialR);
    for (int i = 0; i < layout::kSecondMarkerCount; ++i) Dot(p, layout::SecondMarker(i), 0.5, 150);
    for (int i = 0; i < layout::kMinuteMarkerCount; ++i) Dot(p, layout::MinuteMarker(i), 1.0, 140);
    for (int i = 0; i < layout::kHourMarkerCount; ++i) Dot(p, layout::HourMarker(i), 2.0, 130);
}

// A soft reflection of a window in the crystal, neutral so the dial stays
// grey, and the centre boss where hands would be: the lights tell the time
// here. Both draw with the pen the dots left off.
void GlassAndBoss(QPainter& p, const Rings& r) {
    const QPointF c = r.c;
    const double dialR = r.dialR;
    QPainterPath glass;
    glass.addEllipse(c, dialR, dialR);
    QPainterPath band;
    band.addEllipse(QRectF(c.x() - dialR * 1.6, c.y() - dialR * 2.2, dialR * 2.4, dialR * 2.0));
    QLinearGradient sheen(c + QPointF(-dialR, -dialR), c + QPointF(0, 0));
    sheen.setColorAt(0, QColor(255, 255, 255, 34));
    sheen.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(sheen);
    p.drawPath(glass.intersected(band));
    QRadialGradient boss(c + QPointF(-2, -2), 9);
    boss.setColorAt(0, QColor(240, 240, 240));
    boss.setColorAt(0.6, QColor(150, 150, 150));
    boss.setColorAt(1, QColor(70, 70, 70));
    p.setBrush(boss);
    p.drawEllipse(c, 7, 7);
}

}  // namespace

QImage PaintWatchCase() {
    QImage img(kCaseWidth, kCaseHeight, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const Rings rings = MeasureRings();
    StrapAndCase(p, rings);
    BlackDial(p, rings);
    GlassAndBoss(p, rings);
    p.end();
    return OnMagenta(img);
}

}  // namespace assets::tools
