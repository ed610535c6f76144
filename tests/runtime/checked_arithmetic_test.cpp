// Conversions that round to nearest, ties to even, and arithmetic that is
// checked: each gives the exact result or raises Overflow (error 6), the
// one error type, whatever the floating-point rounding mode.
#include "runtime/checked_arithmetic.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "runtime/run_time_error.h"

namespace {

using runtime::CheckedAdd;
using runtime::CheckedMul;
using runtime::CheckedSub;
using runtime::Narrow;
using runtime::RoundTo;

// A result: the value, or kOverflow when the call raised Overflow.
using Result = std::optional<long long>;
constexpr Result kOverflow = std::nullopt;

// What `call` gave. An Overflow must come as the one error type with its
// number and text; anything else thrown fails the test.
template <typename F>
Result Outcome(F call) {
    try {
        return static_cast<long long>(call());
    } catch (const runtime::RunTimeError& e) {
        EXPECT_EQ(e.number(), runtime::kOverflow);
        EXPECT_STREQ(e.what(), "Overflow");
        return kOverflow;
    }
}

std::string Text(Result r) { return r ? std::to_string(*r) : "Overflow"; }

// The value read back through a volatile, so that no conversion of it is
// folded at compile time, in the default rounding mode.
template <typename T>
T Opaque(T v) {
    volatile T held = v;
    return held;
}

// One value converted to each target type the system converts to.
struct Conversion {
    double x;
    Result toInt32, toInt16, toUint8;
};

constexpr double kInf = std::numeric_limits<double>::infinity();

const Conversion kConversions[] = {
    // Ties go to the even neighbour, on both sides of zero.
    {0.5, 0, 0, 0},
    {1.5, 2, 2, 2},
    {2.5, 2, 2, 2},
    {3.5, 4, 4, 4},
    {-0.5, 0, 0, 0},
    {-1.5, -2, -2, kOverflow},
    {-2.5, -2, -2, kOverflow},
    // Not ties: to the nearest, including the double just below one half,
    // which adding 0.5 and truncating would take up to 1.
    {0.49999999999999994, 0, 0, 0},
    {2.4999999999999996, 2, 2, 2},
    {2.5000000000000004, 3, 3, 3},
    {-0.6, -1, -1, kOverflow},
    {-0.4, 0, 0, 0},
    // Each type's bounds: the rounded value must fit, not the input.
    {254.5, 254, 254, 254},
    {255.4, 255, 255, 255},
    {255.5, 256, 256, kOverflow},
    {32766.5, 32766, 32766, kOverflow},
    {32767.4, 32767, 32767, kOverflow},
    {32767.5, 32768, kOverflow, kOverflow},
    {-32768.5, -32768, -32768, kOverflow},
    {-32768.6, -32769, kOverflow, kOverflow},
    {2147483646.5, 2147483646, kOverflow, kOverflow},
    {2147483647.4, 2147483647, kOverflow, kOverflow},
    {2147483647.5, kOverflow, kOverflow, kOverflow},
    {-2147483648.5, -2147483648LL, kOverflow, kOverflow},
    {-2147483648.6, kOverflow, kOverflow, kOverflow},
    {1e300, kOverflow, kOverflow, kOverflow},
    {-1e300, kOverflow, kOverflow, kOverflow},
    // Not numbers at all.
    {kInf, kOverflow, kOverflow, kOverflow},
    {-kInf, kOverflow, kOverflow, kOverflow},
    {std::numeric_limits<double>::quiet_NaN(), kOverflow, kOverflow, kOverflow},
};

// Sets a rounding mode for one scope.
class RoundingMode {
public:
    explicit RoundingMode(int mode) : saved_(std::fegetround()) { std::fesetround(mode); }
    ~RoundingMode() { std::fesetround(saved_); }
    RoundingMode(const RoundingMode&) = delete;
    RoundingMode& operator=(const RoundingMode&) = delete;

private:
    int saved_;
};

struct Mode {
    int mode;
    const char* name;
};
const Mode kModes[] = {
    {FE_TONEAREST, "to nearest"},
    {FE_UPWARD, "upward"},
    {FE_DOWNWARD, "downward"},
    {FE_TOWARDZERO, "toward zero"},
};

TEST(RoundTo, DoublesToEachTypeInEveryRoundingMode) {
    for (const Mode& m : kModes) {
        for (const Conversion& c : kConversions) {
            SCOPED_TRACE(std::string("x = ") + std::to_string(c.x) + ", rounding mode " + m.name);
            Result int32, int16, uint8;
            {
                const RoundingMode mode(m.mode);
                int32 = Outcome([&] { return runtime::RoundToInt32(Opaque(c.x)); });
                int16 = Outcome([&] { return runtime::RoundToInt16(Opaque(c.x)); });
                uint8 = Outcome([&] { return RoundTo<std::uint8_t>(Opaque(c.x)); });
            }
            EXPECT_EQ(Text(int32), Text(c.toInt32)) << "to int32";
            EXPECT_EQ(Text(int16), Text(c.toInt16)) << "to int16";
            EXPECT_EQ(Text(uint8), Text(c.toUint8)) << "to uint8";
        }
    }
}

// Conversions from other source types, each rounded once in its own type.
struct Case {
    const char* what;
    std::function<long long()> call;
    Result expected;
};

void ExpectAll(const Case* begin, const Case* end) {
    for (const Case* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->what);
        EXPECT_EQ(Text(Outcome(c->call)), Text(c->expected));
    }
}

