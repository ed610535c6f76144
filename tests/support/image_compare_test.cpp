/*
 * Checks the image assertion by its verdict, its message and the pictures it writes. Filled builds
 * small pictures of one exact word, and the tests call ImagesEqual directly, so that an expected
 * mismatch can be inspected instead of failing the test. The last test sets an environment
 * variable for the whole process and must clear it again before its own checks.
 */
#include "tests/support/image_compare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using test_support::ImagesEqual;

// Every word set as given, bits 24..31 included (QImage::fill would set
// them for RGB32).
QImage Filled(int w, int h, std::uint32_t word, QImage::Format format = QImage::Format_RGB32) {
    // The new image's pixels are uninitialised until the loop has written each row; `format` must
    // have 32 bits per pixel.
    QImage img(w, h, format);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(img.scanLine(y));
        std::fill(row, row + w, word);
    }
    return img;
}

// The text is copied into the returned string before the temporary result that owns it is
// destroyed.
std::string Message(const QImage& got, const QImage& want) {
    return ImagesEqual("got", "want", got, want).message();
}

TEST(ImagesEqual, ReportsCountFirstPixelAndExtentOfTheDifferences) {
    const QImage want = Filled(8, 6, 0xFF102030u);
    QImage got = want;
    // Writing detaches `got` from the data it shares with `want`, which keeps its pixels.
    got.setPixel(5, 1, 0xFF102031u);
    got.setPixel(2, 4, 0xFF1020F0u);
    EXPECT_FALSE(ImagesEqual("got", "want", got, want));
    const std::string m = Message(got, want);
    EXPECT_NE(m.find("got and want differ in 2 of 48 pixels (8 x 6)"), std::string::npos) << m;
    // The top byte shows as 00 because it is masked off for RGB32, although both pictures store FF
    // there.
    EXPECT_NE(m.find("first at (5, 1): got 0x00102031, want 0x00102030"), std::string::npos) << m;
    // The extent joins both pixels, (5, 1) and (2, 4); 192 is 0xF0 - 0x30 in the second, while the
    // first differs by only 1.
    EXPECT_NE(m.find("all within x 2..5, y 1..4; largest channel difference 192"),
              std::string::npos)
        << m;
}

// One pair of pictures with the expected verdict; `says` is looked for only when `equal` is false.
struct Case {
    const char* name;
    QImage got, want;
    bool equal;
    const char* says;  // part of the message when unequal
};

TEST(ImagesEqual, EqualAsQImageHasIt) {
    const Case cases[] = {
        {"same pixels", Filled(3, 2, 0xFF445566u), Filled(3, 2, 0xFF445566u), true, ""},
        // RGB32's bits 24..31 carry no colour.
        {"RGB32 top byte", Filled(3, 2, 0x00445566u), Filled(3, 2, 0xFF445566u), true, ""},
        {"ARGB32 alpha", Filled(3, 2, 0x80445566u, QImage::Format_ARGB32),
         Filled(3, 2, 0xFF445566u, QImage::Format_ARGB32), false,
         "got 0x80445566, want 0xFF445566"},
        {"size", Filled(3, 2, 0xFF445566u), Filled(2, 3, 0xFF445566u), false,
         "differ in size: 3 x 2 against 2 x 3"},
        {"format", Filled(3, 2, 0xFF445566u), Filled(3, 2, 0xFF445566u, QImage::Format_ARGB32),
         false, "differ in format"},
        {"null against picture", QImage(), Filled(1, 1, 0xFF000000u), false,
         "differ in size: 0 x 0 against 1 x 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ::testing::AssertionResult r = ImagesEqual("got", "want", c.got, c.want);
        EXPECT_EQ(static_cast<bool>(r), c.equal);
        if (!c.equal) {
            EXPECT_NE(std::string(r.message()).find(c.says), std::string::npos) << r.message();
        }
    }
}

TEST(ImagesEqual, WritesBothPicturesAndADifferenceWhereTheEnvironmentSays) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Not created here, so the assertion has to make the folder itself.
    const QString folder = dir.filePath("pictures");
    ASSERT_EQ(setenv("TEST_IMAGE_DIFF_DIR", folder.toLocal8Bit().constData(), 1), 0);
    const QImage want = Filled(4, 4, 0xFF808080u);
    QImage got = want;
    got.setPixel(1, 2, 0xFF000000u);
    const std::string m = Message(got, want);
    // Cleared before the first check that can leave the test early, so later failures do not write
    // into this temporary folder.
    unsetenv("TEST_IMAGE_DIFF_DIR");

    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 3) << m;
    // The number in the name depends on earlier failures in the process, so the stem is cut from a
    // file found, at its last hyphen.
    const QString stem = folder + "/" + files[0].left(files[0].lastIndexOf('-'));
    EXPECT_NE(m.find(stem.toStdString()), std::string::npos) << m;
    // A PNG may load in another format, which alone would fail the comparison, hence the
    // conversion.
    EXPECT_IMAGE_EQ(QImage(stem + "-got.png").convertToFormat(QImage::Format_RGB32), got);
    EXPECT_IMAGE_EQ(QImage(stem + "-want.png").convertToFormat(QImage::Format_RGB32), want);
    const QImage diff = QImage(stem + "-diff.png");
    ASSERT_EQ(diff.size(), want.size());
    EXPECT_EQ(diff.pixel(1, 2), qRgb(255, 0, 0));
    // The wanted grey 0x80 is 128, and a quarter of it is 32.
    EXPECT_EQ(diff.pixel(0, 0), qRgb(32, 32, 32)) << "an equal pixel is the wanted one, dimmed";
}

}  // namespace
