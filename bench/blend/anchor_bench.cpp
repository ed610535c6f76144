// Anchors that need no other library: the cost of the literal
// double-precision arithmetic (one call per pixel) and the memory traffic
// that bounds any blend pass and any blit from below.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/blend/blend_scene.h"
#include "tests/support/literal_blend.h"

namespace {

void BM_Anchor_LiteralDouble(benchmark::State& state) {
    const bench::blend::BlendScene& scene = bench::blend::Scene();
    std::vector<std::uint32_t> dst = scene.background;
    const std::uint32_t* src = scene.source.data();
    const auto blendScene = [&] {
        for (std::size_t i = 0; i < bench::blend::kScenePixels; ++i) {
            const auto s = static_cast<std::int32_t>(src[i]);
            if ((s & 0xFFFFFF) == static_cast<std::int32_t>(bench::blend::kMaskColour)) continue;
            dst[i] = static_cast<std::uint32_t>(test_support::LiteralBlendPixel(
                static_cast<std::int32_t>(dst[i]), s, bench::blend::kSceneAlpha));
        }
    };
    blendScene();
    if (!bench::blend::MatchesScene(state, dst.data(), bench::blend::kSceneWidth, 0,
                                    "literal blend disagrees with the exact blend"))
        return;
    bench::blend::TimeScenes(state, blendScene);
}
BENCHMARK(BM_Anchor_LiteralDouble);

// A blend pass reads the destination and the source and writes the
// destination: three copies of one scene's bytes stand for that traffic.
void BM_Anchor_Memcpy3(benchmark::State& state) {
    const bench::blend::BlendScene& scene = bench::blend::Scene();
    std::vector<std::uint32_t> dst = scene.background;
    std::vector<std::uint32_t> src = scene.source;
    std::vector<std::uint32_t> scratch(bench::blend::kScenePixels);
    constexpr std::size_t kBytes = bench::blend::kScenePixels * sizeof(std::uint32_t);
    benchmark::DoNotOptimize(dst.data());
    benchmark::DoNotOptimize(src.data());
    benchmark::DoNotOptimize(scratch.data());
    // The clobbers keep the compiler from dropping a copy that the next one
    // overwrites.
    for (auto _ : state) {
        std::memcpy(scratch.data(), dst.data(), kBytes);
        benchmark::ClobberMemory();
        std::memcpy(scratch.data(), src.data(), kBytes);
        benchmark::ClobberMemory();
        std::memcpy(dst.data(), scratch.data(), kBytes);
        benchmark::ClobberMemory();
    }
    bench::blend::CountScenePixels(state);
}
BENCHMARK(BM_Anchor_Memcpy3);

// One copy of one scene's bytes: the unit of the blit's five bulk
// transfers, which with one pass make the least the whole blit can cost.
void BM_Anchor_Memcpy1(benchmark::State& state) {
    const bench::blend::BlendScene& scene = bench::blend::Scene();
    std::vector<std::uint32_t> from = scene.source;
    std::vector<std::uint32_t> to(bench::blend::kScenePixels);
    benchmark::DoNotOptimize(from.data());
    benchmark::DoNotOptimize(to.data());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bench::blend::kScenePixels * sizeof(std::uint32_t));
        benchmark::ClobberMemory();
    }
    bench::blend::CountScenePixels(state);
}
BENCHMARK(BM_Anchor_Memcpy1);

// The blit's three transfers as plain copies between as many distinct
// buffers as the blit touches (two surfaces, two arrays; its work bitmaps'
// copies are made as they are read, platform/gdi.h): what the transfers
// cost with no bit changed and no row reversed, once the working set no
// longer fits the cache that one repeated copy stays in.
void BM_Anchor_BlitTransfers(benchmark::State& state) {
    const bench::blend::BlendScene& scene = bench::blend::Scene();
    std::vector<std::uint32_t> dst = scene.background;
    std::vector<std::uint32_t> src = scene.source;
    std::vector<std::uint32_t> dstArray(bench::blend::kScenePixels),
        srcArray(bench::blend::kScenePixels);
    constexpr std::size_t kBytes = bench::blend::kScenePixels * sizeof(std::uint32_t);
    const auto copy = [](std::vector<std::uint32_t>& to, const std::vector<std::uint32_t>& from) {
        std::memcpy(to.data(), from.data(), kBytes);
        benchmark::ClobberMemory();
    };
    for (auto _ : state) {
        copy(dstArray, dst);
        copy(srcArray, src);
        copy(dst, dstArray);
    }
    bench::blend::CountScenePixels(state);
}
BENCHMARK(BM_Anchor_BlitTransfers);

}  // namespace
