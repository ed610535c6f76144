#pragma once
// Writing the generator's pictures in the exact formats the system embeds,
// and turning a painted subject into a foreground on the mask colour.

#include <QImage>
#include <QString>

namespace assets::tools {

// The mask colour of every foreground picture: red 255, green 0, blue 255.
constexpr QRgb kMagenta = 0xFFFF00FF;

// 24-bit, bottom-up (positive height), uncompressed BMP of `image`'s colour
// channels. Returns false when the file cannot be written.
bool WriteBmp24(const QImage& image, const QString& path);

// Baseline (sequential, SOF0) three-component JPEG at `quality` 0..100.
bool WriteJpeg(const QImage& image, const QString& path, int quality);

// The subject of `painted` (any alpha format, transparent where there is no
// subject) made opaque on an exact magenta surround: a pixel the subject
// barely touches becomes magenta, every other pixel takes the subject's own
// colour, darkened a little where coverage is partial, so no edge pixel is
// ever a mix with magenta. Aborts if a subject pixel would come out
// magenta-like, since the blit would then punch a hole in the subject.
QImage OnMagenta(const QImage& painted);

}  // namespace assets::tools
