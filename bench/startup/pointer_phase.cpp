#include "bench/startup/pointer_phase.h"

#include <time.h>
#include <xcb/xcb.h>

#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include <QPoint>

#include "bench/startup/start_phase.h"
#include "layout/picture_sizes.h"

namespace bench::startup {
namespace {

constexpr double kSweepSeconds = 3.0;  // once round the canvas, a steady hand's pace

// Where the pointer is `t` seconds into the sweep, on the screen: an
// ellipse over the canvas of the window whose client starts at `client`
// (screen pixels), in Qt's pixels scaled to the screen's.
std::pair<int, int> SweepAt(double t, QPoint client, double scale) {
    constexpr double kPi = 3.14159265358979323846;
    const double w = layout::kBackgroundSize.width, h = layout::kBackgroundSize.height;
    const double angle = 2 * kPi * t / kSweepSeconds;
    const double x = layout::kPictureBoxBorder + w / 2 + 0.35 * w * std::cos(angle);
    const double y = layout::kPictureBoxBorder + h / 2 + 0.30 * h * std::sin(angle);
    return {client.x() + static_cast<int>(std::lround(x * scale)),
            client.y() + static_cast<int>(std::lround(y * scale))};
}

}  // namespace

PointerSample Pointer(const PointerDesks& on, const Options& o, int hz) {
    const std::vector<Desk*> desks = {on.program, on.floor, on.blitFloor, on.yardstick};
    Started started[] = {StartAndWatch(*on.program, o.program, nullptr),
                         StartAndWatch(*on.floor, o.floor, nullptr),
                         StartAndWatch(*on.blitFloor, o.blitFloor, nullptr),
                         StartAndWatch(*on.yardstick, o.yardstick, nullptr)};
    IdleUntil(desks, Clock::now() + std::chrono::seconds(1));
    // The clients' places once the manager has framed them.
    std::vector<QPoint> at;
    std::vector<pid_t> pids;
    for (std::size_t k = 0; k < desks.size(); ++k) {
        at.push_back(desks[k]->Session().ClientRect(started[k].client).topLeft());
        pids.push_back(started[k].child->Pid());
    }
    const auto usage = Measure(pids, [&](Clock::time_point) {
        // Each move at its own moment on a fixed clock, whatever the last
        // one cost, as a mouse reports.
        timespec next{};
        clock_gettime(CLOCK_MONOTONIC, &next);
        const long periodNs = 1'000'000'000L / hz;
        for (int i = 0; i < o.pointerSeconds * hz; ++i) {
            const double t = static_cast<double>(i) / hz;
            for (std::size_t k = 0; k < desks.size(); ++k) {
                const auto [x, y] = SweepAt(t, at[k], desks[k]->Scale());
                desks[k]->Session().MovePointer(x, y);
                while (xcb_generic_event_t* e = desks[k]->Poll()) free(e);
            }
            next.tv_nsec += periodNs;
            if (next.tv_nsec >= 1'000'000'000L) {
                next.tv_nsec -= 1'000'000'000L;
                ++next.tv_sec;
            }
            clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
        }
    });
    return {{on.program->Scale(), hz}, usage[0], usage[1], usage[2], usage[3]};
}

}  // namespace bench::startup
