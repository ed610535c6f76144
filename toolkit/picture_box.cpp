#include "toolkit/picture_box.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "toolkit/fatal_error.h"
#include "toolkit/shape.h"

namespace toolkit {
namespace {

// Qt 6 hands a clipped image copy of more than about a hundred rows to its
// thread pool in bands of 64; for the few hundred rows a composite changes,
// waking those threads costs more than the copy. Strips of 64 rows stay on
// the painting thread. The rows are the backing store's, so a scaled
// window's strips are 64 of its device pixels high.
constexpr int kRowsPerCopy = 64;

}  // namespace

PictureBox::PictureBox(QWidget* parent, Settings settings) : QWidget(parent), settings_(settings) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    Resize(0, 0);
}

PictureBox::~PictureBox() {
    if (dc_ != platform::kNullDC) platform::DeleteDC(dc_);
}

void PictureBox::SetPicture(const picture::DeferredPicture& picture) {
    if (settings_.autoRedraw) {
        SetPicture(picture.Get());
        return;
    }
    picture_ = picture::Picture();
    pending_ = picture;
    if (settings_.autoSize) {
        const QSize size = picture.Size();
        Resize(std::max(size.width(), 0), std::max(size.height(), 0));
    }
    update();
}

// A deferred picture stays with its decoding, not here, so that the
// decoding can let its pixels go while no other box shows it.
const picture::Picture& PictureBox::GetPicture() const {
    return pending_.IsNull() ? picture_ : pending_.Get();
}

void PictureBox::SetPicture(const picture::Picture& picture) {
    pending_ = picture::DeferredPicture();
    picture_ = picture.format() == QImage::Format_RGB32
                   ? picture
                   : picture.convertToFormat(QImage::Format_RGB32);
    if (settings_.autoSize) Resize(picture_.width(), picture_.height());
    CollectDrawn();
    ResetImage(QRect(0, 0, innerWidth_, innerHeight_));
    imageDirty_ = screenStale_ = QRegion();
    update();
}

void PictureBox::Resize(int width, int height) {
    const bool sameSize = width == innerWidth_ && height == innerHeight_ && !view_.isNull();
    innerWidth_ = width;
    innerHeight_ = height;
    setFixedSize(width + 2 * kBorder, height + 2 * kBorder);
    if (!settings_.autoRedraw || sameSize) return;
    if (dc_ != platform::kNullDC) platform::DeleteDC(dc_);
    dc_ = platform::kNullDC;
    // Left unset: every caller resets the whole image from the picture next.
    std::vector<std::uint32_t>().swap(pixels_);  // the old image goes before the new one comes
    pixels_.resize(static_cast<std::size_t>(std::max(width, 1)) * std::max(height, 1));
    if (width == 0 || height == 0) pixels_[0] = 0xFF000000u;
    imageDirty_ = screenStale_ = QRegion();
    view_ = QImage(reinterpret_cast<uchar*>(pixels_.data()), std::max(width, 1), std::max(height, 1),
                   std::max(width, 1) * 4, QImage::Format_RGB32);
    if (width > 0 && height > 0)
        dc_ = platform::CreateSurfaceDC(pixels_.data(), width, height, width * 4);
}

// Copies `area` of the picture back into the persistent image; where the
// picture does not reach, the box's background colour.
void PictureBox::ResetImage(const QRect& area) {
    if (!settings_.autoRedraw || dc_ == platform::kNullDC) return;
    const QRect r = area & QRect(0, 0, innerWidth_, innerHeight_);
    if (r.isEmpty()) return;
    const std::uint32_t back = palette().color(QPalette::Window).rgb() | 0xFF000000u;
    const QRect fromPicture = r & picture_.rect();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        std::uint32_t* row = pixels_.data() + static_cast<std::size_t>(y) * innerWidth_;
        if (fromPicture.isEmpty() || y > fromPicture.bottom()) {
            std::fill(row + r.left(), row + r.right() + 1, back);
            continue;
        }
        const auto* src = reinterpret_cast<const std::uint32_t*>(picture_.constScanLine(y));
        std::memcpy(row + fromPicture.left(), src + fromPicture.left(),
                    static_cast<std::size_t>(fromPicture.width()) * 4);
        std::fill(row + fromPicture.right() + 1, row + r.right() + 1, back);
    }
}

// Each reading of hDC() ends one drawing, so that the composites of one
// handler stay apart: clears and repaints then cover what they drew, not
// the rectangle around all of them.
void PictureBox::CollectDrawn() const {
    int x, y, w, h;
    if (dc_ == platform::kNullDC || !platform::TakeDrawnRect(dc_, &x, &y, &w, &h)) return;
    const QRect drawn(x, y, w, h);
    imageDirty_ += drawn;
    screenStale_ += drawn;
}

