// What the demo costs the machine beside Qt windows that do less, each on
// an X server of its own (Xvfb) under a window manager (openbox), started
// as the desktop tests start theirs (tests/support/x_display.h):
//   - starts (start_phase.h): the time from exec to the first map of the
//     top-level window (the manager's frame appearing on the root), the
//     demo's and a bare window's interleaved; and, for the demo, to its
//     first frame on the screen: the background's pixels read back from
//     the server, looked at each time the window's contents change (Damage
//     events), never on a timer;
//   - running (running_phase.h): processor share over a minute with the
//     pointer moved over the window every 2 s, and the resident memory at
//     the start and end of it, for the demo, the bare window and the
//     yardstick (Qt alone making the demo's screen updates), all three at
//     once, each on its own display, the pointer moved on each at the same
//     moments;
//   - pointer (pointer_phase.h): the demo, the floor (the demo's scene with
//     only the work no design of it can skip, floor_window.h), the blit's
//     floor (that, compositing through the blit's own arrays) and the
//     yardstick side by side while the pointer sweeps over the canvas at
//     125 Hz, as a mouse moves, at scale 1 and at scale 2 (QT_SCALE_FACTOR=2
//     on a 2560 x 1600 screen), and at 1000 Hz at scale 1.
//
// Every sample goes to OUT.json (results.h); bench/startup/startup_report.py
// prints the medians, the ratios and the goals.
#include <signal.h>

#include <cstdio>
#include <exception>
#include <optional>

#include "bench/startup/desk.h"
#include "bench/startup/options.h"
#include "bench/startup/pointer_phase.h"
#include "bench/startup/results.h"
#include "bench/startup/running_phase.h"
#include "bench/startup/start_phase.h"

namespace bench::startup {
namespace {

void Run(const Options& o) {
    Results r;
    const Probe probe = BackgroundProbe();
    Desk a, b, c, d;
    for (int i = 0; o.doStarts && i < o.starts; ++i) {
        const StartSample s = StartPair(a, o, probe, i);
        r.starts.push_back(s);
        std::fprintf(stderr, "start %d/%d: program map %.1f ms, frame %.1f ms; bare map %.1f ms\n",
                     i + 1, o.starts, s.mapMs, s.frameMs, s.bareMapMs);
    }
    for (int i = 0; o.doRunning && i < o.runs; ++i) {
        const RunningSample s = Running(a, b, c, o, probe);
        r.running.push_back(s);
        std::fprintf(stderr,
                     "run %d/%d (%d s): program %.3f %% of a core, RSS %.1f -> %.1f MB; "
                     "bare %.3f %%, RSS %.1f -> %.1f MB; yardstick %.3f %%, RSS %.1f -> %.1f MB\n",
                     i + 1, o.runs, o.seconds, s.program.cpuPercent, s.program.rssStartMb,
                     s.program.rssEndMb, s.bare.cpuPercent, s.bare.rssStartMb, s.bare.rssEndMb,
                     s.yardstick.cpuPercent, s.yardstick.rssStartMb, s.yardstick.rssEndMb);
    }
    if (o.doPointer) {
        // Scale 2 on desks of its own, with the screen such a laptop has.
        Desk a2(2.0), b2(2.0), c2(2.0), d2(2.0);
        const PointerDesks atScale1{&a, &b, &d, &c}, atScale2{&a2, &b2, &d2, &c2};
        for (int i = 0; i < o.pointerRuns; ++i)
            for (const PointerSetting& setting : kPointerSettings) {
                const PointerSample s =
                    Pointer(setting.scale == 1.0 ? atScale1 : atScale2, o, setting.hz);
                r.pointer.push_back(s);
                std::fprintf(stderr,
                             "pointer %d/%d at scale %g (%d s at %d Hz): program %.2f %% of a "
                             "core, blit's floor %.2f %% (%.2f x), floor %.2f %% (%.2f x), "
                             "yardstick %.2f %% (%.2f x)\n",
                             i + 1, o.pointerRuns, setting.scale, o.pointerSeconds, setting.hz,
                             s.program.cpuPercent, s.blitFloor.cpuPercent,
                             s.program.cpuPercent / s.blitFloor.cpuPercent, s.floor.cpuPercent,
                             s.program.cpuPercent / s.floor.cpuPercent, s.yardstick.cpuPercent,
                             s.program.cpuPercent / s.yardstick.cpuPercent);
            }
    }
    WriteResults(o, r);
}

}  // namespace
}  // namespace bench::startup

int main(int argc, char** argv) {
    const std::optional<bench::startup::Options> options = bench::startup::Parse(argc, argv);
    if (!options) return 2;
    signal(SIGPIPE, SIG_IGN);
    try {
        bench::startup::Run(*options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "startup_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
