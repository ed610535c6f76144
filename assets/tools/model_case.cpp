// The strap, the case and the bezel of a watch picture.

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

#include "model_parts.h"

namespace assets::tools {

namespace {

// Moulded cross grooves on a rubber strap piece, from y `from` to `to`.
void Grooves(QPainter& p, const QRectF& r, double from, double to) {
    // The loop steps 7 pixels and excludes `to`, so from 30 to 50 it draws at 30, 37 and 44. When
    // `from` is not above `to`, as on a piece too short for its margins, it draws nothing.
    p.setPen(QPen(QColor(24, 24, 28), 1.4));
    for (double y = from; y < to; y += 7)
        p.drawLine(QPointF(r.left() + 7, y), QPointF(r.right() - 7, y));
}

// Croc grain: a loose grid of shaded scales over both strap pieces.
void CrocGrain(QPainter& p, QPointF c) {
    p.save();
    // The clip trims what the grid spills over: the last scale of an odd row ends 53.8 pixels from
    // the left on a 52 pixel strap. The rectangle is fixed here rather than read from kStraps, so
    // moving or widening the strap there leaves the grain behind.
    p.setClipPath(StrapOutline(QRectF(c.x() - 26, 24, 52, 294), true));
    for (int row = 0; row < 46; ++row)
        for (int col = 0; col < 5; ++col) {
            // Drawn heights cycle through 5, 6 and 7 pixels against a row pitch of 6.6, so every
            // third row slightly overlaps the next and the grain looks uneven.
            const double w = 10.4, h = 6.5 + (row % 3);
            const QRectF scale(c.x() - 26 + col * w + (row % 2) * 3, 24 + row * 6.6, w - 1.2,
                               h - 1.5);
            QLinearGradient g(scale.topLeft(), scale.bottomLeft());
            // Both stops are translucent, which lets the leather's own colour show through.
            g.setColorAt(0, QColor(70, 64, 60, 90));
            g.setColorAt(1, QColor(10, 8, 8, 90));
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawRoundedRect(scale, 2, 2);
        }
    p.restore();
}

// Chronograph pushers at two and four.
void Pushers(QPainter& p, QPointF c, double caseR, const Metal& m) {
    for (double a : {60.0, 120.0}) {
        p.save();
        p.translate(Polar(c, a, caseR + 2));
        // Angles run clockwise from twelve, while the painter's x axis points to three, hence the
        // 90 degrees. Local x now points away from the centre, and the pusher reaches from caseR
        // to caseR + 11.
        p.rotate(a - 90);
        QPainterPath pusher;
        pusher.addRoundedRect(QRectF(-2, -5, 11, 10), 2, 2);
        MetalFill(p, pusher, m);
        p.restore();
    }
}

QRectF CaseRect(QPointF c, const Case& k) {
    return {c.x() - k.halfWidth, c.y() - k.halfHeight, 2 * k.halfWidth, 2 * k.halfHeight};
}

// Shoulders where the strap meets a rectangular case, 6 pixels in from its
// sides.
void Shoulders(QPainter& p, QPointF c, const Case& k, const Metal& m) {
    const double half = k.halfWidth - 6;
    for (int v = -1; v <= 1; v += 2) {
        QPainterPath horn;
        // Each bar is 10 pixels high and lies wholly outside the case: the upper one ends at its
        // top edge, the lower one starts at its bottom edge.
        horn.addRoundedRect(
            QRectF(c.x() - half, c.y() + v * k.halfHeight - (v < 0 ? 10 : 0), 2 * half, 10), 3, 3);
        MetalFill(p, horn, m);
    }
}

// A rectangular case: a brushed frame between two polished side rails.
void RectangularBody(QPainter& p, QPointF c, const Case& k, const Metal& m) {
    const QRectF caseRect = CaseRect(c, k);
    QPainterPath frame;
    frame.addRoundedRect(caseRect, k.corner, k.corner);
    MetalFill(p, frame, m);
    for (int side = -1; side <= 1; side += 2) {
        QRectF rail(side < 0 ? caseRect.left() : caseRect.right() - 12, caseRect.top() + 6, 12,
                    caseRect.height() - 12);
        QLinearGradient g(rail.topLeft(), rail.topRight());
        // Light comes from the left: the left rail fades from light to mid, the right one goes
        // from dark through mid to darker still.
        g.setColorAt(0, side < 0 ? m.light : m.dark);
        g.setColorAt(0.5, m.mid);
        g.setColorAt(1, side < 0 ? m.mid : m.dark.darker(120));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(rail, 5, 5);
    }
}

// A diver's bezel: a coin edge round the ring, then a black insert with
// the first fifteen minutes marked and a luminous pip at twelve.
void DiveScale(QPainter& p, QPointF c, double bezelR, double insertIn) {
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
    // Odd-even filling leaves the inner ellipse open; winding would fill the whole disc.
    ring.setFillRule(Qt::OddEvenFill);
    p.setPen(Qt::NoPen);
    p.setBrush(insert);
    p.drawPath(ring);
}

void DiveMarks(QPainter& p, QPointF c, double insertIn) {
    for (int m = 0; m < 60; ++m) {
        const bool ten = m % 10 == 0;
        // Minute zero is left to the pip drawn after the loop.
        if (m == 0) continue;
        const bool early = m < 15;
        p.setPen(QPen(QColor(232, 232, 226), ten ? 2.4 : (early ? 1.0 : 0.0), Qt::SolidLine,
                      Qt::FlatCap));
        // Minutes 1 to 14 and every ten get lines, so 5 is a thin line and 20 a thick one. Of the
        // rest only 15, 25, 35, 45 and 55 get a dot.
        if (ten || early)
            p.drawLine(Polar(c, m * 6, insertIn + 2), Polar(c, m * 6, insertIn + (ten ? 9 : 6)));
        else {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(210, 210, 204));
            if (m % 5 == 0) p.drawEllipse(Polar(c, m * 6, insertIn + 5), 1.5, 1.5);
        }
    }
    QPainterPath pip;
    // The triangle's tip points at the centre, with its base towards the rim.
    pip.moveTo(Polar(c, 0, insertIn + 2));
    pip.lineTo(Polar(c, -7, insertIn + 10));
    pip.lineTo(Polar(c, 7, insertIn + 10));
    pip.closeSubpath();
    p.setPen(QPen(QColor(200, 200, 200), 0.8));
    p.setBrush(QColor(236, 244, 224));
    p.drawPath(pip);
}

// A tachymeter bezel's white ticks, every fifth longer.
void Tachymeter(QPainter& p, QPointF c, double dialR) {
    p.setPen(QPen(QColor(230, 230, 230), 0.9));
    for (int i = 0; i < 60; ++i)
        p.drawLine(Polar(c, i * 6, dialR + 7), Polar(c, i * 6, dialR + (i % 5 == 0 ? 13 : 10)));
}

}  // namespace

