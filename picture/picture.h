#pragma once
// A decoded picture, shared cheaply between picture boxes (assignment copies
// a reference, as picture objects do), and pictures whose decoding is put
// off to their first use. Everything here runs on the user-interface
// thread.

#include <memory>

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

// Every image of an icon file, so the window manager can pick its size.
// Call once the application object exists.
QIcon LoadIcon(const QString& path);

// A picture decoded on its first Get(). Copies share the one decoding.
// Once nothing but the decoding holds the picture any more,
// ForgetUnheldPictures lets it go, and the next Get() decodes it again.
class DeferredPicture {
public:
    DeferredPicture() = default;
    bool IsNull() const { return !state_; }

    // The picture's size from its file's header, read without decoding;
    // invalid when the header cannot be read (Get() then says why).
    QSize Size() const;

    // The picture, decoded now unless it already is. A decoding that failed
    // raises its error here at every call: the moment the picture is
    // needed, never earlier.
    const Picture& Get() const;

    struct State;  // the decoding the copies share

private:
    explicit DeferredPicture(std::shared_ptr<State> state) : state_(std::move(state)) {}
    friend DeferredPicture PictureOf(const QString& path);

    std::shared_ptr<State> state_;
};

// Frees the pixels of every picture that Get() has handed out and that
// nobody holds any more (only its decoding does), and hands the freed pages
// back to the system: a photograph the scene no longer shows costs its
// compressed bytes only. A sweep of the whole process and of the heap, for
// the code that has just stopped showing a picture to call.
void ForgetUnheldPictures();

// The picture of `path`, one decoding per path in the process, made by the
// first Get() of any of its copies.
DeferredPicture PictureOf(const QString& path);

}  // namespace picture
