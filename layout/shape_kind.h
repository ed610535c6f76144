#pragma once
// The Shape property of a shape control, as a layout stores it. Plain
// values with no toolkit types, so layout tables can name them too.

namespace layout {

enum class ShapeKind : int {
    kRectangle = 0,
    kSquare = 1,
    kOval = 2,    // an ellipse filling the box
    kCircle = 3,  // diameter = the box's smaller side, centred in the box
};

}  // namespace layout
