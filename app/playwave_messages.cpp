/*
 * Puts the outcome of an inspection or of a failed play into the words playwave prints after the
 * file's name. InspectionCause and InfoLine both read a finished WaveInspection, one for files
 * that cannot play and one for those that can, while PlayFailureCause starts from the numeric
 * result of an attempt to play. The functions keep no state between calls, and the caller adds the
 * newline.
 */
#include "playwave_messages.h"

#include <cstdio>
#include <cstring>

#include "platform_sound/mci_types.h"

namespace app {

std::string InspectionCause(const platform_sound::WaveInspection& inspection) {
    using platform_sound::WaveVerdict;
    char cause[160];
    switch (inspection.verdict) {
        // A playable file has no cause, so the text is empty; ask for one after checking the
        // verdict.
        case WaveVerdict::kPlayable: return {};
        case WaveVerdict::kNotFound: return "not found";
        case WaveVerdict::kUnreachable:
            return std::string("cannot be reached: ") + std::strerror(inspection.errorNumber);
        case WaveVerdict::kFolder: return "is a folder, not a file";
        case WaveVerdict::kNotRegularFile: return "is not a regular file";
        case WaveVerdict::kNoReadPermission: return "no read permission";
        case WaveVerdict::kCannotOpen:
            return std::string("cannot be opened: ") + std::strerror(inspection.errorNumber);
        case WaveVerdict::kNotWave:
            return inspection.fileSize == 0 ? "not a wave file (it is empty)" : "not a wave file";
        case WaveVerdict::kCutShort: return "cut short: the file ends before its sound data does";
        case WaveVerdict::kUndecodableEncoding:
            std::snprintf(cause, sizeof cause,
                          "its encoding (wave format tag 0x%04x) cannot be decoded",
                          static_cast<unsigned>(inspection.formatTag));
            return cause;
        case WaveVerdict::kDamaged: return "damaged wave file: " + inspection.decoderMessage;
        case WaveVerdict::kNotPlayable: return "not a playable wave file";
    }
    // A value outside the listed verdicts ends here. The switch has no default, so a compiler can
    // warn when a new verdict is left out.
    return "not a playable wave file";
}

std::string InfoLine(const std::string& path, const platform_sound::WaveInspection& inspection) {
    // A rate of zero must not reach the division. 88200 frames at 44100 Hz give 2.000 s.
    const double seconds = inspection.sampleRate > 0
                               ? static_cast<double>(inspection.frames) / inspection.sampleRate
                               : 0;
    char line[128];
    // Longer text is cut at 127 characters; the path is joined outside the buffer, so its length
    // does not matter.
    std::snprintf(line, sizeof line, ": %d Hz, %d channel%s, %s, %.3f s", inspection.sampleRate,
                  inspection.channels, inspection.channels == 1 ? "" : "s",
                  inspection.encoding.c_str(), seconds);
    return path + line;
}

std::string PlayFailureCause(std::int32_t code, const std::string& errorText,
                             const std::string& deviceReason) {
    switch (static_cast<platform_sound::MCIERROR>(code)) {
        case platform_sound::MCIERR_HARDWARE: {
            std::string cause =
                "no audio device could play it (the default output is missing, refused the sound "
                "or failed)";
            if (!deviceReason.empty()) cause += ": " + deviceReason;
            return cause;
        }
        case platform_sound::MCIERR_FILE_READ:
            return "could not be read to its end (did it change?)";
        case platform_sound::MCIERR_INVALID_FILE: return "not a playable wave file";
        case platform_sound::MCIERR_FILE_NOT_FOUND: return "not found";
        // A code without wording of its own keeps the player's text.
        default: return errorText;
    }
}

}  // namespace app
