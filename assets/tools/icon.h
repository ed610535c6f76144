#pragma once
// The window icon: a small watch at 32 x 32 in 16 colours and at 16, 32
// and 48 pixels in 256 colours.

#include <vector>

#include "icon_file.h"

namespace assets::tools {

std::vector<IcoImage> PaintIcon();

}  // namespace assets::tools
