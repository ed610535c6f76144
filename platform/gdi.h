#pragma once
// A small graphics-device layer of device-context calls: device contexts
// (DCs) that draw on 32-bit surfaces, bitmaps that can be selected into
// memory DCs, bulk copies between them, and reads and writes of
// device-independent bitmaps (DIBs) as arrays of pixel words 0x00RRGGBB.
//
// Handles are checked: a null, stale or made-up handle makes a call fail
// (0 / false) without touching anything. Copies and writes are clipped to
// the surfaces they read and write. All calls are thread-safe, but the
// system only ever calls them from the user-interface thread.

#include <cstdint>

namespace platform {

enum class HDC : std::uint32_t {};
enum class HBITMAP : std::uint32_t {};
using HGDIOBJ = HBITMAP;  // bitmaps are the only objects ever selected
constexpr HDC kNullDC{};
constexpr HBITMAP kNullBitmap{};

using DWORD = std::uint32_t;
using LONG = std::int32_t;
using WORD = std::uint16_t;
using UINT = std::uint32_t;
using BOOL = int;

constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD BI_RGB = 0;
constexpr UINT DIB_RGB_COLORS = 0;

#pragma pack(push, 1)
struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;  // positive: rows stored bottom-up
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
struct RGBQUAD {
    std::uint8_t rgbBlue, rgbGreen, rgbRed, rgbReserved;
};
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};
#pragma pack(pop)
static_assert(sizeof(BITMAPINFOHEADER) == 40);
static_assert(sizeof(BITMAPINFO) == 44);

// A new memory DC with a 1 x 1 stock bitmap selected. `like` may be null or
// any live DC; every DC here has the same 32-bit format.
HDC CreateCompatibleDC(HDC like);

// A zero-filled (black) 32-bit bitmap of width x height pixels. Fails for a
// dead `like` DC or a size that is not positive or too large.
HBITMAP CreateCompatibleBitmap(HDC like, int width, int height);

// Selects `bitmap` into the memory DC `dc` and returns the bitmap it
// displaced. A bitmap can be selected into one DC at a time. Fails (null) on
// surface DCs, dead handles or a bitmap selected elsewhere.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ bitmap);

// Copies a width x height rectangle from (xSrc, ySrc) of `src` to
// (xDest, yDest) of `dest`. Only SRCCOPY is supported. Pixels outside
// either surface are left alone.
BOOL BitBlt(HDC dest, int xDest, int yDest, int width, int height, HDC src, int xSrc, int ySrc,
            DWORD rop);

// Reads rows [start, start + lines) of `bitmap` (counted from the bottom for
// a positive biHeight, from the top for a negative one) into `bits` as
// 32-bit words with bits 24..31 clear. Needs biBitCount 32, BI_RGB and
// biWidth equal to the bitmap's width. Returns the number of rows read.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info,
              UINT usage);

// Draws the DIB `bits` (described by `info`) into the rectangle
// (xDest, yDest, width, height) of `dc`, clipped to its surface; (xSrc, ySrc)
// is the top-left of the part of the DIB to draw. The whole DIB is supplied
// at once: startScan must be 0 and lines |biHeight|. Surface DCs receive the
// colour with bits 24..31 set, as an RGB32 image needs. Returns rows drawn.
int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc,
                      UINT startScan, UINT lines, const void* bits, const BITMAPINFO* info,
                      UINT usage);

// Frees a bitmap that is not selected into any DC.
BOOL DeleteObject(HGDIOBJ object);

// Frees a DC. A memory DC's selected bitmap stays alive (the caller selects
// it out and deletes it); a surface DC forgets its surface.
BOOL DeleteDC(HDC dc);

// --- Beyond the device-context calls: surfaces -------------------------------

// A DC that reads and draws the caller's 32-bit surface in place: `pixels`
// points at the top row, `strideBytes` apart. The caller keeps the memory
// alive until it calls DeleteDC on the result.
HDC CreateSurfaceDC(std::uint32_t* pixels, int width, int height, int strideBytes);

// The bounding rectangle of everything drawn on the surface DC `dc` since
// the last call, which it then forgets. False when nothing was drawn (or
// `dc` is not a live surface DC). Lets the surface's owner restore and
// repaint only what changed.
bool TakeDrawnRect(HDC dc, int* x, int* y, int* width, int* height);

// --- Beyond the device-context calls: copies read once ------------------------

// While one lives on a thread, a BitBlt there from a surface DC into a
// memory bitmap only notes the copy, and the bitmap's first GetDIBits reads
// the surface itself: the pixels cross once instead of twice. Whatever
// else needs the bitmap's pixels first (any other call that reads or draws
// on it, a drawing on the surface through these calls, the surface DC's
// deletion, the end of the last such object) makes the copy then. The
// thread promises two things: it writes no such surface by hand between
// the copy and the read, and it reads each such bitmap once: after that
// read every call that reads or draws on the bitmap fails.
class ReadOnceCopies {
public:
    ReadOnceCopies();
    ~ReadOnceCopies();
    ReadOnceCopies(const ReadOnceCopies&) = delete;
    ReadOnceCopies& operator=(const ReadOnceCopies&) = delete;
};

}  // namespace platform
