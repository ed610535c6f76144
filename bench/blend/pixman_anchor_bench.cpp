// pixman compositing the window's job: OVER through a solid mask of alpha
// 128, the source premultiplied with its magenta made transparent before
// timing.

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <memory>
#include <vector>

#include "bench/blend/blend_scene.h"

namespace {

// Drops the reference that the create call returned, so each image is released on the early
// returns too; unique_ptr skips the deleter for a null pointer.
struct ImageUnref {
    void operator()(pixman_image_t* image) const { pixman_image_unref(image); }
};
using Image = std::unique_ptr<pixman_image_t, ImageUnref>;

void BM_Anchor_Pixman(benchmark::State& state) {
    const bench::blend::BlendScene& scene = bench::blend::Scene();
    std::vector<std::uint32_t> srcBits(bench::blend::kScenePixels);
    // OVER leaves the destination unchanged where the source word is 0; every other pixel gets
    // alpha 0xFF, so its colour is already its premultiplied value.
    for (std::size_t i = 0; i < srcBits.size(); ++i) {
        srcBits[i] =
            scene.source[i] == bench::blend::kMaskColour ? 0u : 0xFF000000u | scene.source[i];
    }
    std::vector<std::uint32_t> dstBits = scene.background;
    constexpr int kStride = bench::blend::kSceneWidth * static_cast<int>(sizeof(std::uint32_t));
    // pixman uses these pixels in place, so the vectors are declared before the images and outlive
    // them. The stride is in bytes here, but in words for MatchesScene.
    const Image src(pixman_image_create_bits(PIXMAN_a8r8g8b8, bench::blend::kSceneWidth,
                                             bench::blend::kSceneHeight, srcBits.data(), kStride));
    const Image dst(pixman_image_create_bits(PIXMAN_x8r8g8b8, bench::blend::kSceneWidth,
                                             bench::blend::kSceneHeight, dstBits.data(), kStride));
    // pixman colours are 16 bits per channel: 128 becomes 0x8080.
    const pixman_color_t opacity{0, 0, 0,
                                 static_cast<std::uint16_t>(bench::blend::kSceneAlpha * 0x101)};
    // Only the mask's alpha scales the source: 200 over 100 gives about 200 * 128/255 + 100 *
    // 127/255 = 150.
    const Image mask(pixman_image_create_solid_fill(&opacity));
    if (!src || !dst || !mask) {
        state.SkipWithError("pixman could not create its images");
        return;
    }
    const auto composite = [&] {
        pixman_image_composite32(PIXMAN_OP_OVER, src.get(), mask.get(), dst.get(), 0, 0, 0, 0, 0, 0,
                                 bench::blend::kSceneWidth, bench::blend::kSceneHeight);
    };
    // Exactly one pass must precede the check, since the expected result is one blend onto the
    // untouched background; timed passes then blend onto their own output.
    composite();
    if (!bench::blend::MatchesScene(state, dstBits.data(), bench::blend::kSceneWidth,
                                    bench::blend::kPeerTolerance,
                                    "pixman composite does not match the blend"))
        return;
    bench::blend::TimeScenes(state, composite);
}
BENCHMARK(BM_Anchor_Pixman);

}  // namespace
