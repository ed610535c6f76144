#include "sound/mci_cmd.h"

#include <algorithm>
#include <utility>

#include "platform_sound/mci.h"

namespace sound {
namespace {

// The text buffer handed to mciGetErrorStringA: 255 characters and a
// terminating NUL.
constexpr mci::UINT kTextBufferLength = 255;

}  // namespace

void MCICmd::FileName(std::string name) { fileName_ = std::move(name); }

std::string MCICmd::MCIError() const { return std::string(errorText_.data(), errorText_.size()); }

Truth16 MCICmd::PlaySound() {
    deviceReason_.clear();
    mci::MCI_WAVE_OPEN_PARMSA open{};
    open.dwCallback = 0;
    open.wDeviceID = 0;
    open.lpstrDeviceType = "waveaudio";
    open.lpstrElementName = fileName_.c_str();
    open.lpstrAlias = "0";
    open.dwBufferSeconds = 0;
    mci::MCIERROR result =
        mci::mciSendCommandA(0, mci::MCI_OPEN, mci::MCI_OPEN_TYPE | mci::MCI_OPEN_ELEMENT, &open);
    CheckError(result);
    if (result != mci::MMSYSERR_NOERROR) return kFalse16;
    const mci::MCIDEVICEID device = open.wDeviceID;

    mci::MCI_PLAY_PARMS play{};
    result = mci::mciSendCommandA(device, mci::MCI_PLAY, mci::MCI_WAIT, &play);
    CheckError(result);
    deviceReason_ = mci::LastPlayFailure();

    mci::MCI_GENERIC_PARMS close{};
    if (result != mci::MMSYSERR_NOERROR) {
        // The play's text stays the one the caller reads; the close only
        // gives the device back.
        mci::mciSendCommandA(device, mci::MCI_CLOSE, 0, &close);
        return kFalse16;
    }
    result = mci::mciSendCommandA(device, mci::MCI_CLOSE, 0, &close);
    CheckError(result);
    return result == mci::MMSYSERR_NOERROR ? kTrue16 : kFalse16;
}

Truth16 MCICmd::CheckCode(std::int32_t code) {
    errorCode_ = code;
    std::array<char, kTextBufferLength + 1> buffer{};
    std::copy(errorText_.begin(), errorText_.end(), buffer.begin());
    const int found = mci::mciGetErrorStringA(static_cast<mci::MCIERROR>(code), buffer.data(),
                                              kTextBufferLength);
    std::copy_n(buffer.begin(), errorText_.size(), errorText_.begin());
    return found == 1 ? kTrue16 : kFalse16;
}

}  // namespace sound
