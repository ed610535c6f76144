/*
 * Draws the parts of a watch with a caller's QPainter, each from plain geometry and a few
 * gradients. A Metal carries a light, a mid and a dark colour, and the metal parts turn these into
 * highlights and shadows; Lugs and Buckle only build outlines and leave the filling to MetalFill.
 * Nothing here knows about the other parts of the watch, so the caller's drawing order decides
 * what covers what. Most functions save and restore the painter, but Disc and Crystal leave their
 * pen and brush set, and so do DialFace and CentreCap, which draw through Disc.
 */
#include "watch_parts.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace assets::tools {

namespace {

// Scales the three colour channels, rounds to nearest and clamps to 0..255; alpha is kept. For
// example, 92 at k = 0.8 gives 73.6 and ends as 74.
QColor Shade(const QColor& c, double k) {
    auto ch = [k](int v) { return std::clamp(static_cast<int>(v * k + 0.5), 0, 255); };
    return QColor(ch(c.red()), ch(c.green()), ch(c.blue()), c.alpha());
}

}  // namespace

// Each finish lists its colours brightest first; a new one must keep that order or its highlights
// and shadows swap.
Metal Steel() { return {QColor(246, 247, 250), QColor(178, 182, 190), QColor(92, 96, 104)}; }
Metal Gold() { return {QColor(255, 240, 180), QColor(214, 172, 88), QColor(120, 84, 30)}; }
Metal BlackSteel() { return {QColor(128, 130, 136), QColor(52, 54, 58), QColor(18, 18, 20)}; }
Metal RoseGold() { return {QColor(252, 222, 204), QColor(206, 146, 120), QColor(112, 66, 50)}; }

// Needs rOut above zero and rIn smaller than rOut, since their ratio places the edge shading. A
// positive `spin` turns the reflections counter-clockwise, in degrees.
void MetalRing(QPainter& p, QPointF c, double rOut, double rIn, const Metal& m, double spin) {
    QPainterPath ring;
    ring.addEllipse(c, rOut, rOut);
    ring.addEllipse(c, rIn, rIn);
    // With both circles in one path, the odd-even rule leaves the inside of rIn unpainted, so
    // whatever is already there stays visible.
    ring.setFillRule(Qt::OddEvenFill);
    // Reflections of a bright window at the upper left, a soft one at the
    // lower right, dark sky between.
    QConicalGradient sweep(c, 135 + spin);
    // The first and last stops share a colour, so no seam shows where the sweep closes on itself.
    sweep.setColorAt(0.00, m.light);
    sweep.setColorAt(0.05, m.light);
    sweep.setColorAt(0.12, m.mid);
    sweep.setColorAt(0.22, Shade(m.dark, 0.8));
    sweep.setColorAt(0.33, m.mid);
    sweep.setColorAt(0.42, m.light);
    sweep.setColorAt(0.50, Shade(m.light, 0.9));
    sweep.setColorAt(0.58, m.mid);
    sweep.setColorAt(0.72, Shade(m.dark, 0.75));
    sweep.setColorAt(0.86, m.mid);
    sweep.setColorAt(0.95, m.light);
    sweep.setColorAt(1.00, m.light);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(sweep);
    p.drawPath(ring);
    // The rounded cross-section: darker toward both edges.
    QRadialGradient profile(c, rOut);
    const double in = rIn / rOut;
    QColor edge = Shade(m.dark, 0.6);
    edge.setAlpha(110);
    // The same colour at zero alpha, so the fade changes only opacity and brings in no other hue.
    QColor clear = edge;
    clear.setAlpha(0);
    // The radial gradient starts at the centre, so stops are shifted to begin at the inner edge.
    // For radii 90 and 100, `in` is 0.9 and the clear part runs from 0.93 to 0.97.
    profile.setColorAt(in, edge);
    profile.setColorAt(in + (1 - in) * 0.3, clear);
    profile.setColorAt(in + (1 - in) * 0.7, clear);
    profile.setColorAt(1.0, edge);
    p.setBrush(profile);
    p.drawPath(ring);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Shade(m.dark, 0.7), 1.0));
    // Pulled in by half the pen width, so the outline stays within rOut.
    p.drawEllipse(c, rOut - 0.5, rOut - 0.5);
    p.drawEllipse(c, rIn, rIn);
    p.restore();
}

