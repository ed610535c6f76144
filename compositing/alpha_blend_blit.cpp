#include "compositing/alpha_blend_blit.h"

#include <algorithm>
#include <new>

#include "compositing/alpha_blend_blit_testing.h"
#include "compositing/blend_pass.h"
#include "platform/word_buffer.h"
#include "runtime/checked_arithmetic.h"

namespace compositing {
namespace {

// The work DCs and bitmaps of one call: made DC, DC, bitmap, bitmap and
// released destination's first, then the source's, then both DCs, on every
// way out, errors included. Nothing survives from one call to the next.
class WorkObjects {
public:
    WorkObjects(const DeviceCalls& calls, platform::HDC srcDC, platform::HDC dstDC, int w, int h)
        : calls_(calls),
          dstDC_(calls.createCompatibleDC(srcDC)),
          srcDC_(calls.createCompatibleDC(srcDC)),
          dstBitmap_(calls.createCompatibleBitmap(dstDC, w, h)),
          srcBitmap_(calls.createCompatibleBitmap(dstDC, w, h)),
          dstDisplaced_(calls.selectObject(dstDC_, dstBitmap_)),
          srcDisplaced_(calls.selectObject(srcDC_, srcBitmap_)) {}

    ~WorkObjects() {
        Release(dstDC_, dstBitmap_, dstDisplaced_);
        Release(srcDC_, srcBitmap_, srcDisplaced_);
        calls_.deleteDC(dstDC_);
        calls_.deleteDC(srcDC_);
    }

    WorkObjects(const WorkObjects&) = delete;
    WorkObjects& operator=(const WorkObjects&) = delete;

    platform::HDC dstDC() const { return dstDC_; }
    platform::HDC srcDC() const { return srcDC_; }
    platform::HBITMAP dstBitmap() const { return dstBitmap_; }
    platform::HBITMAP srcBitmap() const { return srcBitmap_; }

private:
    // Selecting the displaced bitmap back hands out the work bitmap, which
    // is then deleted. A selection that failed (a DC or bitmap could not be
    // made) left the bitmap unselected: it is deleted as it is.
    void Release(platform::HDC dc, platform::HBITMAP bitmap, platform::HGDIOBJ displaced) const {
        if (displaced != platform::kNullBitmap)
            calls_.deleteObject(calls_.selectObject(dc, displaced));
        else if (bitmap != platform::kNullBitmap)
            calls_.deleteObject(bitmap);
    }

    const DeviceCalls& calls_;
    platform::HDC dstDC_;
    platform::HDC srcDC_;
    platform::HBITMAP dstBitmap_;
    platform::HBITMAP srcBitmap_;
    platform::HGDIOBJ dstDisplaced_;
    platform::HGDIOBJ srcDisplaced_;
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
bool ReadInto(const DeviceCalls& calls, platform::HDC dc, platform::HBITMAP bitmap,
              PixelWord* pixels, std::int32_t w, std::int32_t h, platform::BITMAPINFO* header) {
    int rows = calls.getDIBits(dc, bitmap, 0, static_cast<platform::UINT>(h), pixels, header,
                               platform::DIB_RGB_COLORS);
    if (rows < 0) rows = 0;
    const std::size_t filled = static_cast<std::size_t>(rows) * static_cast<std::size_t>(w);
    const std::size_t total = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    std::fill(pixels + filled, pixels + total, 0u);
    return rows == h;
}

}  // namespace

std::int32_t KivAlphaBlend(platform::HDC DstDC, std::int32_t DstX, std::int32_t DstY,
                           std::int32_t DstW, std::int32_t DstH, platform::HDC SrcDC,
                           std::int32_t SrcX, std::int32_t SrcY, std::uint8_t Alpha,
                           std::int32_t TransColor, std::int32_t Flags,
                           const RowBlended& rowBlended) {
    static const DeviceCalls kPlatform;
    return AlphaBlendThrough(kPlatform, DstDC, DstX, DstY, DstW, DstH, SrcDC, SrcX, SrcY, Alpha,
                             TransColor, Flags, rowBlended);
}

std::int32_t AlphaBlendThrough(const DeviceCalls& calls, platform::HDC DstDC, std::int32_t DstX,
                               std::int32_t DstY, std::int32_t DstW, std::int32_t DstH,
                               platform::HDC SrcDC, std::int32_t SrcX, std::int32_t SrcY,
                               std::uint8_t Alpha, std::int32_t TransColor, std::int32_t Flags,
                               const RowBlended& rowBlended) {
    if (Alpha == 0 || DstW == 0 || DstH == 0) return 0;
    if (DstW < 0 || DstH < 0) return 0;  // no caller passes them; do nothing
    // Before anything is made, so an oversized request leaks nothing.
    const std::int32_t count = runtime::CheckedMul(DstW, DstH);

    // The work bitmaps are read once each, straight after their copies, and
    // never again: each rectangle's pixels cross once on the way in. Made
    // before the work objects, so it ends after them.
    const platform::ReadOnceCopies readOnce;
    const WorkObjects work(calls, SrcDC, DstDC, DstW, DstH);

    platform::WordBuffer dstPixels = Allocate(count);
    platform::WordBuffer srcPixels = Allocate(count);

    platform::BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof(platform::BITMAPINFOHEADER);
    header.bmiHeader.biWidth = DstW;
    header.bmiHeader.biHeight = DstH;  // positive: bottom row first
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 32;
    header.bmiHeader.biCompression = platform::BI_RGB;

    // Every transfer must succeed for the result to mean anything.
    bool readAll =
        calls.bitBlt(work.dstDC(), 0, 0, DstW, DstH, DstDC, DstX, DstY, platform::SRCCOPY) != 0;
    readAll &=
        calls.bitBlt(work.srcDC(), 0, 0, DstW, DstH, SrcDC, SrcX, SrcY, platform::SRCCOPY) != 0;
    readAll &=
        ReadInto(calls, work.dstDC(), work.dstBitmap(), dstPixels.data(), DstW, DstH, &header);
    readAll &=
        ReadInto(calls, work.srcDC(), work.srcBitmap(), srcPixels.data(), DstW, DstH, &header);

    const std::uint32_t maskKey = (Flags & 1) ? static_cast<std::uint32_t>(TransColor) : kNoMaskKey;
    for (std::int32_t y = 0; y < DstH; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(DstW);
        BlendRow(dstPixels.data() + row, srcPixels.data() + row, static_cast<std::size_t>(DstW),
                 Alpha, maskKey);
        if (rowBlended) rowBlended();
    }

    // A DC that could not be read (dead, made up, or out of memory for its
    // copy) would turn the write-back into a black rectangle: skip it.
    if (readAll)
        calls.setDIBitsToDevice(DstDC, DstX, DstY, static_cast<platform::DWORD>(DstW),
                                static_cast<platform::DWORD>(DstH), 0, 0, 0,
                                static_cast<platform::UINT>(DstH), dstPixels.data(), &header,
                                platform::DIB_RGB_COLORS);
    // The arrays go before the bitmaps and DCs (the work objects' destructor).
    dstPixels.reset();
    srcPixels.reset();
    return 0;
}

}  // namespace compositing
