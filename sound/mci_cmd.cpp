/*
 * Plays a file by sending open, play and close in turn, linked by the device id that the open
 * writes into its parameter block. The results that decide the outcome go through CheckError to
 * CheckCode, which records both the code and its text.
 */
#include "sound/mci_cmd.h"

#include <algorithm>
#include <utility>

#include "platform_sound/mci.h"

namespace sound {
namespace {

// The text buffer handed to mciGetErrorStringA: 255 characters and a
// terminating NUL.
constexpr platform_sound::UINT kTextBufferLength = 255;

}  // namespace

void MCICmd::FileName(std::string name) { fileName_ = std::move(name); }

std::string MCICmd::MCIError() const { return std::string(errorText_.data(), errorText_.size()); }

Truth16 MCICmd::PlaySound() {
    // Cleared before the open, so a failed open does not leave the reason of an earlier play
    // standing.
    deviceReason_.clear();
    platform_sound::MCI_WAVE_OPEN_PARMSA open{};
    open.dwCallback = 0;
    open.wDeviceID = 0;
    open.lpstrDeviceType = "waveaudio";
    open.lpstrElementName = fileName_.c_str();
    open.lpstrAlias = "0";
    open.dwBufferSeconds = 0;
    platform_sound::MCIERROR result = platform_sound::mciSendCommandA(
        0, platform_sound::MCI_OPEN,
        platform_sound::MCI_OPEN_TYPE | platform_sound::MCI_OPEN_ELEMENT, &open);
    CheckError(result);
    if (result != platform_sound::MMSYSERR_NOERROR) return kFalse16;
    const platform_sound::MCIDEVICEID device = open.wDeviceID;

    platform_sound::MCI_PLAY_PARMS play{};
    result = platform_sound::mciSendCommandA(device, platform_sound::MCI_PLAY,
                                             platform_sound::MCI_WAIT, &play);
    CheckError(result);
    // Taken before the close is sent, so it describes this play.
    deviceReason_ = platform_sound::LastPlayFailure();

    platform_sound::MCI_GENERIC_PARMS close{};
    if (result != platform_sound::MMSYSERR_NOERROR) {
        // The play's text stays the one the caller reads; the close only
        // gives the device back.
        platform_sound::mciSendCommandA(device, platform_sound::MCI_CLOSE, 0, &close);
        return kFalse16;
    }
    result = platform_sound::mciSendCommandA(device, platform_sound::MCI_CLOSE, 0, &close);
    CheckError(result);
    return result == platform_sound::MMSYSERR_NOERROR ? kTrue16 : kFalse16;
}

Truth16 MCICmd::CheckCode(std::int32_t code) {
    // Stored before the lookup: when no text is found, the code is new while the text is still the
    // older one.
    errorCode_ = code;
    std::array<char, kTextBufferLength + 1> buffer{};
    // Seeding the buffer with the current text keeps it when the lookup writes nothing.
    std::copy(errorText_.begin(), errorText_.end(), buffer.begin());
    const int found = platform_sound::mciGetErrorStringA(
        static_cast<platform_sound::MCIERROR>(code), buffer.data(), kTextBufferLength);
    // Keeps 128 of the 256 characters; a text that long or longer leaves no NUL in errorText_.
    std::copy_n(buffer.begin(), errorText_.size(), errorText_.begin());
    return found == 1 ? kTrue16 : kFalse16;
}

}  // namespace sound
