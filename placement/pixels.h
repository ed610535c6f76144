#pragma once
// The one place where the screen's pixels meet Qt's. Everything the
// desk's X code reads or writes (frames, extents, struts, work
// areas, monitors) is in the screen's pixels; Qt's window and screen
// geometry is in device-independent pixels, each monitor with a scale of
// its own (QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS). The placement compares
// rectangles in the screen's pixels only, and turns one into Qt's only to
// place its window.

#include <QRect>

namespace placement {

struct Monitor {
    QRect native;       // the screen's pixels
    QPoint origin;      // its top-left, the same in both units (Qt keeps it)
    qreal scale = 1.0;  // screen pixels per device-independent pixel
};

// Qt's own mapping of a top-level window's geometry on `monitor` to the
// screen's pixels: the top-left scaled about the monitor's origin and the
// size scaled apart, each rounded to the nearest pixel.
QRect ToScreenPixels(const QRect& deviceIndependent, const Monitor& monitor);

// The largest device-independent rectangle whose screen pixels, as Qt
// maps them back on `monitor`, lie inside `native`: rounding never takes
// a window a pixel over a panel or off the screen.
QRect DeviceIndependentInside(const QRect& native, const Monitor& monitor);

}  // namespace placement
