#pragma once
// A writer for palettised, multi-image ICO files, which Qt can read but
// not write.

#include <QRgb>
#include <QString>
#include <cstdint>
#include <vector>

namespace assets::tools {

struct IcoImage {
    int size = 0;                       // width = height, 1..255 pixels
    int bitsPerPixel = 0;               // 4 or 8
    std::vector<QRgb> palette;          // exactly 2^bitsPerPixel entries
    std::vector<std::uint8_t> indices;  // size * size palette indexes, top row first
    std::vector<bool> transparent;      // size * size, top row first: the AND mask
};

// Writes the images, in order, as one ICO. Each entry carries its colour
// table, the XOR bits and the AND mask (so its header height is 2 x size),
// with rows padded to 4 bytes. Returns false for an image that breaks the
// rules above or when the file cannot be written.
bool WriteIco(const std::vector<IcoImage>& images, const QString& path);

}  // namespace assets::tools
