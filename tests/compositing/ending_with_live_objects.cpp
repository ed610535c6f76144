// A program that ends with device-context objects still alive, the way
// any program may (a run-time error ends it wherever it stands). The
// argument says how it gets there:
//   main    one bitmap made and deleted, another left selected, return
//   thread  as main, after another thread has run the blit and ended
//           leaving its own objects alive
//   static  as main, and a static's destructor makes and deletes objects
//           at exit
// It must end with status 0 and nothing on stderr.

#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "compositing/alpha_blend_blit.h"
#include "platform/gdi.h"

namespace {

void LeaveSelectedBitmap() {
    const gdi::HDC dc = gdi::CreateCompatibleDC(gdi::kNullDC);
    const gdi::HBITMAP first = gdi::CreateCompatibleBitmap(dc, 64, 48);
    gdi::DeleteObject(first);
    gdi::SelectObject(dc, gdi::CreateCompatibleBitmap(dc, 64, 48));
}

void BlitAndLeaveObjects() {
    std::vector<std::uint32_t> src(64 * 48, 0x00336699u), dst(64 * 48, 0xFF000000u);
    const gdi::HDC srcDc = gdi::CreateSurfaceDC(src.data(), 64, 48, 64 * 4);
    const gdi::HDC dstDc = gdi::CreateSurfaceDC(dst.data(), 64, 48, 64 * 4);
    compositing::KivAlphaBlend(dstDc, 0, 0, 64, 48, srcDc, 0, 0, 128, 0xFF00FF, 0);
    gdi::DeleteDC(srcDc);
    gdi::DeleteDC(dstDc);
    LeaveSelectedBitmap();
}

// Made before any object, so destroyed after the thread's storage is gone.
struct DeletesAtExit {
    gdi::HDC dc = gdi::kNullDC;
    std::vector<gdi::HBITMAP> bitmaps;
    ~DeletesAtExit() {
        for (gdi::HBITMAP bitmap : bitmaps) {
            gdi::SelectObject(dc, bitmap);
            gdi::SelectObject(dc, gdi::CreateCompatibleBitmap(dc, 8, 8));
            gdi::DeleteObject(bitmap);
        }
        gdi::DeleteDC(dc);
    }
};

}  // namespace

int main(int argc, char** argv) {
    const char* how = argc == 2 ? argv[1] : "";
    if (std::strcmp(how, "static") == 0) {
        static DeletesAtExit deletes;
        deletes.dc = gdi::CreateCompatibleDC(gdi::kNullDC);
        for (int size : {16, 32, 48, 64}) deletes.bitmaps.push_back(gdi::CreateCompatibleBitmap(deletes.dc, size, size));
    } else if (std::strcmp(how, "thread") == 0) {
        std::thread(BlitAndLeaveObjects).join();
    } else if (std::strcmp(how, "main") != 0) {
        std::fprintf(stderr, "usage: ending_with_live_objects main|thread|static\n");
        return 2;
    }
    LeaveSelectedBitmap();
    return 0;
}
