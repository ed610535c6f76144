/*
 * Arithmetic helpers for the scene record; only SavePrevCase writes to it.
 */
#include "window/scene_state.h"

#include <cmath>

#include "runtime/checked_arithmetic.h"

namespace window {

void SavePrevCase(SceneState& state) {
    state.PrevCaseX = state.CaseX;
    state.PrevCaseY = runtime::RoundToInt16(state.CaseY);
}

std::int32_t ModelDirFromDraw(float r) {
    // The product is exact in double, so r just under 1 yields 9, not 10.
    const auto tenths = static_cast<std::int32_t>(std::floor(10.0 * static_cast<double>(r)));
    return tenths % 4 + 1;
}

std::int32_t ElapsedTicks(std::int32_t start, std::int32_t end) {
    // Unsigned because signed overflow is undefined: INT32_MAX to INT32_MIN gives 1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(end) -
                                     static_cast<std::uint32_t>(start));
}

}  // namespace window
