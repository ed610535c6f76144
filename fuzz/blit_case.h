#pragma once
// One blit call decoded from fuzzer bytes: the two surfaces it works on,
// how each DC argument is obtained, and the eleven arguments.
//
// Byte layout (little-endian; bytes past the end of the input read as 0,
// so every input, even an empty one, is a case):
//    0..3   destination width, height, source width, height: b % 48 + 1
//    4..11  seed of the pixels not given directly (u64)
//   12      share of magenta among those pixels, in 256ths
//   13, 14  handle kind of DstDC, SrcDC: b % 6, see HandleKind
//   15..18  the made-up handle value (u32)
//   19      coordinate modes, bit i for DstX, DstY, SrcX, SrcY:
//           0 = near, the low byte as int8; 1 = the whole int32
//   20..35  DstX, DstY, SrcX, SrcY (i32 each)
//   36      size modes: low nibble for DstW, high for DstH, see SizeMode
//   37..44  DstW, DstH (i32 each)
//   45      Alpha
//   46      mask-colour mode: bits 0..1 see KeyMode; bit 2 sets bits 24..31
//   47..50  TransColor (i32)
//   51..54  Flags (i32)
//   55..    pixel words (u32 each), source first, then destination, top
//           row first; pixels the input does not reach come from the seed.
// fuzz/corpus/make_seeds.py writes the seed corpus in this layout.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fuzz {

enum class HandleKind {
    kSurface,  // a live DC on the side's own surface
    kNull,
    kMadeUp,   // a value that is no live DC
    kDeleted,  // a surface DC already deleted
    kMemory,   // a memory DC whose selected bitmap holds the side's pixels
    kShared,   // source: the destination's handle, whatever it is; destination: as kSurface
};

enum class SizeMode { kSmall /* 0..64 */, kNegative, kAnyInt32, kTiny /* 0..3 */ };
enum class KeyMode { kMagenta, kRaw, kSourcePixel, kBlack };

struct SurfacePixels {
    int width = 1;
    int height = 1;
    std::vector<std::uint32_t> pixels;  // top row first, width * height words
};

struct BlitCase {
    SurfacePixels dst, src;
    HandleKind dstKind = HandleKind::kSurface;
    HandleKind srcKind = HandleKind::kSurface;
    std::uint32_t madeUpHandle = 0;  // never a live DC (see DecodeBlitCase)

    std::int32_t DstX = 0, DstY = 0, DstW = 0, DstH = 0;
    std::int32_t SrcX = 0, SrcY = 0;
    std::uint8_t Alpha = 0;
    std::int32_t TransColor = 0;
    std::int32_t Flags = 0;
};

// A pixel count above this that still fits 31 bits would take seconds and
// gigabytes per call; such sizes are turned into the nearest ones whose
// count overflows, which the blit must refuse before making anything.
constexpr std::int64_t kMaxPixelsPerCall = std::int64_t{1} << 18;

// Decodes any byte string into a case with DstW * DstH either at most
// kMaxPixelsPerCall or above 2^31 - 1 (or a size that is not positive).
BlitCase DecodeBlitCase(const std::uint8_t* data, std::size_t size);

}  // namespace fuzz