// The gradient follows the diagonal of the shape's own bounding box, so a small part shows the
// same run of light and dark as a large one.
void MetalFill(QPainter& p, const QPainterPath& shape, const Metal& m) {
    const QRectF b = shape.boundingRect();
    QLinearGradient g(b.topLeft(), b.bottomRight());
    g.setColorAt(0.0, m.light);
    g.setColorAt(0.35, m.mid);
    g.setColorAt(0.55, m.light);
    g.setColorAt(0.8, m.mid);
    g.setColorAt(1.0, m.dark);
    p.save();
    p.setPen(QPen(Shade(m.dark, 0.8), 1.0));
    p.setBrush(g);
    p.drawPath(shape);
    p.restore();
}

// The crown points right, and `x` is neither end of it. At length 24 the stem covers x - 12 to x -
// 4.8 and the body x - 6 to x + 12, so the body hides the joint.
void Crown(QPainter& p, double x, double y, double length, double height, const Metal& m) {
    p.save();
    // The stem between case and crown.
    QLinearGradient stem(0, y - height * 0.2, 0, y + height * 0.2);
    stem.setColorAt(0, m.light);
    stem.setColorAt(1, m.dark);
    p.setPen(Qt::NoPen);
    p.setBrush(stem);
    p.drawRect(QRectF(x - length * 0.5, y - height * 0.2, length * 0.3, height * 0.4));
    const QRectF body(x - length * 0.25, y - height / 2, length * 0.75, height);
    QLinearGradient cyl(0, body.top(), 0, body.bottom());
    cyl.setColorAt(0.0, m.mid);
    cyl.setColorAt(0.25, m.light);
    cyl.setColorAt(0.6, m.mid);
    cyl.setColorAt(1.0, m.dark);
    p.setBrush(cyl);
    p.setPen(QPen(Shade(m.dark, 0.8), 1.0));
    p.drawRoundedRect(body, 2.5, 2.5);
    // Knurling: fine grooves across the cylinder.
    p.setPen(QPen(Shade(m.dark, 0.9), 0.8));
    // Stops short of the bottom edge and of both sides, to keep the grooves off the rounded
    // corners. A height of 34 gives 15 grooves.
    for (double gy = body.top() + 2; gy < body.bottom() - 1; gy += 2.2)
        p.drawLine(QPointF(body.left() + 1.5, gy), QPointF(body.right() - 1.5, gy));
    p.restore();
}

// `angle` is in degrees clockwise from twelve o'clock. The hand is widest at 12% of its length
// from the pivot, and `tail` is how far it reaches past the pivot on the other side.
void Hand(QPainter& p, QPointF c, double angle, double length, double width, double tail,
          QColor fill, QColor edge) {
    p.save();
    p.translate(c);
    p.rotate(angle);
    QPainterPath hand;
    hand.moveTo(0, -length);
    hand.lineTo(width / 2, -length * 0.12);
    hand.lineTo(width * 0.35, tail);
    hand.lineTo(-width * 0.35, tail);
    hand.lineTo(-width / 2, -length * 0.12);
    hand.closeSubpath();
    // A faint shadow cast down and right on the dial.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    p.save();
    // Turning back before the shift keeps the offset in the dial's axes, so the shadow falls the
    // same way at every angle. Without it the shadow would swing round with the hand.
    p.rotate(-angle);
    p.translate(1.5, 2.0);
    p.rotate(angle);
    p.drawPath(hand);
    p.restore();
    QLinearGradient g(-width / 2, 0, width / 2, 0);
    g.setColorAt(0, fill.lighter(125));
    g.setColorAt(0.5, fill);
    // The near jump from 0.5 to 0.51 makes a ridge down the middle, with one flank lit and the
    // other dark.
    g.setColorAt(0.51, fill.darker(130));
    g.setColorAt(1, fill.darker(150));
    p.setBrush(g);
    p.setPen(QPen(edge, 0.7));
    p.drawPath(hand);
    p.restore();
}

