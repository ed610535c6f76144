/*
 * Turns a decoded case into two handles that a blit can be called with, reads back what each side
 * shows, and frees everything at the end. Build fills a Side from its description, the destination
 * first because a shared source borrows that handle. A surface DC draws into the side's own pixel
 * vector, so Read just copies it, while a memory DC keeps its picture in a bitmap that Read
 * fetches through GetDIBits. A step that fails ends the process through HarnessFault.
 */
#include "blit_surfaces.h"

#include <cstdio>
#include <cstdlib>

namespace fuzz {
namespace {

[[noreturn]] void HarnessFault(const char* what) {
    std::fprintf(stderr, "fuzz_alpha_blend: cannot build the scene: %s\n", what);
    std::abort();
}

// A top-down DIB header for a whole side.
platform::BITMAPINFO TopDownHeader(int width, int height) {
    platform::BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(platform::BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height puts the top row first, as the pixel vectors have it; a positive one would
    // turn the picture upside down.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = platform::BI_RGB;
    return info;
}

}  // namespace

BlitScene::BlitScene(const BlitCase& c) {
    Build(dst_, c.dst, c.dstKind, c.madeUpHandle);
    if (c.srcKind == HandleKind::kShared) {
        sharesDst_ = true;
        // The borrowed handle goes into no owning field of src_, so the destructor deletes that DC
        // once, through dst_.
        src_.handle = dst_.handle;
        src_.live = dst_.live;
    } else {
        Build(src_, c.src, c.srcKind, c.madeUpHandle);
    }
}

BlitScene::~BlitScene() {
    Release(src_);
    Release(dst_);
}

void BlitScene::Build(Side& side, const SurfacePixels& desc, HandleKind kind,
                      std::uint32_t madeUp) {
    side.width = desc.width;
    side.height = desc.height;
    side.pixels = desc.pixels;
    switch (kind) {
        case HandleKind::kSurface:
        case HandleKind::kShared:
            // The DC draws into this vector's buffer, so the vector must not be resized while the
            // DC exists. The last argument is the row length in bytes: 40 for a width of 10.
            side.surfaceDc = platform::CreateSurfaceDC(side.pixels.data(), side.width, side.height,
                                                       side.width * 4);
            if (side.surfaceDc == platform::kNullDC) HarnessFault("surface DC");
            side.handle = side.surfaceDc;
            side.live = true;
            return;
        case HandleKind::kNull: side.handle = platform::kNullDC; return;
        case HandleKind::kMadeUp: side.handle = platform::HDC{madeUp}; return;
        // A real DC until a moment ago. surfaceDc stays null so that Release does not delete it a
        // second time, and live stays false.
        case HandleKind::kDeleted: {
            const platform::HDC gone = platform::CreateSurfaceDC(side.pixels.data(), side.width,
                                                                 side.height, side.width * 4);
            if (gone == platform::kNullDC || !platform::DeleteDC(gone)) HarnessFault("deleted DC");
            side.handle = gone;
            return;
        }
        case HandleKind::kMemory: {
            side.memoryDc = platform::CreateCompatibleDC(platform::kNullDC);
            side.bitmap = platform::CreateCompatibleBitmap(side.memoryDc, side.width, side.height);
            side.displaced = platform::SelectObject(side.memoryDc, side.bitmap);
            if (side.memoryDc == platform::kNullDC || side.bitmap == platform::kNullBitmap ||
                side.displaced == platform::kNullBitmap)
                HarnessFault("memory DC");
            const platform::BITMAPINFO info = TopDownHeader(side.width, side.height);
            if (platform::SetDIBitsToDevice(side.memoryDc, 0, 0, side.width, side.height, 0, 0, 0,
                                            side.height, side.pixels.data(), &info,
                                            platform::DIB_RGB_COLORS) != side.height)
                HarnessFault("memory DC pixels");
            for (std::uint32_t& p : side.pixels) p &= 0xFFFFFFu;  // what the bitmap holds
            side.handle = side.memoryDc;
            side.live = true;
            side.memory = true;
            return;
        }
    }
}

void BlitScene::Release(Side& side) {
    if (side.surfaceDc != platform::kNullDC) platform::DeleteDC(side.surfaceDc);
    if (side.memoryDc != platform::kNullDC) {
        // The bitmap has to leave the DC first, as GDI does not delete a bitmap that is still
        // selected into one.
        platform::SelectObject(side.memoryDc, side.displaced);
        platform::DeleteObject(side.bitmap);
        platform::DeleteDC(side.memoryDc);
    }
    side = Side{};
}

Picture BlitScene::Read(const Side& side) {
    Picture p{side.width, side.height, side.pixels};
    if (side.memory) {
        platform::BITMAPINFO info = TopDownHeader(side.width, side.height);
        if (platform::GetDIBits(side.memoryDc, side.bitmap, 0, side.height, p.pixels.data(), &info,
                                platform::DIB_RGB_COLORS) != side.height)
            HarnessFault("reading a memory DC");
    }
    return p;
}

}  // namespace fuzz
