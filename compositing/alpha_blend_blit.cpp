#include "compositing/alpha_blend_blit.h"

#include <algorithm>
#include <new>

#include "compositing/blend_pass.h"
#include "platform/word_buffer.h"
#include "runtime/checked_arithmetic.h"

namespace compositing {
namespace {

// The work DCs and bitmaps of one call, released on every way out, errors
// included: nothing survives from one call to the next.
class WorkSurface {
public:
    WorkSurface(gdi::HDC like, gdi::HDC dst, int w, int h)
        : dc_(gdi::CreateCompatibleDC(like)), bitmap_(gdi::CreateCompatibleBitmap(dst, w, h)) {}

    void Select() { displaced_ = gdi::SelectObject(dc_, bitmap_); }

    ~WorkSurface() {
        // Select the displaced bitmap back; what comes out is our bitmap.
        gdi::DeleteObject(gdi::SelectObject(dc_, displaced_));
        gdi::DeleteObject(bitmap_);  // fails harmlessly if already gone
        gdi::DeleteDC(dc_);
    }

    WorkSurface(const WorkSurface&) = delete;
    WorkSurface& operator=(const WorkSurface&) = delete;

    gdi::HDC dc() const { return dc_; }
    gdi::HBITMAP bitmap() const { return bitmap_; }

private:
    gdi::HDC dc_;
    gdi::HBITMAP bitmap_;
    gdi::HGDIOBJ displaced_{};
};

platform::WordBuffer Allocate(std::int32_t count) {
    // Left uninitialised: ReadInto zeroes whatever a read does not fill.
    try {
        return platform::WordBuffer(static_cast<std::size_t>(count));
    } catch (const std::bad_alloc&) {
        runtime::RaiseOutOfMemory();
    }
}

// Reads the work bitmap bottom row first; rows a failed or short read does
// not reach stay zero, as a freshly zeroed array would. True when every row
// was read.
bool ReadInto(const WorkSurface& work, PixelWord* pixels, std::int32_t w, std::int32_t h,
              gdi::BITMAPINFO* header) {
    int rows = gdi::GetDIBits(work.dc(), work.bitmap(), 0, static_cast<gdi::UINT>(h), pixels,
                              header, gdi::DIB_RGB_COLORS);
    if (rows < 0) rows = 0;
    const std::size_t filled = static_cast<std::size_t>(rows) * static_cast<std::size_t>(w);
    const std::size_t total = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    std::fill(pixels + filled, pixels + total, 0u);
    return rows == h;
}

}  // namespace

std::int32_t KivAlphaBlend(gdi::HDC DstDC, std::int32_t DstX, std::int32_t DstY,
                           std::int32_t DstW, std::int32_t DstH, gdi::HDC SrcDC,
                           std::int32_t SrcX, std::int32_t SrcY, std::uint8_t Alpha,
                           std::int32_t TransColor, std::int32_t Flags,
                           const RowBlended& rowBlended) {
    if (Alpha == 0 || DstW == 0 || DstH == 0) return 0;
    if (DstW < 0 || DstH < 0) return 0;  // no caller passes them; do nothing
    // Before anything is made, so an oversized request leaks nothing.
    const std::int32_t count = runtime::CheckedMul(DstW, DstH);

    WorkSurface dstWork(SrcDC, DstDC, DstW, DstH);
    WorkSurface srcWork(SrcDC, DstDC, DstW, DstH);
    dstWork.Select();
    srcWork.Select();

    platform::WordBuffer dstPixels = Allocate(count);
    platform::WordBuffer srcPixels = Allocate(count);

    gdi::BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof(gdi::BITMAPINFOHEADER);
    header.bmiHeader.biWidth = DstW;
    header.bmiHeader.biHeight = DstH;  // positive: bottom row first
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 32;
    header.bmiHeader.biCompression = gdi::BI_RGB;

    // Every transfer must succeed for the result to mean anything.
    bool readAll = gdi::BitBlt(dstWork.dc(), 0, 0, DstW, DstH, DstDC, DstX, DstY, gdi::SRCCOPY);
    readAll &= gdi::BitBlt(srcWork.dc(), 0, 0, DstW, DstH, SrcDC, SrcX, SrcY, gdi::SRCCOPY) != 0;
    readAll &= ReadInto(dstWork, dstPixels.data(), DstW, DstH, &header);
    readAll &= ReadInto(srcWork, srcPixels.data(), DstW, DstH, &header);

    const std::uint32_t maskKey =
        (Flags & 1) ? static_cast<std::uint32_t>(TransColor) : kNoMaskKey;
    for (std::int32_t y = 0; y < DstH; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(DstW);
        BlendRow(dstPixels.data() + row, srcPixels.data() + row, static_cast<std::size_t>(DstW),
                 Alpha, maskKey);
        if (rowBlended) rowBlended();
    }

    // A DC that could not be read (dead, made up, or out of memory for its
    // copy) would turn the write-back into a black rectangle: skip it.
    if (readAll)
        gdi::SetDIBitsToDevice(DstDC, DstX, DstY, static_cast<gdi::DWORD>(DstW),
                           static_cast<gdi::DWORD>(DstH), 0, 0, 0, static_cast<gdi::UINT>(DstH),
                           dstPixels.data(), &header, gdi::DIB_RGB_COLORS);
    // Arrays go first, then the bitmaps and DCs (destructors, reverse order).
    dstPixels.reset();
    srcPixels.reset();
    return 0;
}

}  // namespace compositing
