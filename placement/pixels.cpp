#include "placement/pixels.h"

#include <cmath>

namespace placement {

QRect ToScreenPixels(const QRect& dip, const Monitor& m) {
    const QPointF at = QPointF(dip.topLeft() - m.origin) * m.scale;
    return QRect(m.origin + at.toPoint(),
                 QSize(qRound(dip.width() * m.scale), qRound(dip.height() * m.scale)));
}

QRect DeviceIndependentInside(const QRect& native, const Monitor& m) {
    // Inward from each edge; then, as the top-left and the size round
    // apart, a pixel less wherever that still reaches over, and a pixel more
    // on each side wherever that still stays inside.
    const QPointF from = QPointF(native.topLeft() - m.origin) / m.scale;
    const QPointF to =
        QPointF(native.topLeft() - m.origin + QPoint(native.width(), native.height())) / m.scale;
    QRect dip(m.origin + QPoint(int(std::ceil(from.x())), int(std::ceil(from.y()))),
              m.origin + QPoint(int(std::floor(to.x())) - 1, int(std::floor(to.y())) - 1));
    auto inside = [&](const QRect& r) { return native.contains(ToScreenPixels(r, m)); };
    for (int i = 0; i < 4 && !dip.isEmpty() && !inside(dip); ++i) {
        const QRect back = ToScreenPixels(dip, m);
        if (back.left() < native.left()) dip.setLeft(dip.left() + 1);
        if (back.top() < native.top()) dip.setTop(dip.top() + 1);
        if (back.right() > native.right()) dip.setWidth(dip.width() - 1);
        if (back.bottom() > native.bottom()) dip.setHeight(dip.height() - 1);
    }
    for (const QMargins more :
         {QMargins(1, 0, 0, 0), QMargins(0, 1, 0, 0), QMargins(0, 0, 1, 0), QMargins(0, 0, 0, 1)})
        while (inside(dip.marginsAdded(more))) dip = dip.marginsAdded(more);
    return dip;
}

}  // namespace placement
