#pragma once
// Integer arithmetic that raises Overflow instead of wrapping, and
// float-to-integer conversions that round to nearest, ties to even, and
// raise Overflow outside the target's range (NaN included).

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "runtime/run_time_error.h"

namespace runtime {

template <typename T>
T CheckedAdd(T a, T b) {
    T r;
    if (__builtin_add_overflow(a, b, &r)) RaiseOverflow();
    return r;
}

template <typename T>
T CheckedSub(T a, T b) {
    T r;
    if (__builtin_sub_overflow(a, b, &r)) RaiseOverflow();
    return r;
}

template <typename T>
T CheckedMul(T a, T b) {
    T r;
    if (__builtin_mul_overflow(a, b, &r)) RaiseOverflow();
    return r;
}

// Round half to even, whatever the current rounding mode.
inline double RoundHalfEven(double x) {
    double r = std::round(x);  // half away from zero
    if (std::fabs(x - std::trunc(x)) == 0.5) r = 2.0 * std::round(x / 2.0);
    return r;
}

template <typename T>
T RoundTo(double x) {
    static_assert(std::numeric_limits<T>::is_integer);
    if (std::isnan(x)) RaiseOverflow();
    const double r = RoundHalfEven(x);
    if (r < static_cast<double>(std::numeric_limits<T>::min()) ||
        r > static_cast<double>(std::numeric_limits<T>::max()))
        RaiseOverflow();
    return static_cast<T>(r);
}

inline std::int32_t RoundToInt32(double x) { return RoundTo<std::int32_t>(x); }
inline std::int16_t RoundToInt16(double x) { return RoundTo<std::int16_t>(x); }

// Narrowing between integer types with a range check.
template <typename To, typename From>
To Narrow(From v) {
    if (!std::in_range<To>(v)) RaiseOverflow();
    return static_cast<To>(v);
}

}  // namespace runtime
