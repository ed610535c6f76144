#pragma once
// Which colours read as magenta-like: pink or purple next to the exact
// magenta that masks every foreground picture, as a subject's edge blended
// with the mask would look. The picture generator refuses to paint such a
// subject pixel, and the picture tests require a surround reached from the
// border through such colours to be exact magenta. Plain, without Qt.

namespace assets {

constexpr int kMagentaLikeMargin = 80;  // red and blue each this far above green

constexpr bool MagentaLike(int red, int green, int blue) {
    return red - green > kMagentaLikeMargin && blue - green > kMagentaLikeMargin;
}

}  // namespace assets
