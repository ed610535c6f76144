#pragma once
// How the yardsticks paint their canvas, as the demo's picture box does:
// the frame around it filled, the canvas itself in strips of 64 rows of
// the backing store (fewer of ours on a scaled screen). Qt 6.4 hands a
// taller clipped image copy to its thread pool, which the demo avoids.

#include <algorithm>

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QRect>

namespace bench::startup {

// Paints what `event` asks for of `image`, shown at `canvas` (widget
// pixels), and light grey around it.
inline void PaintCanvasInStrips(QPainter& p, const QPaintEvent& event, const QRect& canvas,
                                const QImage& image, qreal devicePixelRatio) {
    constexpr int kRowsPerCopy = 64;
    for (const QRect& r : event.region() - canvas) p.fillRect(r, Qt::lightGray);
    const int rows = std::max(1, static_cast<int>(kRowsPerCopy / devicePixelRatio));
    for (const QRect& r : event.region() & canvas)
        for (int top = r.top(); top <= r.bottom(); top += rows) {
            const QRect strip(r.left(), top, r.width(), std::min(rows, r.bottom() + 1 - top));
            p.drawImage(strip.topLeft(), image, strip.translated(-canvas.topLeft()));
        }
}

}  // namespace bench::startup
