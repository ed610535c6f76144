#include "platform/gdi.h"

#include "platform/gdi_testing.h"
#include "platform/handle_table.h"
#include "platform/word_buffer.h"
#include "platform/word_copy.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>
#include <vector>

namespace platform {
namespace {

using handles::kBitmapKind;
using handles::kDcKind;
using handles::Kind;
using handles::Table;

// A plain view of 32-bit pixels: `pixels` is the top row, the next row is
// `stride` words on (negative for memory kept bottom row first).
struct Surface {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;     // in words
    std::uint32_t keepBits = ~0u;  // of every word copied in
    std::uint32_t setBits = 0;     // ORed into every word written (0xFF000000 for RGB32)

    std::uint32_t* Row(int y) const { return pixels + y * stride; }
};

// Whether two surfaces share any memory: surface DCs may view one buffer at
// different offsets, and a bitmap may be selected on both sides of a copy.
bool Overlap(const Surface& a, const Surface& b) {
    auto begin = [](const Surface& s) {
        return reinterpret_cast<std::uintptr_t>(std::min(s.Row(0), s.Row(s.height - 1)));
    };
    auto end = [](const Surface& s) {
        return reinterpret_cast<std::uintptr_t>(std::max(s.Row(0), s.Row(s.height - 1)) + s.width);
    };
    return begin(a) < end(b) && begin(b) < end(a);
}

struct Bitmap {
    WordBuffer pixels;
    int width = 0;
    int height = 0;
    std::uint32_t selectedInto = 0;  // raw HDC value, 0 when free
    bool stock = false;
    // A new bitmap is black, but clearing it is put off: a copy that
    // covers it whole (the usual first use) makes the clearing needless.
    bool pendingClear = false;
    // A copy from a surface put off until the bitmap is read (ReadOnceCopies);
    // with pendingClear, the rest of the bitmap is black.
    struct LateCopy {
        Surface from;
        long long dx, dy, sx, sy, w, h;
        std::uint64_t scope;
    };
    std::optional<LateCopy> late;
    bool gone = false;  // read once: its pixels are no more

    void Materialise() {
        if (pendingClear) {
            std::fill(pixels.data(), pixels.data() + pixels.size(), 0u);
            pendingClear = false;
        }
        if (!late) return;
        const LateCopy c = *late;
        late.reset();
        const Surface to = View();
        CopyWordRows(to.Row(static_cast<int>(c.dy)) + c.dx, to.stride,
                     c.from.Row(static_cast<int>(c.sy)) + c.sx, c.from.stride,
                     static_cast<std::size_t>(c.h), static_cast<std::size_t>(c.w), to.keepBits, 0);
    }

