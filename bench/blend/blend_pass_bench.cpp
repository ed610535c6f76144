// Our compositor: the blend pass alone (the target chosen at run time, and
// each vector target pinned in turn), and the whole blit through the
// device-context layer.
//
// Each iteration blends the scene's source onto the same destination again,
// in place: the cost per pixel does not depend on the destination's values,
// and nothing has to be restored between iterations.

#include <benchmark/benchmark.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "bench/blend/blend_scene.h"
#include "compositing/alpha_blend_blit.h"
#include "compositing/blend_pass.h"
#include "platform/gdi.h"
#include "platform/simd_target.h"

namespace {

// Blends the scene row by row, as the blit does between its notifications.
void RunBlendPass(benchmark::State& state) {
    const bench::blend::BlendScene& scene = bench::blend::Scene();
    std::vector<std::uint32_t> dst = scene.background;
    const std::uint32_t* src = scene.source.data();
    const auto blendScene = [&] {
        for (int y = 0; y < bench::blend::kSceneHeight; ++y) {
            const std::size_t row = static_cast<std::size_t>(y) * bench::blend::kSceneWidth;
            compositing::BlendRow(dst.data() + row, src + row, bench::blend::kSceneWidth,
                                  bench::blend::kSceneAlpha, bench::blend::kMaskColour);
        }
    };
    blendScene();
    if (!bench::blend::MatchesScene(state, dst.data(), bench::blend::kSceneWidth, 0,
                                    "blend pass is not bit-exact on the scene"))
        return;
    bench::blend::TimeScenes(state, blendScene);
}

void BM_BlendPass(benchmark::State& state) {
    state.SetLabel(platform::ActiveSimdTarget().name);
    RunBlendPass(state);
}
BENCHMARK(BM_BlendPass);

// One benchmark per target of the x86 family, so the table shows what each
// processor generation gets; a target this processor lacks is reported as
// skipped.
template <const char* kTarget>
void BM_BlendPassOn(benchmark::State& state) {
    std::optional<platform::SimdTarget> target;
    for (const platform::SimdTarget& t : platform::RunnableSimdTargets())
        if (std::strcmp(t.name, kTarget) == 0) target = t;
    if (!target) {
        const std::string why = std::string(kTarget) + " not available on this processor or build";
        state.SkipWithError(why.c_str());
        return;
    }
    const platform::ScopedSimdTarget pin(*target);
    RunBlendPass(state);
}
constexpr char kAvx3[] = "AVX3", kAvx2[] = "AVX2", kSse4[] = "SSE4", kSsse3[] = "SSSE3",
               kScalar[] = "Scalar";
BENCHMARK(BM_BlendPassOn<kAvx3>)->Name("BM_BlendPass_Avx3");
BENCHMARK(BM_BlendPassOn<kAvx2>)->Name("BM_BlendPass_Avx2");
BENCHMARK(BM_BlendPassOn<kSse4>)->Name("BM_BlendPass_Sse4");
BENCHMARK(BM_BlendPassOn<kSsse3>)->Name("BM_BlendPass_Ssse3");
BENCHMARK(BM_BlendPassOn<kScalar>)->Name("BM_BlendPass_Scalar");

// A DC on a buffer we own, deleted with it.
class SurfaceDC {
public:
    SurfaceDC(std::vector<std::uint32_t>& pixels, int width, int height)
        : dc_(platform::CreateSurfaceDC(pixels.data(), width, height,
                                        width * static_cast<int>(sizeof(std::uint32_t)))) {}
    ~SurfaceDC() { platform::DeleteDC(dc_); }
    SurfaceDC(const SurfaceDC&) = delete;
    SurfaceDC& operator=(const SurfaceDC&) = delete;
    platform::HDC get() const { return dc_; }

private:
    platform::HDC dc_;
};

// Surfaces as a picture box holds them: RGB32, top byte 0xFF.
std::vector<std::uint32_t> AsRgb32(const std::vector<std::uint32_t>& words) {
    std::vector<std::uint32_t> out(words.size());
    for (std::size_t i = 0; i < words.size(); ++i) out[i] = 0xFF000000u | words[i];
    return out;
}

void BM_KivAlphaBlend(benchmark::State& state) {
    const bench::blend::BlendScene& scene = bench::blend::Scene();
    std::vector<std::uint32_t> dstPixels = AsRgb32(scene.background);
    std::vector<std::uint32_t> srcPixels = AsRgb32(scene.source);
    const SurfaceDC dst(dstPixels, bench::blend::kSceneWidth, bench::blend::kSceneHeight);
    const SurfaceDC src(srcPixels, bench::blend::kSceneWidth, bench::blend::kSceneHeight);
    const auto blit = [&] {
        compositing::KivAlphaBlend(
            dst.get(), 0, 0, bench::blend::kSceneWidth, bench::blend::kSceneHeight, src.get(), 0, 0,
            bench::blend::kSceneAlpha, static_cast<std::int32_t>(bench::blend::kMaskColour), 1);
    };
    blit();
    if (!bench::blend::MatchesScene(state, dstPixels.data(), bench::blend::kSceneWidth, 0,
                                    "blit is not bit-exact on the scene"))
        return;
    bench::blend::TimeScenes(state, blit);
}
BENCHMARK(BM_KivAlphaBlend);

}  // namespace
