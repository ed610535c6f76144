#include "bench/startup/running_phase.h"

#include <vector>

namespace bench::startup {

RunningSample Running(Desk& a, Desk& b, Desk& c, const Options& o, const Probe& probe) {
    Started ours = StartAndWatch(a, o.program, &probe);
    Started bare = StartAndWatch(b, o.bare, nullptr);
    Started third = StartAndWatch(c, o.yardstick, nullptr);
    // A second for what every start leaves behind (the manager's answers).
    const std::vector<Desk*> desks = {&a, &b, &c};
    IdleUntil(desks, Clock::now() + std::chrono::seconds(1));
    const std::vector<pid_t> pids = {ours.child->Pid(), bare.child->Pid(), third.child->Pid()};
    const auto usage = Measure(pids, [&](Clock::time_point t0) {
        // Over the canvas, never where the pointer already is.
        const int points[][2] = {{300, 300}, {520, 410}, {760, 330}, {430, 620}};
        for (int i = 0; i < o.seconds / 2; ++i) {
            IdleUntil(desks, t0 + std::chrono::seconds(2 * i + 1));
            for (Desk* d : desks) d->Session().MovePointer(points[i % 4][0], points[i % 4][1]);
        }
        IdleUntil(desks, t0 + std::chrono::seconds(o.seconds));
    });
    return {usage[0], usage[1], usage[2]};
}

}  // namespace bench::startup
