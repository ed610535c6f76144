// The texts of our result codes.

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform_sound/mci.h"

namespace platform_sound {
namespace {

struct ErrorText {
    MCIERROR code;
    std::string_view text;
};

// Each code needs a row of its own, since the lookup stops at the first match; a code without a
// row makes mciGetErrorStringA return 0. The views point at string literals, so they stay valid
// for the whole run.
constexpr ErrorText kErrorTexts[] = {
    {MMSYSERR_NOERROR, "The command completed successfully."},
    {MCIERR_INVALID_DEVICE_ID, "No device is open with this identifier."},
    {MCIERR_UNRECOGNIZED_COMMAND, "The device does not know this command."},
    {MCIERR_HARDWARE,
     "The audio output is missing, refused the sound's format or failed while playing."},
    {MCIERR_INVALID_DEVICE_NAME, "No device of this type is known."},
    {MCIERR_OUT_OF_MEMORY, "There is not enough memory for this command."},
    {MCIERR_UNSUPPORTED_FUNCTION, "The device does not support an option given with this command."},
    {MCIERR_FILE_NOT_FOUND, "The sound file was not found."},
    {MCIERR_DEVICE_TYPE_REQUIRED, "The command needs a device type."},
    {MCIERR_INVALID_FILE, "The file is not a wave sound, cannot be read, or is cut short."},
    {MCIERR_NULL_PARAMETER_BLOCK, "The command was given no parameter record."},
    {MCIERR_FILENAME_REQUIRED, "The command needs a file name."},
    {MCIERR_FILE_READ, "The sound file could not be read to its end."},
};

}  // namespace

int mciGetErrorStringA(MCIERROR code, char* buffer, UINT length) {
    // A zero length must leave here: length is unsigned, so length - 1 would wrap to 4294967295
    // below and the whole text would be copied.
    if (buffer == nullptr || length == 0) return 0;
    const auto* entry = std::find_if(std::begin(kErrorTexts), std::end(kErrorTexts),
                                     [code](const ErrorText& e) { return e.code == code; });
    if (entry == std::end(kErrorTexts)) return 0;
    // Keeps one place for the NUL: the 30 characters of the MCIERR_FILENAME_REQUIRED text with
    // length 8 give n = 7, so "The com" is copied and the NUL lands in buffer[7].
    const std::size_t n = std::min<std::size_t>(entry->text.size(), length - 1);
    std::memcpy(buffer, entry->text.data(), n);
    buffer[n] = '\0';
    return 1;
}

}  // namespace platform_sound
