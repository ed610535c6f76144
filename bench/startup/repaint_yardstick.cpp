// The running-cost benchmark's second yardstick: a Qt Widgets window that
// makes the screen updates the demo makes, at the same moments, and does
// nothing else. The bare window repaints nothing; this one shows what Qt's
// own repaint, flush and caption path costs for the demo's updates, so the
// demo's processor share can be read beside what no blending could save.
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <algorithm>

#include "bench/startup/strip_paint.h"
#include "layout/picture_sizes.h"

namespace bench::startup {
namespace {

constexpr QSize Size(layout::PixelSize s) { return {s.width, s.height}; }

// The demo's scene, from its layout.
constexpr int kInset = layout::kPictureBoxBorder;  // the canvas's frame
constexpr QSize kCanvas = Size(layout::kBackgroundSize);
constexpr QSize kSprite = Size(layout::kModelBSize);   // the first minutes' sprite
constexpr QSize kCase = Size(layout::kWatchCaseSize);  // what the demo redraws around the pointer

class Yardstick : public QWidget {
public:
    Yardstick() : image_(kCanvas, QImage::Format_RGB32) {
        for (int y = 0; y < image_.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image_.scanLine(y));
            for (int x = 0; x < image_.width(); ++x) row[x] = qRgb(x / 4, y / 3, 0x80);
        }
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMouseTracking(true);
        setWindowTitle(QStringLiteral("0 ms"));

        step_.setTimerType(Qt::PreciseTimer);
        connect(&step_, &QTimer::timeout, this, [this] {
            Step();
            RepaintSprite();
        });
        step_.start(200);

        // The demo clears the sprite's trail and redraws the case once a
        // second, then blends the sprite again at once.
        second_.setTimerType(Qt::PreciseTimer);
        connect(&second_, &QTimer::timeout, this, [this] {
            update(CaseAt(pointer_));
            update(trail_);
            trail_ = QRegion();
            RepaintSprite();
        });
        second_.start(1000);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        PaintCanvasInStrips(p, *event, QRect(QPoint(kInset, kInset), kCanvas), image_,
                            devicePixelRatioF());
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        update(CaseAt(pointer_));
        pointer_ = event->position().toPoint();
        update(CaseAt(pointer_));
        ++moves_;
        ShowCaption();
    }

private:
    // Canvas rectangles in window coordinates, kept to the canvas as the
    // demo's picture box keeps them.
    static QRect OnCanvas(const QRect& r) {
        return r.translated(kInset, kInset) & QRect(QPoint(kInset, kInset), kCanvas);
    }
    static QRect CaseAt(QPoint p) {
        return QRect(p - QPoint(kCase.width() / 2, kCase.height() / 2), kCase) &
               QRect(QPoint(kInset, kInset), kCanvas);
    }

    void Step() {
        ++steps_;
        if (sprite_.left() + dx_ < 0 || sprite_.right() + dx_ >= kCanvas.width()) dx_ = -dx_;
        if (sprite_.top() + dy_ < 0 || sprite_.bottom() + dy_ >= kCanvas.height()) dy_ = -dy_;
        sprite_.translate(dx_, dy_);
    }

    // Synchronous, as the demo's is after each sprite blend.
    void RepaintSprite() {
        const QRect r = OnCanvas(sprite_);
        trail_ += r;
        repaint(r);
        ShowCaption();
    }

    // The demo's caption is the last draw's time in ms, 0 or 1 here; this
    // pattern changes it 3 times in 10 sprite steps (1.5 times a second)
    // and once in 11 case draws, as counted in the demo with the pointer
    // swept at 125 Hz (110 changes in 1250 draws). Qt skips setting an
    // unchanged title, so only the changes cost.
    void ShowCaption() {
        setWindowTitle((steps_ * 3 / 10 + moves_ / 11) % 2 ? QStringLiteral("1 ms")
                                                           : QStringLiteral("0 ms"));
    }

    QImage image_;
    QTimer step_, second_;
    QRect sprite_{QPoint(0, 0), kSprite};
    int dx_ = 10, dy_ = 10;
    int steps_ = 0;
    int moves_ = 0;
    QRegion trail_;
    QPoint pointer_{kInset + kCanvas.width() / 2, kInset + kCanvas.height() / 2};
};

}  // namespace
}  // namespace bench::startup

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bench::startup::Yardstick window;
    window.showMaximized();
    return app.exec();
}
