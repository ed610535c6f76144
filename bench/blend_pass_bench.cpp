// Our compositor: the blend pass alone (the path chosen at run time, and each
// instruction-set path), and the whole blit through the device-context layer.
//
// Each iteration blends the scene's source onto the same destination again,
// in place: the cost per pixel does not depend on the destination's values,
// and nothing has to be restored between iterations.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/blend_scene.h"
#include "compositing/alpha_blend_blit.h"
#include "compositing/blend_pass.h"
#include "platform/gdi.h"

namespace {

using compositing::BlendPath;

// Blends the scene row by row, as the blit does between its notifications.
void RunBlendPass(benchmark::State& state, compositing::BlendRowFn blendRow) {
    const bench::BlendScene& scene = bench::Scene();
    std::vector<std::uint32_t> dst = scene.background;
    const std::uint32_t* src = scene.source.data();
    const auto blendScene = [&] {
        for (int y = 0; y < bench::kSceneHeight; ++y) {
            const std::size_t row = static_cast<std::size_t>(y) * bench::kSceneWidth;
            blendRow(dst.data() + row, src + row, bench::kSceneWidth, bench::kSceneAlpha,
                     bench::kMaskColour);
        }
    };
    blendScene();
    if (!bench::MatchesScene(state, dst.data(), bench::kSceneWidth, 0,
                             "blend pass is not bit-exact on the scene"))
        return;
    bench::TimeScenes(state, blendScene);
}

void BM_BlendPass(benchmark::State& state) {
    state.SetLabel(compositing::BlendPathName(compositing::ActiveBlendPath()));
    RunBlendPass(state, &compositing::BlendRow);
}
BENCHMARK(BM_BlendPass);

template <BlendPath kPath>
void BM_BlendPassOn(benchmark::State& state) {
    if (!compositing::PathAvailable(kPath)) {
        const std::string why = std::string(compositing::BlendPathName(kPath)) +
                                " path not available on this processor or build";
        state.SkipWithError(why.c_str());
        return;
    }
    RunBlendPass(state, compositing::BlendRowFor(kPath));
}
BENCHMARK(BM_BlendPassOn<BlendPath::kScalar>)->Name("BM_BlendPass_Scalar");
BENCHMARK(BM_BlendPassOn<BlendPath::kSse2>)->Name("BM_BlendPass_Sse2");
BENCHMARK(BM_BlendPassOn<BlendPath::kAvx2>)->Name("BM_BlendPass_Avx2");

// A DC on a buffer we own, deleted with it.
class SurfaceDC {
public:
    SurfaceDC(std::vector<std::uint32_t>& pixels, int width, int height)
        : dc_(gdi::CreateSurfaceDC(pixels.data(), width, height,
                                   width * static_cast<int>(sizeof(std::uint32_t)))) {}
    ~SurfaceDC() { gdi::DeleteDC(dc_); }
    SurfaceDC(const SurfaceDC&) = delete;
    SurfaceDC& operator=(const SurfaceDC&) = delete;
    gdi::HDC get() const { return dc_; }

private:
    gdi::HDC dc_;
};

// Surfaces as a picture box holds them: RGB32, top byte 0xFF.
std::vector<std::uint32_t> AsRgb32(const std::vector<std::uint32_t>& words) {
    std::vector<std::uint32_t> out(words.size());
    for (std::size_t i = 0; i < words.size(); ++i) out[i] = 0xFF000000u | words[i];
    return out;
}

void BM_KivAlphaBlend(benchmark::State& state) {
    const bench::BlendScene& scene = bench::Scene();
    std::vector<std::uint32_t> dstPixels = AsRgb32(scene.background);
    std::vector<std::uint32_t> srcPixels = AsRgb32(scene.source);
    const SurfaceDC dst(dstPixels, bench::kSceneWidth, bench::kSceneHeight);
    const SurfaceDC src(srcPixels, bench::kSceneWidth, bench::kSceneHeight);
    const auto blit = [&] {
        compositing::KivAlphaBlend(dst.get(), 0, 0, bench::kSceneWidth, bench::kSceneHeight,
                                   src.get(), 0, 0, bench::kSceneAlpha,
                                   static_cast<std::int32_t>(bench::kMaskColour), 1);
    };
    blit();
    if (!bench::MatchesScene(state, dstPixels.data(), bench::kSceneWidth, 0,
                             "blit is not bit-exact on the scene"))
        return;
    bench::TimeScenes(state, blit);
}
BENCHMARK(BM_KivAlphaBlend);

}  // namespace
