// Whole composites of the running window on Qt's offscreen platform, with
// the real clock and tick count: what the caption reports, plus the
// per-row second-marker updates and (for the sprite) the repaint.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "tests/support/demo_controls.h"
#include "tests/support/headless_qt.h"
#include "window/demo_window.h"

namespace {

test_support::frmDemoControls& Demo() {
    static int argc = 1;
    static char name[] = "compositing_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        test_support::UseHeadlessQt();
        return new QApplication(argc, argv);
    }();
    static window::frmDemo* demo = new window::frmDemo();
    static test_support::frmDemoControls* inside = [] {
        auto* c = new test_support::frmDemoControls(*demo);
        c->Form_Load();
        return c;
    }();
    (void)app;
    return *inside;
}

// One pointer move to where the case already is: clear, blend 368 x 450
// with 450 second-marker updates, caption. The markers do not move.
void BM_DrawCase(benchmark::State& state) {
    test_support::frmDemoControls& demo = Demo();
    demo.picBlend_MouseMove(0, 0, 500, 400);
    for (auto _ : state) demo.picBlend_MouseMove(0, 0, 500, 400);
    state.SetItemsProcessed(state.iterations() * 368 * 450);
}
BENCHMARK(BM_DrawCase);

// The largest photograph (170 x 328) blended where it stands, with the
// caption and the canvas repaint, as a change of opacity does it.
void BM_DrawModel(benchmark::State& state) {
    test_support::frmDemoControls& demo = Demo();
    demo.state.CurMinute = 31;
    demo.Timer2_Timer();
    demo.state.ModelX = 500;
    demo.state.ModelY = 400;
    for (auto _ : state) demo.HScroll2_Change();
    state.SetItemsProcessed(state.iterations() * 170 * 328);
}
BENCHMARK(BM_DrawModel);

}  // namespace
