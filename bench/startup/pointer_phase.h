#pragma once
// The pointer phase: the demo, the two floors (the least its scene can
// cost, and that with the blit's own arrays) and the yardstick (Qt alone
// making the demo's screen updates) side by side, each on its own desk, while the pointer sweeps over every canvas
// at the same moments: at 125 Hz, as a mouse reports, or at 1000 Hz, as a
// gaming mouse does.

#include <array>

#include "bench/startup/desk.h"
#include "bench/startup/options.h"
#include "bench/startup/process_probes.h"

namespace bench::startup {

// One setting of the phase: the desks' scale and the pointer's rate.
struct PointerSetting {
    double scale;
    int hz;
};

// The settings every pointer run measures, in turn.
inline constexpr std::array<PointerSetting, 3> kPointerSettings = {
    {{1.0, 125}, {2.0, 125}, {1.0, 1000}}};

// The four programs at once, at one setting.
struct PointerSample {
    PointerSetting setting{1.0, 125};
    Usage program, floor, blitFloor, yardstick;
};

// The desks of one scale: the demo's, the floors' and the yardstick's.
struct PointerDesks {
    Desk *program, *floor, *blitFloor, *yardstick;
};

// One sweep of `o.pointerSeconds` at `hz` over the programs on `desks`.
PointerSample Pointer(const PointerDesks& desks, const Options& o, int hz);

}  // namespace bench::startup
