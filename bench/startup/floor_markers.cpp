/*
 * Keeps at most one lit marker per ring and asks for repaints only where one appears, leaves or
 * moves. Light and Follow change the slots and report old and new bounds through the callback;
 * Place computes the pixels that Bounds and Paint then use. Paint goes through the slots in ring
 * order, so the hour marker is drawn last, over the others.
 */
#include "bench/startup/floor_markers.h"

#include <algorithm>
#include <utility>

#include <QColor>
#include <QPainter>
#include <QPen>
#include <QRegion>

#include "layout/twips.h"

namespace bench::startup {
namespace {

layout::MarkerRow RowOf(LitMarkers::Ring ring, int index) {
    switch (ring) {
        case LitMarkers::kSecond: return layout::SecondMarker(index);
        case LitMarkers::kMinute: return layout::MinuteMarker(index);
        default: return layout::HourMarker(index);
    }
}

// A layout colour 0x00BBGGRR.
QColor ColorOf(std::uint32_t bgr) {
    // Red is the low byte: 0x0080FF gives red 255, green 128, blue 0.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

}  // namespace

LitMarkers::LitMarkers(std::function<void(const QRectF&)> invalidate)
    : invalidate_(std::move(invalidate)) {}

// Starts from the layout row each time, so repeated moves add no rounding drift; the offset shifts
// the position, never the size.
void LitMarkers::Place(Lit& m) const {
    using layout::TwipsToPixels;
    m.left = TwipsToPixels(m.row.leftTwips) + dx_;
    m.top = TwipsToPixels(m.row.topTwips) + dy_;
    m.width = TwipsToPixels(m.row.widthTwips);
    m.height = TwipsToPixels(m.row.heightTwips);
}

void LitMarkers::Light(Ring ring, int index) {
    std::optional<Lit>& slot = lit_[ring];
    if (slot && slot->index == index) return;
    // The old bounds must go out before the slot is overwritten, or the previous marker would stay
    // on screen.
    if (slot) invalidate_(slot->Bounds());
    slot = Lit{index, RowOf(ring, index), 0, 0, 0, 0};
    Place(*slot);
    invalidate_(slot->Bounds());
}

void LitMarkers::Follow(QPointF offset) {
    // Stored even when nothing is lit, because Light places later markers with it. The offset is
    // absolute: passing (10, 0) twice leaves a marker 10 pixels right, not 20.
    dx_ = static_cast<float>(offset.x());
    dy_ = static_cast<float>(offset.y());
    for (std::optional<Lit>& slot : lit_) {
        if (!slot) continue;
        invalidate_(slot->Bounds());
        Place(*slot);
        invalidate_(slot->Bounds());
    }
}

void LitMarkers::Paint(QPainter& painter, const QRegion& asked) const {
    for (const std::optional<Lit>& slot : lit_) {
        // A pixel of margin for the antialiased edge.
        if (!slot || !asked.intersects(slot->Bounds().toAlignedRect().adjusted(-1, -1, 1, 1)))
            continue;
        const Lit& m = *slot;
        QRectF box = m.Bounds();
        if (m.row.shape == layout::ShapeKind::kCircle) {
            const float side = std::min(m.width, m.height);
            // The largest centred circle: a 12 x 8 box gives side 8, shifted 2 pixels right.
            box = QRectF(m.left + (m.width - side) / 2, m.top + (m.height - side) / 2, side, side);
        }
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setBrush(ColorOf(m.row.color));  // every marker is filled in its colour
        painter.setPen(m.row.borderStyle == 0 ? QPen(Qt::NoPen) : QPen(ColorOf(m.row.color), 1));
        // A 1-pixel pen stays inside the box.
        painter.drawEllipse(m.row.borderStyle == 0 ? box : box.adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

}  // namespace bench::startup
