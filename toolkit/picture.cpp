#include "toolkit/picture.h"

#include <QImageReader>
#include <QPixmap>

#include "runtime/run_time_error.h"

namespace toolkit {

Picture LoadPicture(const QString& path) {
    QImage image(path);
    if (image.isNull()) runtime::RaiseInvalidPicture(path.toStdString());
    return image.convertToFormat(QImage::Format_RGB32);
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
