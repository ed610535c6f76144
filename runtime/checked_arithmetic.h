#pragma once
// Integer arithmetic that raises Overflow instead of wrapping, and
// float-to-integer conversions that round to nearest, ties to even, and
// raise Overflow outside the target's range (NaN included).

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <type_traits>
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

// A number a conversion takes: any arithmetic type but bool.
template <typename T>
concept Number = std::is_arithmetic_v<T> && !std::same_as<std::remove_cv_t<T>, bool>;

// Round half to even in x's own type, whatever the current rounding mode.
template <std::floating_point F>
F RoundHalfEven(F x) {
    F r = std::round(x);  // half away from zero; exact
    if (std::fabs(x - std::trunc(x)) == F(0.5)) r = F(2) * std::round(x / F(2));
    return r;
}

// `x` as the integer type To. An integer is only range-checked; a floating
// value is rounded once, to nearest with ties to even, in its own type:
// going through double first would round a long double twice (262.5 +
// 2^-55 would become 262.5, then 262). NaN and values outside To's range
// raise Overflow.
template <std::integral To, Number From>
To RoundTo(const From& x) {
    if constexpr (std::is_integral_v<From>) {
        // Widened first: std::in_range refuses the character types.
        using Wide = std::conditional_t<std::is_signed_v<From>, long long, unsigned long long>;
        if (!std::in_range<To>(static_cast<Wide>(x))) RaiseOverflow();
        return static_cast<To>(x);
    } else {
        if (std::isnan(x)) RaiseOverflow();
        const From r = RoundHalfEven(x);
        // Both bounds are 0 or a power of two: exact in every floating type.
        constexpr int kBits = std::numeric_limits<To>::digits;
        const From low = std::is_signed_v<To> ? -std::ldexp(From(1), kBits) : From(0);
        if (r < low || r >= std::ldexp(From(1), kBits)) RaiseOverflow();
        return static_cast<To>(r);
    }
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
