// SDL2's software blit doing the window's job in its fastest mode: colour
// key 0xFF00FF with run-length encoding of the source, a surface alpha of
// 128. Surfaces only; no video subsystem, no window.

#define SDL_MAIN_HANDLED  // benchmark_main owns main()
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench/blend/blend_scene.h"

namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// An XRGB8888 surface holding `words`, rows top first.
Surface MakeSurface(const std::vector<std::uint32_t>& words) {
    Surface surface(SDL_CreateRGBSurfaceWithFormat(
        0, bench::blend::kSceneWidth, bench::blend::kSceneHeight, 32, SDL_PIXELFORMAT_XRGB8888));
    if (!surface) return surface;
    for (int y = 0; y < bench::blend::kSceneHeight; ++y) {
        std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch,
                    words.data() + static_cast<std::size_t>(y) * bench::blend::kSceneWidth,
                    bench::blend::kSceneWidth * sizeof(std::uint32_t));
    }
    return surface;
}

void BM_Anchor_SDL2(benchmark::State& state) {
    const bench::blend::BlendScene& scene = bench::blend::Scene();
    const Surface src = MakeSurface(scene.source);
    const Surface dst = MakeSurface(scene.background);
    if (!src || !dst) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    // Both surfaces share one format, so SDL can keep the source run-length
    // encoded; the encoding happens on the first blit, before timing.
    SDL_SetColorKey(src.get(), SDL_TRUE, SDL_MapRGB(src->format, 0xFF, 0x00, 0xFF));
    SDL_SetSurfaceRLE(src.get(), 1);
    SDL_SetSurfaceAlphaMod(src.get(), bench::blend::kSceneAlpha);
    SDL_SetSurfaceBlendMode(src.get(), SDL_BLENDMODE_BLEND);
    if (SDL_BlitSurface(src.get(), nullptr, dst.get(), nullptr) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    if (!bench::blend::MatchesScene(state, static_cast<const std::uint32_t*>(dst->pixels),
                                    static_cast<std::size_t>(dst->pitch) / 4,
                                    bench::blend::kPeerTolerance,
                                    "SDL2 blit does not match the blend"))
        return;
    bench::blend::TimeScenes(state,
                             [&] { SDL_BlitSurface(src.get(), nullptr, dst.get(), nullptr); });
}
BENCHMARK(BM_Anchor_SDL2);

}  // namespace