    // Rows are kept bottom row first and bits 24..31 clear, the layout a
    // bottom-up 32-bit DIB asks for: reading the whole bitmap is one plain
    // copy instead of a row-by-row one that clears bits on the way.
    std::uint32_t* BottomRow() { return pixels.data(); }
    Surface View() {
        return {BottomRow() + static_cast<std::ptrdiff_t>(height - 1) * width,
                width,
                height,
                -static_cast<std::ptrdiff_t>(width),
                0x00FFFFFFu,
                0};
    }
};

// A rectangle as half-open bounds; empty when x0 >= x1.
struct Bounds {
    long long x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
    void Add(long long x, long long y, long long w, long long h) {
        if (Empty()) {
            *this = {x, y, x + w, y + h};
            return;
        }
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x + w);
        y1 = std::max(y1, y + h);
    }
};

struct Dc {
    bool isSurface = false;
    Surface surface;             // surface DCs
    Bounds drawn;                // surface DCs: drawn since TakeDrawnRect
    std::uint32_t selected = 0;  // memory DCs: raw HBITMAP value
};

struct Registry {
    std::mutex mutex;
    std::uint64_t created = 0;
    std::uint64_t lateScopes = 0;
    Table<Dc> dcs;
    Table<Bitmap> bitmaps;
};

// Never destroyed: a static's destructor or a thread still running at the
// end of the process may call in after main returns. What is alive then
// goes with the process.
Registry& Reg() {
    static Registry& r = *new Registry;
    return r;
}

std::uint32_t Raw(HDC h) { return static_cast<std::uint32_t>(h); }
std::uint32_t Raw(HBITMAP h) { return static_cast<std::uint32_t>(h); }

Dc* FindDc(Registry& r, HDC h) { return r.dcs.Find(kDcKind, Raw(h)); }
Bitmap* FindBitmap(Registry& r, HBITMAP h) { return r.bitmaps.Find(kBitmapKind, Raw(h)); }

// The surface a DC draws on: its own, or that of its selected bitmap.
bool SurfaceOf(Registry& r, Dc& dc, Surface* out) {
    if (dc.isSurface) {
        if (!dc.surface.pixels) return false;
        *out = dc.surface;
        return true;
    }
    Bitmap* bm = r.bitmaps.Find(kBitmapKind, dc.selected);
    if (!bm || bm->gone) return false;
    *out = bm->View();
    return true;
}

Bitmap* SelectedBitmap(Registry& r, Dc& dc) {
    return dc.isSurface ? nullptr : r.bitmaps.Find(kBitmapKind, dc.selected);
}

// The ReadOnceCopies scope this thread is in (0: none), and how deep.
thread_local std::uint64_t lateScope = 0;
thread_local int lateDepth = 0;

// Makes every put-off copy from memory that `written` shares, before that
// memory changes or goes.
void SettleCopiesFrom(Registry& r, const Surface& written) {
    r.bitmaps.ForEach([&](Bitmap& b) {
        if (b.late && Overlap(b.late->from, written)) b.Materialise();
    });
}

// Rows [start, start + n) of a bitmap whose copy was put off, as
// Materialise would have left them: black where the copy did not reach.
void ReadLate(const Bitmap& bm, long long start, long long n, bool bottomUp, std::uint32_t* out) {
    const Bitmap::LateCopy& c = *bm.late;
    const long long w = bm.width;
    // Output row i holds the bitmap's row topRow(i), counted from the top.
    auto topRow = [&](long long i) { return bottomUp ? bm.height - 1 - start - i : start + i; };
    for (long long i = 0; i < n; ++i) {
        std::uint32_t* row = out + i * w;
        const long long y = topRow(i);
        if (y < c.dy || y >= c.dy + c.h) {
            std::fill(row, row + w, 0u);
            continue;
        }
        std::fill(row, row + c.dx, 0u);
        std::fill(row + c.dx + c.w, row + w, 0u);
    }
    const long long y0 = std::max(c.dy, std::min(topRow(0), topRow(n - 1)));
    const long long y1 = std::min(c.dy + c.h, std::max(topRow(0), topRow(n - 1)) + 1);
    if (y0 >= y1) return;
    const long long i0 = bottomUp ? bm.height - 1 - start - y0 : y0 - start;
    CopyWordRows(out + i0 * w + c.dx, bottomUp ? -w : w,
                 c.from.Row(static_cast<int>(c.sy + (y0 - c.dy))) + c.sx, c.from.stride,
                 static_cast<std::size_t>(y1 - y0), static_cast<std::size_t>(c.w), 0x00FFFFFFu, 0);
}

// Clips a w x h copy between (dx, dy) of a dw x dh area and (sx, sy) of an
// sw x sh area, in 64 bits so that extreme arguments cannot overflow.
// Returns false when nothing is left.
bool Clip(long long& dx, long long& dy, long long& sx, long long& sy, long long& w, long long& h,
          long long dw, long long dh, long long sw, long long sh) {
    if (w <= 0 || h <= 0) return false;
    auto clipAxis = [](long long& d, long long& s, long long& n, long long dn, long long sn) {
        long long cut = std::max({0LL, -d, -s});
        d += cut;
        s += cut;
        n -= cut;
        n = std::min({n, dn - d, sn - s});
        return n > 0;
    };
    return clipAxis(dx, sx, w, dw, sw) && clipAxis(dy, sy, h, dh, sh);
}

bool HeaderOk(const BITMAPINFO* info) {
    if (!info) return false;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    return h.biSize >= sizeof(BITMAPINFOHEADER) && h.biPlanes == 1 && h.biBitCount == 32 &&
           h.biCompression == BI_RGB && h.biWidth > 0 && h.biHeight != 0 && h.biHeight != INT32_MIN;
}

}  // namespace

