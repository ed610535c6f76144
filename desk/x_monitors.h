#pragma once
// Qt's screens as monitors in the screen's pixels, with their scales
// (placement/pixels.h maps between the two).

#include <vector>

#include <QRect>

#include "placement/pixels.h"

namespace desk {

using placement::Monitor;

// Qt's screens in the screen's pixels; empty off X or before Qt has a screen.
std::vector<Monitor> Monitors();

// The monitor holding the centre of `native` (else the one it overlaps
// most, else the first); a monitor of scale 1 at `native` when there is none.
Monitor MonitorOf(const QRect& native);

}  // namespace desk
