#pragma once
// The window's record of scene variables. Every field is zero when the
// window is created; Load gives them their start values.

#include <cstdint>

namespace window {

struct SceneState {
    float CaseX = 0;  // case centre, canvas pixels
    float CaseY = 0;
    float PrevCaseX = 0;         // CaseX at the last SavePrevCase
    std::int16_t PrevCaseY = 0;  // CaseY at the last SavePrevCase, rounded
    std::int32_t ModelX = 0;     // model sprite centre, canvas pixels
    std::int32_t ModelY = 0;
    std::int32_t ModelDir = 0;   // 1 up-left, 2 up-right, 3 down-right, 4 down-left
    std::int16_t ModelStep = 0;  // pixels per axis per step
    std::int32_t DrawStart = 0;  // tick count at the start of the last composite
    std::int16_t CurHour = 0;    // 0..11, shown by the hour markers
    std::int16_t CurMinute = 0;  // 0..59
    std::int16_t CurSecond = 0;  // 0..59
    std::int16_t LastAlpha = 0;  // opacity seen at the previous pulse step
};

// PrevCaseX = CaseX; PrevCaseY = CaseY rounded half to even (Overflow
// outside the 16-bit range).
void SavePrevCase(SceneState& state);

// The start direction from a uniform draw r in [0, 1): floor(10 r) mod 4 + 1,
// so directions 1 and 2 come up 3 times in 10, 3 and 4 twice.
std::int32_t ModelDirFromDraw(float r);

// Milliseconds between two tick readings. Computed modulo 2^32, so a pair
// that straddles the counter's change of sign or its wrap still gives the
// true (small) difference instead of failing.
std::int32_t ElapsedTicks(std::int32_t start, std::int32_t end);

}  // namespace window
