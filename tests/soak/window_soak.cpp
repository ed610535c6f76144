// A long life of the demo window in simulated time: all four timers at
// their intervals, pointer moves in between (off the canvas too), and a
// tick counter that passes its change of sign and its wrap. After every
// event: no failure, no GDI object left over, the sprite near the canvas;
// resident memory must stay flat.
//
//   window_soak [--minutes N | --hours N | --days N]   (default 10 minutes)

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include <QApplication>

#include "platform/gdi.h"
#include "tests/support/headless_qt.h"
#include "toolkit/fatal_error.h"
#include "window/demo_window.h"

namespace {

long ResidentKiB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * 4;
}

[[noreturn]] void Fail(const std::string& what, std::int64_t atMs) {
    std::fprintf(stderr, "window_soak: FAILED at simulated %.3f s: %s\n", atMs / 1000.0,
                 what.c_str());
    std::exit(1);
}

std::int64_t ParseDuration(int argc, char** argv) {
    std::int64_t ms = 10 * 60 * 1000;
    for (int i = 1; i + 1 < argc; i += 2) {
        const double n = std::atof(argv[i + 1]);
        if (!std::strcmp(argv[i], "--minutes")) ms = static_cast<std::int64_t>(n * 60e3);
        else if (!std::strcmp(argv[i], "--hours")) ms = static_cast<std::int64_t>(n * 3600e3);
        else if (!std::strcmp(argv[i], "--days")) ms = static_cast<std::int64_t>(n * 86400e3);
    }
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    const std::int64_t duration = ParseDuration(argc, argv);
    testing_support::UseHeadlessQt();
    toolkit::Application app(argc, argv);

    // Simulated world: local time starts at 23:40:00; the tick counter
    // starts 90 s before its change of sign and, halfway through the run,
    // jumps to 90 s before its wrap; each reading adds 1 ms of "blend time".
    std::int64_t now = 0;  // ms since start
    std::uint32_t tickExtra = 0;
    const std::int64_t half = duration / 2;
    auto tickBase = [&]() -> std::uint32_t {
        return now < half ? 0x7FFFFFFFu - 90000u
                          : 0xFFFFFFFFu - 90000u - static_cast<std::uint32_t>(half);
    };
    toolkit::Services services;
    services.now = [&] {
        const std::int64_t s = now / 1000 + (23 * 3600 + 40 * 60);
        return toolkit::LocalTime{static_cast<int>(s / 3600 % 24), static_cast<int>(s / 60 % 60),
                                  static_cast<int>(s % 60)};
    };
    services.tickCount = [&] {
        tickExtra += 1;
        return static_cast<std::int32_t>(tickBase() + static_cast<std::uint32_t>(now) + tickExtra);
    };
    services.randomize = [] {};
    services.rnd = [] { return 0.37f; };

    window::frmDemo demo(services);
    demo.Form_Load();
    const gdi::LiveObjects idle = gdi::CountLiveObjects();
    std::mt19937 rng(2026);

    long composites = 0, baselineKiB = 0, peakKiB = 0;
    // Each opacity change blends the sprite once more.
    auto blendOnChange = demo.HScroll2.Change;
    demo.HScroll2.Change = [&] {
        ++composites;
        blendOnChange();
    };
    const std::int64_t warmUp = std::min<std::int64_t>(duration / 10, 5 * 60 * 1000);
    for (now = 100; now <= duration; now += 100) {
        if (now % 1000 == 0) { demo.Timer1_Timer(); ++composites; }
        if (now % 10000 == 0) demo.Timer2_Timer();
        if (now % 20000 == 0) demo.Timer3_Timer();
        if (now % 200 == 0) { demo.Timer4_Timer(); ++composites; }
        if (now % 700 == 300) {
            // Mostly over the canvas, sometimes beyond its edges.
            const float x = static_cast<float>(static_cast<int>(rng() % 1400) - 200);
            const float y = static_cast<float>(static_cast<int>(rng() % 1100) - 200);
            demo.picBlend_MouseMove(0, 0, x, y);
            ++composites;
        }
        if (gdi::CountLiveObjects() != idle) Fail("GDI objects left over after a composite", now);
        // A composite costs one simulated millisecond per tick reading.
        const QString caption = demo.Caption();
        if (caption != QStringLiteral("1 ms")) Fail("caption \"" + caption.toStdString() + "\"", now);
        const window::SceneState& s = demo.State();
        // The widest reach of any photograph (half outer sizes 86..94 across,
        // 131..166 down) and two steps of slack.
        if (s.ModelX < 86 - 20 || s.ModelX > 1028 - 86 + 20 || s.ModelY < 131 - 20 ||
            s.ModelY > 772 - 131 + 20)
            Fail("sprite at " + std::to_string(s.ModelX) + "," + std::to_string(s.ModelY) +
                     " is beyond its limits",
                 now);
        if (now % 60000 == 0) {
            QApplication::processEvents();  // deliver the repaints the clears asked for
            const long kib = ResidentKiB();
            // The baseline is the level reached by the end of the warm-up
            // (or the first sample, for short runs).
            if (now <= warmUp || baselineKiB == 0) baselineKiB = std::max(baselineKiB, kib);
            peakKiB = std::max(peakKiB, kib);
        }
    }
    const long growth = peakKiB - baselineKiB;
    std::printf("window_soak: %.1f simulated hours, %ld composites, caption \"%s\", "
                "resident %ld KiB after warm-up, peak %ld KiB (+%ld)\n",
                duration / 3600e3, composites, demo.Caption().toUtf8().constData(), baselineKiB,
                peakKiB, growth);
    if (duration > warmUp && growth > 4096) Fail("resident memory grew by " + std::to_string(growth) + " KiB", now);
    return 0;
}
