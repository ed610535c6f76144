/*
 * Compares two pictures pixel by pixel and words the result as a GoogleTest assertion. ImagesEqual
 * checks size, then format, then each pixel through Word; the size check must come first, because
 * the scan runs over want's coordinates and reads got at the same ones. A failure ends its message
 * with what WritePictures returns, which is empty unless the environment names a folder.
 */
#include "tests/support/image_compare.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QDir>
#include <QString>

namespace test_support {
namespace {

std::string Hex(std::uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", v);
    return text;
}

std::string Size(const QImage& img) {
    return std::to_string(img.width()) + " x " + std::to_string(img.height());
}

// What a pixel compares as: the 32-bit word for 32-bit formats (colour only
// for RGB32), otherwise its ARGB value.
std::uint32_t Word(const QImage& img, int x, int y) {
    if (img.depth() != 32) return img.pixel(x, y);
    // Read raw, since pixel() would undo premultiplied alpha and could make different stored words
    // look equal.
    const std::uint32_t w = reinterpret_cast<const std::uint32_t*>(img.constScanLine(y))[x];
    return img.format() == QImage::Format_RGB32 ? w & 0xFFFFFFu : w;
}

// Takes the four bytes of the words one by one, alpha included where Word kept it: 0x102030
// against 0x1020F0 gives 0xF0 - 0x30 = 192.
int LargestChannelDifference(std::uint32_t a, std::uint32_t b) {
    int largest = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int d = static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF);
        largest = std::max(largest, std::abs(d));
    }
    return largest;
}

// Writes got, want and (for equal sizes) a difference picture into
// $TEST_IMAGE_DIFF_DIR; returns a line saying where, or nothing.
std::string WritePictures(const QImage& got, const QImage& want) {
    const char* dir = std::getenv("TEST_IMAGE_DIFF_DIR");
    if (!dir || !*dir) return {};
    // Counts across the whole process, so several failures within one test get different file
    // names.
    static int written = 0;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QString stem =
        test ? QString::fromStdString(std::string(test->test_suite_name()) + "." + test->name())
             : QStringLiteral("image");
    // Names of parameterised tests contain slashes, which would otherwise act as folder separators
    // in the path.
    stem.replace(QLatin1Char('/'), QLatin1Char('_'));
    QDir().mkpath(QString::fromLocal8Bit(dir));
    const QString base =
        QDir(QString::fromLocal8Bit(dir)).filePath(stem + "-" + QString::number(++written));
    bool ok = got.save(base + "-got.png") && want.save(base + "-want.png");
    if (got.size() == want.size()) {
        QImage diff(want.size(), QImage::Format_RGB32);
        for (int y = 0; y < want.height(); ++y) {
            for (int x = 0; x < want.width(); ++x) {
                // A quarter of the brightness, 63 at most, so that the red pixels stand out.
                const int grey = qGray(want.pixel(x, y)) / 4;
                diff.setPixel(
                    x, y,
                    Word(got, x, y) == Word(want, x, y) ? qRgb(grey, grey, grey) : qRgb(255, 0, 0));
            }
        }
        // The save comes before `ok`, so the difference is written even when an earlier picture
        // failed.
        ok = diff.save(base + "-diff.png") && ok;
    }
    return (ok ? "\n  pictures: " : "\n  could not write all of: ") + base.toStdString() +
           "-{got,want,diff}.png";
}

}  // namespace

::testing::AssertionResult ImagesEqual(const char* gotExpr, const char* wantExpr, const QImage& got,
                                       const QImage& want) {
    const std::string names = std::string(gotExpr) + " and " + wantExpr;
    if (got.size() != want.size()) {
        return ::testing::AssertionFailure()
               << names << " differ in size: " << Size(got) << " against " << Size(want)
               << WritePictures(got, want);
    }
    // The same word can mean different colours in two formats, so pixels are compared only within
    // one.
    if (got.format() != want.format()) {
        return ::testing::AssertionFailure()
               << names << " differ in format: " << got.format() << " against " << want.format()
               << " (QImage::Format)" << WritePictures(got, want);
    }
    long long differing = 0;
    // The bounds start inside out, so the first differing pixel sets all four.
    int firstX = -1, firstY = -1, left = want.width(), top = want.height(), right = -1, bottom = -1;
    int largest = 0;
    for (int y = 0; y < want.height(); ++y) {
        for (int x = 0; x < want.width(); ++x) {
            const std::uint32_t g = Word(got, x, y), w = Word(want, x, y);
            if (g == w) continue;
            // Rows are scanned from the top, so this is the leftmost pixel of the topmost
            // differing row, not necessarily a corner of the bounds.
            if (differing++ == 0) firstX = x, firstY = y;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
            largest = std::max(largest, LargestChannelDifference(g, w));
        }
    }
    // Two null images also end here: both are 0 x 0, so the loops never run.
    if (differing == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << names << " differ in " << differing << " of " << want.width() * want.height()
           << " pixels (" << Size(want) << ")\n  first at (" << firstX << ", " << firstY
           << "): got " << Hex(Word(got, firstX, firstY)) << ", want "
           << Hex(Word(want, firstX, firstY)) << "\n  all within x " << left << ".." << right
           << ", y " << top << ".." << bottom << "; largest channel difference " << largest
           << WritePictures(got, want);
}

}  // namespace test_support
