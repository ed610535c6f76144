#pragma once
// The four product photographs of watches, each on an exact magenta
// surround, strap running top to bottom, hands at ten past ten.

#include <QImage>

namespace assets::tools {

QImage PaintModelA();  // 176 x 266: steel diver on a link bracelet
QImage PaintModelB();  // 184 x 258: gold dress watch on brown leather
QImage PaintModelC();  // 170 x 328: rectangular watch on black croc-grain leather
QImage PaintModelD();  // 168 x 262: black chronograph on a rubber strap

}  // namespace assets::tools
