#include "platform_sound/wave_sample_format.h"

#include <array>

namespace platform_sound {
namespace {

using enum SampleFormat;

struct FormatRow {
    SampleFormat own;
    std::size_t bytes;
    const char* name;
    // Lossless choices first: an int32 needs a double (a float keeps 24
    // bits), a float needs a float or a double, a double only itself.
    std::array<SampleFormat, 6> offers;
};

constexpr FormatRow kFormats[] = {
    {kU8, 1, "u8", {kU8, kS16, kS24, kS32, kFloat, kDouble}},
    {kS16, 2, "s16", {kS16, kS24, kS32, kFloat, kDouble, kU8}},
    {kS24, 3, "s24", {kS24, kS32, kFloat, kDouble, kS16, kU8}},
    {kS32, 4, "s32", {kS32, kDouble, kFloat, kS24, kS16, kU8}},
    {kFloat, 4, "float", {kFloat, kDouble, kS32, kS24, kS16, kU8}},
    {kDouble, 8, "double", {kDouble, kFloat, kS32, kS24, kS16, kU8}},
};

static_assert(
    [] {
        for (std::size_t i = 0; i < std::size(kFormats); ++i)
            if (static_cast<std::size_t>(kFormats[i].own) != i) return false;
        return true;
    }(),
    "rows in the order of SampleFormat");

const FormatRow& RowOf(SampleFormat format) { return kFormats[static_cast<std::size_t>(format)]; }

}  // namespace

std::size_t BytesPerSample(SampleFormat format) { return RowOf(format).bytes; }

const char* SampleFormatName(SampleFormat format) { return RowOf(format).name; }

std::span<const SampleFormat> DeviceFormatsFor(SampleFormat own) { return RowOf(own).offers; }

}  // namespace platform_sound
