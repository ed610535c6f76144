/*
 * Paints each watch back to front on a transparent image, strap first and reflection last, with
 * its measures and colours read from the model's table rows.
 */
#include "models.h"

#include "image_files.h"
#include "model_parts.h"

namespace assets::tools {

namespace {

QImage PaintModel(Model m) {
    QImage img(kFrames[m].width, kFrames[m].height, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    PaintStrap(p, m);
    PaintCase(p, m);
    PaintBezel(p, m);
    PaintDial(p, m);
    PaintHands(p, m);
    PaintCrystal(p, m);
    // The painter must let go of `img` before the picture is passed on.
    p.end();
    return OnMagenta(img);
}

}  // namespace

QImage PaintModelA() { return PaintModel(kDiver); }
QImage PaintModelB() { return PaintModel(kDress); }
QImage PaintModelC() { return PaintModel(kRectangular); }
QImage PaintModelD() { return PaintModel(kChronograph); }

}  // namespace assets::tools
