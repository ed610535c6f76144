// The window on its real timers for a short while: offscreen, the real
// clock and tick count, the event loop running. Every timer must tick at
// its interval (none faster, none far slower, in proportion to the others)
// and the heap in use must stay flat once the window has settled.
//
//   window_real_timers [--seconds N]   (default 21: Timer3 ticks once)

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <QElapsedTimer>
#include <QTimer>

#include "tests/soak/heap_in_use.h"
#include "tests/support/demo_controls.h"
#include "tests/support/headless_qt.h"
#include "toolkit/fatal_error.h"
#include "window/demo_window.h"

namespace {

struct Watched {
    const char* name;
    toolkit::Timer* timer;
    int intervalMs;
    std::vector<qint64> ticksAt;  // ms since start
};

}  // namespace

int main(int argc, char** argv) {
    double seconds = 21;
    for (int i = 1; i + 1 < argc; i += 2)
        if (!std::strcmp(argv[i], "--seconds")) seconds = std::atof(argv[i + 1]);
    test_support::UseHeadlessQt();
    toolkit::Application app(argc, argv);

    QElapsedTimer clock;  // started before the timers start, with the window
    clock.start();
    window::frmDemo demo;
    test_support::frmDemoControls controls(demo);
    Watched watched[] = {
        {"Timer1", &controls.Timer1, 1000, {}},
        {"Timer2", &controls.Timer2, 10000, {}},
        {"Timer3", &controls.Timer3, 20000, {}},
        {"Timer4", &controls.Timer4, 200, {}},
    };
    for (Watched& w : watched) {
        auto handler = w.timer->OnTimer;
        w.timer->OnTimer = [&w, &clock, handler] {
            w.ticksAt.push_back(clock.elapsed());
            handler();
        };
    }

    // The heap once a second; the level after five seconds is the baseline.
    std::vector<long long> heap;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] { heap.push_back(soak_test::HeapInUse()); });
    sampler.start(1000);
    QTimer::singleShot(static_cast<int>(seconds * 1000), &app, &QCoreApplication::quit);
    demo.Start();
    app.exec();
    const qint64 ran = clock.elapsed();

    bool ok = true;
    auto fail = [&](const std::string& what) {
        std::fprintf(stderr, "window_real_timers: FAILED: %s\n", what.c_str());
        ok = false;
    };
    // Ticks can come late on a loaded machine, never early: at most one per
    // interval, and at least half of them.
    for (const Watched& w : watched) {
        const double due = static_cast<double>(ran) / w.intervalMs;
        const auto n = static_cast<double>(w.ticksAt.size());
        std::printf("window_real_timers: %s ticked %zu times in %lld ms (%.1f due)\n", w.name,
                    w.ticksAt.size(), static_cast<long long>(ran), due);
        if (n > due + 1 || n < std::max(1.0, static_cast<double>(static_cast<int>(due)) / 2))
            fail(std::string(w.name) + " ticked " + std::to_string(w.ticksAt.size()) + " times");
        if (!w.ticksAt.empty() && w.ticksAt.front() < w.intervalMs * 9 / 10)
            fail(std::string(w.name) + " first ticked at " + std::to_string(w.ticksAt.front()) +
                 " ms");
    }
    // In proportion: five sprite steps to a second tick, ten second ticks to
    // a photograph.
    const double stepsPerSecond = static_cast<double>(watched[3].ticksAt.size()) /
                                  std::max<std::size_t>(1, watched[0].ticksAt.size());
    if (stepsPerSecond < 3 || stepsPerSecond > 6)
        fail(std::to_string(stepsPerSecond) + " sprite steps per second tick");

    if (heap.size() > 6) {
        const long long base = heap[4];
        const long long peak = *std::max_element(heap.begin() + 4, heap.end());
        std::printf("window_real_timers: heap in use %lld bytes after 5 s, peak %lld (%+lld)\n",
                    base, peak, peak - base);
        // Generous: a real event loop paints and queues; a leak per
        // composite (about 7 a second) would grow it steadily.
        if (peak - base > 128 * 1024) fail("heap in use grew by " + std::to_string(peak - base));
    } else {
        fail("too few heap samples: the event loop did not run");
    }
    return ok ? 0 : 1;
}
