#pragma once
// Our multimedia command layer: the command-record interface of the
// original platform's media control, in its 8-bit-text form, implemented
// over libsndfile (reading) and ALSA (playing, see platform_sound/wave_output.h).
// Only the "waveaudio" device with a file element is known, and only the
// open, play and close commands.
//
// Thread safety: every call may come from any thread. A device that is
// closed while another thread plays it finishes that play first and is
// released afterwards.

#include <cstddef>
#include <cstdint>

namespace mci {

using DWORD = std::uint32_t;
using DWORD_PTR = std::uintptr_t;
using UINT = std::uint32_t;
using MCIDEVICEID = std::uint32_t;
using MCIERROR = std::uint32_t;  // 0 = success, otherwise one of the codes below

// Commands.
inline constexpr UINT MCI_OPEN = 0x0803;
inline constexpr UINT MCI_CLOSE = 0x0804;
inline constexpr UINT MCI_PLAY = 0x0806;

// Flags. MCI_WAIT is accepted by every command; commands here always finish
// before they return, so it changes nothing (see mciSendCommandA).
inline constexpr DWORD_PTR MCI_WAIT = 0x0002;
inline constexpr DWORD_PTR MCI_OPEN_ELEMENT = 0x0200;
inline constexpr DWORD_PTR MCI_OPEN_TYPE = 0x2000;

// Result codes: the published numbers of the original interface, with our
// own texts (mciGetErrorStringA).
inline constexpr MCIERROR MMSYSERR_NOERROR = 0;
inline constexpr MCIERROR MCIERR_BASE = 256;
inline constexpr MCIERROR MCIERR_INVALID_DEVICE_ID = MCIERR_BASE + 1;      // 257
inline constexpr MCIERROR MCIERR_UNRECOGNIZED_COMMAND = MCIERR_BASE + 5;   // 261
inline constexpr MCIERROR MCIERR_HARDWARE = MCIERR_BASE + 6;               // 262
inline constexpr MCIERROR MCIERR_INVALID_DEVICE_NAME = MCIERR_BASE + 7;    // 263
inline constexpr MCIERROR MCIERR_OUT_OF_MEMORY = MCIERR_BASE + 8;          // 264
inline constexpr MCIERROR MCIERR_UNSUPPORTED_FUNCTION = MCIERR_BASE + 18;  // 274
inline constexpr MCIERROR MCIERR_FILE_NOT_FOUND = MCIERR_BASE + 19;        // 275
inline constexpr MCIERROR MCIERR_DEVICE_TYPE_REQUIRED = MCIERR_BASE + 31;  // 287
inline constexpr MCIERROR MCIERR_INVALID_FILE = MCIERR_BASE + 40;          // 296
inline constexpr MCIERROR MCIERR_NULL_PARAMETER_BLOCK = MCIERR_BASE + 41;  // 297
inline constexpr MCIERROR MCIERR_FILENAME_REQUIRED = MCIERR_BASE + 48;     // 304
inline constexpr MCIERROR MCIERR_FILE_READ = MCIERR_BASE + 92;             // 348

// Record of MCI_OPEN. Texts are NUL-terminated 8-bit strings that need to
// live only for the call.
struct MCI_WAVE_OPEN_PARMSA {
    DWORD_PTR dwCallback = 0;
    MCIDEVICEID wDeviceID = 0;              // out: the new device's identifier
    const char* lpstrDeviceType = nullptr;  // read with MCI_OPEN_TYPE
    const char* lpstrElementName = nullptr; // read with MCI_OPEN_ELEMENT
    const char* lpstrAlias = nullptr;       // never read: aliases are not supported
    DWORD dwBufferSeconds = 0;              // never read
};
using MCI_WAVE_OPEN_PARMS = MCI_WAVE_OPEN_PARMSA;

// Record of MCI_PLAY. No position flag is supported, so dwFrom and dwTo are
// never read.
struct MCI_PLAY_PARMS {
    DWORD_PTR dwCallback = 0;
    DWORD dwFrom = 0;
    DWORD dwTo = 0;
};

// Record of MCI_CLOSE (and of commands that need nothing else).
struct MCI_GENERIC_PARMS {
    DWORD_PTR dwCallback = 0;
};

// Sends `command` with `flags` and the command's record at `param`;
// returns 0 on success or an error code. Nothing is thrown.
//
// MCI_OPEN (device is ignored; param: MCI_WAVE_OPEN_PARMSA, required):
//   needs MCI_OPEN_TYPE with the type "waveaudio" (any letter case) and
//   MCI_OPEN_ELEMENT with a file name. Opens and checks the file: a WAV,
//   WAVE_FORMAT_EXTENSIBLE or RF64 file in any encoding libsndfile decodes,
//   whose data is all there. On success writes the new identifier, the
//   lowest one from 1 up that is free, into wDeviceID; on failure leaves
//   the record unchanged. Codes: MCIERR_DEVICE_TYPE_REQUIRED (no type
//   flag), MCIERR_INVALID_DEVICE_NAME (null or unknown type),
//   MCIERR_FILENAME_REQUIRED (no element flag or null name),
//   MCIERR_FILE_NOT_FOUND (no such file or folder on the path),
//   MCIERR_INVALID_FILE (not a regular file, unreadable, not a wave file,
//   or its data chunk runs past the end of the file).
// MCI_PLAY (param: MCI_PLAY_PARMS or null): plays the whole file from its
//   first frame, every time, on the default audio output and returns once
//   the last sample has been played. It blocks with or without MCI_WAIT.
//   The output gets the file's own samples (PCM and float encodings) or
//   libsndfile's 16-bit decode (compressed ones), converted only when it
//   refuses that format, and then to one that holds them exactly where it
//   takes one. Codes: MCIERR_HARDWARE (no output device, the device took
//   no sample format, or it failed while playing), MCIERR_FILE_READ
//   (decoding failed, or the file was cut after the open).
// MCI_CLOSE (param: MCI_GENERIC_PARMS or null): releases the device; its
//   identifier becomes free.
// For every command: MCIERR_UNSUPPORTED_FUNCTION for a flag other than the
// ones named above (MCI_NOTIFY included: there are no callbacks);
// MCIERR_INVALID_DEVICE_ID for play, close or an unknown command sent to
// an identifier that is not open (0 included); MCIERR_UNRECOGNIZED_COMMAND
// for an unknown command to an open device; MCIERR_OUT_OF_MEMORY when an
// allocation fails.
MCIERROR mciSendCommandA(MCIDEVICEID device, UINT command, DWORD_PTR flags, void* param);

// Writes the text for `code` into `buffer` as a NUL-terminated string cut
// to `length` characters in all (so at most length - 1 text characters)
// and returns 1. Returns 0 and leaves the buffer untouched when the code
// has no text (every code above and 0 have one) or when length is 0 or
// buffer is null.
int mciGetErrorStringA(MCIERROR code, char* buffer, UINT length);

// How many devices are open now. For tests: after a command sequence that
// closed what it opened this is back where it was.
std::size_t OpenDeviceCount();

}  // namespace mci
