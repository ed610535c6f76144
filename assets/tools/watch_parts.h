#pragma once
// Drawing pieces shared by the watch pictures: metal finishes, bezels,
// crowns, lugs, straps and hands. All coordinates in pixels of the target
// image; light comes from the upper left throughout.

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

namespace assets::tools {

// The point `r` from c along `angleDeg` (0 = 12 o'clock, clockwise).
QPointF Polar(QPointF c, double angleDeg, double r);

// A metal finish as three tones: highlight, body and shadow.
struct Metal {
    QColor light, mid, dark;
};
Metal Steel();
Metal Gold();
Metal BlackSteel();
Metal RoseGold();

// A polished ring between radii rIn < rOut around c: streaks of reflection
// around the ring (turned by `spin` degrees) and a rounded cross-section.
void MetalRing(QPainter& p, QPointF c, double rOut, double rIn, const Metal& m, double spin = 0);

// A filled shape in metal: a linear sheen across `bounds` from upper left
// to lower right, with a thin darker outline.
void MetalFill(QPainter& p, const QPainterPath& shape, const Metal& m);

// A winding crown on the right-hand side, centred at (x, y): a knurled
// cylinder `length` long and `height` tall, pointing right.
void Crown(QPainter& p, double x, double y, double length, double height, const Metal& m);

// A tapered hand from the centre c along `angle` degrees (0 = 12 o'clock,
// clockwise): `length` long, `width` wide at its base, with a tail.
void Hand(QPainter& p, QPointF c, double angle, double length, double width, double tail,
          QColor fill, QColor edge);

// A baton index mark on a dial at `angle` degrees, from radius r0 to r1.
void Baton(QPainter& p, QPointF c, double angle, double r0, double r1, double width,
           const Metal& m);

// Four lug horns of a round case of radius caseR centred at c, holding a
// strap `strapW` wide; the lugs end `reach` pixels beyond the case.
void Lugs(QPainter& p, QPointF c, double caseR, double strapW, double reach, const Metal& m);

// The outline of a strap piece filling `r`, its far end rounded to a tip
// when `tipAtBottom`.
QPainterPath StrapOutline(const QRectF& r, bool tipAtBottom);

// A leather strap piece filling `r` (vertical), rounded at the far end
// when `tip` is true, with stitching along both sides; `holes` buckle holes
// spaced down its middle from the far end.
void LeatherStrap(QPainter& p, const QRectF& r, QColor leather, QColor thread, bool tipAtBottom,
                  int holes);

// A bracelet of `rows` three-piece links filling `r` (vertical).
void Bracelet(QPainter& p, const QRectF& r, int rows, const Metal& m);

// A buckle frame filling `r`, its middle open.
void Buckle(QPainter& p, QRectF r, const Metal& m);

// A disc filled with `brush`, outlined with `pen`; leaves both on p.
void Disc(QPainter& p, QPointF c, double r, const QBrush& brush, const QPen& pen = Qt::NoPen);

// A round dial face of colour `base`, lit from the upper left.
void DialFace(QPainter& p, QPointF c, double r, QColor base);

// The crystal's reflection: a pale crescent across the glass's upper left.
void Crystal(QPainter& p, QPointF c, double r);

// The domed cap over the hands' pivot.
void CentreCap(QPainter& p, QPointF c, double r, const Metal& m);

// A thin hand of even `width` along `angle`, `tail` behind the centre,
// with its shadow.
void ThinHand(QPainter& p, QPointF c, double angle, double length, double tail, QColor colour,
              double width);

}  // namespace assets::tools
