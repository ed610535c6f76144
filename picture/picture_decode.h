#pragma once
// Our readers of uncompressed 24-bit BMP and of palettised icons, which
// write a picture's pixels once, straight into the image it keeps. The
// case, the first photograph and the icon are read before the window's
// first map, and Qt's readers for them (its icon plugin among them) put
// that map 2.1 ms later. JPEG is Qt's to read.

#include <cstddef>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QImage>
#include <QSize>

#include "picture/picture.h"

namespace picture {

// The bytes of a picture file: a resource's in place when it is stored
// uncompressed (the embedded JPEGs), else expanded into a copy, or a
// file's contents. Empty when there is no such file; raises "Out of
// memory" (7) when a compressed resource finds no memory to be expanded
// into.
QByteArray PictureBytes(const QString& path);

// Takes the pages of an embedded picture's bytes out of the resident set
// once it is decoded: they stay in the program's file and come back if read
// again. Nothing for a file or a resource stored compressed.
void ForgetPictureBytes(const QString& path);

// The decoded picture when `bytes` are a 24-bit uncompressed BMP; nothing
// for other formats, which Qt's readers decode. Raises "Invalid picture"
// (481) naming `path` for damaged data (a picture cut short among them),
// and "Out of memory" (7) when the pixels find no memory.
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

// The size in a BMP's header, read without decoding; an invalid size when
// there is none to read.
QSize DirectPictureSize(const QByteArray& bytes);

}  // namespace picture
