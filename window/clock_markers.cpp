/*
 * Builds three rings of shapes on the canvas and lights a place in each by showing the current
 * index and hiding its predecessor. The time comes in through a function, and the indexes read
 * from it are kept in SceneState, where the window's picture schedule later picks up CurMinute.
 * Moving the rings is separate from lighting them: the shift is the case's present position less
 * its saved one, so it has to run after the case moves and before the new position is saved.
 */
#include "window/clock_markers.h"

#include "layout/twips.h"

namespace window {
namespace {

std::unique_ptr<toolkit::Shape> Make(toolkit::PictureBox& canvas, const layout::MarkerRow& m) {
    toolkit::Shape::Style style;
    style.kind = m.shape;
    style.backColor = style.borderColor = style.fillColor = m.color;
    style.backStyle = m.backStyle;
    style.borderStyle = m.borderStyle;
    style.fillStyle = layout::kMarkerFillStyle;
    using layout::TwipsToPixels;
    return std::make_unique<toolkit::Shape>(canvas, TwipsToPixels(m.leftTwips),
                                            TwipsToPixels(m.topTwips), TwipsToPixels(m.widthTwips),
                                            TwipsToPixels(m.heightTwips), style);
}

// Shows item `current` of a ring and hides the one before it (the last one
// before index 0).
template <std::size_t N>
void Advance(std::array<std::unique_ptr<toolkit::Shape>, N>& ring, int current) {
    // Only two shapes are touched, so a ring keeps a single marker lit as long as the index
    // repeats or moves on by one between calls. In a ring of 60, current 7 shows 7 and hides 6,
    // and current 0 hides 59.
    ring[static_cast<std::size_t>(current)]->SetVisible(true);
    ring[current == 0 ? N - 1 : static_cast<std::size_t>(current - 1)]->SetVisible(false);
}

// The second and minute rings share their indexes.
static_assert(layout::kSecondMarkerCount == layout::kMinuteMarkerCount);

// S(i) then M(i) for every i, then the hours.
template <typename Rings, typename F>
void ForEachInShiftOrder(Rings& rings, F f) {
    // The size of S also bounds M, which the static_assert above makes valid. Each slot is
    // dereferenced, so the rings must already be filled, as CreateMarkers does.
    for (std::size_t i = 0; i < rings.S.size(); ++i) {
        f(*rings.S[i]);
        f(*rings.M[i]);
    }
    for (auto& h : rings.H) f(*h);
}

}  // namespace

MarkerRings CreateMarkers(toolkit::PictureBox& canvas) {
    MarkerRings rings;
    for (int i = 0; i < layout::kSecondMarkerCount; ++i) {
        rings.S[static_cast<std::size_t>(i)] = Make(canvas, layout::SecondMarker(i));
        rings.M[static_cast<std::size_t>(i)] = Make(canvas, layout::MinuteMarker(i));
    }
    for (int i = 0; i < layout::kHourMarkerCount; ++i)
        rings.H[static_cast<std::size_t>(i)] = Make(canvas, layout::HourMarker(i));
    return rings;
}

void ShowTimeMarkers(MarkerRings& rings, SceneState& state,
                     const std::function<window::LocalTime()>& now) {
    int hour = now().hour;
    // Folds the 24-hour clock onto 12 places: 0 and 12 both give 0, 15 gives 3, 23 gives 11.
    if (hour >= 12) hour -= 12;
    state.CurHour = static_cast<std::int16_t>(hour);
    Advance(rings.H, state.CurHour);
    state.CurMinute = static_cast<std::int16_t>(now().minute);
    Advance(rings.M, state.CurMinute);
    ShowSecondMarker(rings, state, now);
}

void ShowSecondMarker(MarkerRings& rings, SceneState& state,
                      const std::function<window::LocalTime()>& now) {
    state.CurSecond = static_cast<std::int16_t>(now().second);
    Advance(rings.S, state.CurSecond);
}

void ShiftMarkers(MarkerRings& rings, const SceneState& state) {
    // Left + CaseX - PrevCaseX, evaluated left to right in single precision.
    const float prevY = static_cast<float>(state.PrevCaseY);
    ForEachInShiftOrder(
        rings, [&](toolkit::Shape& s) { s.SetLeft(s.Left() + state.CaseX - state.PrevCaseX); });
    ForEachInShiftOrder(rings, [&](toolkit::Shape& s) { s.SetTop(s.Top() + state.CaseY - prevY); });
}

}  // namespace window
