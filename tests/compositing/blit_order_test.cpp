// The order in which the blit makes, uses and releases its work objects,
// read from a log of its device-context calls.
#include "compositing/alpha_blend_blit_testing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/gdi_testing.h"
#include "tests/support/surface.h"

namespace {

using test_support::Surface;

// Names handles as the log first meets them: the caller's DCs by their
// role, new DCs dc1, dc2, bitmaps bm1, bm2 (stock ones stock1, ...).
class CallLog {
public:
    // Clearing the counters as well as the names makes numbering restart at 1 for each blit, so
    // expected logs do not depend on which test ran before. The caller's DCs are named up front
    // and take no dc number.
    void Start(platform::HDC dst, platform::HDC src) {
        lines_.clear();
        names_.clear();
        counts_.clear();
        names_[Key('D', static_cast<std::uint32_t>(dst))] = "dst";
        names_[Key('D', static_cast<std::uint32_t>(src))] = "src";
    }
    std::string Dc(platform::HDC h) { return Name('D', static_cast<std::uint32_t>(h), "dc"); }
    std::string Bitmap(platform::HBITMAP h) {
        return Name('B', static_cast<std::uint32_t>(h), "bm");
    }
    // Shares the 'B' keys with Bitmap, so the prefix matters only for a handle not seen before.
    // That is why putting stock1 back logs "= bm1": the bitmap coming out already has its name.
    std::string Stock(platform::HBITMAP h) {
        return Name('B', static_cast<std::uint32_t>(h), "stock");
    }
    void Add(std::string line) { lines_.push_back(std::move(line)); }
    const std::vector<std::string>& lines() const { return lines_; }

private:
    // The kind fills the upper 32 bits, so a DC and a bitmap with the same handle value get
    // separate names.
    static std::uint64_t Key(char kind, std::uint32_t h) {
        return (static_cast<std::uint64_t>(kind) << 32) | h;
    }
    std::string Name(char kind, std::uint32_t h, const std::string& prefix) {
        // Null is answered before the lookup, so a failed creation uses up no number.
        if (h == 0) return "null";
        auto [it, added] = names_.try_emplace(Key(kind, h));
        // Each prefix counts on its own: the first stock bitmap is stock1 even after bm1 and bm2
        // have been named.
        if (added) it->second = prefix + std::to_string(++counts_[prefix]);
        return it->second;
    }

