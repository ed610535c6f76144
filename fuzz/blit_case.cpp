#include "blit_case.h"

#include <limits>

#include "platform/gdi.h"
#include "platform/gdi_testing.h"
#include "runtime/little_endian.h"
#include "runtime/split_mix64.h"

namespace fuzz {
namespace {

// Reads the input front to back; past its end every byte is 0.
class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t U8() { return pos_ < size_ ? data_[pos_++] : (pos_++, 0); }
    std::uint32_t U32() {
        const std::uint8_t bytes[4] = {U8(), U8(), U8(), U8()};  // read in this order
        return runtime::ReadLittleEndian(bytes, 4);
    }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    std::uint64_t U64() {
        const std::uint64_t lo = U32();
        return lo | (static_cast<std::uint64_t>(U32()) << 32);
    }
    bool AtEnd() const { return pos_ >= size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// A pixel the input does not give, drawn from `rng`, which the input seeds.
// Bits 24..31 are mostly 0xFF, as on a real RGB32 surface, but not always:
// they must play no part in the mask test or the blend.
std::uint32_t SeededPixel(runtime::SplitMix64& rng, std::uint8_t magentaShare) {
    const std::uint64_t r = rng.Next();
    const std::uint32_t top =
        (r >> 56) < 200 ? 0xFF000000u : static_cast<std::uint32_t>(r >> 32) & 0xFF000000u;
    if (((r >> 48) & 0xFF) < magentaShare) return top | 0xFF00FFu;
    return top | (static_cast<std::uint32_t>(r) & 0xFFFFFFu);
}

std::int32_t Coordinate(bool whole, std::int32_t raw) {
    return whole ? raw : static_cast<std::int8_t>(raw & 0xFF);
}

std::int32_t Size(unsigned mode, std::int32_t raw) {
    const auto u = static_cast<std::uint32_t>(raw);
    switch (static_cast<SizeMode>(mode % 4)) {
        case SizeMode::kSmall: return static_cast<std::int32_t>(u % 65);
        case SizeMode::kNegative: return static_cast<std::int32_t>(u | 0x80000000u);
        case SizeMode::kAnyInt32: return raw;
        case SizeMode::kTiny: return static_cast<std::int32_t>(u % 4);
    }
    return 0;
}

// Keeps a call's cost bounded while keeping its outcome class: a count
// that fits 31 bits but is too large to run becomes the smallest
// overflowing one along the same long side.
void BoundWork(std::int32_t& w, std::int32_t& h) {
    if (w <= 0 || h <= 0) return;
    const std::int64_t count = std::int64_t{w} * h;
    if (count <= kMaxPixelsPerCall || count > std::numeric_limits<std::int32_t>::max()) return;
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    if (w >= h)
        h = kMax / w + 1;
    else
        w = kMax / h + 1;
}

}  // namespace

BlitCase DecodeBlitCase(const std::uint8_t* data, std::size_t size) {
    ByteReader in(data, size);
    BlitCase c;
    c.dst.width = in.U8() % 48 + 1;
    c.dst.height = in.U8() % 48 + 1;
    c.src.width = in.U8() % 48 + 1;
    c.src.height = in.U8() % 48 + 1;
    runtime::SplitMix64 rng(in.U64());
    const std::uint8_t magentaShare = in.U8();
    c.dstKind = static_cast<HandleKind>(in.U8() % 6);
    c.srcKind = static_cast<HandleKind>(in.U8() % 6);
    if (c.dstKind == HandleKind::kShared) c.dstKind = HandleKind::kSurface;
    c.madeUpHandle = static_cast<std::uint32_t>(platform::NeverLiveDC(in.U32()));

    const std::uint8_t coordinateModes = in.U8();
    c.DstX = Coordinate(coordinateModes & 1, in.I32());
    c.DstY = Coordinate(coordinateModes & 2, in.I32());
    c.SrcX = Coordinate(coordinateModes & 4, in.I32());
    c.SrcY = Coordinate(coordinateModes & 8, in.I32());

    const std::uint8_t sizeModes = in.U8();
    c.DstW = Size(sizeModes & 0xF, in.I32());
    c.DstH = Size(sizeModes >> 4, in.I32());
    BoundWork(c.DstW, c.DstH);

    c.Alpha = in.U8();
    const std::uint8_t keyMode = in.U8();
    const std::uint32_t rawKey = in.U32();
    c.Flags = in.I32();

    // Pixels: given ones first, then seeded ones.
    for (SurfacePixels* s : {&c.src, &c.dst}) {
        s->pixels.resize(static_cast<std::size_t>(s->width) * s->height);
        for (std::uint32_t& p : s->pixels)
            p = in.AtEnd() ? SeededPixel(rng, magentaShare) : in.U32();
    }

    std::uint32_t key = 0;
    switch (static_cast<KeyMode>(keyMode & 3)) {
        case KeyMode::kMagenta: key = 0xFF00FF; break;
        case KeyMode::kRaw: key = rawKey; break;
        case KeyMode::kSourcePixel:
            key = c.src.pixels[rawKey % c.src.pixels.size()] & 0xFFFFFF;
            break;
        case KeyMode::kBlack: key = 0; break;
    }
    if (keyMode & 4) key |= (rawKey & 0xFF000000u) ? (rawKey & 0xFF000000u) : 0x01000000u;
    c.TransColor = static_cast<std::int32_t>(key);
    return c;
}

}  // namespace fuzz