// 262.5 + 2^-55 is exact in an x86 long double; through double it would
// become the tie 262.5 and then 262.
const long double kJustAboveATie = 262.5L + std::ldexp(1.0L, -55);

const Case kOtherSources[] = {
    {"float 2.5 to int32", [] { return RoundTo<std::int32_t>(Opaque(2.5f)); }, 2},
    {"float 3.5 to int32", [] { return RoundTo<std::int32_t>(Opaque(3.5f)); }, 4},
    {"float 32767.5 to int16", [] { return RoundTo<std::int16_t>(Opaque(32767.5f)); }, kOverflow},
    {"float 2147483520 to int32", [] { return RoundTo<std::int32_t>(Opaque(2147483520.0f)); },
     2147483520},
    {"float 2^31 to int32", [] { return RoundTo<std::int32_t>(Opaque(2147483648.0f)); }, kOverflow},
    {"float NaN to int16",
     [] { return RoundTo<std::int16_t>(Opaque(std::numeric_limits<float>::quiet_NaN())); },
     kOverflow},
    {"long double 262.5 to int32", [] { return RoundTo<std::int32_t>(Opaque(262.5L)); }, 262},
    {"long double 262.5 + 2^-55 to int32",
     [] { return RoundTo<std::int32_t>(Opaque(kJustAboveATie)); },
     std::numeric_limits<long double>::digits > std::numeric_limits<double>::digits ? 263 : 262},
    // Integers are only range-checked, the character types too.
    {"int 32767 to int16", [] { return RoundTo<std::int16_t>(Opaque(32767)); }, 32767},
    {"int 32768 to int16", [] { return RoundTo<std::int16_t>(Opaque(32768)); }, kOverflow},
    {"int -32769 to int16", [] { return RoundTo<std::int16_t>(Opaque(-32769)); }, kOverflow},
    {"int -1 to uint8", [] { return RoundTo<std::uint8_t>(Opaque(-1)); }, kOverflow},
    {"uint32 2^31 to int32", [] { return RoundTo<std::int32_t>(Opaque(0x80000000u)); }, kOverflow},
    {"int64 2^31 - 1 to int32",
     [] { return RoundTo<std::int32_t>(Opaque(std::int64_t{2147483647})); }, 2147483647},
    {"signed char -1 to uint8",
     [] { return RoundTo<std::uint8_t>(Opaque(static_cast<signed char>(-1))); }, kOverflow},
    {"char16_t 0xFFFF to int16", [] { return RoundTo<std::int16_t>(Opaque(u'\xFFFF')); },
     kOverflow},
    {"char16_t 'A' to int16", [] { return RoundTo<std::int16_t>(Opaque(u'A')); }, 65},
};

