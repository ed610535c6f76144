// The floor yardstick's program (floor_window.h), maximised as the demo is.
#include <random>

#include <QApplication>
#include <QTime>

#include "bench/startup/floor_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int direction = static_cast<int>(std::random_device{}() % 4) + 1;
    bench::startup::FloorWindow window([] { return QTime::currentTime(); }, direction);
    window.Start();
    window.showMaximized();
    return app.exec();
}
