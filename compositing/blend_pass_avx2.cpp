// The SSE2 loop widened to eight pixels per step; unpack and pack both work
// within 128-bit halves, so the pixel order survives the round trip.
#include <immintrin.h>

#include "compositing/blend_pass_paths.h"

namespace compositing {

void BlendRowAvx2(PixelWord* dst, const PixelWord* src, std::size_t count, std::uint8_t alpha,
                  std::uint32_t maskKey) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i low24 = _mm256_set1_epi32(0x00FFFFFF);
    // A key with any of bits 24..31 set matches no pixel, since s is cut to 24 bits before the
    // compare.
    const __m256i key = _mm256_set1_epi32(static_cast<int>(maskKey));
    const __m256i a16 = _mm256_set1_epi16(static_cast<short>(alpha));
    const __m256i k16 = _mm256_set1_epi16(static_cast<short>(255 - alpha));
    const __m256i magic = _mm256_set1_epi16(static_cast<short>(0x8081));
    // Arguments run from the highest lane down, so each 127 lands on a pixel's lowest lane, blue.
    const __m256i bias = _mm256_set_epi16(0, 0, 0, 127, 0, 0, 0, 127, 0, 0, 0, 127, 0, 0, 0, 127);
    if (alpha == 0) return;  // d stays whole, top byte included
    const bool copy = alpha == 255;

    auto mix = [&](__m256i d, __m256i s) {
        // No lane wraps: 65025 plus the bias is 65152, and the high multiply below reads lanes as
        // unsigned.
        __m256i n = _mm256_add_epi16(_mm256_mullo_epi16(d, k16), _mm256_mullo_epi16(s, a16));
        // With alpha 128, d 0 and s 1, n is 128: blue becomes 255 and yields 1, the other channels
        // yield 0.
        n = _mm256_add_epi16(n, bias);
        return _mm256_srli_epi16(_mm256_mulhi_epu16(n, magic), 7);
    };

    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i keep = _mm256_cmpeq_epi32(_mm256_and_si256(s, low24), key);
        const int kept = _mm256_movemask_epi8(keep);
        if (kept == -1) continue;  // all eight masked: the surround costs nothing
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        __m256i blended;
        // The arithmetic path would clear the source's top byte, which a copy must keep.
        if (copy) {
            blended = s;
        } else {
            const __m256i lo = mix(_mm256_unpacklo_epi8(d, zero), _mm256_unpacklo_epi8(s, zero));
            const __m256i hi = mix(_mm256_unpackhi_epi8(d, zero), _mm256_unpackhi_epi8(s, zero));
            // Each lane is at most 255 here, so the saturating pack changes no value.
            blended = _mm256_and_si256(_mm256_packus_epi16(lo, hi), low24);
        }
        const __m256i out =
            kept == 0 ? blended : _mm256_blendv_epi8(blended, d, keep);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), out);
    }
    // At most seven pixels remain: of a count of 15, SSE2 takes four and its scalar tail three.
    BlendRowSse2(dst + i, src + i, count - i, alpha, maskKey);
}

}  // namespace compositing
