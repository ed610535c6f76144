/*
 * Blends a row in place, one pixel at a time, leaving masked pixels untouched.
 */
#include "compositing/blend_pass_scalar.h"

namespace compositing {

void BlendRowScalar(PixelWord* dst, const PixelWord* src, std::size_t count, std::uint8_t alpha,
                    std::uint32_t maskKey) {
    for (std::size_t i = 0; i < count; ++i) {
        if ((src[i] & 0xFFFFFFu) == maskKey) continue;
        // Alpha 0 needs no early return: BlendPixel then gives back d whole.
        dst[i] = static_cast<PixelWord>(basMarlo::BlendPixel(
            static_cast<std::int32_t>(dst[i]), static_cast<std::int32_t>(src[i]), alpha));
    }
}

}  // namespace compositing
