#include "picture/picture_decode.h"

#include <sys/mman.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <QFile>
#include <QResource>

// jpeglib.h needs size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

#include "runtime/little_endian.h"
#include "runtime/run_time_error.h"

namespace picture {
namespace {

// --- JPEG ---------------------------------------------------------------------

bool IsJpeg(const QByteArray& b) {
    return b.size() >= 3 && static_cast<std::uint8_t>(b[0]) == 0xFF &&
           static_cast<std::uint8_t>(b[1]) == 0xD8 && static_cast<std::uint8_t>(b[2]) == 0xFF;
}

// libjpeg reports errors by calling error_exit, which must not return;
// it jumps back to the decoder, which raises once libjpeg has let go of
// its memory. A warning (corrupt or missing data, which libjpeg would
// paint grey) counts as an error: never a wrong picture.
struct JpegErrors {
    jpeg_error_mgr mgr;
    std::jmp_buf back;
    bool outOfMemory = false;
};

[[noreturn]] void JpegFail(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    errors->outOfMemory = info->err->msg_code == JERR_OUT_OF_MEMORY;
    std::longjmp(errors->back, 1);
}

void JpegMessage(j_common_ptr info, int level) {
    if (level < 0) JpegFail(info);
}

void JpegSilent(j_common_ptr) {}

// How a run of the JPEG decoder ended.
enum class JpegResult {
    kDecoded,      // what was asked for: the header, or the header and the pixels
    kInvalid,      // damaged data, also what libjpeg would only warn about
    kOutOfMemory,  // of the image's pixels or libjpeg's own
    kLeftToQt,     // a kind Qt's reader decodes: not three channels
};

// The decoder's state lives outside the function that calls setjmp, so
// that nothing it changes after setjmp is lost by the jump.
struct JpegDecode {
    jpeg_decompress_struct info{};
    JpegErrors errors;
    Picture image;
    std::vector<JSAMPROW> rows;
    bool created = false;

    ~JpegDecode() {
        if (created) jpeg_destroy_decompress(&info);
    }

    JpegResult Run(const QByteArray& bytes, bool headerOnly) {
        info.err = jpeg_std_error(&errors.mgr);
        errors.mgr.error_exit = JpegFail;
        errors.mgr.emit_message = JpegMessage;
        errors.mgr.output_message = JpegSilent;
        if (setjmp(errors.back))
            return errors.outOfMemory ? JpegResult::kOutOfMemory : JpegResult::kInvalid;
        jpeg_create_decompress(&info);
        created = true;
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()),
                     static_cast<unsigned long>(bytes.size()));
        if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return JpegResult::kInvalid;
        if (headerOnly) return JpegResult::kDecoded;
        if (info.num_components != 3) return JpegResult::kLeftToQt;
        // Blue, green, red and a byte of 0xFF: the RGB32 word 0xFFRRGGBB.
        info.out_color_space = JCS_EXT_BGRX;
        image = Picture(static_cast<int>(info.image_width), static_cast<int>(info.image_height),
                        QImage::Format_RGB32);
        if (image.isNull()) return JpegResult::kOutOfMemory;
        jpeg_start_decompress(&info);
        rows.resize(info.output_height);
        for (JDIMENSION y = 0; y < info.output_height; ++y)
            rows[y] = image.scanLine(static_cast<int>(y));
        while (info.output_scanline < info.output_height)
            jpeg_read_scanlines(&info, rows.data() + info.output_scanline,
                                info.output_height - info.output_scanline);
        jpeg_finish_decompress(&info);
        return JpegResult::kDecoded;
    }
};

// --- BMP ----------------------------------------------------------------------

// The RGB32 word of a pixel stored blue, green, red.
std::uint32_t Rgb32FromBgrBytes(const std::uint8_t* p) {
    return 0xFF000000u | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
}

// The caller has checked that the bytes are there.
std::uint32_t Le(const QByteArray& b, qsizetype at, int bytes) {
    return runtime::ReadLittleEndian(b.constData() + at, bytes);
}

