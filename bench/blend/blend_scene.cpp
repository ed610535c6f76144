#include "bench/blend/blend_scene.h"

#include <algorithm>
#include <cstdlib>

#include "tests/support/blit_model.h"

namespace bench::blend {
namespace {

// A fixed integer hash of a position: texture that defeats run-length
// tricks and branch prediction inside the case, the same on every machine.
std::uint32_t Noise(std::uint32_t x, std::uint32_t y) {
    std::uint32_t h = x * 0x9E3779B1u ^ (y + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

std::uint32_t Word(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return (std::min(r, 255u) << 16) | (std::min(g, 255u) << 8) | std::min(b, 255u);
}

// A round case of radius 160 with a strap 160 wide running top to bottom,
// centred: this leaves about 37 % of the rectangle to the surround.
constexpr int kCaseRadius = 160;
constexpr int kStrapWidth = 160;

bool OnWatch(int x, int y) {
    // Doubled coordinates keep the pixel centres integral.
    const int dx = 2 * x + 1 - kSceneWidth;
    const int dy = 2 * y + 1 - kSceneHeight;
    return dx * dx + dy * dy <= 4 * kCaseRadius * kCaseRadius || std::abs(dx) <= kStrapWidth;
}

std::uint32_t WatchPixel(int x, int y) {
    const std::uint32_t n = Noise(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
    const int dx = 2 * x + 1 - kSceneWidth;
    const int dy = 2 * y + 1 - kSceneHeight;
    const int d2 = dx * dx + dy * dy;
    std::uint32_t word;
    if (d2 > 4 * kCaseRadius * kCaseRadius) {
        // Strap: leather-brown stripes with grain.
        const std::uint32_t stripe = (static_cast<std::uint32_t>(y) / 6 % 2) * 24;
        word = Word(110 + stripe + (n & 15), 60 + stripe / 2 + (n >> 4 & 15), 30 + (n >> 8 & 15));
    } else if (d2 > 4 * (kCaseRadius - 14) * (kCaseRadius - 14)) {
        // Steel bezel.
        const std::uint32_t v = 150 + (n & 63);
        word = Word(v, v, v + 10);
    } else {
        // Dial: colour rings across the face, plus grain.
        const auto ring = static_cast<std::uint32_t>(d2 / 900);
        word = Word(ring * 37 % 200 + (n & 31), ring * 59 % 220 + (n >> 5 & 31),
                    ring * 83 % 230 + (n >> 10 & 31));
    }
    // The surround is the only magenta on the sheet.
    return word == kMaskColour ? word - 1 : word;
}

std::uint32_t BackgroundPixel(int x, int y) {
    const std::uint32_t n =
        Noise(static_cast<std::uint32_t>(y) + 1000u, static_cast<std::uint32_t>(x));
    const auto ux = static_cast<std::uint32_t>(x);
    const auto uy = static_cast<std::uint32_t>(y);
    return Word((ux * 255 / kSceneWidth + (n & 31)) & 0xFF,
                (uy * 255 / kSceneHeight + (n >> 5 & 31)) & 0xFF,
                ((ux + uy) / 3 + (n >> 10 & 63)) & 0xFF);
}

BlendScene Build() {
    BlendScene scene;
    scene.source.resize(kScenePixels);
    scene.background.resize(kScenePixels);
    for (int y = 0; y < kSceneHeight; ++y) {
        for (int x = 0; x < kSceneWidth; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * kSceneWidth + x;
            scene.source[i] = OnWatch(x, y) ? WatchPixel(x, y) : kMaskColour;
            scene.background[i] = BackgroundPixel(x, y);
        }
    }
    // The blit's model over the whole scene; bits 24..31 stay 0 like the inputs'.
    scene.blended = scene.background;
    test_support::BlitArgs args;
    args.DstW = kSceneWidth, args.DstH = kSceneHeight;
    args.Alpha = kSceneAlpha, args.TransColor = kMaskColour;
    test_support::ModelBlit(args, {scene.blended.data(), kSceneWidth, kSceneHeight, kSceneWidth},
                            {scene.source.data(), kSceneWidth, kSceneHeight, kSceneWidth}, 0);
    return scene;
}

}  // namespace

const BlendScene& Scene() {
    static const BlendScene scene = Build();
    return scene;
}

int LargestChannelError(const std::uint32_t* rows, std::size_t strideWords) {
    const BlendScene& scene = Scene();
    int largest = 0;
    for (int y = 0; y < kSceneHeight; ++y) {
        const std::uint32_t* got = rows + static_cast<std::size_t>(y) * strideWords;
        const std::uint32_t* want =
            scene.blended.data() + static_cast<std::size_t>(y) * kSceneWidth;
        for (int x = 0; x < kSceneWidth; ++x) {
            for (int shift = 0; shift <= 16; shift += 8) {
                const int a = static_cast<int>(got[x] >> shift & 0xFF);
                const int b = static_cast<int>(want[x] >> shift & 0xFF);
                largest = std::max(largest, std::abs(a - b));
            }
        }
    }
    return largest;
}

}  // namespace bench::blend