platform::HDC PictureBox::hDC() const {
    CollectDrawn();
    return dc_;
}

// Whatever the running handler draws after this point reaches the screen
// once the handler has returned.
void PictureBox::FlushLater() {
    if (flushPending_) return;
    flushPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            flushPending_ = false;
            CollectDrawn();
            if (!screenStale_.isEmpty()) update(InnerToWidget(screenStale_));
            screenStale_ = QRegion();
        },
        Qt::QueuedConnection);
}

void PictureBox::Cls() {
    CollectDrawn();
    for (const QRect& r : imageDirty_) ResetImage(r);
    update(InnerToWidget(imageDirty_ + screenStale_));
    imageDirty_ = screenStale_ = QRegion();
    FlushLater();
}

void PictureBox::Refresh() {
    CollectDrawn();
    if (!screenStale_.isEmpty()) repaint(InnerToWidget(screenStale_));
    screenStale_ = QRegion();
}

void PictureBox::AddShape(Shape* shape) { shapes_.push_back(shape); }

void PictureBox::RemoveShape(Shape* shape) {
    shapes_.erase(std::remove(shapes_.begin(), shapes_.end(), shape), shapes_.end());
}

void PictureBox::InvalidateInner(const QRectF& area) {
    // A pixel of margin covers the antialiased edge.
    update(area.translated(kBorder, kBorder).toAlignedRect().adjusted(-1, -1, 1, 1));
}

void PictureBox::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.setClipRegion(event->region());
    const QRect outer = rect();
    // Sunken frame: dark grey over black at the top left, white over light
    // grey at the bottom right.
    const QColor shadow(0x80, 0x80, 0x80), dark(0x40, 0x40, 0x40), light(0xFF, 0xFF, 0xFF),
        face(0xD4, 0xD0, 0xC8);
    auto frame = [&](QRect r, const QColor& topLeft, const QColor& bottomRight) {
        p.setPen(topLeft);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(bottomRight);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    };
    const QRect inner(kBorder, kBorder, innerWidth_, innerHeight_);
    // A repaint of what a composite drew lies inside the border.
    if (!(event->region() - inner).isEmpty()) {
        frame(outer, shadow, light);
        frame(outer.adjusted(1, 1, -1, -1), dark, face);
    }
    if (settings_.autoRedraw && !view_.isNull() && innerWidth_ > 0) {
        // Only the parts asked for: each a plain copy of the image's rows.
        const int rows = std::max(1, static_cast<int>(kRowsPerCopy / devicePixelRatioF()));
        for (const QRect& r : event->region() & inner)
            for (int top = r.top(); top <= r.bottom(); top += rows) {
                const QRect strip(r.left(), top, r.width(), std::min(rows, r.bottom() + 1 - top));
                p.drawImage(strip.topLeft(), view_, strip.translated(-kBorder, -kBorder));
            }
    } else if (!GetPicture().isNull())
        p.drawImage(inner.topLeft(), GetPicture());
    else
        p.fillRect(inner, palette().color(QPalette::Window));

    p.setClipRect(inner, Qt::IntersectClip);
    p.translate(kBorder, kBorder);
    // Shapes outside the area asked for cost nothing (a pixel of margin for
    // the antialiased edge).
    const QRegion asked = event->region().translated(-kBorder, -kBorder);
    for (const Shape* s : shapes_)
        if (s->Visible() && asked.intersects(s->Bounds().toAlignedRect().adjusted(-1, -1, 1, 1)))
            s->Paint(p);
}

namespace {

std::int16_t ButtonState(Qt::MouseButtons buttons) {
    return static_cast<std::int16_t>((buttons & Qt::LeftButton ? 1 : 0) |
                                     (buttons & Qt::RightButton ? 2 : 0) |
                                     (buttons & Qt::MiddleButton ? 4 : 0));
}

std::int16_t ShiftState(Qt::KeyboardModifiers keys) {
    return static_cast<std::int16_t>((keys & Qt::ShiftModifier ? 1 : 0) |
                                     (keys & Qt::ControlModifier ? 2 : 0) |
                                     (keys & Qt::AltModifier ? 4 : 0));
}

}  // namespace

void PictureBox::mouseMoveEvent(QMouseEvent* event) {
    if (!MouseMove) return;
    const QPointF at = event->position() - QPointF(kBorder, kBorder);
    const std::int16_t button = ButtonState(event->buttons());
    const std::int16_t shift = ShiftState(event->modifiers());
    const float x = std::floor(static_cast<float>(at.x()));
    const float y = std::floor(static_cast<float>(at.y()));
    RunHandler([&] { MouseMove(button, shift, x, y); });
}

}  // namespace toolkit
