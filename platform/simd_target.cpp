#include "platform/simd_target.h"

#include <hwy/highway.h>
#include <hwy/targets.h>

namespace platform {
namespace {

// The kernels call the scalar loops on the emulated 128-bit target, the one
// Highway falls back to below its vector targets.
const char* Name(std::int64_t target) {
    if (target == HWY_EMU128 || target == HWY_SCALAR) return "Scalar";
    return hwy::TargetName(target);
}

// Best first: Highway's target bits run from best (low) to worst (high).
std::vector<SimdTarget> Runnable() {
    std::vector<SimdTarget> out;
    for (std::int64_t t : hwy::SupportedAndGeneratedTargets()) out.push_back({t, Name(t)});
    return out;
}

}  // namespace

std::vector<SimdTarget> RunnableSimdTargets() {
    // Ask with no target pinned, so a live ScopedSimdTarget does not hide the others.
    static const std::vector<SimdTarget> all = Runnable();
    return all;
}

SimdTarget ActiveSimdTarget() {
    const std::int64_t supported = hwy::SupportedTargets() & HWY_TARGETS;
    const std::int64_t best = supported & -supported;
    return {best, Name(best)};
}

ScopedSimdTarget::ScopedSimdTarget(const SimdTarget& target) {
    RunnableSimdTargets();  // learn the real set before pinning one
    hwy::SetSupportedTargetsForTest(target.id);
}

ScopedSimdTarget::~ScopedSimdTarget() { hwy::SetSupportedTargetsForTest(0); }

}  // namespace platform