TEST(RoundTo, OtherSourceTypes) { ExpectAll(std::begin(kOtherSources), std::end(kOtherSources)); }

constexpr std::int16_t kMax16 = std::numeric_limits<std::int16_t>::max();
constexpr std::int16_t kMin16 = std::numeric_limits<std::int16_t>::min();
constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();

// Each operation just inside and just past the 16- and 32-bit bounds.
const Case kArithmetic[] = {
    {"int16 32766 + 1", [] { return CheckedAdd<std::int16_t>(Opaque<std::int16_t>(32766), 1); },
     32767},
    {"int16 32767 + 1", [] { return CheckedAdd<std::int16_t>(Opaque(kMax16), 1); }, kOverflow},
    {"int16 -32768 + -1", [] { return CheckedAdd<std::int16_t>(Opaque(kMin16), -1); }, kOverflow},
    {"int16 -1 - -32768", [] { return CheckedSub<std::int16_t>(Opaque<std::int16_t>(-1), kMin16); },
     32767},
    {"int16 0 - -32768", [] { return CheckedSub<std::int16_t>(Opaque<std::int16_t>(0), kMin16); },
     kOverflow},
    {"int16 -32768 - 1", [] { return CheckedSub<std::int16_t>(Opaque(kMin16), 1); }, kOverflow},
    {"int16 181 * 181", [] { return CheckedMul<std::int16_t>(Opaque<std::int16_t>(181), 181); },
     32761},
    {"int16 182 * 181", [] { return CheckedMul<std::int16_t>(Opaque<std::int16_t>(182), 181); },
     kOverflow},
    {"int16 -32768 * -1", [] { return CheckedMul<std::int16_t>(Opaque(kMin16), -1); }, kOverflow},
    {"int32 2^31 - 1 + 1", [] { return CheckedAdd<std::int32_t>(Opaque(kMax32), 1); }, kOverflow},
    {"int32 -2^31 + 2^31 - 1", [] { return CheckedAdd<std::int32_t>(Opaque(kMin32), kMax32); }, -1},
    {"int32 -2^31 - 1", [] { return CheckedSub<std::int32_t>(Opaque(kMin32), 1); }, kOverflow},
    {"int32 46340 * 46340", [] { return CheckedMul<std::int32_t>(Opaque(46340), 46340); },
     2147395600},
    {"int32 46341 * 46341", [] { return CheckedMul<std::int32_t>(Opaque(46341), 46341); },
     kOverflow},
    {"int32 -65536 * 32768", [] { return CheckedMul<std::int32_t>(Opaque(-65536), 32768); },
     kMin32},
    {"int32 65536 * 32768", [] { return CheckedMul<std::int32_t>(Opaque(65536), 32768); },
     kOverflow},
    {"int32 -2^31 * -1", [] { return CheckedMul<std::int32_t>(Opaque(kMin32), -1); }, kOverflow},
    // Narrowing between integer types.
    {"255 to uint8", [] { return Narrow<std::uint8_t>(Opaque(255)); }, 255},
    {"256 to uint8", [] { return Narrow<std::uint8_t>(Opaque(256)); }, kOverflow},
    {"-1 to uint8", [] { return Narrow<std::uint8_t>(Opaque(-1)); }, kOverflow},
    {"-32769 to int16", [] { return Narrow<std::int16_t>(Opaque(-32769)); }, kOverflow},
    {"uint32 0xFFFFFFFF to int32", [] { return Narrow<std::int32_t>(Opaque(0xFFFFFFFFu)); },
     kOverflow},
};

TEST(CheckedArithmetic, ExactInsideTheBoundsOverflowPastThem) {
    ExpectAll(std::begin(kArithmetic), std::end(kArithmetic));
}

}  // namespace