// An uncompressed 24-bit BMP with a header of 40 bytes or more: its size,
// row order, first pixel byte and row stride.
struct Bmp24 {
    int width = 0, height = 0;
    bool bottomUp = true;
    qsizetype offset = 0, stride = 0;
};

constexpr qsizetype kBmpHeaders = 14 + 40;

std::optional<Bmp24> ReadBmp24Header(const QByteArray& b) {
    if (b.size() < kBmpHeaders || b[0] != 'B' || b[1] != 'M') return std::nullopt;
    if (Le(b, 14, 4) < 40 || Le(b, 26, 2) != 1 || Le(b, 28, 2) != 24 || Le(b, 30, 4) != 0)
        return std::nullopt;
    Bmp24 h;
    const auto width = static_cast<std::int32_t>(Le(b, 18, 4));
    const auto height = static_cast<std::int32_t>(Le(b, 22, 4));
    if (width <= 0 || height == 0 || height == INT32_MIN || width > 32767 || height > 32767 ||
        height < -32767)
        return std::nullopt;
    h.width = width;
    h.height = height > 0 ? height : -height;
    h.bottomUp = height > 0;
    h.offset = Le(b, 10, 4);
    h.stride = (static_cast<qsizetype>(width) * 3 + 3) & ~qsizetype{3};
    return h;
}

Picture DecodeBmp24(const QByteArray& b, const Bmp24& h, const QString& path) {
    // Short data is a damaged picture: never one with a blank part.
    if (h.offset < kBmpHeaders || h.offset + h.stride * h.height > b.size())
        runtime::RaiseInvalidPicture(path.toStdString());
    Picture image(h.width, h.height, QImage::Format_RGB32);
    if (image.isNull()) runtime::RaiseOutOfMemory();
    const auto* data = reinterpret_cast<const std::uint8_t*>(b.constData()) + h.offset;
    for (int y = 0; y < h.height; ++y) {
        const std::uint8_t* in = data + h.stride * (h.bottomUp ? h.height - 1 - y : y);
        auto* out = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < h.width; ++x, in += 3) out[x] = Rgb32FromBgrBytes(in);
    }
    return image;
}

// --- ICO -----------------------------------------------------------------------

// One entry: a bitmap header whose height counts the colour rows and the
// mask rows, a palette, the colour rows and the mask rows, each bottom row
// first and padded to 4 bytes.
std::optional<QImage> DecodeIconEntry(const QByteArray& b, qsizetype at, qsizetype size,
                                      const QString& path) {
    auto invalid = [&]() -> std::optional<QImage> {
        runtime::RaiseInvalidPicture(path.toStdString());
    };
    if (at < 0 || size < 40 || at + size > b.size()) return invalid();
    if (b.mid(at, 4) == QByteArray::fromHex("89504e47")) return std::nullopt;  // PNG inside
    const std::uint32_t headerSize = Le(b, at, 4);
    const auto width = static_cast<std::int32_t>(Le(b, at + 4, 4));
    const auto doubled = static_cast<std::int32_t>(Le(b, at + 8, 4));
    const std::uint32_t bits = Le(b, at + 14, 2);
    if (headerSize < 40 || Le(b, at + 16, 4) != 0 || (bits != 1 && bits != 4 && bits != 8))
        return std::nullopt;
    if (width <= 0 || width > 256 || doubled <= 0 || doubled % 2 != 0 || doubled / 2 > 256)
        return invalid();
    const int height = doubled / 2;
    const std::uint32_t used = Le(b, at + 32, 4);
    const std::uint32_t colours = used != 0 && used < (1u << bits) ? used : 1u << bits;
    const qsizetype palette = at + headerSize;
    const qsizetype colourStride = ((static_cast<qsizetype>(width) * bits + 31) / 32) * 4;
    const qsizetype maskStride = ((static_cast<qsizetype>(width) + 31) / 32) * 4;
    const qsizetype colourRows = palette + 4 * static_cast<qsizetype>(colours);
    const qsizetype maskRows = colourRows + colourStride * height;
    if (maskRows + maskStride * height > at + size) return invalid();
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) runtime::RaiseOutOfMemory();
    const auto* data = reinterpret_cast<const std::uint8_t*>(b.constData());
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* colour = data + colourRows + colourStride * (height - 1 - y);
        const std::uint8_t* mask = data + maskRows + maskStride * (height - 1 - y);
        auto* out = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            if ((mask[x / 8] >> (7 - x % 8)) & 1) {
                out[x] = 0;  // transparent
                continue;
            }
            // The leftmost pixel in the high bits of its byte.
            const unsigned bit = static_cast<unsigned>(x) * bits;
            const unsigned index = (colour[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
            if (index >= colours) return invalid();
            out[x] = Rgb32FromBgrBytes(data + palette + 4 * index);  // blue, green, red, unused
        }
    }
    return image;
}

}  // namespace

