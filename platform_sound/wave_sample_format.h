#pragma once
// The sample formats a wave device can hand to its output, and the order
// in which to offer them: a file's own format first, then those that hold
// its samples exactly, then the rest from the most precise down.

#include <cstddef>
#include <span>

namespace platform_sound {

enum class SampleFormat {
    kU8,      // unsigned 8-bit, silence at 128
    kS16,     // signed 16-bit, native byte order
    kS24,     // signed 24-bit in 3 bytes, little-endian (as a wave file holds it)
    kS32,     // signed 32-bit, native byte order
    kFloat,   // 32-bit IEEE float, native byte order, nominally [-1, 1]
    kDouble,  // 64-bit IEEE float, native byte order, nominally [-1, 1]
};

std::size_t BytesPerSample(SampleFormat format);

// A short name for messages: "u8", "s16", "s24", "s32", "float", "double".
const char* SampleFormatName(SampleFormat format);

// The formats to offer an output for samples held as `own`, in order of
// preference: `own`, the formats that represent every value of `own`
// exactly, then the others by decreasing precision. Every format appears
// once.
std::span<const SampleFormat> DeviceFormatsFor(SampleFormat own);

}  // namespace platform_sound
