#pragma once
// Our readers of the embedded pictures' formats, which write a picture's
// pixels once, straight into the RGB32 image it keeps: baseline JPEG
// (through libjpeg, which converts to 32-bit words itself), uncompressed
// 24-bit BMP and palettised icons. The case, the first photograph and the
// icon are read before the window's first map; they use nothing of Qt's
// image plugins, and read the embedded bytes in place.

#include <cstddef>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QImage>
#include <QSize>

#include "picture/picture.h"

namespace picture {

// The bytes of a picture file: a resource's in place when it is stored
// uncompressed (the embedded pictures are), else expanded into a copy, or
// a file's contents. Empty when there is no such file; raises "Out of
// memory" (7) when a compressed resource finds no memory to be expanded
// into.
QByteArray PictureBytes(const QString& path);

// Takes the pages of an embedded picture's bytes out of the resident set
// once it is decoded: they stay in the program's file and come back if read
// again. Nothing for a file or a resource stored compressed.
void ForgetPictureBytes(const QString& path);

// The decoded picture when `bytes` are a three-channel JPEG or a 24-bit
// uncompressed BMP; nothing for other formats, which Qt's readers decode.
// Raises "Invalid picture" (481) naming `path` for damaged data, also data
// that libjpeg would only warn about (a picture cut short or damaged in its
// middle), and "Out of memory" (7) when the pixels find no memory.
std::optional<Picture> DecodeDirect(const QByteArray& bytes, const QString& path);

// Every image of an icon file whose images are uncompressed bitmaps of 1,
// 4 or 8 bits per pixel (a palette and a transparency mask each), as
// ARGB32_Premultiplied, in the file's order; nothing for other icon files,
// which Qt's reader decodes. Raises "Invalid picture" naming `path` for a
// damaged one.
std::optional<std::vector<QImage>> DecodeIconDirect(const QByteArray& bytes, const QString& path);

// Whether `bytes` are a JPEG cut short: Qt's reader paints what is missing
// grey and reports success.
bool CutShort(const QByteArray& bytes);

// The size in a JPEG's or BMP's header, read without decoding; an invalid
// size when there is none to read.
QSize DirectPictureSize(const QByteArray& bytes);

}  // namespace picture
