/*
 * Saves images as 24-bit BMP or as JPEG, and flattens a painted image with alpha onto a magenta
 * surround. The BMP is assembled byte by byte in memory and written at once, while JPEG goes
 * through Qt's writer. File failures come back as false, but a subject colour that could pass for
 * the surround ends the process.
 */
#include "image_files.h"

#include <QFile>
#include <QImageWriter>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "assets/magenta_like.h"

namespace assets::tools {

namespace {

void Put16(std::vector<char>& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}
void Put32(std::vector<char>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

bool WriteAll(const QString& path, const std::vector<char>& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
           static_cast<qint64>(bytes.size());
}

}  // namespace

bool WriteBmp24(const QImage& image, const QString& path) {
    // Fixes the layout at one QRgb per pixel, which the scan line cast below depends on.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const int w = rgb.width(), h = rgb.height();
    // Rows are padded to a multiple of 4 bytes: 10 pixels need 30 bytes and get 32.
    const int stride = (w * 3 + 3) & ~3;
    const std::uint32_t pixelBytes = static_cast<std::uint32_t>(stride * h);
    std::vector<char> out;
    out.reserve(54 + pixelBytes);
    // BITMAPFILEHEADER
    out.push_back('B');
    out.push_back('M');
    // File size and pixel offset both count the 14-byte and 40-byte headers, 54 together.
    Put32(out, 54 + pixelBytes);
    Put32(out, 0);
    Put32(out, 54);
    // BITMAPINFOHEADER: positive height = bottom-up rows, BI_RGB.
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(w));
    Put32(out, static_cast<std::uint32_t>(h));
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0);
    Put32(out, pixelBytes);
    Put32(out, 3780);  // 96 dpi in pixels per metre
    Put32(out, 3780);
    Put32(out, 0);
    Put32(out, 0);
    for (int y = h - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            out.push_back(static_cast<char>(qBlue(line[x])));
            out.push_back(static_cast<char>(qGreen(line[x])));
            out.push_back(static_cast<char>(qRed(line[x])));
        }
        for (int p = w * 3; p < stride; ++p) out.push_back(0);
    }
    return WriteAll(path, out);
}

bool WriteJpeg(const QImage& image, const QString& path, int quality) {
    QImageWriter writer(path, "jpeg");
    writer.setQuality(quality);
    // Keeps the JPEG sequential; the next setting keeps the standard entropy tables instead of
    // tuning them to each image.
    writer.setProgressiveScanWrite(false);
    writer.setOptimizedWrite(false);
    return writer.write(image.convertToFormat(QImage::Format_RGB32));
}

QImage OnMagenta(const QImage& painted) {
    // Below this coverage a pixel belongs to the surround.
    constexpr int kMinAlpha = 48;
    // ARGB32 is not premultiplied, so colours arrive at full strength and the factor k below is
    // the only darkening.
    const QImage src = painted.convertToFormat(QImage::Format_ARGB32);
    QImage out(src.size(), QImage::Format_RGB32);
    for (int y = 0; y < src.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < src.width(); ++x) {
            const int a = qAlpha(in[x]);
            if (a < kMinAlpha) {
                dst[x] = kMagenta;
                continue;
            }
            // Partial coverage reads as the subject's edge turning away from
            // the light: keep its hue, lose a little brightness.
            const double k = 0.6 + 0.4 * a / 255.0;
            const int r = static_cast<int>(qRed(in[x]) * k + 0.5);
            const int g = static_cast<int>(qGreen(in[x]) * k + 0.5);
            const int b = static_cast<int>(qBlue(in[x]) * k + 0.5);
            // Tests the darkened colour, the one actually stored. Surround pixels have already
            // skipped this, so in the returned image no subject pixel satisfies MagentaLike.
            if (assets::MagentaLike(r, g, b)) {
                std::fprintf(stderr, "magenta-like subject pixel (%d,%d,%d) at %d,%d\n", r, g, b, x,
                             y);
                std::abort();
            }
            dst[x] = qRgb(r, g, b);
        }
    }
    return out;
}

}  // namespace assets::tools
