#pragma once
// What KivAlphaBlend does to pixels, written plainly from its contract: the
// one model that the blit's tests, the window tests, the fuzz targets and
// the benchmarks hold the compositor to. Slow on purpose: one pixel at a
// time over the whole destination, 64-bit positions, no clipping arithmetic
// of its own to get wrong.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "compositing/channel_blend.h"

namespace test_support {

// 32-bit pixel words, top row first, rows `stride` words apart.
template <typename Word>
struct PixelRows {
    Word* words = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;

    Word& at(long long x, long long y) const {
        return words[static_cast<std::ptrdiff_t>(y) * stride + static_cast<std::ptrdiff_t>(x)];
    }
    bool Contains(long long x, long long y) const {
        return x >= 0 && y >= 0 && x < width && y < height;
    }
    operator PixelRows<const Word>() const requires(!std::is_const_v<Word>) {
        return {words, width, height, stride};
    }
};
using PixelView = PixelRows<std::uint32_t>;
using ConstPixelView = PixelRows<const std::uint32_t>;

// The arguments of one call, DCs aside; by default the window's mask.
struct BlitArgs {
    std::int32_t DstX = 0, DstY = 0, DstW = 0, DstH = 0;
    std::int32_t SrcX = 0, SrcY = 0;
    std::uint8_t Alpha = 0;
    std::int32_t TransColor = 0xFF00FF;
    std::int32_t Flags = 1;
};

// How far a call gets, from its arguments alone: nothing at all (Alpha 0,
// or a size that is not positive); Overflow raised before anything is made
// (more than 2^31 - 1 pixels); or DstH rows, each notified once, which
// reach the pixels only if both DCs are live.
enum class BlitReach { kNothing, kOverflow, kRows };

constexpr BlitReach ModelReach(const BlitArgs& a) {
    if (a.Alpha == 0 || a.DstW <= 0 || a.DstH <= 0) return BlitReach::kNothing;
    if (std::int64_t{a.DstW} * a.DstH > std::numeric_limits<std::int32_t>::max())
        return BlitReach::kOverflow;
    return BlitReach::kRows;
}

// The word left where destination word `d` meets source word `s`. Only
// bits 0..23 take part: with bit 0 of Flags set, a source whose colour
// equals TransColor (whole, so a key with bits 24..31 set matches nothing)
// keeps the destination's colour; any other is blended. Either way the
// pixel is written back, with `written` in bits 24..31 (0xFF on a surface,
// 0 in a bitmap).
constexpr std::uint32_t ModelPixel(std::uint32_t d, std::uint32_t s, const BlitArgs& a,
                                   std::uint32_t written = 0xFF000000u) {
    const std::uint32_t colourD = d & 0xFFFFFFu, colourS = s & 0xFFFFFFu;
    const bool leftOut = (a.Flags & 1) && colourS == static_cast<std::uint32_t>(a.TransColor);
    const std::uint32_t colour = leftOut
                                     ? colourD
                                     : static_cast<std::uint32_t>(compositing::basMarlo::BlendPixel(
                                           static_cast<std::int32_t>(colourD),
                                           static_cast<std::int32_t>(colourS), a.Alpha)) &
                                           0xFFFFFFu;
    return colour | written;
}

// `dst` after a call whose two DCs are live: each destination pixel inside
// (DstX, DstY, DstW, DstH) and on its surface becomes ModelPixel of the
// source pixel at the same offset from (SrcX, SrcY), black where that lies
// off the source's surface; every other pixel stays as it was. The blit
// reads the whole source before it writes, so for a DC blended onto itself
// pass a copy of the pixels as `src`.
inline void ModelBlit(const BlitArgs& a, PixelView dst, ConstPixelView src,
                      std::uint32_t written = 0xFF000000u) {
    if (ModelReach(a) != BlitReach::kRows) return;
    for (long long y = 0; y < dst.height; ++y) {
        for (long long x = 0; x < dst.width; ++x) {
            const long long rx = x - a.DstX, ry = y - a.DstY;
            if (rx < 0 || ry < 0 || rx >= a.DstW || ry >= a.DstH) continue;
            const long long sx = a.SrcX + rx, sy = a.SrcY + ry;
            const std::uint32_t s = src.Contains(sx, sy) ? src.at(sx, sy) : 0u;
            dst.at(x, y) = ModelPixel(dst.at(x, y), s, a, written);
        }
    }
}

}  // namespace test_support
