#pragma once
// A picture box: a widget holding a picture (its background) and, with
// AutoRedraw, a persistent image that a device context draws on. Shapes are
// painted over the persistent image, never into it.

#include <cstdint>
#include <functional>
#include <vector>

#include <QImage>
#include <QRegion>
#include <QWidget>

#include "layout/picture_sizes.h"
#include "picture/picture.h"
#include "platform/gdi.h"

namespace toolkit {

class Shape;

class PictureBox : public QWidget {
public:
    struct Settings {
        bool autoRedraw = false;  // keep a persistent image with a DC on it
        bool autoSize = false;    // take the size of each picture assigned
    };

    // Border width on each side: a sunken three-dimensional frame.
    static constexpr int kBorder = layout::kPictureBoxBorder;

    PictureBox(QWidget* parent, Settings settings);
    ~PictureBox() override;

    // Makes `picture` the background; with AutoSize the inner area takes its
    // size; with AutoRedraw the persistent image is reset to it at once.
    void SetPicture(const picture::Picture& picture);
    // A picture still being decoded, for a box that only keeps it (no
    // AutoRedraw): it is waited for, or decoded, when asked for, and a
    // failed decoding raises its error then. AutoSize takes the size from
    // the picture's header at once.
    void SetPicture(const picture::DeferredPicture& picture);
    const picture::Picture& GetPicture() const;

    // Inner drawing area and outer extent (border included), in pixels.
    float ScaleWidth() const { return static_cast<float>(innerWidth_); }
    float ScaleHeight() const { return static_cast<float>(innerHeight_); }
    float OuterWidth() const { return static_cast<float>(innerWidth_ + 2 * kBorder); }
    float OuterHeight() const { return static_cast<float>(innerHeight_ + 2 * kBorder); }

    // A DC on the persistent image; null without AutoRedraw. It changes when
    // a picture of another size arrives, so read it afresh for each use.
    platform::HDC hDC() const;

    // Resets the persistent image to the picture; repaints once the running
    // handler has returned.
    void Cls();
    // Repaints from the persistent image now.
    void Refresh();

    // The persistent image (Format_RGB32), for tests and screenshots.
    const QImage& PersistentImage() const { return view_; }

    // Pointer moves, also over shapes, run through RunHandler: the buttons
    // held (1 left, 2 right, 4 middle), the keys held (1 Shift, 2 Ctrl,
    // 4 Alt) and the position in pixels from the inner top-left corner,
    // negative or beyond the box while a drag holds the pointer.
    std::function<void(std::int16_t button, std::int16_t shift, float x, float y)> MouseMove;

    // For shapes: registration and repaint of an inner-coordinate area.
    void AddShape(Shape* shape);
    void RemoveShape(Shape* shape);
    void InvalidateInner(const QRectF& area);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void Resize(int width, int height);
    void ResetImage(const QRect& area);
    QRegion InnerToWidget(const QRegion& area) const { return area.translated(kBorder, kBorder); }
    void CollectDrawn() const;
    void FlushLater();

    Settings settings_;
    picture::Picture picture_;
    picture::DeferredPicture pending_;  // a store's picture, decoded when asked for
    int innerWidth_ = 0;
    int innerHeight_ = 0;
    std::vector<std::uint32_t> pixels_;  // persistent image, owned here for the DC
    QImage view_;                        // a view over pixels_, never a copy
    platform::HDC dc_{};
    // Inner-coordinate areas: where the persistent image differs from the
    // picture, and what was drawn since the screen was last asked to show
    // it. They keep clears and repaints to the parts that changed.
    mutable QRegion imageDirty_;
    mutable QRegion screenStale_;
    bool flushPending_ = false;
    std::vector<Shape*> shapes_;
};

}  // namespace toolkit
