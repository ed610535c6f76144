// Four pixels per step in 16-bit lanes. Per channel N = (255 - a) * D + a * S
// fits an unsigned lane (at most 65025); floor(N / 255) is the high half of
// N * 0x8081 shifted right by 7, and the blue lanes add 127 first to round.
#include <emmintrin.h>

#include "compositing/blend_pass_paths.h"

namespace compositing {

void BlendRowSse2(PixelWord* dst, const PixelWord* src, std::size_t count, std::uint8_t alpha,
                  std::uint32_t maskKey) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i low24 = _mm_set1_epi32(0x00FFFFFF);
    const __m128i key = _mm_set1_epi32(static_cast<int>(maskKey));
    const __m128i a16 = _mm_set1_epi16(static_cast<short>(alpha));
    const __m128i k16 = _mm_set1_epi16(static_cast<short>(255 - alpha));
    const __m128i magic = _mm_set1_epi16(static_cast<short>(0x8081));
    // Lanes run B, G, R, X per pixel: only blue rounds.
    const __m128i bias = _mm_set_epi16(0, 0, 0, 127, 0, 0, 0, 127);
    if (alpha == 0) return;  // d stays whole, top byte included
    const bool copy = alpha == 255;

    auto mix = [&](__m128i d, __m128i s) {
        __m128i n = _mm_add_epi16(_mm_mullo_epi16(d, k16), _mm_mullo_epi16(s, a16));
        n = _mm_add_epi16(n, bias);
        return _mm_srli_epi16(_mm_mulhi_epu16(n, magic), 7);
    };

    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i keep = _mm_cmpeq_epi32(_mm_and_si128(s, low24), key);
        const int kept = _mm_movemask_epi8(keep);
        if (kept == 0xFFFF) continue;  // all four masked: the surround costs nothing
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        __m128i blended;
        if (copy) {
            blended = s;
        } else {
            const __m128i lo = mix(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(s, zero));
            const __m128i hi = mix(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(s, zero));
            blended = _mm_and_si128(_mm_packus_epi16(lo, hi), low24);
        }
        const __m128i out =
            kept == 0 ? blended : _mm_or_si128(_mm_and_si128(keep, d), _mm_andnot_si128(keep, blended));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
    }
    BlendRowScalar(dst + i, src + i, count - i, alpha, maskKey);
}

}  // namespace compositing