// Both pieces run to the case's centre and meet there, so the case has to be painted afterwards to
// hide the join.
void PaintStrap(QPainter& p, Model m) {
    const Strap& s = kStraps[m];
    const Metal& metal = kFrames[m].metal;
    const QPointF c = kFrames[m].centre;
    const QRectF upper(c.x() - s.width / 2, s.top, s.width, c.y() - s.top);
    const QRectF lower(c.x() - s.width / 2, c.y(), s.width, s.bottom - c.y());
    if (s.kind == StrapKind::kBracelet) {
        Bracelet(p, upper, s.links, metal);
        Bracelet(p, lower, s.links, metal);
        return;
    }
    // Grooves stop short of the case, and of the lower piece's holes.
    const bool grooved = s.grain == StrapGrain::kGrooves;
    const double caseR = kCases[m].halfHeight;
    LeatherStrap(p, upper, s.leather, s.thread, false, 0);
    if (grooved) Grooves(p, upper, upper.top() + 6, c.y() - caseR - 8);
    // The strap's end runs through the buckle, filling its frame.
    if (s.buckle.width > 0)
        Buckle(p, QRectF(c.x() - s.buckle.width / 2, s.buckle.top, s.buckle.width, s.buckle.height),
               metal);
    LeatherStrap(p, lower, s.leather, s.thread, true, s.holes);
    // The last 70 pixels stay smooth for the holes.
    if (grooved) Grooves(p, lower, c.y() + caseR + 8, lower.bottom() - 70);
    if (s.grain == StrapGrain::kCroc) CrocGrain(p, c);
}

// Paints from back to front: the body comes last and covers any part of the lugs, shoulders,
// pushers or crown that reaches under it.
void PaintCase(QPainter& p, Model m) {
    const Case& k = kCases[m];
    const Metal& metal = kFrames[m].metal;
    const QPointF c = kFrames[m].centre;
    const bool round = k.shape == CaseShape::kRound;
    if (round)
        Lugs(p, c, k.halfWidth, kStraps[m].width, k.lugReach, metal);
    else
        Shoulders(p, c, k, metal);
    if (k.pushers) Pushers(p, c, k.halfWidth, metal);
    Crown(p, c.x() + k.halfWidth + k.crown.gap, c.y(), k.crown.length, k.crown.height, metal);
    if (round) {
        QPainterPath body;
        body.addEllipse(c, k.bodyRadius, k.bodyRadius);
        MetalFill(p, body, metal);
    } else {
        RectangularBody(p, c, k, metal);
    }
}

void PaintBezel(QPainter& p, Model m) {
    const Bezel& b = kBezels[m];
    const QPointF c = kFrames[m].centre;
    const double dialR = kDials[m].halfWidth;
    // A zero radius means the model has no such ring.
    if (b.outer > 0) MetalRing(p, c, b.outer, b.inner, kFrames[m].metal, b.spin);
    switch (b.marks) {
        case BezelMarks::kPlain: break;
        case BezelMarks::kDiveScale:
            // The insert's inner edge is the outer edge of the ring painted last, so the two meet
            // without a gap. A dive scale therefore needs both `outer` and `rehautOuter` set.
            DiveScale(p, c, b.outer, b.rehautOuter);
            DiveMarks(p, c, b.rehautOuter);
            break;
        case BezelMarks::kTachymeter: Tachymeter(p, c, dialR); break;
    }
    if (b.rehautOuter > 0) MetalRing(p, c, b.rehautOuter, dialR, b.rehaut, b.rehautSpin);
}

}  // namespace assets::tools
