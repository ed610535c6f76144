// The embedded pictures as the window will load them: the exact formats
// the system promises (checked in the raw bytes, not only by decoding),
// clean magenta surrounds with no pink fringe, the case's dots under the
// markers, and backgrounds worth looking at.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <cmath>
#include <cstdint>
#include <deque>
#include <ostream>
#include <string>
#include <vector>

#include "assets/magenta_like.h"
#include "assets/pictures.h"
#include "layout/marker_layout.h"
#include "layout/picture_sizes.h"
#include "runtime/little_endian.h"

namespace {

// The top byte is zero, so this compares equal only to colours that went through Rgb; a raw pixel
// of an RGB32 image carries 0xFF there.
constexpr QRgb kMagenta = 0xFF00FF;

// A resource that cannot be opened comes back as an empty array, so a test must assert the size
// before it indexes into the result.
QByteArray ReadResource(const char* path) {
    QFile f(QString::fromLatin1(path));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// Nothing here checks the bounds: `at + bytes` has to lie within `b`, and `bytes` is 1 to 4. The
// bytes 28 00 00 00 read as 40.
std::uint32_t Le(const QByteArray& b, int at, int bytes) {
    return runtime::ReadLittleEndian(b.constData() + at, bytes);
}

// Converting to RGB32 gives the tests one pixel layout whatever depth the file has, and drops
// transparency. A picture that fails to load stays a null image of size 0 by 0.
QImage Load(const char* path) {
    QImage img(QString::fromLatin1(path));
    return img.convertToFormat(QImage::Format_RGB32);
}

QRgb Rgb(const QImage& img, int x, int y) { return img.pixel(x, y) & 0xFFFFFF; }

// ---- Formats, from the bytes ----------------------------------------------

// The sizes are the layout's: code that knows the scene's geometry without
// decoding it relies on the pictures being these.
struct Bmp {
    const char* path;
    layout::PixelSize size;
};
constexpr Bmp kBmps[] = {
    {assets::kModelA, layout::kModelASize},       {assets::kModelB, layout::kModelBSize},
    {assets::kModelC, layout::kModelCSize},       {assets::kModelD, layout::kModelDSize},
    {assets::kWatchCase, layout::kWatchCaseSize},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Bmp's namespace;
// without it a failure would print the parameter as raw bytes.
void PrintTo(const Bmp& b, std::ostream* os) { *os << b.path; }

class ForegroundTest : public testing::TestWithParam<Bmp> {};

TEST_P(ForegroundTest, IsA24BitBottomUpUncompressedBmpOfItsSize) {
    const Bmp& p = GetParam();
    const QByteArray b = ReadResource(p.path);
    // 54 is the 14-byte file header plus the 40-byte info header. The assertion ends the test
    // here, before the reads below could run past a short array.
    ASSERT_GE(b.size(), 54) << "resource missing or truncated";
    EXPECT_EQ(b.left(2), QByteArray("BM"));
    EXPECT_EQ(Le(b, 14, 4), 40u) << "BITMAPINFOHEADER";
    // Width and height are signed fields, while Le returns an unsigned value: without the cast a
    // top-down height of -450 would show up as 4294966846.
    EXPECT_EQ(static_cast<std::int32_t>(Le(b, 18, 4)), p.size.width);
    // A positive height means rows are stored bottom-up.
    EXPECT_EQ(static_cast<std::int32_t>(Le(b, 22, 4)), p.size.height);
    EXPECT_EQ(Le(b, 28, 2), 24u) << "bits per pixel";
    EXPECT_EQ(Le(b, 30, 4), 0u) << "BI_RGB";
    // Each BMP row is padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and gets (15 +
    // 3) & ~3 = 16.
    const int stride = (p.size.width * 3 + 3) & ~3;
    // The field at offset 10 says where the pixels start. The file may be longer than the rows
    // need, but not shorter: a 368 by 450 picture takes 1104 * 450 = 496800 bytes after that
    // offset.
    EXPECT_GE(b.size(), static_cast<qsizetype>(Le(b, 10, 4) + stride * p.size.height));
    const QImage img = Load(p.path);
    EXPECT_EQ(img.size(), QSize(p.size.width, p.size.height));
}

// Magenta-like: a colour the eye reads as pink or purple next to the mask
// colour, which is what blending a subject's edge with magenta produces.
bool MagentaLike(QRgb c) { return assets::MagentaLike(qRed(c), qGreen(c), qBlue(c)); }

// Every pixel reachable from the image border through magenta-like colours.
std::vector<bool> ReachFromBorder(const QImage& img, bool (*through)(QRgb)) {
    const int w = img.width(), h = img.height();
    // One flag per pixel, row after row. The callers look pixels up with the same y * w + x, so
    // the two have to change together.
    std::vector<bool> seen(static_cast<std::size_t>(w) * h, false);
    std::deque<QPoint> queue;
    // A pixel is marked when it is queued, not when it is taken out, so it enters the queue at
    // most once and the fill ends. The bounds test has to come first, because both the flag and
    // the pixel are read with these coordinates.
    auto push = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        const std::size_t i = static_cast<std::size_t>(y) * w + x;
        if (seen[i] || !through(Rgb(img, x, y))) return;
        seen[i] = true;
        queue.emplace_back(x, y);
    };
    // The four edges seed the fill. Corners are pushed twice, and the second push is dropped by
    // the flag.
    for (int x = 0; x < w; ++x) push(x, 0), push(x, h - 1);
    for (int y = 0; y < h; ++y) push(0, y), push(w - 1, y);
    while (!queue.empty()) {
        const QPoint q = queue.front();
        queue.pop_front();
        // Four neighbours, no diagonals: a region that touches the surround just at a corner is
        // not reached.
        push(q.x() + 1, q.y()), push(q.x() - 1, q.y()), push(q.x(), q.y() + 1),
            push(q.x(), q.y() - 1);
    }
    return seen;
}

TEST_P(ForegroundTest, SurroundIsExactMagentaAllTheWayToTheSubject) {
    const QImage img = Load(GetParam().path);
    ASSERT_FALSE(img.isNull());
    const int w = img.width(), h = img.height();
    // None of the subjects reaches the picture's edge: the whole border,
    // corners included, is surround.
    for (int x = 0; x < w; ++x) {
        ASSERT_EQ(Rgb(img, x, 0), kMagenta) << "top row, x " << x;
        ASSERT_EQ(Rgb(img, x, h - 1), kMagenta) << "bottom row, x " << x;
    }
    for (int y = 0; y < h; ++y) {
        ASSERT_EQ(Rgb(img, 0, y), kMagenta) << "left column, y " << y;
        ASSERT_EQ(Rgb(img, w - 1, y), kMagenta) << "right column, y " << y;
    }
    // Anything pinkish joined to the surround must be the mask colour itself.
    const std::vector<bool> near = ReachFromBorder(img, MagentaLike);
    // Counts the pixels that differ from the mask colour; each comparison below adds 0 or 1. More
    // than a quarter of the area is required, for 368 by 450 more than 41400 pixels.
    int subject = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb c = Rgb(img, x, y);
            if (near[static_cast<std::size_t>(y) * w + x]) {
                ASSERT_EQ(c, kMagenta) << "blended surround pixel at " << x << "," << y;
            }
            subject += c != kMagenta;
        }
    // A real subject, not a blank or a sliver.
    EXPECT_GT(subject, w * h / 4);
}

TEST_P(ForegroundTest, NoPinkFringeAndNoMagentaInsideTheSubject) {
    const QImage img = Load(GetParam().path);
    const int w = img.width(), h = img.height();
    // This fill passes through exact magenta alone, unlike the test above, where magenta-like
    // colours carry it too. Any magenta pixel left unmarked is therefore enclosed by other
    // colours.
    const std::vector<bool> surround = ReachFromBorder(img, [](QRgb c) { return c == kMagenta; });
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb c = Rgb(img, x, y);
            const bool inSurround = surround[static_cast<std::size_t>(y) * w + x];
            // A magenta pixel cut off from the surround would be a hole that
            // the blit punches through the subject.
            ASSERT_TRUE(c != kMagenta || inSurround) << "stray mask colour at " << x << "," << y;
            // From here on the pixel belongs to the subject, and the remaining check concerns its
            // outline.
            if (c == kMagenta) continue;
            bool touchesSurround = false;
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                if (x + dx >= 0 && y + dy >= 0 && x + dx < w && y + dy < h)
                    touchesSurround |= Rgb(img, x + dx, y + dy) == kMagenta;
            // Pinkish colours are refused just where a subject pixel has magenta directly beside,
            // above or below it; further inside, the subject may use them.
            if (touchesSurround) {
                ASSERT_FALSE(MagentaLike(c))
                    << "pink edge pixel " << std::hex << c << std::dec << " at " << x << "," << y;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Pictures, ForegroundTest, testing::ValuesIn(kBmps),
                         [](const testing::TestParamInfo<Bmp>& info) {
                             // GoogleTest wants unique names of letters, digits and underscores,
                             // so folder and extension are cut off: a path ending in "/dial.bmp"
                             // gives "dial". Without a slash, npos + 1 wraps to 0 and the whole
                             // string is kept.
                             const std::string path = info.param.path;
                             std::string name = path.substr(path.rfind('/') + 1);
                             return name.substr(0, name.find('.'));
                         });

// ---- The backgrounds -------------------------------------------------------

constexpr const char* kBacks[] = {assets::kBack1, assets::kBack2, assets::kBack3, assets::kBack4,
                                  assets::kBack5};

// The frame type of every start-of-frame marker, walking the segments up to
// the first scan, with the component count of the last one.
struct JpegFrames {
    std::vector<int> markers;
    int width = 0, height = 0, components = 0;
};
JpegFrames ReadFrames(const QByteArray& b) {
    JpegFrames f;
    // Skips the two-byte start-of-image marker, which has no length field.
    int at = 2;
    while (at + 4 <= b.size() && static_cast<std::uint8_t>(b[at]) == 0xFF) {
        const int marker = static_cast<std::uint8_t>(b[at + 1]);
        // JPEG stores numbers most significant byte first, so Le does not fit here.
        const int length =
            (static_cast<std::uint8_t>(b[at + 2]) << 8) | static_cast<std::uint8_t>(b[at + 3]);
        // C0 to CF are the start-of-frame markers, except C4 (Huffman tables), C8 (reserved) and
        // CC (arithmetic coding conditioning).
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
            marker != 0xCC) {
            f.markers.push_back(marker);
            // After marker, length and a precision byte come the height, the width and the
            // component count, height first. The bytes 03 00 give 768.
            f.height =
                (static_cast<std::uint8_t>(b[at + 5]) << 8) | static_cast<std::uint8_t>(b[at + 6]);
            f.width =
                (static_cast<std::uint8_t>(b[at + 7]) << 8) | static_cast<std::uint8_t>(b[at + 8]);
            f.components = static_cast<std::uint8_t>(b[at + 9]);
        }
        if (marker == 0xDA) break;  // start of scan: entropy-coded data follows
        // The length counts its own two bytes but not the marker's two: a length of 17 moves on by
        // 19.
        at += 2 + length;
    }
    return f;
}

TEST(Backgrounds, AreBaselineThreeComponentJpegs1024By768) {
    for (const char* path : kBacks) {
        SCOPED_TRACE(path);
        const QByteArray b = ReadResource(path);
        ASSERT_GE(b.size(), 4);
        EXPECT_EQ(static_cast<std::uint8_t>(b[0]), 0xFF);
        EXPECT_EQ(static_cast<std::uint8_t>(b[1]), 0xD8);
        const JpegFrames f = ReadFrames(b);
        // Comparing the whole list fails for a second frame, for another frame type and for a file
        // in which no frame was found.
        EXPECT_EQ(f.markers, std::vector<int>{0xC0}) << "one baseline frame, nothing progressive";
        EXPECT_EQ(f.components, 3);
        EXPECT_EQ(f.width, layout::kBackgroundSize.width);
        EXPECT_EQ(f.height, layout::kBackgroundSize.height);
        EXPECT_EQ(Load(path).size(),
                  QSize(layout::kBackgroundSize.width, layout::kBackgroundSize.height));
    }
}

// The weights add up to 1, so the result runs from 0 to 255 and a grey of value v gives v. Alpha
// is ignored, which is why unmasked pixels may be passed in.
double Luma(QRgb c) { return 0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c); }

