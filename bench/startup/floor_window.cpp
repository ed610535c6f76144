#include "bench/startup/floor_window.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QString>

#include "assets/pictures.h"
#include "bench/startup/strip_paint.h"
#include "compositing/blend_pass.h"
#include "layout/picture_sizes.h"
#include "picture/picture.h"
#include "platform/tick_count.h"
#include "platform/word_copy.h"

namespace bench::startup {
namespace {

constexpr int kInset = layout::kPictureBoxBorder;  // where the demo's canvas starts in its window
constexpr std::uint32_t kMaskColor = 0xFF00FF;     // magenta, left out of every blend
constexpr int kPulseStep = 15, kPulseTop = 245, kOpacityMax = 255;
constexpr int kSpriteStep = 10;

// The sprite's headings, by direction - 1: the step's signs and the
// direction after a left or right edge, and after a top or bottom one.
struct Heading {
    int dx, dy, afterSide, afterTopOrBottom;
};
constexpr Heading kHeadings[] = {{-1, -1, 2, 4}, {+1, -1, 1, 3}, {+1, +1, 4, 2}, {-1, +1, 3, 1}};

int RoundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace

FloorWindow::FloorWindow(std::function<QTime()> now, int direction, Composite composite)
    : now_(std::move(now)),
      composite_(composite),
      back_(picture::LoadPicture(QString(assets::kBack1))),
      case_(picture::LoadPicture(QString(assets::kWatchCase))),
      sprite_(picture::LoadPicture(QString(assets::kModelB))),
      canvas_(back_.copy()),
      markers_([this](const QRectF& r) {
          // A pixel of margin covers the antialiased edge.
          update(r.translated(kInset, kInset).toAlignedRect().adjusted(-1, -1, 1, 1));
      }),
      caseX_(case_.width() / 2.0f),
      caseY_(case_.height() / 2.0f),
      // Just right of and below the area the case covers, as the demo
      // starts it (its boxes' borders included).
      spriteX_(RoundHalfEven(sprite_.width() / 2.0 + case_.width() + 2 * kInset)),
      spriteY_(RoundHalfEven(sprite_.height() / 2.0 + case_.height() + 2 * kInset)),
      direction_(direction) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    second_.setTimerType(Qt::PreciseTimer);
    step_.setTimerType(Qt::PreciseTimer);
    connect(&second_, &QTimer::timeout, this, [this] { SecondTick(); });
    connect(&step_, &QTimer::timeout, this, [this] { SpriteStep(); });
    DrawCase();
    markers_.Light(LitMarkers::kSecond, now_().second());
}

void FloorWindow::Start() {
    second_.start(1000);
    step_.start(200);
}

void FloorWindow::SecondTick() {
    const QTime t = now_();
    markers_.Light(LitMarkers::kHour, t.hour() % 12);
    markers_.Light(LitMarkers::kMinute, t.minute());
    markers_.Light(LitMarkers::kSecond, t.second());
    DrawCase();
    // The demo's opacity pulse: up by 15 to the top, a tick held there,
    // down by 15 to 15, through 0 and up again.
    const int v = opacity_;
    if (v > lastOpacity_) {
        lastOpacity_ = v;
        SetOpacity(v > kPulseTop ? kOpacityMax : v + kPulseStep);
    } else {
        lastOpacity_ = v;
        if (v >= kPulseStep) SetOpacity(v - kPulseStep);
        if (opacity_ == 0) {
            SetOpacity(kPulseStep);
            lastOpacity_ = 0;
        }
    }
}

void FloorWindow::SpriteStep() {
    if (direction_ < 1 || direction_ > 4) return;
    const Heading& h = kHeadings[direction_ - 1];
    spriteX_ += h.dx * kSpriteStep;
    spriteY_ += h.dy * kSpriteStep;
    // The demo bounces the sprite's box, border included, off the canvas's.
    const double halfW = (sprite_.width() + 2 * kInset) / 2.0;
    const double halfH = (sprite_.height() + 2 * kInset) / 2.0;
    const double canvasW = canvas_.width() + 2 * kInset, canvasH = canvas_.height() + 2 * kInset;
    if (h.dx < 0 ? spriteX_ <= halfW : spriteX_ >= canvasW - halfW)
        direction_ = h.afterSide;
    else if (h.dy < 0 ? spriteY_ <= halfH : spriteY_ >= canvasH - halfH)
        direction_ = h.afterTopOrBottom;
    DrawSprite();
}

void FloorWindow::MoveCase(float x, float y) {
    caseX_ = x;
    caseY_ = y;
    DrawCase();
    markers_.Follow(QPointF(caseX_ - case_.width() / 2.0f, caseY_ - case_.height() / 2.0f));
}

void FloorWindow::SetOpacity(int value) {
    if (value == opacity_) return;
    opacity_ = value;
    DrawSprite();
}

void FloorWindow::DrawCase() {
    const std::int32_t start = platform::GetTickCount();
    // The background back where the composites since the last one drew.
    auto* canvas = reinterpret_cast<std::uint32_t*>(canvas_.bits());
    const int stride = static_cast<int>(canvas_.bytesPerLine() / 4);
    for (const QRect& r : drawn_)
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::memcpy(canvas + y * stride + r.left(),
                        reinterpret_cast<const std::uint32_t*>(back_.constScanLine(y)) + r.left(),
                        static_cast<std::size_t>(r.width()) * 4);
    update(drawn_.translated(kInset, kInset));
    drawn_ = QRegion();
    const QRect r = BlendOnto(case_, RoundHalfEven(caseX_ - case_.width() / 2),
                              RoundHalfEven(caseY_ - case_.height() / 2));
    update(r.translated(kInset, kInset));
    ShowElapsed(start);
}

void FloorWindow::DrawSprite() {
    const std::int32_t start = platform::GetTickCount();
    const QRect r =
        BlendOnto(sprite_, spriteX_ - sprite_.width() / 2, spriteY_ - sprite_.height() / 2);
    ShowElapsed(start);
    if (!r.isEmpty()) repaint(r.translated(kInset, kInset));  // at once, as the demo's
}

QRect FloorWindow::BlendOnto(const QImage& top, int x, int y) {
    const QRect r = QRect(x, y, top.width(), top.height()) & canvas_.rect();
    if (opacity_ == 0 || r.isEmpty()) return {};
    if (composite_ == Composite::kThroughArrays)
        BlendThroughArrays(top, x, y, r);
    else
        BlendInPlace(top, x, y, r);
    drawn_ += r;
    return r;
}

// One row at a time, on the canvas. The kernel leaves bits 24..31 of a
// blended word clear; nothing that shows an RGB32 image reads them.
void FloorWindow::BlendInPlace(const QImage& top, int x, int y, const QRect& onCanvas) {
    auto* canvas = reinterpret_cast<std::uint32_t*>(canvas_.bits());
    const int stride = static_cast<int>(canvas_.bytesPerLine() / 4);
    const auto alpha = static_cast<std::uint8_t>(opacity_);
    for (int row = onCanvas.top(); row <= onCanvas.bottom(); ++row) {
        const auto* src = reinterpret_cast<const std::uint32_t*>(top.constScanLine(row - y));
        compositing::BlendRow(canvas + row * stride + onCanvas.left(), src + (onCanvas.left() - x),
                              static_cast<std::size_t>(onCanvas.width()), alpha, kMaskColor);
    }
}

// The blit's arrays: its whole rectangle, bottom row first, bits 24..31
// clear, black where the rectangle leaves the canvas; one copy in of each
// side, the pass over every pixel, one copy of the destination's back.
void FloorWindow::BlendThroughArrays(const QImage& top, int x, int y, const QRect& onCanvas) {
    const auto w = static_cast<std::ptrdiff_t>(top.width());
    const auto h = static_cast<std::ptrdiff_t>(top.height());
    dstPixels_.resize(static_cast<std::size_t>(w * h));
    srcPixels_.resize(static_cast<std::size_t>(w * h));
    // Black only where no copy reaches, as the demo's reads leave it.
    const int left = onCanvas.left() - x, right = onCanvas.right() + 1 - x;
    for (std::ptrdiff_t i = 0; i < h; ++i) {
        std::uint32_t* row = dstPixels_.data() + (h - 1 - i) * w;
        const bool reached = i >= onCanvas.top() - y && i <= onCanvas.bottom() - y;
        std::fill(row, row + (reached ? left : w), 0u);
        if (reached) std::fill(row + right, row + w, 0u);
    }
    auto* canvas = reinterpret_cast<std::uint32_t*>(canvas_.bits());
    const std::ptrdiff_t stride = canvas_.bytesPerLine() / 4;
    // Array row of the canvas's row `row`, and the array's word at its left edge.
    auto arrayAt = [&](std::vector<std::uint32_t>& a, int row) {
        return a.data() + (h - 1 - (row - y)) * w + (onCanvas.left() - x);
    };
    const auto rows = static_cast<std::size_t>(onCanvas.height());
    const auto words = static_cast<std::size_t>(onCanvas.width());
    platform::CopyWordRows(arrayAt(dstPixels_, onCanvas.top()), -w,
                           canvas + onCanvas.top() * stride + onCanvas.left(), stride, rows, words,
                           0x00FFFFFFu, 0);
    platform::CopyWordRows(srcPixels_.data() + (h - 1) * w, -w,
                           reinterpret_cast<const std::uint32_t*>(top.constBits()),
                           top.bytesPerLine() / 4, static_cast<std::size_t>(h),
                           static_cast<std::size_t>(w), 0x00FFFFFFu, 0);
    const auto alpha = static_cast<std::uint8_t>(opacity_);
    for (std::ptrdiff_t row = 0; row < h; ++row)
        compositing::BlendRow(dstPixels_.data() + row * w, srcPixels_.data() + row * w,
                              static_cast<std::size_t>(w), alpha, kMaskColor);
    platform::CopyWordRows(canvas + onCanvas.top() * stride + onCanvas.left(), stride,
                           arrayAt(dstPixels_, onCanvas.top()), -w, rows, words, 0x00FFFFFFu,
                           0xFF000000u);
}

void FloorWindow::ShowElapsed(std::int32_t startTick) {
    const auto elapsed =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(platform::GetTickCount()) -
                                  static_cast<std::uint32_t>(startTick));
    setWindowTitle(QString::number(elapsed) + QStringLiteral(" ms"));
}

void FloorWindow::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QRect canvas(QPoint(kInset, kInset), canvas_.size());
    PaintCanvasInStrips(p, *event, canvas, canvas_, devicePixelRatioF());
    p.setClipRect(canvas, Qt::IntersectClip);
    p.translate(kInset, kInset);
    markers_.Paint(p, event->region().translated(-kInset, -kInset));
}

void FloorWindow::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = event->position() - QPointF(kInset, kInset);
    MoveCase(std::floor(static_cast<float>(at.x())), std::floor(static_cast<float>(at.y())));
}

}  // namespace bench::startup
