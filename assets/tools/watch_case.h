#pragma once
// The 368 x 450 watch case: a silver case with a black dial whose three
// rings of grey dots lie exactly under the centres of the 132 clock
// markers when the case is drawn at the canvas origin.

#include <QImage>

namespace assets::tools {

constexpr int kCaseWidth = 368;
constexpr int kCaseHeight = 450;

// Opaque picture on an exact magenta surround.
QImage PaintWatchCase();

}  // namespace assets::tools
