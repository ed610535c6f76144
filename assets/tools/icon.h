#pragma once
// The program's icon, a small watch: for the window, at 32 x 32 in 16
// colours and at 16, 32 and 48 pixels in 256 colours; for the desktop's
// icon theme, in full colour at any size and as SVG.

#include <QImage>
#include <QString>
#include <vector>

#include "icon_file.h"

namespace assets::tools {

std::vector<IcoImage> PaintIcon();

// The icon theme's sizes, each drawn for its size (small ones drop detail).
inline constexpr int kThemeIconSizes[] = {16, 24, 32, 48, 64, 128, 256};
QImage PaintIconImage(int size);

// The scalable icon, drawn at this many pixels with all its detail.
inline constexpr int kSvgIconSize = 256;
QString PaintIconSvg();

}  // namespace assets::tools
