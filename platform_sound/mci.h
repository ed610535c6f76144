#pragma once
// The entry to our multimedia command layer (its codes and records are in
// platform_sound/mci_types.h): the command-record form of the multimedia
// command interface, with 8-bit texts, implemented over libsndfile
// (reading) and ALSA (playing, see platform_sound/wave_output.h).
// Only the "waveaudio" device with a file element is known, and only the
// open, play and close commands.
//
// Thread safety: every call may come from any thread. A device that is
// closed while another thread plays it finishes that play first and is
// released afterwards.

#include <cstddef>
#include <string>

#include "platform_sound/mci_types.h"

namespace platform_sound {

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

// The audio output's own words (ALSA's, such as "Connection refused") for
// why the last play command this thread sent failed with MCIERR_HARDWARE;
// empty when that play had another result or the output gave no reason.
// Only play commands change it.
std::string LastPlayFailure();

}  // namespace platform_sound
