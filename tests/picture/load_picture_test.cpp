// Decoding a picture: a picture that cannot be decoded is an invalid
// picture (481), a valid one that finds no memory for its pixels is out of
// memory (7), never the other way round. Each case runs in a child process
// with its own address-space limit.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include "assets/pictures.h"
#include "picture/picture_decode.h"
#include "tests/picture/decode_outcome.h"
#include "tests/support/child_process.h"

namespace {

using namespace picture_test;

// Decodes `path` in a fresh process whose address space may grow by
// `headroom` bytes at most (none: no limit).
Outcome DecodeInChild(const QString& path, std::optional<unsigned long> headroom) {
    std::vector<std::string> argv = {DECODE_PROBE_PROGRAM, path.toStdString()};
    if (headroom) argv.push_back(std::to_string(*headroom));
    test_support::ChildProcess::Options options;
    options.argv = argv;
    options.env = {{"QT_QPA_PLATFORM", "offscreen"}};
    test_support::ChildProcess probe(options);
    const std::optional<int> code = probe.WaitExit(test_support::Ms(30000));
    return code ? Outcome(*code) : kOtherError;
}

struct Case {
    const char* name;
    QByteArray data;  // written to a file; empty: `resource`
    const char* resource;
    std::optional<unsigned long> headroom;  // address space the decode may add
    Outcome expected;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class LoadPicture : public ::testing::TestWithParam<Case> {};

TEST_P(LoadPicture, ReportsTheFailureThatHappened) {
    const Case& c = GetParam();
#if defined(__SANITIZE_ADDRESS__)
    if (c.headroom)
        GTEST_SKIP() << "AddressSanitizer reserves far more address space than any limit allows";
#endif
    QTemporaryDir dir;
    QString path = QString(c.resource);
    if (!c.data.isEmpty()) {
        path = dir.filePath(QStringLiteral("picture.jpg"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.data);
    }
    EXPECT_EQ(DecodeInChild(path, c.headroom), c.expected);
}

// A JPEG start of image and a frame header for 1024 x 768, then nothing.
const QByteArray kHeaderOnly = QByteArray::fromHex("ffd8ffc0001108030004000301220002110103110100");

// The first `keep` bytes of an embedded picture: a file cut short, which
// must not decode into a picture with a grey or missing part.
QByteArray CutShort(const char* resource, qsizetype keep) {
    QFile file{QString(resource)};
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().left(keep);
}

// An embedded picture with two bytes in its middle turned into a marker
// no JPEG has there: libjpeg only warns and would paint the rest grey.
QByteArray DamagedInTheMiddle(const char* resource) {
    QFile file{QString(resource)};
    if (!file.open(QIODevice::ReadOnly)) return {};
    QByteArray data = file.readAll();
    data.replace(data.size() / 2, 2, QByteArray::fromHex("ff01"));
    return data;
}

// A grey JPEG, which our reader leaves to Qt's: a valid picture whose
// pixels take 16 MB.
QByteArray GreyJpeg() {
    QImage image(2048, 2048, QImage::Format_Grayscale8);
    image.fill(0x80);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return data;
}

// The case as rcc stores a resource by default, compressed.
constexpr char kCompressedCase[] = ":/compressed/watch_case.bmp";

INSTANTIATE_TEST_SUITE_P(
    Pictures, LoadPicture,
    ::testing::Values(
        Case{"ValidBackground", {}, assets::kBack3, std::nullopt, kDecoded},
        Case{"ValidBackgroundWithoutMemory", {}, assets::kBack3, 1 << 20, kOutOfMemory},
        Case{"ValidCaseWithoutMemory", {}, assets::kWatchCase, 256 << 10, kOutOfMemory},
        Case{"ValidCaseWithMemory", {}, assets::kWatchCase, 2 << 20, kDecoded},
        // Compressed: without room for its expanded bytes, and with room
        // for them but not for its pixels.
        Case{"CompressedCaseWithoutMemory", {}, kCompressedCase, 256 << 10, kOutOfMemory},
        Case{"CompressedCaseWithoutMemoryForItsPixels",
             {},
             kCompressedCase,
             800 << 10,
             kOutOfMemory},
        Case{"CompressedCaseWithMemory", {}, kCompressedCase, 2 << 20, kDecoded},
        // Through Qt's reader, which would report a lack of memory as bad
        // data: the pixels' memory is taken before it reads.
        Case{"ValidGreyPicture", GreyJpeg(), nullptr, std::nullopt, kDecoded},
        Case{"ValidGreyPictureWithoutMemory", GreyJpeg(), nullptr, 4 << 20, kOutOfMemory},
        Case{"GreyPictureCutShort", GreyJpeg().chopped(GreyJpeg().size() / 2), nullptr,
             std::nullopt, kInvalid},
        Case{"Garbage", QByteArray(4096, 'x'), nullptr, std::nullopt, kInvalid},
        Case{"GarbageWithLittleMemory", QByteArray(4096, 'x'), nullptr, 1 << 20, kInvalid},
        Case{"JpegHeaderWithoutData", kHeaderOnly, nullptr, std::nullopt, kInvalid},
        Case{"JpegCutShort", CutShort(assets::kBack2, 20000), nullptr, std::nullopt, kInvalid},
        Case{"JpegDamagedInTheMiddle", DamagedInTheMiddle(assets::kBack2), nullptr, std::nullopt,
             kInvalid},
        Case{"BmpCutShort", CutShort(assets::kModelA, 4000), nullptr, std::nullopt, kInvalid}),
    [](const auto& info) { return std::string(info.param.name); });

// The window's icon, decoded without Qt's plugins (so that it can be
// decoded beside the application's start), image by image as Qt's reader
// gives it: same sizes, same order, same pixels, transparency included.
TEST(LoadIcon, DirectDecodingGivesQtsImages) {
    const QString path(assets::kIcon);
    const std::optional<std::vector<QImage>> direct =
        picture::DecodeIconDirect(picture::PictureBytes(path), path);
    ASSERT_TRUE(direct);
    QImageReader reader(path);
    ASSERT_EQ(static_cast<int>(direct->size()), reader.imageCount());
    for (int i = 0; i < reader.imageCount(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(reader.jumpToImage(i));
        const QImage want = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ((*direct)[static_cast<std::size_t>(i)], want);
    }
}

}  // namespace