HDC CreateCompatibleDC(HDC like) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    if (like != kNullDC && !FindDc(r, like)) return kNullDC;
    Bitmap stock;
    stock.pixels = WordBuffer(1);
    stock.pixels.data()[0] = 0;
    stock.width = stock.height = 1;
    stock.stock = true;
    const std::uint32_t bm = r.bitmaps.Add(kBitmapKind, std::move(stock));
    if (!bm) return kNullDC;
    Dc dc;
    dc.selected = bm;
    const std::uint32_t h = r.dcs.Add(kDcKind, dc);
    if (!h) {
        r.bitmaps.Remove(bm);
        return kNullDC;
    }
    r.bitmaps.Find(kBitmapKind, bm)->selectedInto = h;
    ++r.created;
    return HDC{h};
}

HBITMAP CreateCompatibleBitmap(HDC like, int width, int height) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    if (!FindDc(r, like)) return kNullBitmap;
    // Refuse sizes whose pixel count does not fit 31 bits; nothing the
    // system draws comes near that.
    if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > INT32_MAX)
        return kNullBitmap;
    Bitmap bm;
    try {
        bm.pixels = WordBuffer(static_cast<std::size_t>(width) * height);
    } catch (const std::bad_alloc&) {
        return kNullBitmap;
    }
    bm.pendingClear = true;
    bm.width = width;
    bm.height = height;
    const std::uint32_t h = r.bitmaps.Add(kBitmapKind, std::move(bm));
    if (h) ++r.created;
    return HBITMAP{h};
}

HGDIOBJ SelectObject(HDC dcHandle, HGDIOBJ object) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    Dc* dc = FindDc(r, dcHandle);
    Bitmap* bm = FindBitmap(r, object);
    if (!dc || !bm || dc->isSurface) return kNullBitmap;
    if (bm->selectedInto == Raw(dcHandle)) return object;
    if (bm->selectedInto != 0) return kNullBitmap;
    const std::uint32_t displaced = dc->selected;
    if (Bitmap* old = r.bitmaps.Find(kBitmapKind, displaced)) old->selectedInto = 0;
    bm->selectedInto = Raw(dcHandle);
    dc->selected = Raw(object);
    return HBITMAP{displaced};
}

BOOL BitBlt(HDC dest, int xDest, int yDest, int width, int height, HDC src, int xSrc, int ySrc,
            DWORD rop) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    Dc* d = FindDc(r, dest);
    Dc* s = FindDc(r, src);
    Surface ds, ss;
    if (rop != SRCCOPY || !d || !s || !SurfaceOf(r, *d, &ds) || !SurfaceOf(r, *s, &ss)) return 0;
    long long dx = xDest, dy = yDest, sx = xSrc, sy = ySrc, w = width, h = height;
    if (!Clip(dx, dy, sx, sy, w, h, ds.width, ds.height, ss.width, ss.height)) return 1;
    if (d->isSurface) {
        d->drawn.Add(dx, dy, w, h);
        SettleCopiesFrom(r, ds);
    }
    // The source's pending clear first: when both are one bitmap, a copy
    // over the whole of it must read black, not whatever the memory held.
    if (Bitmap* b = SelectedBitmap(r, *s)) b->Materialise();
    Bitmap* destBitmap = SelectedBitmap(r, *d);
    const bool whole = dx == 0 && dy == 0 && w == ds.width && h == ds.height;
    if (destBitmap && whole) destBitmap->pendingClear = false;  // about to be overwritten whole
    if (destBitmap && lateDepth > 0 && s->isSurface && !destBitmap->late &&
        (whole || destBitmap->pendingClear) && !Overlap(ds, ss)) {
        destBitmap->late = Bitmap::LateCopy{ss, dx, dy, sx, sy, w, h, lateScope};
        return 1;
    }
    if (destBitmap) destBitmap->Materialise();

    const auto rowWords = static_cast<std::size_t>(w);
    const auto rows = static_cast<std::size_t>(h);
    if (Overlap(ds, ss)) {
        // Two views of one memory (one surface, or two DCs on one buffer):
        // take the source rectangle aside first, so no row is overwritten
        // before it is read, whatever the offsets and strides.
        WordBuffer aside;
        try {
            aside = WordBuffer(rowWords * static_cast<std::size_t>(h));
        } catch (const std::bad_alloc&) {
            return 0;
        }
        CopyWordRows(aside.data(), w, ss.Row(static_cast<int>(sy)) + sx, ss.stride, rows, rowWords,
                     ~0u, 0);
        CopyWordRows(ds.Row(static_cast<int>(dy)) + dx, ds.stride, aside.data(), w, rows, rowWords,
                     ds.keepBits, ds.setBits);
        return 1;
    }
    CopyWordRows(ds.Row(static_cast<int>(dy)) + dx, ds.stride, ss.Row(static_cast<int>(sy)) + sx,
                 ss.stride, rows, rowWords, ds.keepBits, ds.setBits);
    return 1;
}

