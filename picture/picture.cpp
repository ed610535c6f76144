#include "picture/picture.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include <malloc.h>

#include <QImageReader>
#include <QPixmap>

#include "picture/picture_decode.h"
#include "runtime/run_time_error.h"

namespace picture {
namespace {

// Anything the direct decoders do not take, through Qt's readers (on the
// user-interface thread only: they load Qt's image plugins).
Picture LoadThroughQt(const QString& path) {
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

    enum class Stage { kWaiting, kDecoding, kDone };
    const QString path;
    std::mutex mutex;
    std::condition_variable done;
    Stage stage = Stage::kWaiting;
    bool isIcon = false;     // an icon file: `images` instead of `picture`
    bool queued = false;     // given to the worker (under the registry's lock)
    bool handedOut = false;  // Get() has given the picture to someone
    std::optional<QSize> size;
    Picture picture;
    std::vector<QImage> images;
    std::exception_ptr error;

    // Takes the decoding on if nobody has; false when someone has.
    bool Claim() {
        std::lock_guard lock(mutex);
        if (stage != Stage::kWaiting) return false;
        stage = Stage::kDecoding;
        return true;
    }

    void Finish(Picture decoded, std::vector<QImage> icon, std::exception_ptr failure) {
        if (!failure) ForgetPictureBytes(path);
        {
            std::lock_guard lock(mutex);
            picture = std::move(decoded);
            images = std::move(icon);
            error = std::move(failure);
            stage = Stage::kDone;
        }
        done.notify_all();
    }

    // A kind the worker may not decode goes back to waiting for Get().
    void Release() {
        {
            std::lock_guard lock(mutex);
            stage = Stage::kWaiting;
        }
        done.notify_all();
    }
};

namespace {

// The one decoding thread: takes pictures in order, ends with the process.
class Decoder {
public:
    static Decoder& Get() {
        static Decoder decoder;
        return decoder;
    }

    void Add(std::shared_ptr<DeferredPicture::State> state) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(state));
            if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
        }
        wake_.notify_one();
    }

    ~Decoder() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable()) thread_.join();
    }

    // Returns once every picture given so far has been dealt with.
    void WaitUntilIdle() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
    }

private:
    Decoder() = default;

    void Run() {
        for (;;) {
            std::shared_ptr<DeferredPicture::State> state;
            {
                std::unique_lock lock(mutex_);
                busy_ = false;
                idle_.notify_all();
                wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
                if (stop_) return;
                state = std::move(queue_.front());
                queue_.pop_front();
                busy_ = true;
            }
            Decode(*state);
        }
    }

    static void Decode(DeferredPicture::State& state) {
        if (!state.Claim()) return;  // the user-interface thread got there first
        try {
            const QByteArray bytes = PictureBytes(state.path);
            if (state.isIcon) {
                std::optional<std::vector<QImage>> icon = DecodeIconDirect(bytes, state.path);
                if (icon)
                    state.Finish({}, std::move(*icon), nullptr);
                else
                    state.Release();
                return;
            }
            std::optional<Picture> picture = DecodeDirect(bytes, state.path);
            if (picture)
                state.Finish(std::move(*picture), {}, nullptr);
            else
                state.Release();
        } catch (...) {
            state.Finish({}, {}, std::current_exception());
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::shared_ptr<DeferredPicture::State>> queue_;
    bool busy_ = false;  // a picture taken from the queue is being dealt with
    bool stop_ = false;
    std::thread thread_;
};

// Every deferred picture of the process, by path: one decoding each,
// whoever asks first.
std::mutex registryMutex;
std::map<QString, std::shared_ptr<DeferredPicture::State>>& Registry() {
    static std::map<QString, std::shared_ptr<DeferredPicture::State>> registry;
    return registry;
}

// The state of `path`, made if new; `queue` marks it as given to the
// worker and says whether it was not yet.
std::shared_ptr<DeferredPicture::State> StateOf(const QString& path, bool* queue = nullptr,
                                                bool icon = false) {
    std::lock_guard lock(registryMutex);
    auto& slot = Registry()[icon ? QStringLiteral("icon:") + path : path];
    if (!slot) {
        slot = std::make_shared<DeferredPicture::State>(path);
        slot->isIcon = icon;
    }
    if (queue) {
        *queue = !slot->queued;
        slot->queued = true;
    }
    return slot;
}

}  // namespace

