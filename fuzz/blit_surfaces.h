#pragma once
// The two sides of a fuzzed blit made real: each side's pixels on a
// surface DC or in a memory DC's bitmap, or a handle that is no DC.

#include <cstdint>
#include <vector>

#include "blit_case.h"
#include "platform/gdi.h"

namespace fuzz {

// What a side looks like to a reader: its pixels, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t at(long long x, long long y) const {
        return pixels[static_cast<std::size_t>(y * width + x)];
    }
    bool Contains(long long x, long long y) const {
        return x >= 0 && y >= 0 && x < width && y < height;
    }
};

class BlitScene {
public:
    // Builds both sides; aborts if the layer refuses to build one, which is
    // a fault of the harness or of the layer, never of the input.
    explicit BlitScene(const BlitCase& c);
    ~BlitScene();  // releases everything it made
    BlitScene(const BlitScene&) = delete;
    BlitScene& operator=(const BlitScene&) = delete;

    platform::HDC DstDC() const { return dst_.handle; }
    platform::HDC SrcDC() const { return src_.handle; }
    // Whether each handle is a live DC, so that a call can draw through it.
    bool DstLive() const { return dst_.live; }
    bool SrcLive() const { return src_.live; }
    // A memory DC's bitmap keeps no bits 24..31 and a read shows none, so
    // its pixels compare on their low 24 bits only.
    bool DstIsMemory() const { return dst_.memory; }
    bool SrcSharesDst() const { return sharesDst_; }

    // Each side's pixels as they are now: a surface's words whole, a
    // memory bitmap's as GetDIBits reads them (bits 24..31 clear). With a
    // shared handle the source is the destination.
    Picture Dst() const { return Read(dst_); }
    Picture Src() const { return Read(sharesDst_ ? dst_ : src_); }

private:
    struct Side {
        int width = 0, height = 0;
        std::vector<std::uint32_t> pixels;  // a surface's memory
        platform::HDC handle{};
        platform::HDC surfaceDc{};
        platform::HDC memoryDc{};
        platform::HBITMAP bitmap{};
        platform::HBITMAP displaced{};
        bool live = false;
        bool memory = false;
    };

    static void Build(Side& side, const SurfacePixels& desc, HandleKind kind, std::uint32_t madeUp);
    static void Release(Side& side);
    static Picture Read(const Side& side);

    Side dst_, src_;
    bool sharesDst_ = false;
};

}  // namespace fuzz