// An hour bar between radii r0 (inner) and r1 (outer), so r1 must be the larger. It is laid out
// pointing up and then turned, so 90 degrees puts it to the right of the centre.
void Baton(QPainter& p, QPointF c, double angle, double r0, double r1, double width,
           const Metal& m) {
    p.save();
    p.translate(c);
    p.rotate(angle);
    const QRectF r(-width / 2, -r1, width, r1 - r0);
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, m.light);
    g.setColorAt(0.5, m.mid);
    g.setColorAt(1, m.dark);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRect(r);
    p.restore();
}

void Lugs(QPainter& p, QPointF c, double caseR, double strapW, double reach, const Metal& m) {
    // A strap 128 wide gets lugs of about 16.6; below roughly 61 the minimum of 8 takes over.
    const double lugW = std::max(8.0, strapW * 0.13);
    for (int vert = -1; vert <= 1; vert += 2)
        for (int side = -1; side <= 1; side += 2) {
            // Starts one pixel inside the strap's edge, so no gap opens between strap and lug.
            const double x0 = c.x() + side * (strapW / 2 - 1),
                         x1 = c.x() + side * (strapW / 2 + lugW);
            const double yTip = c.y() + vert * (caseR + reach);
            // The roots lie well inside the case radius, so draw the case after the lugs to cover
            // them.
            const double yBase = c.y() + vert * (caseR * 0.6);
            QPainterPath lug;
            lug.moveTo(x0, yBase);
            lug.lineTo(x1 + side * lugW * 0.25, yBase);
            lug.quadTo(x1 + side * lugW * 0.12, c.y() + vert * (caseR + reach * 0.3), x1, yTip);
            lug.quadTo((x0 + x1) / 2, yTip + vert * 3, x0, yTip);
            lug.closeSubpath();
            MetalFill(p, lug, m);
        }
}

// With a tip, the straight sides end 0.45 of the width above the bottom and two curves meet at the
// middle; a strap 60 wide starts to curve 27 above its end. The rectangle has to be taller than
// that.
QPainterPath StrapOutline(const QRectF& r, bool tipAtBottom) {
    QPainterPath strap;
    if (tipAtBottom) {
        const double w = r.width();
        strap.moveTo(r.topLeft());
        strap.lineTo(r.right(), r.top());
        strap.lineTo(r.right(), r.bottom() - w * 0.45);
        strap.quadTo(r.right(), r.bottom(), r.center().x(), r.bottom());
        strap.quadTo(r.left(), r.bottom(), r.left(), r.bottom() - w * 0.45);
        strap.closeSubpath();
    } else {
        strap.addRoundedRect(r, 3, 3);
    }
    return strap;
}

