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
    const platform::HDC dc = platform::CreateCompatibleDC(platform::kNullDC);
    const platform::HBITMAP first = platform::CreateCompatibleBitmap(dc, 64, 48);
    platform::DeleteObject(first);
    platform::SelectObject(dc, platform::CreateCompatibleBitmap(dc, 64, 48));
}

void BlitAndLeaveObjects() {
    std::vector<std::uint32_t> src(64 * 48, 0x00336699u), dst(64 * 48, 0xFF000000u);
    const platform::HDC srcDc = platform::CreateSurfaceDC(src.data(), 64, 48, 64 * 4);
    const platform::HDC dstDc = platform::CreateSurfaceDC(dst.data(), 64, 48, 64 * 4);
    compositing::KivAlphaBlend(dstDc, 0, 0, 64, 48, srcDc, 0, 0, 128, 0xFF00FF, 0);
    platform::DeleteDC(srcDc);
    platform::DeleteDC(dstDc);
    LeaveSelectedBitmap();
}

// Made before any object, so destroyed after the thread's storage is gone.
struct DeletesAtExit {
    platform::HDC dc = platform::kNullDC;
    std::vector<platform::HBITMAP> bitmaps;
    ~DeletesAtExit() {
        for (platform::HBITMAP bitmap : bitmaps) {
            platform::SelectObject(dc, bitmap);
            platform::SelectObject(dc, platform::CreateCompatibleBitmap(dc, 8, 8));
            platform::DeleteObject(bitmap);
        }
        platform::DeleteDC(dc);
    }
};

}  // namespace

int main(int argc, char** argv) {
    const char* how = argc == 2 ? argv[1] : "";
    if (std::strcmp(how, "static") == 0) {
        static DeletesAtExit deletes;
        deletes.dc = platform::CreateCompatibleDC(platform::kNullDC);
        for (int size : {16, 32, 48, 64})
            deletes.bitmaps.push_back(platform::CreateCompatibleBitmap(deletes.dc, size, size));
    } else if (std::strcmp(how, "thread") == 0) {
        std::thread(BlitAndLeaveObjects).join();
    } else if (std::strcmp(how, "main") != 0) {
        std::fprintf(stderr, "usage: ending_with_live_objects main|thread|static\n");
        return 2;
    }
    LeaveSelectedBitmap();
    return 0;
}
