// The floor yardstick's program (floor_window.h), maximised as the demo is;
// built a second time, as the blit's floor, compositing through the
// blit's arrays.
#include <random>

#include <QApplication>
#include <QTime>

#include "bench/startup/floor_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int direction = static_cast<int>(std::random_device{}() % 4) + 1;
#if defined(BLEND_FLOOR_THROUGH_ARRAYS)
    constexpr auto kComposite = bench::startup::FloorWindow::Composite::kThroughArrays;
#else
    constexpr auto kComposite = bench::startup::FloorWindow::Composite::kInPlace;
#endif
    bench::startup::FloorWindow window([] { return QTime::currentTime(); }, direction,
                                       kComposite);
    window.Start();
    window.showMaximized();
    return app.exec();
}
