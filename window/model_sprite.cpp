#include "window/model_sprite.h"

#include "runtime/checked_arithmetic.h"

namespace window {
namespace {

struct Heading {
    int dx, dy;
    // Next direction after a left/right edge, after a top/bottom edge.
    std::int32_t afterSide, afterTopOrBottom;
};

// Indexed by ModelDir - 1.
constexpr Heading kHeadings[] = {
    {-1, -1, 2, 4},  // 1: up and to the left
    {+1, -1, 1, 3},  // 2: up and to the right
    {+1, +1, 4, 2},  // 3: down and to the right
    {-1, +1, 3, 1},  // 4: down and to the left
};

}  // namespace

void StepModel(SceneState& s, const SpriteLimits& limits) {
    if (s.ModelDir < 1 || s.ModelDir > 4) return;
    const Heading& h = kHeadings[s.ModelDir - 1];
    const std::int32_t step = s.ModelStep;
    s.ModelX = runtime::CheckedAdd(s.ModelX, h.dx * step);
    s.ModelY = runtime::CheckedAdd(s.ModelY, h.dy * step);

    // Halves of single-precision sizes are exact; limits are formed in double.
    const double halfW = limits.modelWidth / 2.0;
    const double halfH = limits.modelHeight / 2.0;
    const bool sideEdge =
        h.dx < 0 ? s.ModelX <= halfW : s.ModelX >= static_cast<double>(limits.canvasWidth) - halfW;
    if (sideEdge) {
        s.ModelDir = h.afterSide;
        return;
    }
    const bool topOrBottom =
        h.dy < 0 ? s.ModelY <= halfH : s.ModelY >= static_cast<double>(limits.canvasHeight) - halfH;
    if (topOrBottom) s.ModelDir = h.afterTopOrBottom;
}

}  // namespace window