void LeatherStrap(QPainter& p, const QRectF& r, QColor leather, QColor thread, bool tipAtBottom,
                  int holes) {
    p.save();
    const QPainterPath strap = StrapOutline(r, tipAtBottom);
    const double w = r.width();
    // Curved across its width: darker at the edges.
    QLinearGradient g(r.left(), 0, r.right(), 0);
    g.setColorAt(0.0, leather.darker(170));
    g.setColorAt(0.15, leather.darker(110));
    g.setColorAt(0.4, leather.lighter(118));
    g.setColorAt(0.7, leather);
    g.setColorAt(1.0, leather.darker(180));
    p.setPen(QPen(leather.darker(220), 1.0));
    p.setBrush(g);
    p.drawPath(strap);
    // Stitching inset from both edges.
    QPen stitch(thread, 1.1);
    // Dash lengths count in pen widths: at 1.1 wide, stitches are 2.75 long with gaps of about 2.
    stitch.setDashPattern({2.5, 1.8});
    p.setPen(stitch);
    const double inset = std::max(3.5, w * 0.08);
    // On a tipped strap the straight stitching stops just before the outline begins to curve, and
    // the arc below picks up from the same points.
    const double end = tipAtBottom ? r.bottom() - w * 0.5 : r.bottom() - inset;
    p.drawLine(QPointF(r.left() + inset, r.top() + 1), QPointF(r.left() + inset, end));
    p.drawLine(QPointF(r.right() - inset, r.top() + 1), QPointF(r.right() - inset, end));
    if (tipAtBottom) {
        QPainterPath arc;
        arc.moveTo(r.left() + inset, end);
        arc.quadTo(r.left() + inset, r.bottom() - inset, r.center().x(), r.bottom() - inset);
        arc.quadTo(r.right() - inset, r.bottom() - inset, r.right() - inset, end);
        // The leather gradient is still the current brush and would fill the arc, covering part of
        // the strap.
        p.setBrush(Qt::NoBrush);
        p.drawPath(arc);
    }
    // Buckle holes, from the tip inwards.
    const double holeR = std::max(1.6, w * 0.05);
    for (int i = 0; i < holes; ++i) {
        // On a strap 40 wide the first hole sits 30 above the tip and each further one 12.8
        // higher. A count of zero draws none.
        const double y = r.bottom() - w * 0.75 - i * w * 0.32;
        p.setPen(QPen(leather.lighter(130), 0.8));
        p.setBrush(QColor(20, 12, 8));
        p.drawEllipse(QPointF(r.center().x(), y), holeR, holeR);
    }
    p.restore();
}

// `rows` must be at least 1, as the height is divided by it. The dark backing goes down first,
// then the outer links, then the centre links.
void Bracelet(QPainter& p, const QRectF& r, int rows, const Metal& m) {
    p.save();
    // The pins and hinges behind the links: gaps read as shadow, never as
    // holes through the bracelet.
    p.setPen(Qt::NoPen);
    p.setBrush(Shade(m.dark, 0.45));
    p.drawRect(r.adjusted(0, 0.5, 0, -0.5));
    const double rowH = r.height() / rows;
    const double centreW = r.width() * 0.38;
    const double outerW = (r.width() - centreW) / 2;
    for (int i = 0; i < rows; ++i) {
        const double y = r.top() + i * rowH;
        // Outer links brushed, centre link polished: the usual contrast.
        for (int side = 0; side < 2; ++side) {
            // The 0.6 trimmed from top and bottom leaves a 1.2 line of backing between
            // neighbouring rows.
            const QRectF link(side == 0 ? r.left() : r.right() - outerW, y + 0.6, outerW - 0.8,
                              rowH - 1.2);
            QLinearGradient g(link.topLeft(), link.bottomLeft());
            g.setColorAt(0, m.light);
            g.setColorAt(0.45, m.mid);
            g.setColorAt(1, m.dark);
            p.setPen(QPen(Shade(m.dark, 0.7), 0.8));
            p.setBrush(g);
            p.drawRoundedRect(link, 2, 2);
        }
    }
    // Centre links sit half a row down, brick fashion, cut by the ends.
    for (int i = -1; i < rows; ++i) {
        // Starting at row -1 gives the half link at the top edge: it begins half a row above the
        // bracelet, and the clipping keeps its lower half. The last row is cut the same way at the
        // bottom.
        const double y = r.top() + i * rowH;
        const QRectF mid(r.left() + outerW + 0.4, y + rowH * 0.5 + 0.6, centreW - 0.8, rowH - 1.2);
        const QRectF midClip = mid.intersected(r);
        // Leaves out slivers too thin to hold an outline and a fill.
        if (midClip.height() < 1.5) continue;
        QLinearGradient g(midClip.topLeft(), midClip.topRight());
        g.setColorAt(0, m.mid);
        g.setColorAt(0.3, m.light);
        g.setColorAt(0.55, Shade(m.light, 0.95));
        g.setColorAt(1, m.dark);
        p.setPen(QPen(Shade(m.dark, 0.7), 0.8));
        p.setBrush(g);
        p.drawRoundedRect(midClip, 2, 2);
    }
    p.restore();
}