int GetDIBits(HDC dcHandle, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info,
              UINT usage) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    Bitmap* bm = FindBitmap(r, bitmap);
    if (!FindDc(r, dcHandle) || !bm || !bits || usage != DIB_RGB_COLORS || !HeaderOk(info) ||
        info->bmiHeader.biWidth != bm->width)
        return 0;
    const bool bottomUp = info->bmiHeader.biHeight > 0;
    if (bm->gone || start >= static_cast<UINT>(bm->height)) return 0;
    const int n = static_cast<int>(std::min<UINT>(lines, bm->height - start));
    if (n == 0) return 0;
    auto* out = static_cast<std::uint32_t*>(bits);
    if (bm->late) {  // straight from the surface, once
        ReadLate(*bm, start, n, bottomUp, out);
        bm->late.reset();
        bm->pendingClear = false;
        bm->gone = true;
        return n;
    }
    bm->Materialise();
    const auto w = static_cast<std::size_t>(bm->width);
    const auto rows = static_cast<std::size_t>(n);
    if (bottomUp) {  // the bitmap's own order: one block
        CopyWordRows(out, 0, bm->BottomRow() + start * w, 0, 1, rows * w, ~0u, 0);
        return n;
    }
    // Scan line (start + i) counted from the top is row height - 1 - start - i from the bottom.
    const std::size_t firstFromBottom = static_cast<std::size_t>(bm->height - 1) - start;
    CopyWordRows(out, bm->width, bm->BottomRow() + firstFromBottom * w, -bm->width, rows, w, ~0u,
                 0);
    return n;
}

int SetDIBitsToDevice(HDC dcHandle, int xDest, int yDest, DWORD width, DWORD height, int xSrc,
                      int ySrc, UINT startScan, UINT lines, const void* bits,
                      const BITMAPINFO* info, UINT usage) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    Dc* dc = FindDc(r, dcHandle);
    Surface ds;
    if (!dc || !SurfaceOf(r, *dc, &ds) || !bits || usage != DIB_RGB_COLORS || !HeaderOk(info))
        return 0;
    const long long dibW = info->bmiHeader.biWidth;
    const long long dibH = info->bmiHeader.biHeight > 0
                               ? info->bmiHeader.biHeight
                               : -static_cast<long long>(info->bmiHeader.biHeight);
    const bool bottomUp = info->bmiHeader.biHeight > 0;
    if (startScan != 0 || lines != dibH) return 0;
    long long dx = xDest, dy = yDest, sx = xSrc, sy = ySrc;
    long long w = std::min<long long>(width, INT32_MAX), h = std::min<long long>(height, INT32_MAX);
    if (!Clip(dx, dy, sx, sy, w, h, ds.width, ds.height, dibW, dibH))
        return static_cast<int>(lines);
    if (dc->isSurface) {
        dc->drawn.Add(dx, dy, w, h);
        SettleCopiesFrom(r, ds);
    }
    if (Bitmap* b = SelectedBitmap(r, *dc)) b->Materialise();
    // The DIB's row that the top row sy lands in, and which way the rows run.
    const auto* in = static_cast<const std::uint32_t*>(bits);
    const long long firstRow = bottomUp ? dibH - 1 - sy : sy;
    CopyWordRows(ds.Row(static_cast<int>(dy)) + dx, ds.stride, in + firstRow * dibW + sx,
                 bottomUp ? -dibW : dibW, static_cast<std::size_t>(h), static_cast<std::size_t>(w),
                 0x00FFFFFFu, ds.setBits);
    return static_cast<int>(lines);
}

