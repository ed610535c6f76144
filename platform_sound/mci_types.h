#pragma once
// The codes and records of our multimedia commands: the command-record
// form of the multimedia command interface, with 8-bit texts. The device
// and file code and the commands' callers share them; the calls
// themselves are in platform_sound/mci.h.

#include <cstdint>

namespace platform_sound {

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

// Result codes: the multimedia command interface's published numbers,
// with our own texts (mciGetErrorStringA).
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
    MCIDEVICEID wDeviceID = 0;               // out: the new device's identifier
    const char* lpstrDeviceType = nullptr;   // read with MCI_OPEN_TYPE
    const char* lpstrElementName = nullptr;  // read with MCI_OPEN_ELEMENT
    const char* lpstrAlias = nullptr;        // never read: aliases are not supported
    DWORD dwBufferSeconds = 0;               // never read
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

}  // namespace platform_sound
