// A long life of the demo window in simulated time: all four timers fired
// through their own signals at their intervals, pointer moves in between
// (off the canvas too), and a tick counter that passes its change of sign
// and its wrap. After every event: no failure, no GDI object left over,
// the caption, the sprite near the canvas, exactly the markers of the
// simulated time lit and sitting on the case's dots; after every second
// tick the opacity of the pulse and its number of sprite composites. The
// heap in use, less the pixels of the pictures on show, must stay flat
// after a warm-up.
//
//   window_soak [--minutes N | --hours N | --days N]   (default 10 minutes)

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include <QApplication>

#include "layout/marker_layout.h"
#include "platform/gdi.h"
#include "platform/gdi_testing.h"
#include "tests/soak/heap_in_use.h"
#include "tests/support/demo_controls.h"
#include "tests/support/headless_qt.h"
#include "toolkit/fatal_error.h"
#include "window/demo_window.h"

namespace {

[[noreturn]] void Fail(const std::string& what, std::int64_t atMs) {
    std::fprintf(stderr, "window_soak: FAILED at simulated %.3f s: %s\n", atMs / 1000.0,
                 what.c_str());
    std::exit(1);
}

std::int64_t ParseDuration(int argc, char** argv) {
    std::int64_t ms = 10 * 60 * 1000;
    for (int i = 1; i + 1 < argc; i += 2) {
        const double n = std::atof(argv[i + 1]);
        if (!std::strcmp(argv[i], "--minutes"))
            ms = static_cast<std::int64_t>(n * 60e3);
        else if (!std::strcmp(argv[i], "--hours"))
            ms = static_cast<std::int64_t>(n * 3600e3);
        else if (!std::strcmp(argv[i], "--days"))
            ms = static_cast<std::int64_t>(n * 86400e3);
    }
    return ms;
}

// The pulse from the start values (128, LastAlpha 0), tick n from 1 on:
// the value at the end of the tick and the sprite composites it raised.
struct Pulse {
    int value, changes;
};
Pulse ExpectedPulse(std::int64_t n) {
    if (n <= 8) return {static_cast<int>(128 + 15 * n), 1};
    if (n == 9) return {255, 1};
    if (n == 10) return {255, 0};  // 255 written over 255
    if (n <= 26) return {static_cast<int>(255 - 15 * (n - 10)), 1};
    const int k = static_cast<int>((n - 27) % 34);  // then a 34-tick cycle
    if (k == 0) return {15, 2};                     // through 0 back to 15
    if (k <= 16) return {15 + 15 * k, 1};
    if (k == 17) return {255, 0};
    return {255 - 15 * (k - 17), 1};
}

// Half the watch case's size: the case is centred on (CaseX, CaseY).
constexpr float kCaseHalfW = 184, kCaseHalfH = 225;

// Exactly one marker lit per ring, the one of `t`, and it sits on its dot
// of the case (the dots lie under the markers' layout centres when the
// case is drawn at the canvas origin).
std::string CheckMarkers(const window::MarkerRings& rings, const window::SceneState& s,
                         const window::LocalTime& t) {
    const float caseLeft = s.CaseX - kCaseHalfW, caseTop = s.CaseY - kCaseHalfH;
    auto ring = [&](const auto& shapes, int lit, layout::MarkerRow (*layoutOf)(int),
                    const char* name) -> std::string {
        for (int i = 0; i < static_cast<int>(shapes.size()); ++i) {
            const toolkit::Shape& m = *shapes[static_cast<std::size_t>(i)];
            if (m.Visible() != (i == lit))
                return std::string(name) + "(" + std::to_string(i) + ") is " +
                       (m.Visible() ? "lit" : "dark");
        }
        const toolkit::Shape& m = *shapes[static_cast<std::size_t>(lit)];
        const layout::MarkerCentre dot = layout::CentrePixels(layoutOf(lit));
        const float dx = m.Left() + m.Width() / 2 - (caseLeft + dot.x);
        const float dy = m.Top() + m.Height() / 2 - (caseTop + dot.y);
        if (std::abs(dx) > 0.5f || std::abs(dy) > 0.5f)
            return std::string(name) + "(" + std::to_string(lit) + ") is off its dot by " +
                   std::to_string(dx) + "," + std::to_string(dy);
        return {};
    };
    std::string e = ring(rings.H, t.hour % 12, layout::HourMarker, "H");
    if (e.empty()) e = ring(rings.M, t.minute, layout::MinuteMarker, "M");
    if (e.empty()) e = ring(rings.S, t.second, layout::SecondMarker, "S");
    return e;
}

// Bytes of the decoded pictures the working boxes show (the background,
// the case and the sprite's photograph) and of each box's persistent image
// of it, both on the heap. A store's decoding is let go once no box shows
// it, so the heap holds the photograph of the minute, twice, and the four
// differ by up to 46,976 bytes (ModelC against ModelD): the heap's level
// follows the schedule, and only the rest of it must stay flat.
long long PixelsOnShow(const test_support::frmDemoControls& c) {
    long long bytes = 0;
    for (const toolkit::PictureBox* box : {&c.picBlend, &c.picSwan, &c.NewModel})
        bytes += box->GetPicture().sizeInBytes() + box->PersistentImage().sizeInBytes();
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    const std::int64_t duration = ParseDuration(argc, argv);
    test_support::UseHeadlessQt();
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
    auto localTime = [&] {
        const std::int64_t s = now / 1000 + (23 * 3600 + 40 * 60);
        return window::LocalTime{static_cast<int>(s / 3600 % 24), static_cast<int>(s / 60 % 60),
                                 static_cast<int>(s % 60)};
    };
    window::Services services;
    services.now = localTime;
    services.tickCount = [&] {
        tickExtra += 1;
        return static_cast<std::int32_t>(tickBase() + static_cast<std::uint32_t>(now) + tickExtra);
    };
    services.randomize = [] {};
    services.rnd = [] { return 0.37f; };

    window::frmDemo demo(services);
    test_support::frmDemoControls controls(demo);
    controls.Form_Load();
    // Give the sprite every photograph once (ModelC is the largest), ending
    // with the start-up one, so that the allocator has met each size
    // before the heap's level is taken.
    for (const std::int16_t minute : {35, 45, 15, 25}) {  // C, D, A, B
        controls.state.CurMinute = minute;
        controls.Timer2.Fire();
    }
    // The running program has every picture decoded shortly after its first
    // frame; here nothing is drawn, so the stores are asked once, before the
    // heap's level is taken.
    for (const toolkit::PictureBox* store :
         {&controls.WatchCase, &controls.Back1, &controls.Back2, &controls.Back3, &controls.back4,
          &controls.Back5, &controls.ModelA, &controls.ModelB, &controls.ModelC, &controls.ModelD})
        store->GetPicture();
    const platform::LiveObjects idle = platform::CountLiveObjects();
    std::mt19937 rng(2026);

    long composites = 0;
    int changesThisTick = 0;
    // Each opacity change blends the sprite once more.
    auto blendOnChange = controls.HScroll2.Change;
    controls.HScroll2.Change = [&] {
        ++composites;
        ++changesThisTick;
        blendOnChange();
    };

    auto checkAfterEvent = [&] {
        if (platform::CountLiveObjects() != idle)
            Fail("GDI objects left over after a composite", now);
        // A composite costs one simulated millisecond per tick reading.
        const QString caption = demo.Caption();
        if (caption != QStringLiteral("1 ms"))
            Fail("caption \"" + caption.toStdString() + "\"", now);
        const window::SceneState& s = controls.state;
        // The widest reach of any photograph (half outer sizes 86..94 across,
        // 131..166 down) and two steps of slack.
        if (s.ModelX < 86 - 20 || s.ModelX > 1028 - 86 + 20 || s.ModelY < 131 - 20 ||
            s.ModelY > 772 - 131 + 20)
            Fail("sprite at " + std::to_string(s.ModelX) + "," + std::to_string(s.ModelY) +
                     " is beyond its limits",
                 now);
        // Hour and minute markers first light at the first second tick.
        if (now >= 1000) {
            const std::string wrong = CheckMarkers(controls.markers, s, localTime());
            if (!wrong.empty()) Fail(wrong, now);
        }
    };

    // The heap is sampled once a simulated minute; the level at the end of
    // the warm-up is the baseline. Growth is counted beyond the pictures on
    // show at each end (PixelsOnShow).
    const std::int64_t warmUp = std::min<std::int64_t>(duration / 10, 5 * 60 * 1000);
    long long baselineHeap = -1, lastHeap = 0, peakHeap = 0;
    long long baselineShown = 0, lastShown = 0;
    long compositesAtBaseline = 0;
    std::int64_t ticks = 0;
    for (now = 100; now <= duration; now += 100) {
        if (now % 1000 == 0) {
            changesThisTick = 0;
            controls.Timer1.Fire();
            ++composites;
            ++ticks;
            const Pulse want = ExpectedPulse(ticks);
            if (controls.HScroll2.Value() != want.value || changesThisTick != want.changes)
                Fail("second tick " + std::to_string(ticks) + ": opacity " +
                         std::to_string(controls.HScroll2.Value()) + " after " +
                         std::to_string(changesThisTick) + " sprite composite(s), expected " +
                         std::to_string(want.value) + " after " + std::to_string(want.changes),
                     now);
            checkAfterEvent();
        }
        if (now % 10000 == 0) {
            controls.Timer2.Fire();
            checkAfterEvent();
        }
        if (now % 20000 == 0) {
            controls.Timer3.Fire();
            checkAfterEvent();
        }
        if (now % 200 == 0) {
            controls.Timer4.Fire();
            ++composites;
            checkAfterEvent();
        }
        if (now % 700 == 300) {
            // Mostly over the canvas, sometimes beyond its edges.
            const float x = static_cast<float>(static_cast<int>(rng() % 1400) - 200);
            const float y = static_cast<float>(static_cast<int>(rng() % 1100) - 200);
            controls.picBlend.MouseMove(0, 0, x, y);
            ++composites;
            checkAfterEvent();
        }
        if (now % 60000 == 0) {
            // Deliver the repaints the clears asked for, but not the real
            // timers' ticks: here time is simulated.
            QCoreApplication::sendPostedEvents();
            lastHeap = soak_test::HeapInUse();
            lastShown = PixelsOnShow(controls);
            if (now >= warmUp && baselineHeap < 0) {
                baselineHeap = lastHeap;
                baselineShown = lastShown;
                compositesAtBaseline = composites;
            }
            peakHeap = std::max(peakHeap, lastHeap);
        }
    }
    const long measured = composites - compositesAtBaseline;
    const long long growth =
        baselineHeap < 0 ? 0 : (lastHeap - lastShown) - (baselineHeap - baselineShown);
    std::printf(
        "window_soak: %.1f simulated hours, %ld composites, caption \"%s\", "
        "heap in use %lld bytes after warm-up, %lld at the end (pictures on show "
        "%lld and %lld; %+lld beyond them over %ld composites), peak %lld\n",
        duration / 3600e3, composites, demo.Caption().toUtf8().constData(), baselineHeap, lastHeap,
        baselineShown, lastShown, growth, measured, peakHeap);
    // The window is never shown, so nothing but the composites and the
    // pictures allocates: beyond the pictures the heap comes back within a
    // few hundred bytes, whichever minute a run ends on. In the ten-minute
    // run a leak of one allocation per case composite (about 1,300 after
    // the warm-up) exceeds this slack; one of 100 bytes per composite grows
    // the heap by 0.5 MB.
    constexpr long long kSlackBytes = 16 * 1024;
    if (growth > kSlackBytes)
        Fail("heap in use grew by " + std::to_string(growth) + " bytes over " +
                 std::to_string(measured) + " composites",
             now);
    return 0;
}
