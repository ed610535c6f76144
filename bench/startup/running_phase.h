#pragma once
// The running phase: the demo, the bare window and the yardstick (Qt alone
// making the demo's screen updates) at once, each on its own desk, the
// pointer moved over every window every 2 s at the same moments: the
// processor share over the stretch and the resident memory at both ends.

#include "bench/startup/desk.h"
#include "bench/startup/options.h"
#include "bench/startup/process_probes.h"
#include "bench/startup/start_phase.h"

namespace bench::startup {

struct RunningSample {
    Usage program, bare, yardstick;
};

// One stretch of `o.seconds`: the demo on `a` (started as the start phase
// starts it, up to its first frame), the bare window on `b`, the
// yardstick on `c`.
RunningSample Running(Desk& a, Desk& b, Desk& c, const Options& o, const Probe& probe);

}  // namespace bench::startup
