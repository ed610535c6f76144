#pragma once
// The header of a 32-bit device-independent bitmap of w x h pixels, for
// tests that read and write one through the device-context layer: bottom
// row first for a positive h, top row first for a negative one.

#include "platform/gdi.h"

namespace test_support {

inline platform::BITMAPINFO Header32(int w, int h) {
    platform::BITMAPINFO info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = platform::BI_RGB;
    return info;
}

}  // namespace test_support
