#pragma once
// The floor yardstick's clock markers: only the lit ones, one per ring
// (hour, minute, second), each at its layout place moved with the case,
// and painted as the demo paints a lit marker. Nothing is kept of the
// markers that are not lit.

#include <array>
#include <functional>
#include <optional>

#include <QPointF>
#include <QRectF>

#include "layout/marker_layout.h"

class QPainter;
class QRegion;

namespace bench::startup {

class LitMarkers {
public:
    enum Ring { kSecond, kMinute, kHour };

    // `invalidate` is told each canvas area whose looks change.
    explicit LitMarkers(std::function<void(const QRectF&)> invalidate);

    // Lights marker `index` of `ring` in place of the ring's last one
    // (nothing changes when that is the one lit).
    void Light(Ring ring, int index);
    // Every lit marker goes to its layout place moved by `offset` (the
    // case's centre less its first), and so does every one lit later.
    void Follow(QPointF offset);

    // The lit markers that reach into `asked`, on a painter in canvas
    // coordinates; leaves their pen, brush and antialiasing set.
    void Paint(QPainter& painter, const QRegion& asked) const;

private:
    struct Lit {
        int index;
        layout::MarkerRow row;
        float left, top, width, height;  // canvas pixels
        QRectF Bounds() const { return {left, top, width, height}; }
    };
    void Place(Lit& marker) const;

    std::function<void(const QRectF&)> invalidate_;
    std::array<std::optional<Lit>, 3> lit_;
    float dx_ = 0, dy_ = 0;
};

}  // namespace bench::startup
