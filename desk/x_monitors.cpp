#include "desk/x_monitors.h"

#include <cmath>

#include <QGuiApplication>
#include <QScreen>

#include "desk/xcb_connection.h"

namespace desk {

std::vector<Monitor> Monitors() {
    std::vector<Monitor> out;
    xcb_connection_t* c = Connection();
    if (!c) return out;
    // Qt keeps each screen's top-left and scales its size alone; the size
    // back in the screen's pixels may be a rounding pixel over, which the
    // root's edge takes off.
    const QRect all(QPoint(0, 0), RootSize(c));
    for (const QScreen* s : QGuiApplication::screens()) {
        const QRect g = s->geometry();
        const qreal scale = s->devicePixelRatio();
        const QSize size(qRound(g.width() * scale), qRound(g.height() * scale));
        out.push_back({QRect(g.topLeft(), size) & all, g.topLeft(), scale});
    }
    return out;
}

Monitor MonitorOf(const QRect& native) {
    const std::vector<Monitor> monitors = Monitors();
    const Monitor* best = nullptr;
    int bestArea = -1;
    for (const Monitor& m : monitors) {
        if (m.native.contains(native.center())) return m;
        const QRect common = m.native & native;
        const int area = common.width() * common.height();
        if (area > bestArea) best = &m, bestArea = area;
    }
    if (best) return *best;
    return {native, native.topLeft(), 1.0};
}

}  // namespace desk