TEST(Backgrounds, AreFiveDifferentPicturesWithRealContrast) {
    std::vector<QImage> backs;
    for (const char* path : kBacks) backs.push_back(Load(path));
    for (std::size_t i = 0; i < backs.size(); ++i) {
        SCOPED_TRACE(kBacks[i]);
        const QImage& img = backs[i];
        ASSERT_EQ(img.size(), QSize(layout::kBackgroundSize.width, layout::kBackgroundSize.height));
        // The sum and the sum of squares give the standard deviation in one pass, as the root of
        // mean square minus squared mean. Half the pixels at 0 and half at 30 give sqrt(450 - 225)
        // = 15, which just fails the limit.
        double sum = 0, sum2 = 0;
        const double n = img.width() * img.height();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const double l = Luma(img.pixel(x, y));
                sum += l;
                sum2 += l * l;
            }
        const double mean = sum / n;
        EXPECT_GT(std::sqrt(sum2 / n - mean * mean), 15.0) << "a flat picture";
        // Compares with the earlier pictures, so each pair is looked at once. Their sizes were
        // asserted in earlier rounds, so the same coordinates are valid in both images.
        for (std::size_t j = 0; j < i; ++j) {
            double diff = 0;
            for (int y = 0; y < img.height(); y += 4)
                for (int x = 0; x < img.width(); x += 4)
                    diff += std::abs(Luma(img.pixel(x, y)) - Luma(backs[j].pixel(x, y)));
            // Every fourth pixel in each direction is sampled, 256 * 192 = 49152 of them, and the
            // limit applies to their average difference in brightness.
            EXPECT_GT(diff / (img.width() / 4 * img.height() / 4), 20.0)
                << "too like " << kBacks[j];
        }
    }
}

