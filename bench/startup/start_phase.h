#pragma once
// The start phase: the time from exec to a program's first map (the
// manager's frame appearing on the root) and, for the demo, to its first
// frame on the screen, the demo's starts and a bare window's interleaved
// on one desk. The other phases start their programs the same way.

#include <xcb/xcb.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/startup/desk.h"
#include "bench/startup/options.h"
#include "tests/support/child_process.h"

namespace bench::startup {

// A strip of the canvas that nothing of the first frame covers but the
// background, in canvas pixels, and the pixels it shows there.
struct Probe {
    int x, y, width, height;
    std::vector<uint32_t> want;  // 0x00RRGGBB, row by row
};

// The strip of the first background beside the case. Fails when the
// picture does not decode.
Probe BackgroundProbe();

// A program started on a desk, with its top-level window once it is mapped.
struct Started {
    std::unique_ptr<test_support::ChildProcess> child;
    xcb_window_t client = XCB_NONE;
    double mapMs = NAN;
    double frameMs = NAN;  // only when a probe was given
};

// Starts `program` and waits for its window: the first top-level mapped
// on the root (a manager's frame), then, with a probe, the first time the
// client window shows the probe's pixels, looked at each time the
// window's contents change, never on a timer. Leaves the program running.
Started StartAndWatch(Desk& desk, const std::string& program, const Probe* probe);

// One start of each, interleaved on the same desk.
struct StartSample {
    double mapMs = NAN, frameMs = NAN, bareMapMs = NAN;
};

// Start `index` of the phase: the demo and the bare window each once, the
// demo first every other time.
StartSample StartPair(Desk& desk, const Options& o, const Probe& probe, int index);

}  // namespace bench::startup
