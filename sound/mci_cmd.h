#pragma once
// MCICmd: plays a wave file to its end through the multimedia commands
// (platform_sound/mci.h) and keeps the text of the last result for its caller.

#include <array>
#include <cstdint>
#include <string>

#include "runtime/checked_arithmetic.h"

namespace sound {

// A 16-bit truth value: -1 is true, 0 is false (so a bitwise NOT turns
// one into the other).
using Truth16 = std::int16_t;
inline constexpr Truth16 kTrue16 = -1;
inline constexpr Truth16 kFalse16 = 0;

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

    // The code given to the last CheckError, as a 32-bit integer (0 before
    // any): the result whose text MCIError holds when CheckError had one.
    // Callers that act on a result read it here, never from the text.
    std::int32_t MCIErrorCode() const { return errorCode_; }

    // The audio output's own words (such as ALSA's "Connection refused")
    // for why the last PlaySound's play failed on the device; empty when
    // that play did not fail there, the output gave no reason, or nothing
    // was played yet.
    const std::string& DeviceReason() const { return deviceReason_; }

    // Opens the file as a "waveaudio" device, plays it to its end with
    // MCI_WAIT (blocking the caller for the sound's length) and closes the
    // device. Each command's result passes through CheckError, so the error
    // text follows the commands. Returns kTrue16 only when open, play and
    // close all succeeded; then the text is that of the close's result.
    // The first failing command ends the sequence with kFalse16 and its
    // text as the one left: after a failed open nothing more is sent;
    // after a failed play the device is still closed, but the close's
    // result neither changes the text nor the outcome. No device stays
    // open after the call.
    Truth16 PlaySound();

    // Stores the text that mciGetErrorStringA gives for `MCIErrorVal` and
    // returns kTrue16 when it had a text for it, kFalse16 when not (the
    // text is then stored as the buffer was: unchanged). It tells whether
    // a text exists, not whether the code means success. The value is
    // read, never changed, and converted to a 32-bit signed integer by
    // rounding once to nearest, ties to even (2.5 -> 2, 3.5 -> 4, -2.5 ->
    // -2), see runtime::RoundTo; NaN or a value outside the 32-bit range raises
    // runtime::RunTimeError (Overflow) and leaves the text as it was.
    template <runtime::Number T>
    Truth16 CheckError(const T& MCIErrorVal) {
        return CheckCode(runtime::RoundTo<std::int32_t>(MCIErrorVal));
    }

private:
    Truth16 CheckCode(std::int32_t code);

    std::string fileName_;
    std::array<char, kErrorTextLength> errorText_{};
    std::int32_t errorCode_ = 0;
    std::string deviceReason_;
};

}  // namespace sound