std::optional<std::vector<QImage>> DecodeIconDirect(const QByteArray& b, const QString& path) {
    if (b.size() < 6 || Le(b, 0, 2) != 0 || Le(b, 2, 2) != 1) return std::nullopt;
    const std::uint32_t count = Le(b, 4, 2);
    if (count == 0 || 6 + 16 * static_cast<qsizetype>(count) > b.size())
        runtime::RaiseInvalidPicture(path.toStdString());
    std::vector<QImage> images;
    for (std::uint32_t i = 0; i < count; ++i) {
        const qsizetype entry = 6 + 16 * static_cast<qsizetype>(i);
        std::optional<QImage> image =
            DecodeIconEntry(b, static_cast<qsizetype>(Le(b, entry + 12, 4)),
                            static_cast<qsizetype>(Le(b, entry + 8, 4)), path);
        if (!image) return std::nullopt;
        images.push_back(std::move(*image));
    }
    return images;
}

QByteArray PictureBytes(const QString& path) {
    if (path.startsWith(QLatin1Char(':'))) {
        const QResource resource(path);
        if (!resource.isValid()) return {};
        if (resource.compressionAlgorithm() == QResource::NoCompression)
            return QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()),
                                           static_cast<qsizetype>(resource.size()));
        QByteArray bytes = resource.uncompressedData();
        if (bytes.isEmpty() && resource.uncompressedSize() > 0) runtime::RaiseOutOfMemory();
        return bytes;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

void ForgetPictureBytes(const QString& path) {
    if (!path.startsWith(QLatin1Char(':'))) return;
    const QResource resource(path);
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression) return;
    // Whole pages inside the picture's bytes only: the neighbours' stay.
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(resource.data());
    const std::uintptr_t first = (begin + page - 1) / page * page;
    const std::uintptr_t last =
        (begin + static_cast<std::uintptr_t>(resource.size())) / page * page;
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

std::optional<Picture> DecodeDirect(const QByteArray& bytes, const QString& path) {
    if (IsJpeg(bytes)) {
        JpegDecode decode;
        switch (decode.Run(bytes, false)) {
            case JpegResult::kDecoded: return std::move(decode.image);
            case JpegResult::kOutOfMemory: runtime::RaiseOutOfMemory();
            case JpegResult::kLeftToQt: return std::nullopt;
            case JpegResult::kInvalid: break;
        }
        runtime::RaiseInvalidPicture(path.toStdString());
    }
    if (const std::optional<Bmp24> header = ReadBmp24Header(bytes))
        return DecodeBmp24(bytes, *header, path);
    return std::nullopt;
}

bool CutShort(const QByteArray& b) {
    // Every JPEG ends with its end-of-image marker.
    return IsJpeg(b) && !b.endsWith(QByteArray::fromHex("ffd9"));
}

QSize DirectPictureSize(const QByteArray& bytes) {
    if (IsJpeg(bytes)) {
        JpegDecode decode;
        if (decode.Run(bytes, true) != JpegResult::kDecoded) return {};
        return QSize(static_cast<int>(decode.info.image_width),
                     static_cast<int>(decode.info.image_height));
    }
    if (const std::optional<Bmp24> header = ReadBmp24Header(bytes))
        return QSize(header->width, header->height);
    return {};
}

}  // namespace picture
