#pragma once
// A 32-bit pixel buffer with a DC on it, for tests and benchmarks that
// drive the blit DC to DC.

#include <cstdint>
#include <vector>

#include "platform/gdi.h"

namespace test_support {

class Surface {
public:
    Surface(int width, int height, std::uint32_t fill = 0xFF000000u)
        : width_(width),
          height_(height),
          pixels_(static_cast<std::size_t>(width) * height, fill),
          dc_(platform::CreateSurfaceDC(pixels_.data(), width, height, width * 4)) {}
    ~Surface() { platform::DeleteDC(dc_); }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    platform::HDC dc() const { return dc_; }
    int width() const { return width_; }
    int height() const { return height_; }
    std::uint32_t& at(int x, int y) { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
    std::uint32_t at(int x, int y) const {
        return pixels_[static_cast<std::size_t>(y) * width_ + x];
    }
    std::vector<std::uint32_t>& pixels() { return pixels_; }

private:
    int width_, height_;
    std::vector<std::uint32_t> pixels_;
    platform::HDC dc_;
};

}  // namespace test_support
