#pragma once
// The pointer phase: the demo and the yardstick side by side, each on its
// own desk, while the pointer sweeps over the canvas at 125 Hz, as a
// mouse moves.

#include "bench/startup/desk.h"
#include "bench/startup/options.h"
#include "bench/startup/process_probes.h"

namespace bench::startup {

constexpr int kPointerHz = 125;

// The demo and the yardstick at once, at one scale.
struct PointerSample {
    double scale = 1;
    Usage program, yardstick;
};

// One sweep of `o.pointerSeconds`: the demo on `a`, the yardstick on `c`,
// both desks at the same scale.
PointerSample Pointer(Desk& a, Desk& c, const Options& o);

}  // namespace bench::startup
