#pragma once
// The scene every compositing benchmark blends: a watch case on a magenta
// surround over a background of the same size, at opacity 128 with the mask
// on, the job the window does on every pointer move. All benchmarks start
// from the same pixels, so their times compare like with like.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bench::blend {

constexpr int kSceneWidth = 368;
constexpr int kSceneHeight = 450;
constexpr std::size_t kScenePixels = std::size_t{kSceneWidth} * kSceneHeight;
constexpr std::uint8_t kSceneAlpha = 128;
constexpr std::uint32_t kMaskColour = 0xFF00FF;

// Pixel words 0x00RRGGBB, kSceneWidth x kSceneHeight, top row first, rows
// without padding.
struct BlendScene {
    std::vector<std::uint32_t> source;      // the case; kMaskColour around it
    std::vector<std::uint32_t> background;  // what the case is blended onto
    std::vector<std::uint32_t> blended;     // one exact pass of source onto background
};

// The same pixels in every run and on every machine (no clock, no library
// random engine). Built on first use; later calls return the same object.
const BlendScene& Scene();

// The largest difference of any colour channel (bits 0..23) between `rows`
// and the scene's exact one-pass result, over the whole scene. `rows` holds
// kSceneHeight rows, top first, `strideWords` words apart; bits 24..31 are
// ignored. 0 means bit-exact; a peer that skipped the mask or the opacity
// shows up as 100 or more.
int LargestChannelError(const std::uint32_t* rows, std::size_t strideWords);

// Peers divide by 256 or round differently; within this many levels per
// channel of the exact result, a peer has done the same job.
constexpr int kPeerTolerance = 3;

// Reports the work as pixels per second: one scene per iteration.
inline void CountScenePixels(benchmark::State& state) {
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(kScenePixels));
}

// Checks one blend's result before anything is timed, so a misconfigured
// peer reports an error instead of a meaningless time. False (and the
// benchmark skipped with `what`) when a channel is off by more than
// `tolerance` levels.
inline bool MatchesScene(benchmark::State& state, const std::uint32_t* rows,
                         std::size_t strideWords, int tolerance, const char* what) {
    if (LargestChannelError(rows, strideWords) <= tolerance) return true;
    state.SkipWithError(what);
    return false;
}

// Times `blendScene`, one scene per iteration, reported as pixels per second.
template <typename Blend>
void TimeScenes(benchmark::State& state, Blend&& blendScene) {
    for (auto _ : state) {
        blendScene();
        benchmark::ClobberMemory();
    }
    CountScenePixels(state);
}

}  // namespace bench::blend
