#pragma once
// The model sprite's motion: one diagonal step, then a reflection off the
// edge it is heading for.

#include "window/scene_state.h"

namespace window {

// Outer sizes in canvas pixels, read afresh for every step.
struct SpriteLimits {
    float modelWidth;  // NewModel's outer width (picture + border)
    float modelHeight;
    float canvasWidth;  // the canvas's outer width
    float canvasHeight;
};

// Moves (ModelX, ModelY) by ModelStep along both axes of ModelDir, then
// tests only the edge ahead, horizontal first: a left/right edge reverses
// the x component, else a top/bottom edge the y component. The centre is
// not pulled back. A ModelDir outside 1..4 moves nothing. Overflow raises.
void StepModel(SceneState& state, const SpriteLimits& limits);

}  // namespace window