QSize DeferredPicture::Size() const {
    if (!state_) return {};
    std::lock_guard lock(state_->mutex);
    if (state_->stage == State::Stage::kDone && !state_->error) return state_->picture.size();
    if (!state_->size) {
        try {
            state_->size = DirectPictureSize(PictureBytes(state_->path));
        } catch (...) {
            state_->size = QSize();  // Get() will raise the error
        }
    }
    return *state_->size;
}

namespace {

// Runs `decode` (which calls s.Finish) on this thread unless another
// thread has the decoding, waits for that one, and raises a failed
// decoding's error here; a kind the worker gave back is decoded here.
template <class Decode>
void Resolve(DeferredPicture::State& s, Decode decode) {
    using Stage = DeferredPicture::State::Stage;
    for (;;) {
        if (s.Claim()) {
            try {
                decode();
            } catch (...) {
                s.Finish({}, {}, std::current_exception());
            }
        }
        std::unique_lock lock(s.mutex);
        s.done.wait(lock, [&] { return s.stage != Stage::kDecoding; });
        if (s.stage == Stage::kDone) {
            if (s.error) std::rethrow_exception(s.error);
            return;
        }
    }
}

}  // namespace

const Picture& DeferredPicture::Get() const {
    static const Picture kNone;
    if (!state_) return kNone;
    State& s = *state_;
    Resolve(s, [&] { s.Finish(LoadPicture(s.path), {}, nullptr); });
    std::lock_guard lock(s.mutex);
    s.handedOut = true;
    return s.picture;
}

void DecodeAhead(const std::vector<QString>& paths) {
    for (const QString& path : paths) {
        bool queue = false;
        std::shared_ptr<DeferredPicture::State> state = StateOf(path, &queue);
        if (queue) Decoder::Get().Add(std::move(state));
    }
}

void ForgetUnheldPictures() {
    bool forgot = false;
    {
        std::lock_guard lock(registryMutex);
        for (auto& [key, state] : Registry()) {
            std::lock_guard stateLock(state->mutex);
            // An icon, a failed decoding or one under way has no picture,
            // and a null picture is never detached.
            if (!state->handedOut || !state->picture.isDetached()) continue;
            state->picture = Picture();
            state->handedOut = false;
            state->stage = DeferredPicture::State::Stage::kWaiting;
            forgot = true;
        }
    }
    // Large pictures come from the allocator's pools once one has been
    // freed; this hands their pages back.
    if (forgot) malloc_trim(0);
}

DeferredPicture PictureOf(const QString& path) { return DeferredPicture(StateOf(path)); }

void WaitForDecodingAhead() { Decoder::Get().WaitUntilIdle(); }

void DecodeIconAhead(const QString& path) {
    bool queue = false;
    std::shared_ptr<DeferredPicture::State> state = StateOf(path, &queue, true);
    if (queue) Decoder::Get().Add(std::move(state));
}

QIcon LoadIcon(const QString& path) {
    DeferredPicture::State& s = *StateOf(path, nullptr, true);
    Resolve(s, [&] { s.Finish({}, IconImages(path), nullptr); });
    // Pixmaps need the application object: made here, on its thread.
    QIcon icon;
    for (const QImage& image : s.images) icon.addPixmap(QPixmap::fromImage(image));
    if (icon.isNull()) runtime::RaiseInvalidPicture(path.toStdString());
    return icon;
}

}  // namespace picture
