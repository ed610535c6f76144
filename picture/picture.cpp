#include "picture/picture.h"

#include <exception>
#include <map>
#include <optional>
#include <vector>

#include <malloc.h>

#include <QImageReader>
#include <QPixmap>

#include "picture/picture_decode.h"
#include "runtime/run_time_error.h"

namespace picture {
namespace {

// Anything our readers do not take, through Qt's.
Picture LoadThroughQt(const QString& path) {
    if (CutShort(PictureBytes(path))) runtime::RaiseInvalidPicture(path.toStdString());
    QImageReader reader(path);
    const QSize size = reader.size();
    // A decoder that cannot get its image's memory fails like one that meets
    // bad data. The header is read first and the pixels' memory taken here,
    // so that a lack of memory is told apart from a bad picture; the
    // decoders fill an image of the right size and format in place.
    QImage image;
    if (size.isValid()) {
        image = QImage(size, QImage::Format_RGB32);
        if (image.isNull()) runtime::RaiseOutOfMemory();
    }
    if (!reader.read(&image) || image.isNull()) runtime::RaiseInvalidPicture(path.toStdString());
    if (image.format() == QImage::Format_RGB32) return image;
    QImage converted = image.convertToFormat(QImage::Format_RGB32);
    if (converted.isNull()) runtime::RaiseOutOfMemory();
    return converted;
}

}  // namespace

Picture LoadPicture(const QString& path) {
    if (std::optional<Picture> direct = DecodeDirect(PictureBytes(path), path))
        return std::move(*direct);
    return LoadThroughQt(path);
}

namespace {

std::vector<QImage> IconImagesThroughQt(const QString& path) {
    std::vector<QImage> images;
    QImageReader reader(path);
    const int count = reader.imageCount();
    for (int i = 0; i < count && reader.jumpToImage(i); ++i) {
        QImage image = reader.read();
        if (!image.isNull()) images.push_back(std::move(image));
    }
    return images;
}

std::vector<QImage> IconImages(const QString& path) {
    if (std::optional<std::vector<QImage>> direct = DecodeIconDirect(PictureBytes(path), path))
        return std::move(*direct);
    return IconImagesThroughQt(path);
}

}  // namespace

// --- Deferred pictures ----------------------------------------------------------

struct DeferredPicture::State {
    explicit State(QString p) : path(std::move(p)) {}

    const QString path;
    bool decoded = false;    // `picture` or `error` holds the outcome
    bool handedOut = false;  // Get() has given the picture to someone
    std::optional<QSize> size;
    Picture picture;
    std::exception_ptr error;
};

namespace {

// Every deferred picture of the process, by path: one decoding each,
// whoever asks first.
std::map<QString, std::shared_ptr<DeferredPicture::State>>& Registry() {
    static std::map<QString, std::shared_ptr<DeferredPicture::State>> registry;
    return registry;
}

}  // namespace

QSize DeferredPicture::Size() const {
    if (!state_) return {};
    if (state_->decoded && !state_->error) return state_->picture.size();
    if (!state_->size) {
        try {
            state_->size = DirectPictureSize(PictureBytes(state_->path));
            if (!state_->size->isValid()) state_->size = QImageReader(state_->path).size();
        } catch (...) {
            state_->size = QSize();  // Get() will raise the error
        }
    }
    return *state_->size;
}

const Picture& DeferredPicture::Get() const {
    static const Picture kNone;
    if (!state_) return kNone;
    State& s = *state_;
    if (!s.decoded) {
        try {
            s.picture = LoadPicture(s.path);
            ForgetPictureBytes(s.path);
        } catch (...) {
            s.error = std::current_exception();
        }
        s.decoded = true;
    }
    if (s.error) std::rethrow_exception(s.error);
    s.handedOut = true;
    return s.picture;
}

void ForgetUnheldPictures() {
    bool forgot = false;
    for (auto& [key, state] : Registry()) {
        // A failed decoding has no picture, and a null picture is never
        // detached.
        if (!state->handedOut || !state->picture.isDetached()) continue;
        state->picture = Picture();
        state->handedOut = false;
        state->decoded = false;
        forgot = true;
    }
    // Large pictures come from the allocator's pools once one has been
    // freed; this hands their pages back.
    if (forgot) malloc_trim(0);
}

DeferredPicture PictureOf(const QString& path) {
    auto& slot = Registry()[path];
    if (!slot) slot = std::make_shared<DeferredPicture::State>(path);
    return DeferredPicture(slot);
}

QIcon LoadIcon(const QString& path) {
    // Pixmaps need the application object: made here, on its thread.
    QIcon icon;
    for (const QImage& image : IconImages(path)) icon.addPixmap(QPixmap::fromImage(image));
    if (icon.isNull()) runtime::RaiseInvalidPicture(path.toStdString());
    return icon;
}

}  // namespace picture
