#pragma once
// The 132 clock markers on the canvas: the rings light up the current hour,
// minute and second over the dots of the watch-case picture and move with
// the case.

#include <array>
#include <functional>
#include <memory>

#include "layout/marker_layout.h"
#include "window/services.h"
#include "toolkit/shape.h"
#include "window/scene_state.h"

namespace toolkit {
class PictureBox;
}

namespace window {

struct MarkerRings {
    std::array<std::unique_ptr<toolkit::Shape>, layout::kSecondMarkerCount> S;  // inner ring
    std::array<std::unique_ptr<toolkit::Shape>, layout::kMinuteMarkerCount> M;  // middle ring
    std::array<std::unique_ptr<toolkit::Shape>, layout::kHourMarkerCount> H;    // outer ring
};

// Creates every marker, hidden, on `canvas` at its layout place.
MarkerRings CreateMarkers(toolkit::PictureBox& canvas);

// Reads the clock three times (hour, minute, second); in each ring shows the
// current marker and hides the one before it. Sets CurHour (folded to
// 0..11), CurMinute and CurSecond.
void ShowTimeMarkers(MarkerRings& rings, SceneState& state,
                     const std::function<window::LocalTime()>& now);

// The second ring alone; cheap enough to run after every blended row.
void ShowSecondMarker(MarkerRings& rings, SceneState& state,
                      const std::function<window::LocalTime()>& now);

// Moves every marker by (CaseX - PrevCaseX, CaseY - PrevCaseY): all Lefts
// first, then all Tops, in single precision.
void ShiftMarkers(MarkerRings& rings, const SceneState& state);

}  // namespace window
