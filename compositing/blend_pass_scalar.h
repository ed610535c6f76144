#pragma once
// The plain row loop behind BlendRow: what processors below the vector
// targets run, and what the vector kernels hand their last few pixels to.
// Same contract as BlendRow.

#include <cstddef>
#include <cstdint>

#include "compositing/channel_blend.h"

namespace compositing {

void BlendRowScalar(PixelWord* dst, const PixelWord* src, std::size_t count, std::uint8_t alpha,
                    std::uint32_t maskKey);

}  // namespace compositing
