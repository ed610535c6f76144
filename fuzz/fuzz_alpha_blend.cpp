// Fuzzes KivAlphaBlend's arguments and DC handles against the blit model
// (tests/support/blit_model.h). Any difference aborts.

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "blit_case.h"
#include "blit_surfaces.h"
#include "compositing/alpha_blend_blit.h"
#include "platform/gdi.h"
#include "platform/gdi_testing.h"
#include "runtime/run_time_error.h"
#include "tests/support/blit_model.h"

namespace fuzz {
namespace {

// Each input is decoded into a case, and Run builds its two sides, copies their pixels, works out
// the expected Outcome from those copies and only then makes the real call. The call's overflow,
// notification count, live GDI objects and pixels are then checked in that order, and the first
// difference prints the whole case and aborts. The entry point counts live objects once more after
// the scene is destroyed.
struct Outcome {
    Picture dst;
    int notifications = 0;
    bool overflow = false;
};

test_support::BlitArgs Args(const BlitCase& c) {
    test_support::BlitArgs a;
    a.DstX = c.DstX, a.DstY = c.DstY, a.DstW = c.DstW, a.DstH = c.DstH;
    a.SrcX = c.SrcX, a.SrcY = c.SrcY;
    a.Alpha = c.Alpha, a.TransColor = c.TransColor, a.Flags = c.Flags;
    return a;
}

// The view points into the picture's own pixels, so the picture must outlive it; rows are packed,
// hence the width again as the stride.
test_support::ConstPixelView Words(const Picture& p) {
    return {p.pixels.data(), p.width, p.height, p.width};
}

// What the call must do, from the blit model: written pixels of a surface
// get bits 24..31 set (an RGB32 surface's "no colour"), a bitmap's none.
Outcome Expected(const BlitCase& c, const Picture& dst, const Picture& src, bool bothLive,
                 bool dstIsMemory) {
    using test_support::BlitReach;
    // Starting from a copy of the destination means that each path that skips the model expects no
    // pixel to change.
    Outcome out{dst, 0, false};
    const test_support::BlitArgs args = Args(c);
    const BlitReach reach = test_support::ModelReach(args);
    out.overflow = reach == BlitReach::kOverflow;
    if (reach != BlitReach::kRows) return out;
    // Rows are notified even when a handle is not live: DstH 5 with a null source expects 5
    // notifications and an untouched destination.
    out.notifications = c.DstH;
    if (bothLive)
        test_support::ModelBlit(args, {out.dst.pixels.data(), dst.width, dst.height, dst.width},
                                Words(src), dstIsMemory ? 0u : 0xFF000000u);
    return out;
}

void Describe(const BlitCase& c) {
    std::fprintf(stderr,
                 "  dst %dx%d kind %d, src %dx%d kind %d, made-up 0x%08" PRIx32
                 "\n"
                 "  KivAlphaBlend(DstX %" PRId32 ", DstY %" PRId32 ", DstW %" PRId32
                 ", DstH %" PRId32 ", SrcX %" PRId32 ", SrcY %" PRId32
                 ", Alpha %u, TransColor 0x%08" PRIx32 ", Flags 0x%08" PRIx32 ")\n",
                 c.dst.width, c.dst.height, static_cast<int>(c.dstKind), c.src.width, c.src.height,
                 static_cast<int>(c.srcKind), c.madeUpHandle, c.DstX, c.DstY, c.DstW, c.DstH,
                 c.SrcX, c.SrcY, static_cast<unsigned>(c.Alpha),
                 static_cast<std::uint32_t>(c.TransColor), static_cast<std::uint32_t>(c.Flags));
}

[[noreturn]] void Mismatch(const BlitCase& c, const char* what) {
    std::fprintf(stderr, "fuzz_alpha_blend: %s\n", what);
    Describe(c);
    std::abort();
}

// Takes its bounds from `want`, so `got` must be at least as large; both callers pass pictures of
// the same side.
void ComparePictures(const BlitCase& c, const char* side, const Picture& want, const Picture& got) {
    for (int y = 0; y < want.height; ++y) {
        for (int x = 0; x < want.width; ++x) {
            if (want.at(x, y) == got.at(x, y)) continue;
            std::fprintf(stderr,
                         "fuzz_alpha_blend: %s pixel (%d, %d) is 0x%08" PRIx32
                         ", the model says 0x%08" PRIx32 "\n",
                         side, x, y, got.at(x, y), want.at(x, y));
            Mismatch(c, "pixels differ from the model");
        }
    }
}

void Run(const BlitCase& c) {
    BlitScene scene(c);
    // Both copies must precede the call, which may overwrite them. With a shared handle the model
    // still reads the source as it was before the blit.
    const Picture dstBefore = scene.Dst();
    const Picture srcBefore = scene.Src();
    const Outcome want =
        Expected(c, dstBefore, srcBefore, scene.DstLive() && scene.SrcLive(), scene.DstIsMemory());

    // Counted once the scene stands, so its own objects are in both counts and cancel out.
    const platform::LiveObjects liveBefore = platform::CountLiveObjects();
    int notifications = 0;
    bool overflow = false;
    try {
        const std::int32_t result = compositing::KivAlphaBlend(
            scene.DstDC(), c.DstX, c.DstY, c.DstW, c.DstH, scene.SrcDC(), c.SrcX, c.SrcY, c.Alpha,
            c.TransColor, c.Flags, [&notifications] { ++notifications; });
        if (result != 0) Mismatch(c, "the result is not 0");
    } catch (const runtime::RunTimeError& e) {
        // Overflow is the only run-time error a case may raise; another number is reported with
        // its own text.
        if (e.number() != runtime::kOverflow) Mismatch(c, e.what());
        overflow = true;
    }

    if (overflow != want.overflow)
        Mismatch(c, overflow ? "Overflow raised for a count that fits"
                             : "no Overflow for a count beyond 31 bits");
    // Checked after an overflow too, where the model expects 0: a row notified before the error
    // was raised counts as a mismatch.
    if (notifications != want.notifications) {
        std::fprintf(stderr, "fuzz_alpha_blend: %d notifications, the model says %d\n",
                     notifications, want.notifications);
        Mismatch(c, "wrong number of notifications");
    }
    if (!(platform::CountLiveObjects() == liveBefore))
        Mismatch(c, "the call leaked or freed GDI objects");
    ComparePictures(c, "destination", want.dst, scene.Dst());
    // A shared source is the destination, which the blit may rightly change, so it is compared
    // only when separate.
    if (!scene.SrcSharesDst()) ComparePictures(c, "source", srcBefore, scene.Src());
}

}  // namespace
}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Initialised once, on the first input and before its scene exists; every later input is held
    // to that same count.
    static const platform::LiveObjects idle = platform::CountLiveObjects();
    fuzz::Run(fuzz::DecodeBlitCase(data, size));
    // The scene is gone: whatever is still alive was left by the blit.
    if (!(platform::CountLiveObjects() == idle)) {
        std::fprintf(stderr, "fuzz_alpha_blend: GDI objects outlive the run\n");
        std::abort();
    }
    return 0;
}