BOOL DeleteObject(HGDIOBJ object) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    Bitmap* bm = FindBitmap(r, object);
    if (!bm || bm->stock || bm->selectedInto != 0) return 0;
    r.bitmaps.Remove(Raw(object));
    return 1;
}

BOOL DeleteDC(HDC dcHandle) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    Dc* dc = FindDc(r, dcHandle);
    if (!dc) return 0;
    if (dc->isSurface && dc->surface.pixels) SettleCopiesFrom(r, dc->surface);
    if (!dc->isSurface) {
        if (Bitmap* bm = r.bitmaps.Find(kBitmapKind, dc->selected)) {
            bm->selectedInto = 0;
            if (bm->stock) r.bitmaps.Remove(dc->selected);
        }
    }
    r.dcs.Remove(Raw(dcHandle));
    return 1;
}

HDC CreateSurfaceDC(std::uint32_t* pixels, int width, int height, int strideBytes) {
    if (!pixels || width <= 0 || height <= 0 || strideBytes < 4LL * width || strideBytes % 4 != 0)
        return kNullDC;
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    Dc dc;
    dc.isSurface = true;
    dc.surface = {pixels, width, height, strideBytes / 4, ~0u, 0xFF000000u};
    const std::uint32_t h = r.dcs.Add(kDcKind, dc);
    if (h) ++r.created;
    return HDC{h};
}

bool TakeDrawnRect(HDC dcHandle, int* x, int* y, int* width, int* height) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    Dc* dc = FindDc(r, dcHandle);
    if (!dc || !dc->isSurface || dc->drawn.Empty()) return false;
    // Clipped to the surface, so the bounds fit an int.
    *x = static_cast<int>(dc->drawn.x0);
    *y = static_cast<int>(dc->drawn.y0);
    *width = static_cast<int>(dc->drawn.x1 - dc->drawn.x0);
    *height = static_cast<int>(dc->drawn.y1 - dc->drawn.y0);
    dc->drawn = {};
    return true;
}

ReadOnceCopies::ReadOnceCopies() {
    if (lateDepth++ > 0) return;
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    lateScope = ++r.lateScopes;
}

ReadOnceCopies::~ReadOnceCopies() {
    if (--lateDepth > 0) return;
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    r.bitmaps.ForEach([](Bitmap& b) {
        if (b.late && b.late->scope == lateScope) b.Materialise();
    });
    lateScope = 0;
}

HDC NeverLiveDC(std::uint32_t seed) {
    // Slot numbers start at 1, so a DC tag with slot 0 is never a DC.
    return HDC{(seed >> handles::kKindShift) == kDcKind ? seed & ~handles::kIndexMask : seed};
}

LiveObjects CountLiveObjects() {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    LiveObjects n;
    n.memoryDCs = r.dcs.Count([](const Dc& d) { return !d.isSurface; });
    n.surfaceDCs = r.dcs.Count([](const Dc& d) { return d.isSurface; });
    n.bitmaps = r.bitmaps.Count([](const Bitmap& b) { return !b.stock; });
    return n;
}

std::uint64_t CountCreatedObjects() {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    return r.created;
}

}  // namespace platform
