#pragma once
// MCICmd: plays a wave file to its end through the multimedia commands
// (platform_sound/mci.h) and keeps the text of the last result for its caller.

#include <array>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

#include "runtime/run_time_error.h"

namespace sound {

// A 16-bit truth value: true is -1, false is 0.
using VbBool = std::int16_t;
inline constexpr VbBool kVbTrue = -1;
inline constexpr VbBool kVbFalse = 0;

// Any number type a result code can arrive in (bool is not a number here).
template <typename T>
concept Numeric = std::is_arithmetic_v<T> && !std::same_as<std::remove_cv_t<T>, bool>;

// `value` as a 32-bit signed integer, rounded once, to nearest with ties to
// even, in its own type: going through double first would round a long
// double twice (262.5 + 2^-55 would become 262.5, then 262). NaN and
// values outside the range raise runtime::RunTimeError (Overflow).
template <Numeric T>
std::int32_t ToInt32(const T& value) {
    if constexpr (std::is_integral_v<T>) {
        // Widened first: std::in_range refuses the character types.
        using Wide = std::conditional_t<std::is_signed_v<T>, long long, unsigned long long>;
        if (!std::in_range<std::int32_t>(static_cast<Wide>(value))) runtime::RaiseOverflow();
        return static_cast<std::int32_t>(value);
    } else {
        if (std::isnan(value)) runtime::RaiseOverflow();
        T rounded = std::round(value);  // ties away from zero; exact
        if (std::fabs(value - std::trunc(value)) == T(0.5)) rounded = T(2) * std::round(value / T(2));
        // Both bounds are powers of two, exact in every floating type.
        if (rounded < T(-2147483648.0L) || rounded >= T(2147483648.0L)) runtime::RaiseOverflow();
        return static_cast<std::int32_t>(rounded);
    }
}

class MCICmd {
public:
    static constexpr std::size_t kErrorTextLength = 128;

    // Sets the file PlaySound plays: a path, taken as it is (no shell, no
    // expansion); the commands take C strings, so it ends at a NUL.
    // Replaces any earlier name; it cannot be read back.
    void FileName(std::string name);

    // The text stored by the last CheckError: always exactly 128 chars.
    // The text ends at its first NUL; what follows is whatever stood
    // there before (NULs at first, or the tail of an earlier longer
    // text). 128 NULs before any CheckError.
    std::string MCIError() const;

    // Opens the file as a "waveaudio" device, plays it to its end with
    // MCI_WAIT (blocking the caller for the sound's length) and closes the
    // device. Each command's result passes through CheckError, so the error
    // text follows the commands. Returns kVbTrue only when open, play and
    // close all succeeded; then the text is that of the close's result.
    // The first failing command ends the sequence with kVbFalse and its
    // text as the one left: after a failed open nothing more is sent;
    // after a failed play the device is still closed, but the close's
    // result neither changes the text nor the outcome. No device stays
    // open after the call.
    VbBool PlaySound();

    // Stores the text that mciGetErrorStringA gives for `MCIErrorVal` and
    // returns kVbTrue when it had a text for it, kVbFalse when not (the
    // text is then stored as the buffer was: unchanged). It tells whether
    // a text exists, not whether the code means success. The value is
    // read, never changed, and converted to a 32-bit signed integer by
    // rounding once to nearest, ties to even (2.5 -> 2, 3.5 -> 4, -2.5 ->
    // -2), see ToInt32; NaN or a value outside the 32-bit range raises
    // runtime::RunTimeError (Overflow) and leaves the text as it was.
    template <Numeric T>
    VbBool CheckError(const T& MCIErrorVal) {
        return CheckCode(ToInt32(MCIErrorVal));
    }

private:
    VbBool CheckCode(std::int32_t code);

    std::string fileName_;
    std::array<char, kErrorTextLength> errorText_{};
};

}  // namespace sound
