#pragma once
// The instruction-set targets that the pixel kernels (the blend pass, the
// device-context transfers) are compiled for, and a way to pin them to one.
// Each kernel is built once per target and picks the best one the
// processor runs on its first call; tests and benchmarks use this to hold
// every target to the same results and to time each.

#include <cstdint>
#include <vector>

namespace platform {

struct SimdTarget {
    std::int64_t id;   // the vector library's target bit
    const char* name;  // "AVX3", "AVX2", "NEON", ...; "Scalar" for the plain loops
};

// Targets the kernels were built for that this processor can run, best
// first; the last one is the scalar fallback where the build has one (x86).
std::vector<SimdTarget> RunnableSimdTargets();

// The target the kernels use now.
SimdTarget ActiveSimdTarget();

// While alive, every kernel runs on `target` only (which must be one of
// RunnableSimdTargets()). Process-wide and not thread-safe: for tests and
// benchmarks, one at a time.
class ScopedSimdTarget {
public:
    explicit ScopedSimdTarget(const SimdTarget& target);
    ~ScopedSimdTarget();
    ScopedSimdTarget(const ScopedSimdTarget&) = delete;
    ScopedSimdTarget& operator=(const ScopedSimdTarget&) = delete;
};

}  // namespace platform
