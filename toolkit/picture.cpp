#include "toolkit/picture.h"

#include <QImageReader>
#include <QPixmap>

#include "runtime/run_time_error.h"

namespace toolkit {

Picture LoadPicture(const QString& path) {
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

QIcon LoadIcon(const QString& path) {
    QIcon icon;
    QImageReader reader(path);
    const int count = reader.imageCount();
    for (int i = 0; i < count && reader.jumpToImage(i); ++i) {
        QImage image = reader.read();
        if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
    }
    if (icon.isNull()) runtime::RaiseInvalidPicture(path.toStdString());
    return icon;
}

}  // namespace toolkit
