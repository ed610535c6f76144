#pragma once
// The blend pass: rows of pixel words blended in place, with no device
// context in sight. The blit validates and clips; these loops assume valid
// pointers and counts.

#include <cstddef>
#include <cstdint>

#include "compositing/channel_blend.h"

namespace compositing {

// A mask key that no source word matches: (s & 0xFFFFFF) never has bits
// 24..31 set. Any key with those bits set behaves the same.
constexpr std::uint32_t kNoMaskKey = 0xFFFFFFFFu;

// For each i < count: if (src[i] & 0xFFFFFF) == maskKey, dst[i] is kept
// whole; otherwise dst[i] = BlendPixel(dst[i], src[i], alpha).
void BlendRow(PixelWord* dst, const PixelWord* src, std::size_t count, std::uint8_t alpha,
              std::uint32_t maskKey);

// The instruction-set paths behind BlendRow, exposed so that tests and
// benchmarks can hold each one to BlendPixel.
enum class BlendPath { kScalar, kSse2, kAvx2 };
using BlendRowFn = void (*)(PixelWord*, const PixelWord*, std::size_t, std::uint8_t,
                            std::uint32_t);

bool PathAvailable(BlendPath path);       // compiled in and supported by this CPU
BlendRowFn BlendRowFor(BlendPath path);   // null when not available
BlendPath ActiveBlendPath();              // the one BlendRow uses
const char* BlendPathName(BlendPath path);

}  // namespace compositing
