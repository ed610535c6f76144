// The dial, the hands and the crystal of a watch picture.

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

#include "model_parts.h"

namespace assets::tools {

namespace {

// Ten past ten: the pose every catalogue uses.
constexpr double kHourAngle = 305;
// Ten minutes past is 10 * 6 = 60 degrees; the hour hand has then gone 10 * 30 + 10 * 0.5 = 305,
// so the two angles change together.
constexpr double kMinuteAngle = 60;

bool IsRound(Model m) { return kCases[m].shape == CaseShape::kRound; }

// Works for either shape; the rectangular model, centred at (82, 164) with halves 31 and 50, gives
// a 62 by 100 box from (51, 114).
QRectF DialRect(Model m) {
    const QPointF c = kFrames[m].centre;
    const Dial& d = kDials[m];
    return {c.x() - d.halfWidth, c.y() - d.halfHeight, 2 * d.halfWidth, 2 * d.halfHeight};
}

// A cream rectangular face, its outline in the case's shadow tone.
void RectangularFace(QPainter& p, const QRectF& dial, QColor base, const Metal& m) {
    QLinearGradient face(dial.topLeft(), dial.bottomRight());
    face.setColorAt(0, QColor(250, 246, 236));
    face.setColorAt(0.6, base);
    face.setColorAt(1, QColor(206, 198, 182));
    p.setPen(QPen(m.dark, 1.2));
    p.setBrush(face);
    p.drawRoundedRect(dial, 4, 4);
}

// Sunburst: faint rays from the centre.
void Sunburst(QPainter& p, QPointF c, double dialR) {
    for (int i = 0; i < 180; ++i) {
        // Even rays have alpha 0 and leave no mark, so the visible ones stand 4 degrees apart with
        // a gap between them.
        p.setPen(QPen(QColor(255, 255, 255, (i % 2) ? 7 : 0), 0.6));
        p.drawLine(Polar(c, i * 2, 3), Polar(c, i * 2, dialR - 1));
    }
}

void PaintTrack(QPainter& p, Model m) {
    const Track& t = kTracks[m];
    // A zero `inner` marks a row without a track, as the diver's.
    if (t.inner == 0) return;
    const QPointF c = kFrames[m].centre;
    const double r = kDials[m].halfWidth;
    p.setPen(QPen(t.colour, t.width));
    if (t.rings) {
        // The brush is still the one the face was painted with; left on, it would fill the rings
        // and cover the dial.
        p.setBrush(Qt::NoBrush);
        if (IsRound(m)) {
            p.drawEllipse(c, r - t.outer, r - t.outer);
            p.drawEllipse(c, r - t.inner, r - t.inner);
        } else {
            const QRectF dial = DialRect(m);
            p.drawRoundedRect(dial.adjusted(t.outer, t.outer, -t.outer, -t.outer), 2, 2);
            p.drawRoundedRect(dial.adjusted(t.inner, t.inner, -t.inner, -t.inner), 2, 2);
        }
    }
    // Ticks follow a circle of radius `halfWidth`, so they suit round dials. On the dress watch
    // they run from 49 - 6 = 43 to 49 - 3 = 46, exactly between its two rings.
    if (t.ticks)
        for (int i = 0; i < 60; ++i)
            p.drawLine(Polar(c, i * 6, r - t.inner), Polar(c, i * 6, r - t.outer));
}

// One lume plot in a steel surround: a triangle at 12, batons at 6 and 9,
// dots elsewhere.
void LumePlot(QPainter& p, QPointF c, double dialR, int h) {
    const double a = h * 30;
    const QColor lume(234, 240, 220);
    const QPen surround(QColor(200, 204, 210), 1.0);
    if (h == 0) {
        QPainterPath tri;
        // The tip points at the centre, 14 pixels further in than the two base corners.
        tri.moveTo(Polar(c, 0, dialR - 18));
        tri.lineTo(Polar(c, -9, dialR - 4));
        tri.lineTo(Polar(c, 9, dialR - 4));
        tri.closeSubpath();
        p.setPen(surround);
        p.setBrush(lume);
        p.drawPath(tri);
    } else if (h == 6 || h == 9) {
        // The baton is drawn upright, with negative y pointing outward, and the rotation carries
        // it to its hour. The restore keeps that transform from the plots that follow.
        p.save();
        p.translate(c);
        p.rotate(a);
        p.setPen(surround);
        p.setBrush(lume);
        p.drawRoundedRect(QRectF(-3, -(dialR - 4), 6, 13), 1, 1);
        p.restore();
    } else {
        Disc(p, Polar(c, a, dialR - 8), 3.6, lume, surround);
    }
}

void AppliedBatons(QPainter& p, QPointF c, double dialR, const Indices& x) {
    for (int h = 0; h < 12; ++h) {
        // `inner` and `outer` count inward from the edge, so the larger one gives the smaller
        // radius: 49 - 18 = 31 to 49 - 8 = 41 on the dress watch.
        const double r0 = dialR - (h == 0 ? x.twelveInner : x.inner), r1 = dialR - x.outer;
        if (h == 0 && x.twelveSplit != 0) {
            Baton(p, c, -x.twelveSplit, r0, r1, x.twelveWidth, x.metal);
            Baton(p, c, x.twelveSplit, r0, r1, x.twelveWidth, x.metal);
            continue;
        }
        // Twelve is tested first because 0 % 3 is also 0. The chronograph's quarter width of 0
        // leaves three, six and nine free for its subdials.
        const double width = h == 0 ? x.twelveWidth : (h % 3 == 0 ? x.quarterWidth : x.width);
        if (width > 0) Baton(p, c, h * 30, r0, r1, width, x.metal);
    }
}

// Batons printed along the rays from the centre, ending where each ray
// meets a rectangle `x.outer` in from the dial's edge.
void PrintedBatons(QPainter& p, const QRectF& dial, const Indices& x) {
    const QPointF dc = dial.center();
    const QRectF in = dial.adjusted(x.outer, x.outer, -x.outer, -x.outer);
    const double length = x.inner - x.outer;
    for (int h = 0; h < 12; ++h) {
        const double a = h * 30 * M_PI / 180;
        const double sx = std::sin(a), sy = -std::cos(a);
        // Distance along the ray to the side walls, and below it to the top or bottom. A ray
        // parallel to a wall never meets it; the tolerance is needed because sin(pi) is not
        // exactly 0 in floating point.
        const double tx = std::abs(sx) > 1e-9 ? (in.width() / 2) / std::abs(sx) : 1e9;
        const double ty = std::abs(sy) > 1e-9 ? (in.height() / 2) / std::abs(sy) : 1e9;
        // The nearer wall wins. With the inset halves 22 and 41, one o'clock gives 22 / 0.5 = 44
        // against 41 / 0.866 = 47.3, so the baton ends on the side wall and starts at 44 - 12 =
        // 32.
        const double t = std::min(tx, ty);
        const QPointF outer(dc.x() + sx * t, dc.y() + sy * t);
        const QPointF inner(dc.x() + sx * (t - length), dc.y() + sy * (t - length));
        const double width = h == 0 ? x.twelveWidth : (h % 3 == 0 ? x.quarterWidth : x.width);
        // Qt's default square cap would lengthen each baton by half its width at both ends.
        p.setPen(QPen(x.metal.mid, width, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(inner, outer);
    }
}

void PaintIndices(QPainter& p, Model m) {
    const QPointF c = kFrames[m].centre;
    const double dialR = kDials[m].halfWidth;
    const Indices& x = kIndices[m];
    switch (x.style) {
        case IndexStyle::kLumePlots:
            // Three o'clock is skipped when the model has a date, as DateWindow takes that place.
            for (int h = 0; h < 12; ++h)
                if (h != 3 || !kDials[m].date) LumePlot(p, c, dialR, h);
            break;
        case IndexStyle::kAppliedBatons: AppliedBatons(p, c, dialR, x); break;
        case IndexStyle::kPrintedBatons: PrintedBatons(p, DialRect(m), x); break;
    }
}

void DateWindow(QPainter& p, QPointF c, double dialR) {
    const QPointF date = Polar(c, 90, dialR - 10);
    p.setPen(QPen(QColor(200, 204, 210), 1.0));
    p.setBrush(QColor(246, 246, 242));
    p.drawRect(QRectF(date.x() - 5, date.y() - 4, 10, 8));
    p.setPen(QPen(QColor(20, 20, 20), 1.2));
    // No font is involved: two upright strokes, 3 pixels apart, are all the window shows.
    p.drawLine(QPointF(date.x() - 1.5, date.y() - 2), QPointF(date.x() - 1.5, date.y() + 2.5));
    p.drawLine(QPointF(date.x() + 1.5, date.y() - 2), QPointF(date.x() + 1.5, date.y() + 2.5));
}

void PaintSubdial(QPainter& p, QPointF c, double dialR, const Subdial& s) {
    const SubdialLook& k = s.look;
    // On the chronograph the centres lie 42 * 0.5 = 21 pixels out, so neighbouring ones are 29.7
    // apart, clear of the 21 that two radii of 10.5 take up.
    const QPointF sc = Polar(c, s.at, dialR * 0.5);
    const QPen rim(k.rim, k.rimWidth);
    // A default-constructed QColor is invalid, which is how a row asks for the flat face.
    if (k.faceEdge.isValid()) {
        // Sunk: the shade reaches just past the face.
        QRadialGradient g(sc, k.radius + 0.5);
        g.setColorAt(0, k.face);
        g.setColorAt(0.8, k.faceMid);
        g.setColorAt(1, k.faceEdge);
        Disc(p, sc, k.radius, g, rim);
    } else {
        Disc(p, sc, k.radius, k.face, rim);
    }
    p.setPen(QPen(k.ticks, k.tickWidth));
    // These radii are fixed and fit the present faces of 10 and 10.5; a smaller subdial would need
    // them changed.
    for (int t = 0; t < 12; ++t) p.drawLine(Polar(sc, t * 30, 7.5), Polar(sc, t * 30, 9.5));
    ThinHand(p, sc, s.handAngle, k.handLength, k.handTail, s.hand, k.handWidth);
}

// The glass's reflection across the upper left of a rectangular dial.
void RectangularGlass(QPainter& p, const QRectF& dial) {
    // The corner radius matches RectangularFace, so the reflection stays within the face. The
    // large ellipse cuts it off along a curve, about 60 pixels down at the left edge and 21 at the
    // right.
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
}

}  // namespace

// The order matters: each step paints over the last. The dress watch's subdial reaches 24.5 + 10 =
// 34.5 pixels out and so covers the inner end of the baton at six, which starts at 31.
void PaintDial(QPainter& p, Model m) {
    const Dial& d = kDials[m];
    const QPointF c = kFrames[m].centre;
    if (IsRound(m))
        DialFace(p, c, d.halfWidth, d.base);
    else
        RectangularFace(p, DialRect(m), d.base, kFrames[m].metal);
    if (d.sunburst) Sunburst(p, c, d.halfWidth);
    PaintTrack(p, m);
    PaintIndices(p, m);
    if (d.date) DateWindow(p, c, d.halfWidth);
    for (const Subdial& s : kSubdials[m]) PaintSubdial(p, c, d.halfWidth, s);
}

void PaintHands(QPainter& p, Model m) {
    const Hands& h = kHands[m];
    const Seconds& s = kSeconds[m];
    const QPointF c = kFrames[m].centre;
    Hand(p, c, kHourAngle, h.hour.length, h.hour.width, h.hour.tail, h.fill, h.edge);
    Hand(p, c, kMinuteAngle, h.minute.length, h.minute.width, h.minute.tail, h.fill, h.edge);
    if (s.length > 0) ThinHand(p, c, s.angle, s.length, s.tail, s.colour, s.width);
    // The pip is drawn after the seconds hand so that it sits on top of it, at 28 of the hand's 40
    // pixels on the diver.
    if (s.pipAt > 0)
        Disc(p, Polar(c, s.angle, s.pipAt), 2.6, QColor(232, 236, 220), QPen(s.colour, 1.0));
    // Last, to hide where the hands cross at the pivot.
    CentreCap(p, c, h.capRadius, h.cap);
}

void PaintCrystal(QPainter& p, Model m) {
    // A round crystal has its own radius and may be wider than the dial, 46 against 42 on the
    // chronograph.
    if (IsRound(m))
        Crystal(p, kFrames[m].centre, kDials[m].crystal);
    else
        RectangularGlass(p, DialRect(m));
}

}  // namespace assets::tools
