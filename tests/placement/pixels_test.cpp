// The screen's pixels and Qt's on one monitor: the mapping is Qt's own
// (top-left about the monitor's origin, size apart, each rounded), and a
// fit in Qt's pixels never reaches a screen pixel outside its area, yet
// leaves no whole device-independent pixel unused, at any common scale.
#include <gtest/gtest.h>

#include <string>

#include "placement/pixels.h"

namespace {

using placement::DeviceIndependentInside;
using placement::Monitor;
using placement::ToScreenPixels;

TEST(XPixels, MapsAWindowAsQtDoes) {
    const Monitor second{QRect(1280, 0, 1920, 1200), QPoint(1280, 0), 1.5};
    // 1 x 1.5 and 1279 x 1.5 round up to 2 and 1919: the top-left and the
    // size round apart, so the right edge is not the rounded right edge.
    EXPECT_EQ(ToScreenPixels(QRect(1281, 1, 1279, 763), second), QRect(1282, 2, 1919, 1145));
    const Monitor twice{QRect(0, 0, 2560, 1600), QPoint(0, 0), 2.0};
    EXPECT_EQ(ToScreenPixels(QRect(0, 10, 1280, 791), twice), QRect(0, 20, 2560, 1582));
}

TEST(XPixels, AFitLiesInsideItsAreaAndFillsIt) {
    const QRect areas[] = {QRect(1, 25, 1918, 1144), QRect(61, 28, 2493, 1526),
                           QRect(0, 0, 1280, 1024), QRect(7, 33, 1001, 777)};
    for (const QPoint origin : {QPoint(0, 0), QPoint(1280, 0)})
        for (const double scale : {1.0, 1.25, 1.5, 1.75, 2.0})
            for (const QRect& at : areas) {
                const QRect area = at.translated(origin);
                const Monitor m{QRect(origin, QSize(4000, 3000)), origin, scale};
                SCOPED_TRACE("scale " + std::to_string(scale) + " origin " +
                             std::to_string(origin.x()) + " area " + std::to_string(area.x()) +
                             "," + std::to_string(area.y()) + " " + std::to_string(area.width()) +
                             "x" + std::to_string(area.height()));
                const QRect fit = DeviceIndependentInside(area, m);
                EXPECT_TRUE(area.contains(ToScreenPixels(fit, m)));
                // One device-independent pixel more on any side reaches outside.
                for (const QMargins more : {QMargins(1, 0, 0, 0), QMargins(0, 1, 0, 0),
                                            QMargins(0, 0, 1, 0), QMargins(0, 0, 0, 1)})
                    EXPECT_FALSE(area.contains(ToScreenPixels(fit.marginsAdded(more), m)));
            }
}

}  // namespace
