// The blend pass as one kernel written with Highway's portable vector
// operations. Highway compiles this file once per target of the processor
// family (it includes it again for each) and BlendRow picks the best
// target the processor runs, on its first call.
//
// Per channel N = (255 - a) * D + a * S fits an unsigned 16-bit lane (at
// most 65025). A pixel word is two 16-bit lanes, 0xGGBB and 0xXXRR, so its
// low bytes (B, R) and its high bytes (G, X) each fill a vector of 16-bit
// lanes with no shuffling. floor(N / 255) is the high half of N * 0x8081
// shifted right by 7 (ROUNDING.md); only the blue lanes add 127 first, to
// round.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "compositing/blend_pass.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "compositing/blend_pass.h"
#include "compositing/blend_pass_scalar.h"

HWY_BEFORE_NAMESPACE();
namespace compositing {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET == HWY_EMU128 || HWY_TARGET == HWY_SCALAR

// Below the vector targets, the plain loop is the better code.
void BlendRowKernel(PixelWord* HWY_RESTRICT dst, const PixelWord* HWY_RESTRICT src,
                    std::size_t count, std::uint8_t alpha, std::uint32_t maskKey) {
    BlendRowScalar(dst, src, count, alpha, maskKey);
}

#else

// N = (255 - a) * d + a * s per 16-bit lane.
template <class V>
HWY_INLINE V Mix(V d, V s, V k, V a) {
    return hn::Add(hn::Mul(d, k), hn::Mul(s, a));
}

// floor(n / 255) per 16-bit lane where `magic` is 0x8081, 0 where it is 0.
template <class V>
HWY_INLINE V Div255(V n, V magic) {
    return hn::ShiftRight<7>(hn::MulHigh(n, magic));
}

void BlendRowKernel(PixelWord* HWY_RESTRICT dst, const PixelWord* HWY_RESTRICT src,
                    std::size_t count, std::uint8_t alpha, std::uint32_t maskKey) {
    const hn::ScalableTag<std::uint32_t> d32;
    const hn::Repartition<std::uint16_t, decltype(d32)> d16;
    const std::size_t lanes = hn::Lanes(d32);
    const auto low24 = hn::Set(d32, 0x00FFFFFFu);
    const auto key = hn::Set(d32, maskKey);
    const auto a16 = hn::Set(d16, alpha);
    const auto k16 = hn::Set(d16, static_cast<std::uint16_t>(255 - alpha));
    const auto lowBytes = hn::Set(d16, 0x00FF);
    // Lanes of a pixel: (B, R) in the low bytes, (G, X) in the high ones.
    // Blue alone rounds, and X divides to 0, which clears bits 24..31.
    const auto blueBias = hn::BitCast(d16, hn::Set(d32, 127u));
    const auto magicBR = hn::Set(d16, 0x8081);
    const auto magicGX = hn::BitCast(d16, hn::Set(d32, 0x8081u));
    const bool copy = alpha == 255;

    std::size_t i = 0;
    for (; i + lanes <= count; i += lanes) {
        const auto s = hn::LoadU(d32, src + i);
        const auto keep = hn::Eq(hn::And(s, low24), key);
        if (hn::AllTrue(d32, keep)) continue;  // all masked: the surround costs nothing
        const auto d = hn::LoadU(d32, dst + i);
        auto blended = s;  // a = 255 copies the source whole
        if (!copy) {
            const auto dw = hn::BitCast(d16, d);
            const auto sw = hn::BitCast(d16, s);
            const auto br = Div255(
                hn::Add(Mix(hn::And(dw, lowBytes), hn::And(sw, lowBytes), k16, a16), blueBias),
                magicBR);
            const auto gx =
                Div255(Mix(hn::ShiftRight<8>(dw), hn::ShiftRight<8>(sw), k16, a16), magicGX);
            blended = hn::BitCast(d32, hn::Or(br, hn::ShiftLeft<8>(gx)));
        }
        // Inside the picture nothing is masked: no select needed.
        hn::StoreU(hn::AllFalse(d32, keep) ? blended : hn::IfThenElse(keep, d, blended), d32,
                   dst + i);
    }
    BlendRowScalar(dst + i, src + i, count - i, alpha, maskKey);
}

#endif

}  // namespace HWY_NAMESPACE
}  // namespace compositing
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace compositing {

HWY_EXPORT(BlendRowKernel);

void BlendRow(PixelWord* HWY_RESTRICT dst, const PixelWord* HWY_RESTRICT src, std::size_t count,
              std::uint8_t alpha, std::uint32_t maskKey) {
    // BlendPixel keeps d whole here, top byte included, which the kernels'
    // arithmetic would clear.
    if (alpha == 0) return;
    HWY_DYNAMIC_DISPATCH(BlendRowKernel)(dst, src, count, alpha, maskKey);
}

}  // namespace compositing
#endif
