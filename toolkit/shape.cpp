/*
 * Keeps one rectangle or ellipse that its container draws over its own image. The constructor
 * registers the shape and the destructor withdraws it, so the container has to outlive it. Setters
 * change a field and invalidate the affected area; the drawing itself comes later, when the
 * container's paint handler calls Paint.
 */
#include "toolkit/shape.h"

#include <algorithm>

#include <QColor>
#include <QPainter>
#include <QPen>

#include "toolkit/picture_box.h"

namespace toolkit {
namespace {

// A shape's colour value 0x00BBGGRR (red in the low byte) as a QColor.
QColor QColorFromBbggrr(std::uint32_t bgr) {
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

}  // namespace

Shape::Shape(PictureBox& container, float left, float top, float width, float height,
             const Style& style)
    : container_(container), left_(left), top_(top), width_(width), height_(height), style_(style) {
    container_.AddShape(this);
}

Shape::~Shape() { container_.RemoveShape(this); }

void Shape::SetLeft(float left) {
    if (left == left_) return;
    // Bounds reads the live fields, so the old area must be taken before the assignment.
    const QRectF before = Bounds();
    left_ = left;
    Moved(before);
}

void Shape::SetTop(float top) {
    if (top == top_) return;
    const QRectF before = Bounds();
    top_ = top;
    Moved(before);
}

void Shape::SetVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    container_.InvalidateInner(Bounds());
}

void Shape::Moved(const QRectF& before) {
    // A hidden shape has nothing on screen to erase; SetVisible invalidates wherever it stands by
    // then.
    if (!visible_) return;
    container_.InvalidateInner(before);
    container_.InvalidateInner(Bounds());
}

void Shape::Paint(QPainter& painter) const {
    if (!visible_) return;
    QRectF box = Bounds();
    if (style_.kind == Kind::kCircle || style_.kind == Kind::kSquare) {
        const float side = std::min(width_, height_);
        // Centred on the shorter side: 40 by 20 at left 10, top 0 becomes 20 by 20 at left 20, top
        // 0.
        box = QRectF(left_ + (width_ - side) / 2, top_ + (height_ - side) / 2, side, side);
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    QBrush brush(Qt::NoBrush);
    // A solid fill wins over an opaque back; with neither, the brush stays empty and the image
    // shows through.
    if (style_.fillStyle == 0)
        brush = QBrush(QColorFromBbggrr(style_.fillColor));
    else if (style_.backStyle == 1)
        brush = QBrush(QColorFromBbggrr(style_.backColor));
    painter.setBrush(brush);
    painter.setPen(style_.borderStyle == 0 ? QPen(Qt::NoPen)
                                           : QPen(QColorFromBbggrr(style_.borderColor), 1));
    // Keep a 1-pixel pen inside the box, as a shape's border is.
    const QRectF inner = style_.borderStyle == 0 ? box : box.adjusted(0.5, 0.5, -0.5, -0.5);
    if (style_.kind == Kind::kOval || style_.kind == Kind::kCircle)
        painter.drawEllipse(inner);
    else
        painter.drawRect(inner);
}

}  // namespace toolkit
