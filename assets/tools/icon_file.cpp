/*
 * Serialises palettised square images into one ICO held in memory, then writes it in a single
 * call. Every image is checked first, because the encoder indexes the pixel vectors without bounds
 * checks. The bodies are encoded before the directory, whose entries need their sizes and offsets.
 */
#include "icon_file.h"

#include <QFile>

namespace assets::tools {

namespace {

// Low byte first, as ICO requires; bits above the lower 16 are dropped.
void Put16(std::vector<char>& out, std::uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::vector<char>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Rounds a row up to whole 32-bit words: a 48-pixel mask row is 48 bits and takes 8 bytes.
int RowBytes(int bitsPerRow) { return ((bitsPerRow + 31) / 32) * 4; }

// The size limit lets width and height fit their single directory bytes. The depth test must
// precede the shift, which relies on a small positive count.
bool Valid(const IcoImage& im) {
    const std::size_t n = static_cast<std::size_t>(im.size) * im.size;
    return im.size > 0 && im.size < 256 && (im.bitsPerPixel == 4 || im.bitsPerPixel == 8) &&
           im.palette.size() == (1u << im.bitsPerPixel) && im.indices.size() == n &&
           im.transparent.size() == n;
}

// Expects an image that passed Valid. At 32 x 32 and 4 bits the rows take 16 and 4 bytes, so the
// body is 40 + 64 + 20 * 32 = 744 bytes.
std::vector<char> Entry(const IcoImage& im) {
    const int s = im.size;
    const int xorRow = RowBytes(s * im.bitsPerPixel), andRow = RowBytes(s);
    const std::uint32_t colours = static_cast<std::uint32_t>(im.palette.size());
    std::vector<char> out;
    // BITMAPINFOHEADER: the height counts the XOR and the AND halves.
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(s));
    Put32(out, static_cast<std::uint32_t>(2 * s));
    Put16(out, 1);
    Put16(out, static_cast<std::uint32_t>(im.bitsPerPixel));
    Put32(out, 0);
    Put32(out, static_cast<std::uint32_t>((xorRow + andRow) * s));
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, colours);
    Put32(out, 0);
    for (QRgb c : im.palette) {
        out.push_back(static_cast<char>(qBlue(c)));
        out.push_back(static_cast<char>(qGreen(c)));
        out.push_back(static_cast<char>(qRed(c)));
        out.push_back(0);
    }
    // XOR bits, bottom row first; transparent pixels carry index 0.
    for (int y = s - 1; y >= 0; --y) {
        // Zero fill covers the padding and lets 4-bit pixels be ORed in. The even x takes the high
        // nibble: x = 4 and x = 5 share byte 2.
        std::vector<std::uint8_t> row(static_cast<std::size_t>(xorRow), 0);
        for (int x = 0; x < s; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * s + x;
            const std::uint8_t v = im.transparent[i] ? 0 : im.indices[i];
            if (im.bitsPerPixel == 8)
                row[x] = v;
            else
                row[x / 2] |= static_cast<std::uint8_t>((x % 2 == 0) ? (v & 0xF) << 4 : (v & 0xF));
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    // AND mask: 1 marks a transparent pixel.
    for (int y = s - 1; y >= 0; --y) {
        // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
        std::vector<std::uint8_t> row(static_cast<std::size_t>(andRow), 0);
        for (int x = 0; x < s; ++x)
            if (im.transparent[static_cast<std::size_t>(y) * s + x])
                row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

}  // namespace

bool WriteIco(const std::vector<IcoImage>& images, const QString& path) {
    // Runs before the file is opened, so a rejected image leaves an existing file untouched.
    for (const IcoImage& im : images)
        if (!Valid(im)) return false;
    std::vector<std::vector<char>> bodies;
    for (const IcoImage& im : images) bodies.push_back(Entry(im));
    std::vector<char> out;
    Put16(out, 0);
    Put16(out, 1);  // icon, not cursor
    Put16(out, static_cast<std::uint32_t>(images.size()));
    // Bodies start after the 6-byte header and 16 bytes per entry. With four images the first is
    // at 70; if it is 744 bytes long, the second is at 814.
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const IcoImage& im = images[i];
        out.push_back(static_cast<char>(im.size));
        out.push_back(static_cast<char>(im.size));
        // The colour count is a byte: 256 colours are written as 0.
        out.push_back(static_cast<char>(im.palette.size() >= 256 ? 0 : im.palette.size()));
        out.push_back(0);
        Put16(out, 1);
        Put16(out, static_cast<std::uint32_t>(im.bitsPerPixel));
        Put32(out, static_cast<std::uint32_t>(bodies[i].size()));
        Put32(out, offset);
        offset += static_cast<std::uint32_t>(bodies[i].size());
    }
    for (const auto& b : bodies) out.insert(out.end(), b.begin(), b.end());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(out.data(), static_cast<qint64>(out.size())) == static_cast<qint64>(out.size());
}

}  // namespace assets::tools
