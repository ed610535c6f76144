#pragma once
// The per-instruction-set row loops behind BlendRow. Each has BlendRow's
// contract; only blend_pass.cpp and the tests call them directly.

#include <cstddef>
#include <cstdint>

#include "compositing/channel_blend.h"

namespace compositing {

void BlendRowScalar(PixelWord* dst, const PixelWord* src, std::size_t count, std::uint8_t alpha,
                    std::uint32_t maskKey);
void BlendRowSse2(PixelWord* dst, const PixelWord* src, std::size_t count, std::uint8_t alpha,
                  std::uint32_t maskKey);
void BlendRowAvx2(PixelWord* dst, const PixelWord* src, std::size_t count, std::uint8_t alpha,
                  std::uint32_t maskKey);

}  // namespace compositing
