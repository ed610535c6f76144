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
//
// dst[0, count) and src[0, count) must not overlap, not even with
// dst == src: the kernels are compiled on that promise (__restrict), and a
// vector kernel stores a block of dst before it loads the next block of
// src, so with an overlap the result would depend on the vector width.
//
// One kernel, compiled for every vector target of the processor family
// (AVX-512, AVX2, SSE4, SSSE3; NEON, SVE, SVE2) and dispatched at run time
// to the best one the processor has, the scalar loop below them. Tests and
// benchmarks pin a target with platform::ScopedSimdTarget.
void BlendRow(PixelWord* __restrict dst, const PixelWord* __restrict src, std::size_t count,
              std::uint8_t alpha, std::uint32_t maskKey);

}  // namespace compositing
