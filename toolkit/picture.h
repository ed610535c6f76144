#pragma once
// A decoded picture, shared cheaply between picture boxes (assignment copies
// a reference, as picture objects do).

#include <QIcon>
#include <QImage>
#include <QString>

namespace toolkit {

using Picture = QImage;  // always Format_RGB32 once loaded

// Decodes a picture (BMP, JPEG, ...) from a resource or file path; raises
// "Invalid picture" (481) if it cannot be decoded, "Out of memory" (7) if
// there is no memory for its pixels.
Picture LoadPicture(const QString& path);

// Every image of an icon file, so the window manager can pick its size.
QIcon LoadIcon(const QString& path);

}  // namespace toolkit