    std::vector<std::string> lines_;
    // Entries stay after the object is deleted, so a second delete of the same handle would show
    // up under the same name.
    std::map<std::uint64_t, std::string> names_;
    std::map<std::string, int> counts_;
};

// Global because the logging functions below are plain functions with no object to carry a log.
// Tests share it, and Blit resets it before each use.
CallLog g_log;

std::string Ok(bool ok) { return ok ? "ok" : "FAILED"; }

// Like the other wrappers, this makes the real call, logs it and hands back the result unchanged,
// so the blit under test runs as it would without the log.
platform::HDC LogCreateCompatibleDC(platform::HDC like) {
    const platform::HDC dc = platform::CreateCompatibleDC(like);
    g_log.Add("CreateCompatibleDC(" + g_log.Dc(like) + ") = " + g_log.Dc(dc));
    return dc;
}
platform::HBITMAP LogCreateCompatibleBitmap(platform::HDC like, int w, int h) {
    const platform::HBITMAP bm = platform::CreateCompatibleBitmap(like, w, h);
    g_log.Add("CreateCompatibleBitmap(" + g_log.Dc(like) + ", " + std::to_string(w) + ", " +
              std::to_string(h) + ") = " + g_log.Bitmap(bm));
    return bm;
}
platform::HGDIOBJ LogSelectObject(platform::HDC dc, platform::HGDIOBJ object) {
    // Named before the call's result, so an incoming bitmap that is new gets a bm number whatever
    // comes out.
    const std::string in = g_log.Bitmap(object);
    const platform::HGDIOBJ out = platform::SelectObject(dc, object);
    g_log.Add("SelectObject(" + g_log.Dc(dc) + ", " + in + ") = " + g_log.Stock(out));
    return out;
}
// The line shows the direction of the copy and whether it worked. Coordinates and raster operation
// are passed on but not logged, so these tests do not check them.
platform::BOOL LogBitBlt(platform::HDC dest, int xDest, int yDest, int w, int h, platform::HDC src,
                         int xSrc, int ySrc, platform::DWORD rop) {
    const platform::BOOL ok = platform::BitBlt(dest, xDest, yDest, w, h, src, xSrc, ySrc, rop);
    g_log.Add("BitBlt(" + g_log.Dc(dest) + " <- " + g_log.Dc(src) + ") " + Ok(ok));
    return ok;
}
int LogGetDIBits(platform::HDC dc, platform::HBITMAP bitmap, platform::UINT start,
                 platform::UINT lines, void* bits, platform::BITMAPINFO* info,
                 platform::UINT usage) {
    // The row count is logged as returned; 0 is how a failed read appears in the expected logs.
    const int rows = platform::GetDIBits(dc, bitmap, start, lines, bits, info, usage);
    g_log.Add("GetDIBits(" + g_log.Dc(dc) + ", " + g_log.Bitmap(bitmap) +
              ") = " + std::to_string(rows));
    return rows;
}
int LogSetDIBitsToDevice(platform::HDC dc, int xDest, int yDest, platform::DWORD w,
                         platform::DWORD h, int xSrc, int ySrc, platform::UINT startScan,
                         platform::UINT lines, const void* bits, const platform::BITMAPINFO* info,
                         platform::UINT usage) {
    const int rows = platform::SetDIBitsToDevice(dc, xDest, yDest, w, h, xSrc, ySrc, startScan,
                                                 lines, bits, info, usage);
    g_log.Add("SetDIBitsToDevice(" + g_log.Dc(dc) + ") = " + std::to_string(rows));
    return rows;
}
platform::BOOL LogDeleteObject(platform::HGDIOBJ object) {
    const std::string name = g_log.Bitmap(object);
    const platform::BOOL ok = platform::DeleteObject(object);
    g_log.Add("DeleteObject(" + name + ") " + Ok(ok));
    return ok;
}
platform::BOOL LogDeleteDC(platform::HDC dc) {
    const std::string name = g_log.Dc(dc);
    const platform::BOOL ok = platform::DeleteDC(dc);
    g_log.Add("DeleteDC(" + name + ") " + Ok(ok));
    return ok;
}

// Entries are matched by position, so their order must follow the members of DeviceCalls.
constexpr compositing::DeviceCalls kLogged{
    LogCreateCompatibleDC, LogCreateCompatibleBitmap, LogSelectObject, LogBitBlt,
    LogGetDIBits,          LogSetDIBitsToDevice,      LogDeleteObject, LogDeleteDC,
};

// The calls of one blit of a w x h rectangle, with its row notifications.
std::vector<std::string> Blit(platform::HDC dst, platform::HDC src, int w, int h,
                              std::uint8_t alpha) {
    // Drops the previous blit's log. Callers are unaffected, because Blit returns a copy of the
    // lines.
    g_log.Start(dst, src);
    compositing::AlphaBlendThrough(kLogged, dst, 1, 1, w, h, src, 0, 0, alpha, 0xFF00FF, 1,
                                   [] { g_log.Add("row"); });
    return g_log.lines();
}

TEST(BlitOrder, MakesUsesAndReleasesWorkObjectsInItsFixedOrder) {
    // A 4 x 3 rectangle at (1, 1) covers columns 1 to 4 and rows 1 to 3, wholly inside the
    // destination, so both reads and the write-back report 3 rows.
    Surface dst(8, 8), src(4, 3);
    const auto live = platform::CountLiveObjects();
    // Work DCs are modelled on the source and work bitmaps on the destination. On release, each
    // stock bitmap is selected back before its work bitmap is deleted, since a bitmap still
    // selected into a DC cannot be deleted.
    const std::vector<std::string> want = {
        "CreateCompatibleDC(src) = dc1",
        "CreateCompatibleDC(src) = dc2",
        "CreateCompatibleBitmap(dst, 4, 3) = bm1",
        "CreateCompatibleBitmap(dst, 4, 3) = bm2",
        "SelectObject(dc1, bm1) = stock1",
        "SelectObject(dc2, bm2) = stock2",
        "BitBlt(dc1 <- dst) ok",
        "BitBlt(dc2 <- src) ok",
        "GetDIBits(dc1, bm1) = 3",
        "GetDIBits(dc2, bm2) = 3",
        "row",
        "row",
        "row",
        "SetDIBitsToDevice(dst) = 3",
        // Destination's work objects, then the source's, then both DCs.
        "SelectObject(dc1, stock1) = bm1",
        "DeleteObject(bm1) ok",
        "SelectObject(dc2, stock2) = bm2",
        "DeleteObject(bm2) ok",
        "DeleteDC(dc1) ok",
        "DeleteDC(dc2) ok",
    };
    // Compares the entire log, so an extra, missing or reordered call fails.
    EXPECT_EQ(Blit(dst.dc(), src.dc(), 4, 3, 128), want);
    EXPECT_EQ(platform::CountLiveObjects(), live);
}

// A source DC that is gone: its work DCs cannot be made, so the work
// bitmaps are never selected. Each is still deleted, once, and the failed
// reads leave the destination unwritten.
TEST(BlitOrder, DeadSourceDeletesEveryObjectMadeOnceAndSkipsTheWriteBack) {
    Surface dst(8, 8);
    platform::HDC dead;
    {
        Surface gone(4, 4);
        dead = gone.dc();
    }
    const auto live = platform::CountLiveObjects();
    // The bitmaps are still made because they are modelled on the live destination. With both
    // selections returning null there is nothing to put back, so no second SelectObject appears.
    // The rows are still notified, and DeleteDC is called even for the null DCs.
    const std::vector<std::string> want = {
        "CreateCompatibleDC(src) = null",
        "CreateCompatibleDC(src) = null",
        "CreateCompatibleBitmap(dst, 2, 2) = bm1",
        "CreateCompatibleBitmap(dst, 2, 2) = bm2",
        "SelectObject(null, bm1) = null",
        "SelectObject(null, bm2) = null",
        "BitBlt(null <- dst) FAILED",
        "BitBlt(null <- src) FAILED",
        "GetDIBits(null, bm1) = 0",
        "GetDIBits(null, bm2) = 0",
        "row",
        "row",
        "DeleteObject(bm1) ok",
        "DeleteObject(bm2) ok",
        "DeleteDC(null) FAILED",
        "DeleteDC(null) FAILED",
    };
    EXPECT_EQ(Blit(dst.dc(), dead, 2, 2, 128), want);
    EXPECT_EQ(platform::CountLiveObjects(), live);
}

// Alpha, width and height are set to zero in turn. An empty log also rules out row notifications,
// since those are written to the same log as the device calls.
TEST(BlitOrder, NothingToDoMakesNoCall) {
    Surface dst(8, 8), src(4, 4);
    EXPECT_EQ(Blit(dst.dc(), src.dc(), 4, 4, 0), std::vector<std::string>{});
    EXPECT_EQ(Blit(dst.dc(), src.dc(), 0, 4, 128), std::vector<std::string>{});
    EXPECT_EQ(Blit(dst.dc(), src.dc(), 4, 0, 128), std::vector<std::string>{});
}

}  // namespace