// Angles run clockwise from twelve o'clock, as in Hand; the cosine is subtracted because y grows
// downward. With r = 10, 90 degrees lands 10 to the right of c and 180 degrees 10 below it.
QPointF Polar(QPointF c, double angleDeg, double r) {
    const double a = angleDeg * M_PI / 180.0;
    return {c.x() + r * std::sin(a), c.y() - r * std::cos(a)};
}

void Disc(QPainter& p, QPointF c, double r, const QBrush& brush, const QPen& pen) {
    p.setPen(pen);
    p.setBrush(brush);
    p.drawEllipse(c, r, r);
}

// The highlight sits up and to the left. The far rim is about 1.6 r away from it, inside the 1.7 r
// gradient, so the darkest stop is approached there but not quite reached.
void DialFace(QPainter& p, QPointF c, double r, QColor base) {
    QRadialGradient g(c + QPointF(-r * 0.4, -r * 0.45), r * 1.7);
    g.setColorAt(0, base.lighter(135));
    g.setColorAt(0.55, base);
    g.setColorAt(1, base.darker(160));
    Disc(p, c, r, g);
}

// The sheen is the overlap of the glass with a large ellipse that ends 0.2 r above the centre, and
// it fades out toward the centre. It is translucent, so draw it after the parts under the glass.
void Crystal(QPainter& p, QPointF c, double r) {
    QPainterPath glass;
    glass.addEllipse(c, r, r);
    QPainterPath band;
    band.addEllipse(QRectF(c.x() - r * 1.7, c.y() - r * 2.25, r * 2.5, r * 2.05));
    QLinearGradient g(c + QPointF(-r, -r), c);
    g.setColorAt(0, QColor(255, 255, 255, 70));
    g.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(glass.intersected(band));
}

void CentreCap(QPainter& p, QPointF c, double r, const Metal& m) {
    QRadialGradient g(c + QPointF(-r * 0.3, -r * 0.3), r * 1.2);
    g.setColorAt(0, m.light);
    g.setColorAt(1, m.dark);
    Disc(p, c, r, g);
}

void ThinHand(QPainter& p, QPointF c, double angle, double length, double tail, QColor colour,
              double width) {
    p.save();
    p.setPen(QPen(QColor(0, 0, 0, 60), width, Qt::SolidLine, Qt::RoundCap));
    // Polar already gives canvas positions, so the shadow offset is added directly, without the
    // turning back that Hand needs.
    p.drawLine(Polar(c, angle + 180, tail) + QPointF(1.2, 1.6),
               Polar(c, angle, length) + QPointF(1.2, 1.6));
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(Polar(c, angle + 180, tail), Polar(c, angle, length));
    p.restore();
}

// The frame is 4 thick all round, so `r` must be more than 8 in both directions. The opening is
// cut out of the path, and what was drawn behind shows through.
void Buckle(QPainter& p, QRectF r, const Metal& m) {
    QPainterPath frame;
    frame.addRoundedRect(r, r.height() * 0.45, r.height() * 0.45);
    QPainterPath hole;
    hole.addRoundedRect(r.adjusted(4, 4, -4, -4), r.height() * 0.3, r.height() * 0.3);
    MetalFill(p, frame.subtracted(hole), m);
}

}  // namespace assets::tools
