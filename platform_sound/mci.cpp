// The command dispatcher and the table of open devices.

#include "platform_sound/mci.h"

#include <strings.h>
#include <map>
#include <memory>
#include <mutex>
#include <new>

#include "platform_sound/mci_wave_device.h"
#include "platform_sound/mci_wave_file.h"
#include "platform_sound/wave_output.h"

namespace platform_sound {
namespace {

// One mutex guards the map, and Find hands out a shared owner, so a device closed by one thread
// stays alive while another still plays it.
class DeviceTable {
public:
    // Stores the device under the lowest free identifier from 1 up.
    MCIDEVICEID Add(std::shared_ptr<WaveDevice> device) {
        const std::lock_guard<std::mutex> lock(mutex_);
        MCIDEVICEID id = 1;
        // Keys come in ascending order, so the first one that differs from the running id marks a
        // gap: with 1, 2 and 4 open the loop stops at 4 and id is 3.
        for (const auto& entry : devices_) {
            if (entry.first != id) break;
            ++id;
        }
        devices_.emplace(id, std::move(device));
        return id;
    }

    // Null when no device is open under `id`.
    std::shared_ptr<WaveDevice> Find(MCIDEVICEID id) const {
        const std::lock_guard<std::mutex> lock(mutex_);
        const auto it = devices_.find(id);
        return it == devices_.end() ? nullptr : it->second;
    }

    // Takes the device out of the table; it is released when the last play
    // that holds it returns. False when no device is open under `id`.
    bool Remove(MCIDEVICEID id) {
        // Locals are destroyed in reverse order, so this must stay declared before the lock;
        // swapped, the device's destructor could run with the table still locked.
        std::shared_ptr<WaveDevice> removed;  // released outside the lock
        const std::lock_guard<std::mutex> lock(mutex_);
        const auto it = devices_.find(id);
        if (it == devices_.end()) return false;
        removed = std::move(it->second);
        devices_.erase(it);
        return true;
    }

    std::size_t Count() const {
        const std::lock_guard<std::mutex> lock(mutex_);
        return devices_.size();
    }

private:
    mutable std::mutex mutex_;
    std::map<MCIDEVICEID, std::shared_ptr<WaveDevice>> devices_;
};

DeviceTable& Devices() {
    static DeviceTable table;
    return table;
}

// A command with a flag outside its mask is refused, not run with the flag ignored. MCI_WAIT is
// accepted but selects nothing here.
constexpr DWORD_PTR kOpenFlags = MCI_WAIT | MCI_OPEN_TYPE | MCI_OPEN_ELEMENT;
constexpr DWORD_PTR kPlayFlags = MCI_WAIT;
constexpr DWORD_PTR kCloseFlags = MCI_WAIT;

// The record is written only in the last step, so a failed open leaves wDeviceID as the caller had
// it.
MCIERROR Open(DWORD_PTR flags, void* param) {
    if ((flags & ~kOpenFlags) != 0) return MCIERR_UNSUPPORTED_FUNCTION;
    if (param == nullptr) return MCIERR_NULL_PARAMETER_BLOCK;
    auto& record = *static_cast<MCI_WAVE_OPEN_PARMSA*>(param);
    if ((flags & MCI_OPEN_TYPE) == 0) return MCIERR_DEVICE_TYPE_REQUIRED;
    // Case is ignored, so "WaveAudio" is accepted too.
    if (record.lpstrDeviceType == nullptr || ::strcasecmp(record.lpstrDeviceType, "waveaudio") != 0)
        return MCIERR_INVALID_DEVICE_NAME;
    if ((flags & MCI_OPEN_ELEMENT) == 0 || record.lpstrElementName == nullptr)
        return MCIERR_FILENAME_REQUIRED;

    MCIERROR error = MMSYSERR_NOERROR;
    std::unique_ptr<WaveFile> file = WaveFile::Open(record.lpstrElementName, error);
    if (!file) return error;
    record.wDeviceID = Devices().Add(std::make_shared<WaveDevice>(std::move(file)));
    return MMSYSERR_NOERROR;
}

// The old failure text is dropped before the flags are checked, so even a refused play clears it.
MCIERROR Play(WaveDevice& device, DWORD_PTR flags) {
    ForgetOutputFailure();
    if ((flags & ~kPlayFlags) != 0) return MCIERR_UNSUPPORTED_FUNCTION;
    const MCIERROR result = device.Play();
    // Only MCIERR_HARDWARE keeps a text for LastPlayFailure to return.
    if (result != MCIERR_HARDWARE) ForgetOutputFailure();
    return result;
}

MCIERROR Close(MCIDEVICEID id, DWORD_PTR flags) {
    if ((flags & ~kCloseFlags) != 0) return MCIERR_UNSUPPORTED_FUNCTION;
    // Dispatch has already found the device, but another thread may close it in between; the later
    // of two closes then gets the invalid-identifier error.
    return Devices().Remove(id) ? MMSYSERR_NOERROR : MCIERR_INVALID_DEVICE_ID;
}

MCIERROR Dispatch(MCIDEVICEID id, UINT command, DWORD_PTR flags, void* param) {
    // Opening comes before the lookup because no device exists yet; the caller's id is ignored.
    if (command == MCI_OPEN) return Open(flags, param);
    // This copy keeps the device alive for the whole command, and the table is locked only during
    // the lookup, so a long play does not hold up other commands.
    const std::shared_ptr<WaveDevice> device = Devices().Find(id);
    if (!device) return MCIERR_INVALID_DEVICE_ID;
    switch (command) {
        case MCI_PLAY: return Play(*device, flags);
        case MCI_CLOSE: return Close(id, flags);
        default: return MCIERR_UNRECOGNIZED_COMMAND;
    }
}

}  // namespace

// Running out of memory becomes an error code here; other exceptions pass on to the caller.
MCIERROR mciSendCommandA(MCIDEVICEID device, UINT command, DWORD_PTR flags, void* param) {
    try {
        return Dispatch(device, command, flags, param);
    } catch (const std::bad_alloc&) {
        return MCIERR_OUT_OF_MEMORY;
    }
}

std::size_t OpenDeviceCount() { return Devices().Count(); }

std::string LastPlayFailure() { return LastOutputFailure(); }

}  // namespace platform_sound
