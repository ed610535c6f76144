#pragma once
// The running-cost benchmark's third yardstick, the floor: the demo's
// scene with nothing but the work that no design of it can skip. It makes
// the demo's screen updates at the same moments (as Qt alone does, in
// repaint_yardstick.cpp) and also
//   - puts the background back over the rectangles drawn since the last
//     time, as the demo does before each case composite;
//   - blends the case and the sprite with the project's one kernel
//     (compositing/blend_pass.h), in one of two ways: in place on the one
//     canvas, row by row (the scene's floor: no work bitmaps, no copies
//     out and back), or through the blit's own two arrays (the blit's
//     floor: each rectangle copied whole into an array, bottom row first,
//     black where it leaves the canvas; the pass over both; the
//     destination's array written back), which no blit of this design
//     can do without;
//   - paints the lit clock markers (hour, minute, second) over it.
// Its canvas shows the demo's pixels after the same events (a test holds
// it to that). It leaves out the demo's picture schedule: the sprite and
// the background stay the first minutes' ones.

#include <cstdint>
#include <functional>
#include <vector>

#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QTime>
#include <QTimer>
#include <QWidget>

#include "bench/startup/floor_markers.h"

namespace bench::startup {

class FloorWindow : public QWidget {
public:
    enum class Composite { kInPlace, kThroughArrays };

    // The scene as the demo's Load leaves it: the case at the canvas's
    // origin over the first background, its second marker lit by `now`.
    // The sprite starts heading `direction` (1 up-left, 2 up-right,
    // 3 down-right, 4 down-left). Call Start() for the timers.
    FloorWindow(std::function<QTime()> now, int direction,
                Composite composite = Composite::kInPlace);

    // The demo's timers: the second tick every 1000 ms, the sprite's step
    // every 200 ms.
    void Start();

    // What the demo's handlers do, for the timers, the pointer and tests.
    void SecondTick();                // markers, case, opacity pulse
    void SpriteStep();                // one step and its composite
    void MoveCase(float x, float y);  // case centre, canvas pixels

    // The canvas (Format_RGB32), without the markers.
    const QImage& Canvas() const { return canvas_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void DrawCase();
    void DrawSprite();
    void SetOpacity(int value);
    // Blends `top` onto the canvas with its top-left at (x, y), clipped to
    // the canvas, and returns what it drew, in canvas pixels.
    QRect BlendOnto(const QImage& top, int x, int y);
    // The two ways, given the part of `top` that lies on the canvas.
    void BlendInPlace(const QImage& top, int x, int y, const QRect& onCanvas);
    void BlendThroughArrays(const QImage& top, int x, int y, const QRect& onCanvas);
    void ShowElapsed(std::int32_t startTick);

    std::function<QTime()> now_;
    const Composite composite_;
    std::vector<std::uint32_t> dstPixels_, srcPixels_;  // kept, as the blit's memory is
    const QImage back_, case_, sprite_;
    QImage canvas_;
    QRegion drawn_;  // canvas pixels: where the canvas differs from the background
    LitMarkers markers_;
    float caseX_, caseY_;
    int spriteX_, spriteY_, direction_;
    int opacity_ = 128, lastOpacity_ = 0;
    QTimer second_, step_;
};

}  // namespace bench::startup