// ---- The watch case's dots ------------------------------------------------

struct RingCase {
    const char* ring;
    int count;
    // Gives the marker for an index from 0 to count - 1; the pointer lets one loop check all three
    // rings.
    layout::MarkerRow (*marker)(int);
};
constexpr RingCase kRings[] = {
    {"S", layout::kSecondMarkerCount, layout::SecondMarker},
    {"M", layout::kMinuteMarkerCount, layout::MinuteMarker},
    {"H", layout::kHourMarkerCount, layout::HourMarker},
};

// All three pairs are needed: 10, 12, 14 with a tolerance of 2 passes the first two comparisons,
// but red and blue are 4 apart.
bool Grey(QRgb c, int tolerance) {
    const int r = qRed(c), g = qGreen(c), b = qBlue(c);
    return std::abs(r - g) <= tolerance && std::abs(g - b) <= tolerance &&
           std::abs(r - b) <= tolerance;
}

TEST(WatchCase, GreyDotsLieUnderEveryMarkerCentreOnABlackDial) {
    const QImage img = Load(assets::kWatchCase);
    ASSERT_EQ(img.size(), QSize(368, 450));
    // The dial between the second and minute rings, away from every dot.
    const auto h0 = layout::CentrePixels(layout::HourMarker(0));
    // Markers 0 and 6 face each other across the dial, so the point halfway between them serves as
    // its centre.
    const auto h6 = layout::CentrePixels(layout::HourMarker(6));
    const double cx = (h0.x + h6.x) / 2, cy = (h0.y + h6.y) / 2;
    double dialMax = 0;
    // Takes 24 samples clockwise from the top. Rows grow downwards, hence the minus before the
    // cosine: 90 degrees lands at (cx + 80, cy).
    for (int a = 0; a < 360; a += 15) {
        const double r = 80;
        const QRgb c = Rgb(img, static_cast<int>(cx + r * std::sin(a * M_PI / 180)),
                           static_cast<int>(cy - r * std::cos(a * M_PI / 180)));
        SCOPED_TRACE(testing::Message() << "dial at " << a << " degrees");
        EXPECT_TRUE(Grey(c, 2)) << std::hex << c;
        EXPECT_LT(Luma(c), 45.0) << "the dial should be black";
        // The brightest dial sample is the reference for the dots below, so this loop has to run
        // first. With a maximum of 20, a dot pixel must be brighter than 80.
        dialMax = std::max(dialMax, Luma(c));
    }
    for (const RingCase& ring : kRings)
        for (int i = 0; i < ring.count; ++i) {
            SCOPED_TRACE(testing::Message() << ring.ring << "(" << i << ")");
            const auto centre = layout::CentrePixels(ring.marker(i));
            // The centre pixel and its four neighbours: a dot at least three
            // pixels across, centred where the marker is.
            for (auto [dx, dy] : {std::pair{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                const QRgb c =
                    Rgb(img, static_cast<int>(centre.x) + dx, static_cast<int>(centre.y) + dy);
                EXPECT_TRUE(Grey(c, 3)) << std::hex << c;
                EXPECT_GT(Luma(c), dialMax + 60) << "not a lit-looking grey dot";
            }
        }
}

// ---- The icon ---------------------------------------------------------------

struct IconEntry {
    int size, bits, colourCount;
};
// The order is part of what is checked, since both icon tests use the entry's index here. The
// 8-bit images have a colour count of 0 because 256 does not fit the directory's single byte.
constexpr IconEntry kIconEntries[] = {{32, 4, 16}, {16, 8, 0}, {32, 8, 0}, {48, 8, 0}};

TEST(Icon, HoldsFourPalettisedImagesInOrder) {
    const QByteArray b = ReadResource(assets::kIcon);
    ASSERT_GE(b.size(), 6 + 16 * 4);
    EXPECT_EQ(Le(b, 0, 2), 0u);
    EXPECT_EQ(Le(b, 2, 2), 1u) << "an icon, not a cursor";
    ASSERT_EQ(Le(b, 4, 2), 4u);
    for (int i = 0; i < 4; ++i) {
        const IconEntry& e = kIconEntries[i];
        SCOPED_TRACE(testing::Message() << "entry " << i);
        // Directory entries of 16 bytes follow the 6-byte header, so entry 2 starts at 38.
        const int d = 6 + 16 * i;
        EXPECT_EQ(static_cast<std::uint8_t>(b[d]), e.size);
        EXPECT_EQ(static_cast<std::uint8_t>(b[d + 1]), e.size);
        EXPECT_EQ(static_cast<std::uint8_t>(b[d + 2]), e.colourCount);
        EXPECT_EQ(Le(b, d + 6, 2), static_cast<std::uint32_t>(e.bits));
        const std::uint32_t bytes = Le(b, d + 8, 4), offset = Le(b, d + 12, 4);
        // Has to stop the test on failure, as the header reads below start at this offset.
        ASSERT_LE(offset + bytes, static_cast<std::uint32_t>(b.size()));
        // The image's own header: height covers XOR bits and AND mask.
        EXPECT_EQ(Le(b, offset, 4), 40u);
        EXPECT_EQ(Le(b, offset + 4, 4), static_cast<std::uint32_t>(e.size));
        EXPECT_EQ(Le(b, offset + 8, 4), static_cast<std::uint32_t>(2 * e.size));
        EXPECT_EQ(Le(b, offset + 14, 2), static_cast<std::uint32_t>(e.bits));
        // Rows of both bitmaps are padded to 32 bits. For 32 pixels at 4 bits, a colour row takes
        // 16 bytes and a mask row 4, so the image has 40 + 4 * 16 + 20 * 32 = 744 bytes, palette
        // included.
        const int rowXor = ((e.size * e.bits + 31) / 32) * 4, rowAnd = ((e.size + 31) / 32) * 4;
        EXPECT_EQ(bytes, 40u + 4u * (1u << e.bits) +
                             static_cast<std::uint32_t>((rowXor + rowAnd) * e.size));
    }
}

TEST(Icon, QtDecodesEveryImageAtItsSizeWithATransparentSurround) {
    QImageReader reader(QString::fromLatin1(assets::kIcon));
    ASSERT_EQ(reader.imageCount(), 4) << reader.errorString().toStdString();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(testing::Message() << "image " << i);
        ASSERT_TRUE(reader.jumpToImage(i));
        // Read directly rather than through Load, whose RGB32 format would lose the alpha that the
        // last two checks look at.
        const QImage img = reader.read();
        ASSERT_FALSE(img.isNull()) << reader.errorString().toStdString();
        const int s = kIconEntries[i].size;
        EXPECT_EQ(img.size(), QSize(s, s));
        EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0) << "corner shows through";
        EXPECT_EQ(qAlpha(img.pixel(s / 2, s / 2)), 255) << "the watch is opaque";
    }
}

}  // namespace
