#pragma once
// A decoded picture, shared cheaply between picture boxes (assignment copies
// a reference, as picture objects do), and pictures whose decoding is put
// off the path of whoever holds them: to a worker thread, or to first use.

#include <memory>
#include <vector>

#include <QIcon>
#include <QImage>
#include <QSize>
#include <QString>

namespace picture {

using Picture = QImage;  // always Format_RGB32 once loaded

// Decodes a picture (BMP, JPEG, ...) from a resource or file path; raises
// "Invalid picture" (481) if it cannot be decoded, "Out of memory" (7) if
// there is no memory for its pixels.
Picture LoadPicture(const QString& path);

// Every image of an icon file, so the window manager can pick its size;
// the images DecodeIconAhead decoded when it was asked to. Call on the
// application's thread, once the application object exists.
QIcon LoadIcon(const QString& path);

// A picture decoded by a worker thread (DecodeAhead) or else on the first
// Get(). Copies share the one decoding. Once nothing but the decoding
// holds the picture any more, ForgetUnheldPictures lets it go, and the
// next Get() decodes it again.
class DeferredPicture {
public:
    DeferredPicture() = default;
    bool IsNull() const { return !state_; }

    // The picture's size from its file's header, read without decoding;
    // invalid when the header cannot be read (Get() then says why).
    QSize Size() const;

    // The picture: decoded now on the calling thread unless a worker has
    // it, waiting for a worker that is decoding it. A decoding that failed
    // raises its error here, on the caller's thread, at every call: the
    // moment the picture is needed, never earlier, whichever thread decoded.
    const Picture& Get() const;

    struct State;  // the decoding the copies share

private:
    explicit DeferredPicture(std::shared_ptr<State> state) : state_(std::move(state)) {}
    friend DeferredPicture PictureOf(const QString& path);
    friend void DecodeAhead(const std::vector<QString>& paths);

    std::shared_ptr<State> state_;
};

// Starts decoding `paths` on the process's one decoding thread, in order,
// after whatever it was given before, and returns at once. Safe to call
// before the application object exists: only JPEG and 24-bit BMP are
// decoded there (any other kind waits for its first Get()).
void DecodeAhead(const std::vector<QString>& paths);

// Returns once the decoding thread has dealt with everything it was given.
void WaitForDecodingAhead();

// Frees the pixels of every picture that Get() has handed out and that
// nobody holds any more (only its decoding does): a photograph the scene
// no longer shows costs its compressed bytes only. Call on the thread that
// calls Get().
void ForgetUnheldPictures();

// Starts decoding the images of the icon file `path` on the decoding
// thread, as DecodeAhead does for pictures (palettised icon images only;
// any other kind waits for LoadIcon).
void DecodeIconAhead(const QString& path);

// The picture of `path`, one decoding per path in the process: the one
// DecodeAhead is decoding or has decoded, else one a later DecodeAhead
// or the first Get() decodes.
DeferredPicture PictureOf(const QString& path);

}  // namespace picture
