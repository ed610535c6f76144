// The first yardstick of the start-up and running-cost benchmark: a Qt Widgets
// window with nothing in it, shown maximised. What it costs to start and
// to keep open is what any Qt program pays before doing anything of its own.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.showMaximized();
    return app.exec();
}
