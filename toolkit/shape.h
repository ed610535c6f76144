#pragma once
// A lightweight shape: drawn by its container over the container's
// persistent image, never into it, and never taking pointer input.

#include <cstdint>

#include <QRectF>

#include "layout/shape_kind.h"

class QPainter;

namespace toolkit {

class PictureBox;

class Shape {
public:
    using Kind = layout::ShapeKind;

    struct Style {
        Kind kind = Kind::kRectangle;
        std::uint32_t backColor = 0xFFFFFF;  // colours are 0x00BBGGRR
        std::uint32_t borderColor = 0;
        std::uint32_t fillColor = 0;
        int backStyle = 0;    // 0 transparent, 1 opaque
        int borderStyle = 1;  // 0 none, 1 solid
        int fillStyle = 1;    // 0 solid, 1 transparent
    };

    // Position and size in the container's pixels, relative to its inner
    // top-left corner. Starts hidden.
    Shape(PictureBox& container, float left, float top, float width, float height,
          const Style& style);
    ~Shape();
    Shape(const Shape&) = delete;
    Shape& operator=(const Shape&) = delete;

    float Left() const { return left_; }
    float Top() const { return top_; }
    float Width() const { return width_; }
    float Height() const { return height_; }
    bool Visible() const { return visible_; }
    const Style& style() const { return style_; }

    // Moving or showing repaints the old and new area; writing the value a
    // property already holds repaints nothing.
    void SetLeft(float left);
    void SetTop(float top);
    void SetVisible(bool visible);

    // In the container's inner coordinates; leaves its own pen, brush and
    // antialiasing set on the painter (the next shape sets its own).
    void Paint(QPainter& painter) const;
    QRectF Bounds() const { return {left_, top_, width_, height_}; }

private:
    void Moved(const QRectF& before);

    PictureBox& container_;
    float left_, top_, width_, height_;
    Style style_;
    bool visible_ = false;
};

}  // namespace toolkit
