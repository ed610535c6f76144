// Compiled once per vector target (Highway includes this file again for
// each) and dispatched at run time like the blend pass, so the transfers
// around a blend move words as wide as the blend itself does. One dispatch
// per transfer, not per row.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "platform/word_copy.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <cstring>

#include "platform/word_copy.h"

HWY_BEFORE_NAMESPACE();
namespace platform {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

void CopyWordRowsKernel(std::uint32_t* to, std::ptrdiff_t toStride, const std::uint32_t* from,
                        std::ptrdiff_t fromStride, std::size_t rows, std::size_t count,
                        std::uint32_t keep, std::uint32_t set) {
    for (std::size_t y = 0; y < rows; ++y) {
        // Formed per row: stepping past the last row could leave the buffer.
        std::uint32_t* t = to + static_cast<std::ptrdiff_t>(y) * toStride;
        const std::uint32_t* f = from + static_cast<std::ptrdiff_t>(y) * fromStride;
        std::size_t i = 0;
#if HWY_TARGET != HWY_EMU128 && HWY_TARGET != HWY_SCALAR
        const hn::ScalableTag<std::uint32_t> d;
        const std::size_t lanes = hn::Lanes(d);
        const auto k = hn::Set(d, keep);
        const auto s = hn::Set(d, set);
        for (; i + lanes <= count; i += lanes)
            hn::StoreU(hn::Or(hn::And(hn::LoadU(d, f + i), k), s), d, t + i);
#endif
        for (; i < count; ++i) t[i] = (f[i] & keep) | set;
    }
}

}  // namespace HWY_NAMESPACE
}  // namespace platform
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace platform {

HWY_EXPORT(CopyWordRowsKernel);

void CopyWordRows(std::uint32_t* to, std::ptrdiff_t toStride, const std::uint32_t* from,
                  std::ptrdiff_t fromStride, std::size_t rows, std::size_t count,
                  std::uint32_t keep, std::uint32_t set) {
    if (keep == 0xFFFFFFFFu && set == 0) {
        for (std::size_t y = 0; y < rows; ++y)
            std::memcpy(to + static_cast<std::ptrdiff_t>(y) * toStride,
                        from + static_cast<std::ptrdiff_t>(y) * fromStride,
                        count * sizeof(std::uint32_t));
        return;
    }
    HWY_DYNAMIC_DISPATCH(CopyWordRowsKernel)
    (to, toStride, from, fromStride, rows, count, keep, set);
}

}  // namespace platform
#endif
