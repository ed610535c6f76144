// What a Qt programmer would write for the window's job: QPainter::drawImage
// at opacity 128 / 255 onto an RGB32 image, the source premultiplied with
// its magenta made transparent before timing.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <cstring>
#include <vector>

#include "bench/blend/blend_scene.h"

namespace {

// A QImage of `format` holding `words`, each with `topByte` in bits 24..31.
QImage MakeImage(const std::vector<std::uint32_t>& words, QImage::Format format,
                 std::uint32_t topByte) {
    QImage image(bench::blend::kSceneWidth, bench::blend::kSceneHeight, format);
    for (int y = 0; y < bench::blend::kSceneHeight; ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        const std::uint32_t* from =
            words.data() + static_cast<std::size_t>(y) * bench::blend::kSceneWidth;
        for (int x = 0; x < bench::blend::kSceneWidth; ++x) line[x] = topByte | from[x];
    }
    return image;
}

void BM_Anchor_QtDrawImage(benchmark::State& state) {
    const bench::blend::BlendScene& scene = bench::blend::Scene();
    QImage src = MakeImage(scene.source, QImage::Format_ARGB32_Premultiplied, 0xFF000000u);
    for (int y = 0; y < src.height(); ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(src.scanLine(y));
        for (int x = 0; x < src.width(); ++x) {
            if ((line[x] & 0xFFFFFF) == bench::blend::kMaskColour) line[x] = 0;
        }
    }
    QImage dst = MakeImage(scene.background, QImage::Format_RGB32, 0xFF000000u);
    QPainter painter(&dst);
    painter.setOpacity(bench::blend::kSceneAlpha / 255.0);
    painter.drawImage(0, 0, src);
    const auto* dstRows = reinterpret_cast<const std::uint32_t*>(dst.constBits());
    if (!bench::blend::MatchesScene(
            state, dstRows, static_cast<std::size_t>(dst.bytesPerLine()) / 4,
            bench::blend::kPeerTolerance, "QPainter::drawImage does not match the blend"))
        return;
    bench::blend::TimeScenes(state, [&] { painter.drawImage(0, 0, src); });
}
BENCHMARK(BM_Anchor_QtDrawImage);

}  // namespace
