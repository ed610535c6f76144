#include "models.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

#include "image_files.h"
#include "watch_parts.h"

namespace assets::tools {

namespace {

// Ten past ten and thirty seconds: the pose every catalogue uses.
constexpr double kHourAngle = 305;
constexpr double kMinuteAngle = 60;
constexpr double kSecondAngle = 180;

QImage Blank(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

}  // namespace

QImage PaintModelA() {
    QImage img = Blank(176, 266);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const Metal steel = Steel();
    const QPointF c(86, 133);
    const double caseR = 58, bezelR = 61, insertIn = 47, dialR = 44;
    Bracelet(p, QRectF(c.x() - 34, 4, 68, c.y() - 4), 7, steel);
    Bracelet(p, QRectF(c.x() - 34, c.y(), 68, 262 - c.y()), 7, steel);
    Lugs(p, c, caseR, 68, 18, steel);
    // Crown guard shoulders and the crown at three o'clock.
    Crown(p, c.x() + caseR + 5, c.y(), 16, 20, steel);
    QPainterPath body;
    body.addEllipse(c, caseR + 1, caseR + 1);
    MetalFill(p, body, steel);
    // Unidirectional bezel: coin edge, then a black insert with markings.
    MetalRing(p, c, bezelR, insertIn + 4, steel, 15);
    p.setPen(QPen(QColor(80, 84, 90), 0.8));
    for (int i = 0; i < 120; ++i)
        p.drawLine(Polar(c, i * 3, bezelR - 2.5), Polar(c, i * 3, bezelR - 0.3));
    QRadialGradient insert(c + QPointF(-20, -24), bezelR * 1.4);
    insert.setColorAt(0, QColor(60, 62, 70));
    insert.setColorAt(0.6, QColor(22, 24, 30));
    insert.setColorAt(1, QColor(8, 8, 12));
    QPainterPath ring;
    ring.addEllipse(c, bezelR - 4, bezelR - 4);
    ring.addEllipse(c, insertIn, insertIn);
    ring.setFillRule(Qt::OddEvenFill);
    p.setPen(Qt::NoPen);
    p.setBrush(insert);
    p.drawPath(ring);
    for (int m = 0; m < 60; ++m) {
        const bool ten = m % 10 == 0;
        if (m == 0) continue;
        const bool early = m < 15;
        p.setPen(QPen(QColor(232, 232, 226), ten ? 2.4 : (early ? 1.0 : 0.0), Qt::SolidLine,
                      Qt::FlatCap));
        if (ten || early)
            p.drawLine(Polar(c, m * 6, insertIn + 2), Polar(c, m * 6, insertIn + (ten ? 9 : 6)));
        else {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(210, 210, 204));
            if (m % 5 == 0) p.drawEllipse(Polar(c, m * 6, insertIn + 5), 1.5, 1.5);
        }
    }
    // The luminous pip at twelve.
    QPainterPath pip;
    pip.moveTo(Polar(c, 0, insertIn + 2));
    pip.lineTo(Polar(c, -7, insertIn + 10));
    pip.lineTo(Polar(c, 7, insertIn + 10));
    pip.closeSubpath();
    p.setPen(QPen(QColor(200, 200, 200), 0.8));
    p.setBrush(QColor(236, 244, 224));
    p.drawPath(pip);
    MetalRing(p, c, insertIn, dialR,
              Metal{QColor(120, 124, 132), QColor(70, 72, 78), QColor(30, 30, 34)}, 30);
    DialFace(p, c, dialR, QColor(16, 44, 104));
    // Sunburst: faint rays from the centre.
    for (int i = 0; i < 180; ++i) {
        p.setPen(QPen(QColor(255, 255, 255, (i % 2) ? 7 : 0), 0.6));
        p.drawLine(Polar(c, i * 2, 3), Polar(c, i * 2, dialR - 1));
    }
    // Lume plots in steel surrounds: dots, batons at 6 and 9, a triangle at 12.
    for (int h = 0; h < 12; ++h) {
        const double a = h * 30;
        if (h == 3) continue;  // the date window
        QColor lume(234, 240, 220);
        if (h == 0) {
            QPainterPath tri;
            tri.moveTo(Polar(c, 0, dialR - 18));
            tri.lineTo(Polar(c, -9, dialR - 4));
            tri.lineTo(Polar(c, 9, dialR - 4));
            tri.closeSubpath();
            p.setPen(QPen(QColor(200, 204, 210), 1.0));
            p.setBrush(lume);
            p.drawPath(tri);
        } else if (h == 6 || h == 9) {
            p.save();
            p.translate(c);
            p.rotate(a);
            p.setPen(QPen(QColor(200, 204, 210), 1.0));
            p.setBrush(lume);
            p.drawRoundedRect(QRectF(-3, -(dialR - 4), 6, 13), 1, 1);
            p.restore();
        } else {
            Disc(p, Polar(c, a, dialR - 8), 3.6, lume, QPen(QColor(200, 204, 210), 1.0));
        }
    }
    // Date window at three.
    const QPointF date = Polar(c, 90, dialR - 10);
    p.setPen(QPen(QColor(200, 204, 210), 1.0));
    p.setBrush(QColor(246, 246, 242));
    p.drawRect(QRectF(date.x() - 5, date.y() - 4, 10, 8));
    p.setPen(QPen(QColor(20, 20, 20), 1.2));
    p.drawLine(QPointF(date.x() - 1.5, date.y() - 2), QPointF(date.x() - 1.5, date.y() + 2.5));
    p.drawLine(QPointF(date.x() + 1.5, date.y() - 2), QPointF(date.x() + 1.5, date.y() + 2.5));
    // Hands: broad lume-filled hour and minute, red-tipped seconds.
    Hand(p, c, kHourAngle, 26, 7, 5, QColor(226, 232, 214), QColor(150, 154, 160));
    Hand(p, c, kMinuteAngle, 38, 5.5, 6, QColor(226, 232, 214), QColor(150, 154, 160));
    ThinHand(p, c, kSecondAngle, 40, 10, QColor(220, 40, 30), 1.2);
    Disc(p, Polar(c, kSecondAngle, 28), 2.6, QColor(232, 236, 220), QPen(QColor(220, 40, 30), 1.0));
    CentreCap(p, c, 3.0, steel);
    Crystal(p, c, dialR);
    p.end();
    return OnMagenta(img);
}

QImage PaintModelB() {
    QImage img = Blank(184, 258);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const Metal gold = Gold();
    const QPointF c(90, 130);
    const double caseR = 56, dialR = 49;
    const QColor leather(122, 70, 36), thread(236, 222, 190);
    // The strap's end runs through the buckle, filling its frame.
    LeatherStrap(p, QRectF(c.x() - 28, 7, 56, c.y() - 7), leather, thread, false, 0);
    Buckle(p, QRectF(c.x() - 33, 4, 66, 18), gold);
    LeatherStrap(p, QRectF(c.x() - 28, c.y(), 56, 254 - c.y()), leather, thread, true, 4);
    Lugs(p, c, caseR, 56, 14, gold);
    Crown(p, c.x() + caseR + 4, c.y(), 14, 16, gold);
    QPainterPath body;
    body.addEllipse(c, caseR, caseR);
    MetalFill(p, body, gold);
    MetalRing(p, c, caseR - 1, dialR + 1, gold, 10);
    DialFace(p, c, dialR, QColor(236, 226, 202));
    // A printed minute track and applied gold batons.
    p.setPen(QPen(QColor(90, 80, 60), 0.6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, dialR - 3, dialR - 3);
    p.drawEllipse(c, dialR - 6, dialR - 6);
    for (int m = 0; m < 60; ++m) p.drawLine(Polar(c, m * 6, dialR - 6), Polar(c, m * 6, dialR - 3));
    for (int h = 0; h < 12; ++h) {
        if (h == 0) {
            Baton(p, c, -3, dialR - 20, dialR - 8, 2.6, gold);
            Baton(p, c, 3, dialR - 20, dialR - 8, 2.6, gold);
        } else {
            Baton(p, c, h * 30, dialR - 18, dialR - 8, h % 3 == 0 ? 3.6 : 2.6, gold);
        }
    }
    // Small seconds at six.
    const QPointF sub = Polar(c, 180, dialR * 0.5);
    Disc(p, sub, 10, QColor(228, 216, 190), QPen(QColor(150, 120, 70), 0.8));
    p.setPen(QPen(QColor(90, 80, 60), 0.5));
    for (int s = 0; s < 12; ++s) p.drawLine(Polar(sub, s * 30, 7.5), Polar(sub, s * 30, 9.5));
    ThinHand(p, sub, 130, 8.5, 2, QColor(60, 46, 30), 0.9);
    // Dauphine hands in gold.
    Hand(p, c, kHourAngle, 27, 6, 4, QColor(214, 172, 88), QColor(120, 84, 30));
    Hand(p, c, kMinuteAngle, 41, 5, 5, QColor(214, 172, 88), QColor(120, 84, 30));
    CentreCap(p, c, 2.6, gold);
    Crystal(p, c, dialR);
    p.end();
    return OnMagenta(img);
}

QImage PaintModelC() {
    QImage img = Blank(170, 328);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const Metal rose = RoseGold();
    const QPointF c(82, 164);
    const QRectF caseRect(c.x() - 46, c.y() - 62, 92, 124);
    const QColor leather(38, 34, 32), thread(60, 56, 52);
    LeatherStrap(p, QRectF(c.x() - 30, 11, 60, c.y() - 11), leather, thread, false, 0);
    Buckle(p, QRectF(c.x() - 35, 8, 70, 20), rose);
    LeatherStrap(p, QRectF(c.x() - 30, c.y(), 60, 322 - c.y()), leather, thread, true, 5);
    // Croc grain: a loose grid of scales, shaded, over both strap pieces.
    p.save();
    p.setClipPath(StrapOutline(QRectF(c.x() - 26, 24, 52, 294), true));
    for (int row = 0; row < 46; ++row)
        for (int col = 0; col < 5; ++col) {
            const double w = 10.4, h = 6.5 + (row % 3);
            const QRectF scale(c.x() - 26 + col * w + (row % 2) * 3, 24 + row * 6.6, w - 1.2,
                               h - 1.5);
            QLinearGradient g(scale.topLeft(), scale.bottomLeft());
            g.setColorAt(0, QColor(70, 64, 60, 90));
            g.setColorAt(1, QColor(10, 8, 8, 90));
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawRoundedRect(scale, 2, 2);
        }
    p.restore();
    // Shoulders where the strap meets the case.
    for (int v = -1; v <= 1; v += 2) {
        QPainterPath horn;
        horn.addRoundedRect(QRectF(c.x() - 40, c.y() + v * 62 - (v < 0 ? 10 : 0), 80, 10), 3, 3);
        MetalFill(p, horn, rose);
    }
    Crown(p, caseRect.right() + 5, c.y(), 12, 12, rose);
    // The case: two polished side rails and a brushed frame.
    QPainterPath frame;
    frame.addRoundedRect(caseRect, 10, 10);
    MetalFill(p, frame, rose);
    for (int side = -1; side <= 1; side += 2) {
        QRectF rail(side < 0 ? caseRect.left() : caseRect.right() - 12, caseRect.top() + 6, 12,
                    caseRect.height() - 12);
        QLinearGradient g(rail.topLeft(), rail.topRight());
        g.setColorAt(0, side < 0 ? rose.light : rose.dark);
        g.setColorAt(0.5, rose.mid);
        g.setColorAt(1, side < 0 ? rose.mid : rose.dark.darker(120));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(rail, 5, 5);
    }
    const QRectF dial = caseRect.adjusted(15, 12, -15, -12);
    QLinearGradient face(dial.topLeft(), dial.bottomRight());
    face.setColorAt(0, QColor(250, 246, 236));
    face.setColorAt(0.6, QColor(232, 226, 212));
    face.setColorAt(1, QColor(206, 198, 182));
    p.setPen(QPen(rose.dark, 1.2));
    p.setBrush(face);
    p.drawRoundedRect(dial, 4, 4);
    // Railway minute track inset along the dial's edge, then bold batons.
    const QRectF track = dial.adjusted(5, 5, -5, -5);
    p.setPen(QPen(QColor(40, 36, 34), 0.6));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(track, 2, 2);
    p.drawRoundedRect(track.adjusted(3, 3, -3, -3), 2, 2);
    const QPointF dc = dial.center();
    for (int h = 0; h < 12; ++h) {
        const double a = h * 30 * M_PI / 180;
        // Where the ray from the centre meets the inner track.
        const double sx = std::sin(a), sy = -std::cos(a);
        const QRectF in = track.adjusted(4, 4, -4, -4);
        const double tx = std::abs(sx) > 1e-9 ? (in.width() / 2) / std::abs(sx) : 1e9;
        const double ty = std::abs(sy) > 1e-9 ? (in.height() / 2) / std::abs(sy) : 1e9;
        const double t = std::min(tx, ty);
        const QPointF outer(dc.x() + sx * t, dc.y() + sy * t);
        const QPointF inner(dc.x() + sx * (t - 12), dc.y() + sy * (t - 12));
        p.setPen(QPen(QColor(28, 26, 26), h % 3 == 0 ? 3.2 : 1.8, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(inner, outer);
    }
    // Blued steel sword hands.
    Hand(p, dc, kHourAngle, 22, 5, 4, QColor(34, 58, 150), QColor(16, 24, 70));
    Hand(p, dc, kMinuteAngle, 36, 4, 5, QColor(34, 58, 150), QColor(16, 24, 70));
    CentreCap(p, dc, 2.2, Metal{QColor(90, 110, 200), QColor(34, 58, 150), QColor(16, 24, 70)});
    // Glass reflection across the upper left of the dial.
    QPainterPath glass;
    glass.addRoundedRect(dial, 4, 4);
    QPainterPath band;
    band.addEllipse(QRectF(dial.left() - 60, dial.top() - 90, 130, 150));
    QLinearGradient sheen(dial.topLeft(), dial.center());
    sheen.setColorAt(0, QColor(255, 255, 255, 90));
    sheen.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(sheen);
    p.drawPath(glass.intersected(band));
    p.end();
    return OnMagenta(img);
}

QImage PaintModelD() {
    QImage img = Blank(168, 262);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const Metal black = BlackSteel();
    const QPointF c(80, 131);
    const double caseR = 56, bezelR = 56, dialR = 42;
    const QColor rubber(46, 48, 52);
    // Rubber strap with moulded cross grooves.
    for (int half = 0; half < 2; ++half) {
        const QRectF r = half == 0 ? QRectF(c.x() - 30, 4, 60, c.y() - 4)
                                   : QRectF(c.x() - 30, c.y(), 60, 258 - c.y());
        LeatherStrap(p, r, rubber, rubber.lighter(115), half == 1, half == 1 ? 5 : 0);
        p.setPen(QPen(QColor(24, 24, 28), 1.4));
        const double from = half == 0 ? r.top() + 6 : c.y() + caseR + 8;
        const double to = half == 0 ? c.y() - caseR - 8 : r.bottom() - 70;
        for (double y = from; y < to; y += 7)
            p.drawLine(QPointF(r.left() + 7, y), QPointF(r.right() - 7, y));
    }
    Lugs(p, c, caseR, 60, 16, black);
    // Chronograph pushers at two and four, crown between them.
    for (double a : {60.0, 120.0}) {
        p.save();
        p.translate(Polar(c, a, caseR + 2));
        p.rotate(a - 90);
        QPainterPath pusher;
        pusher.addRoundedRect(QRectF(-2, -5, 11, 10), 2, 2);
        MetalFill(p, pusher, black);
        p.restore();
    }
    Crown(p, c.x() + caseR + 4, c.y(), 14, 18, black);
    QPainterPath body;
    body.addEllipse(c, caseR, caseR);
    MetalFill(p, body, black);
    // Tachymeter bezel: dark ring with white ticks.
    MetalRing(p, c, bezelR - 1, dialR + 5, black, 20);
    p.setPen(QPen(QColor(230, 230, 230), 0.9));
    for (int i = 0; i < 60; ++i)
        p.drawLine(Polar(c, i * 6, dialR + 7), Polar(c, i * 6, dialR + (i % 5 == 0 ? 13 : 10)));
    MetalRing(p, c, dialR + 5, dialR,
              Metal{QColor(90, 92, 96), QColor(40, 42, 46), QColor(10, 10, 12)}, 0);
    DialFace(p, c, dialR, QColor(36, 40, 46));
    // Orange seconds track and white batons.
    const QColor accent(250, 120, 30);
    p.setPen(QPen(accent, 0.8));
    for (int m = 0; m < 60; ++m) p.drawLine(Polar(c, m * 6, dialR - 4), Polar(c, m * 6, dialR - 1));
    for (int h = 0; h < 12; ++h)
        if (h % 3 != 0 || h == 0)
            Baton(p, c, h * 30, dialR - 13, dialR - 5, h == 0 ? 4 : 2.8,
                  Metal{QColor(255, 255, 255), QColor(228, 228, 228), QColor(170, 170, 170)});
    // Three subdials at three, six and nine with their own little hands.
    for (int s = 0; s < 3; ++s) {
        const double at = 90 + s * 90;
        const QPointF sc = Polar(c, at, dialR * 0.5);
        QRadialGradient g(sc, 11);
        g.setColorAt(0, QColor(22, 24, 28));
        g.setColorAt(0.8, QColor(30, 32, 38));
        g.setColorAt(1, QColor(60, 64, 70));
        Disc(p, sc, 10.5, g, QPen(QColor(150, 152, 158), 0.9));
        p.setPen(QPen(QColor(200, 200, 200), 0.6));
        for (int t = 0; t < 12; ++t) p.drawLine(Polar(sc, t * 30, 7.5), Polar(sc, t * 30, 9.5));
        ThinHand(p, sc, 40 + s * 110, 8, 1.5, s == 1 ? accent : QColor(235, 235, 235), 1.1);
    }
    Hand(p, c, kHourAngle, 24, 6, 4, QColor(236, 236, 236), QColor(80, 80, 80));
    Hand(p, c, kMinuteAngle, 36, 4.6, 5, QColor(236, 236, 236), QColor(80, 80, 80));
    ThinHand(p, c, kSecondAngle + 30, 40, 9, accent, 1.1);
    CentreCap(p, c, 2.6, Metal{QColor(255, 180, 110), accent, QColor(150, 60, 10)});
    Crystal(p, c, dialR + 4);
    p.end();
    return OnMagenta(img);
}

}  // namespace assets::tools
