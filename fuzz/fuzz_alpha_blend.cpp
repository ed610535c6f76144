// Fuzzes KivAlphaBlend's arguments and DC handles against a plain model of
// what the destination must hold afterwards. Any difference aborts.

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>

#include "blit_case.h"
#include "blit_surfaces.h"
#include "compositing/alpha_blend_blit.h"
#include "compositing/channel_blend.h"
#include "platform/gdi.h"
#include "runtime/run_time_error.h"

namespace fuzz {
namespace {

struct Outcome {
    Picture dst;
    int notifications = 0;
    bool overflow = false;
};

// The model, pixel by pixel from the arguments alone. The call passes its
// early checks with Alpha, DstW and DstH nonzero and both sizes positive;
// then a pixel count beyond 31 bits is an overflow, raised before anything
// else happens. Otherwise every row is notified, and if both handles are
// live DCs, each destination pixel inside the rectangle becomes the blend
// of the source pixel at the same offset (black off the source), or keeps
// its colour where the mask test leaves the source pixel out. Written
// pixels of a surface get bits 24..31 set (an RGB32 surface's "no colour").
Outcome Expected(const BlitCase& c, const Picture& dst, const Picture& src, bool bothLive,
                 bool dstIsMemory) {
    Outcome out{dst, 0, false};
    if (c.Alpha == 0 || c.DstW <= 0 || c.DstH <= 0) return out;
    if (std::int64_t{c.DstW} * c.DstH > std::numeric_limits<std::int32_t>::max()) {
        out.overflow = true;
        return out;
    }
    out.notifications = c.DstH;
    if (!bothLive) return out;

    const std::optional<std::uint32_t> key =
        (c.Flags & 1) ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(c.TransColor))
                      : std::nullopt;
    const std::uint32_t written = dstIsMemory ? 0u : 0xFF000000u;
    for (long long y = 0; y < dst.height; ++y) {
        for (long long x = 0; x < dst.width; ++x) {
            const long long rx = x - c.DstX, ry = y - c.DstY;
            if (rx < 0 || ry < 0 || rx >= c.DstW || ry >= c.DstH) continue;
            const long long sx = c.SrcX + rx, sy = c.SrcY + ry;
            const std::uint32_t s = src.Contains(sx, sy) ? src.at(sx, sy) & 0xFFFFFFu : 0u;
            const std::uint32_t d = dst.at(x, y) & 0xFFFFFFu;
            std::uint32_t r = d;
            if (!(key && s == *key))
                r = static_cast<std::uint32_t>(basMarlo::BlendPixel(
                        static_cast<std::int32_t>(d), static_cast<std::int32_t>(s), c.Alpha)) &
                    0xFFFFFFu;
            out.dst.pixels[static_cast<std::size_t>(y * dst.width + x)] = r | written;
        }
    }
    return out;
}

void Describe(const BlitCase& c) {
    std::fprintf(stderr,
                 "  dst %dx%d kind %d, src %dx%d kind %d, made-up 0x%08" PRIx32 "\n"
                 "  KivAlphaBlend(DstX %" PRId32 ", DstY %" PRId32 ", DstW %" PRId32
                 ", DstH %" PRId32 ", SrcX %" PRId32 ", SrcY %" PRId32
                 ", Alpha %u, TransColor 0x%08" PRIx32 ", Flags 0x%08" PRIx32 ")\n",
                 c.dst.width, c.dst.height, static_cast<int>(c.dstKind), c.src.width,
                 c.src.height, static_cast<int>(c.srcKind), c.madeUpHandle, c.DstX, c.DstY,
                 c.DstW, c.DstH, c.SrcX, c.SrcY, static_cast<unsigned>(c.Alpha),
                 static_cast<std::uint32_t>(c.TransColor), static_cast<std::uint32_t>(c.Flags));
}

[[noreturn]] void Mismatch(const BlitCase& c, const char* what) {
    std::fprintf(stderr, "fuzz_alpha_blend: %s\n", what);
    Describe(c);
    std::abort();
}

void ComparePictures(const BlitCase& c, const char* side, const Picture& want, const Picture& got) {
    for (int y = 0; y < want.height; ++y) {
        for (int x = 0; x < want.width; ++x) {
            if (want.at(x, y) == got.at(x, y)) continue;
            std::fprintf(stderr, "fuzz_alpha_blend: %s pixel (%d, %d) is 0x%08" PRIx32
                                 ", the model says 0x%08" PRIx32 "\n",
                         side, x, y, got.at(x, y), want.at(x, y));
            Mismatch(c, "pixels differ from the model");
        }
    }
}

void Run(const BlitCase& c) {
    BlitScene scene(c);
    const Picture dstBefore = scene.Dst();
    const Picture srcBefore = scene.Src();
    const Outcome want = Expected(c, dstBefore, srcBefore, scene.DstLive() && scene.SrcLive(),
                                  scene.DstIsMemory());

    const gdi::LiveObjects liveBefore = gdi::CountLiveObjects();
    int notifications = 0;
    bool overflow = false;
    try {
        const std::int32_t result =
            compositing::KivAlphaBlend(scene.DstDC(), c.DstX, c.DstY, c.DstW, c.DstH, scene.SrcDC(),
                                       c.SrcX, c.SrcY, c.Alpha, c.TransColor, c.Flags,
                                       [&notifications] { ++notifications; });
        if (result != 0) Mismatch(c, "the result is not 0");
    } catch (const runtime::RunTimeError& e) {
        if (e.number() != runtime::kOverflow) Mismatch(c, e.what());
        overflow = true;
    }

    if (overflow != want.overflow)
        Mismatch(c, overflow ? "Overflow raised for a count that fits" : "no Overflow for a count beyond 31 bits");
    if (notifications != want.notifications) {
        std::fprintf(stderr, "fuzz_alpha_blend: %d notifications, the model says %d\n",
                     notifications, want.notifications);
        Mismatch(c, "wrong number of notifications");
    }
    if (!(gdi::CountLiveObjects() == liveBefore)) Mismatch(c, "the call leaked or freed GDI objects");
    ComparePictures(c, "destination", want.dst, scene.Dst());
    if (!scene.SrcSharesDst()) ComparePictures(c, "source", srcBefore, scene.Src());
}

}  // namespace
}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const gdi::LiveObjects idle = gdi::CountLiveObjects();
    fuzz::Run(fuzz::DecodeBlitCase(data, size));
    // The scene is gone: whatever is still alive was left by the blit.
    if (!(gdi::CountLiveObjects() == idle)) {
        std::fprintf(stderr, "fuzz_alpha_blend: GDI objects outlive the run\n");
        std::abort();
    }
    return 0;
}
