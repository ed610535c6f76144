// icon_sizes ICO OUTDIR NAME: writes each size of the icon file as
// OUTDIR/<w>x<h>/apps/NAME.png, the layout of an icon theme. Where the file
// holds one size at several depths, the deepest wins.
#include <cstdio>
#include <map>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: icon_sizes ICO OUTDIR NAME\n");
        return 2;
    }
    QFile file(argv[1]);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "icon_sizes: cannot read %s\n", argv[1]);
        return 1;
    }
    // The directory: 6 header bytes, then 16 per image; bit count at +6.
    const QByteArray bytes = file.readAll();
    auto word = [&](int at) {
        return at + 1 < bytes.size()
                   ? static_cast<int>(static_cast<unsigned char>(bytes[at]) |
                                      static_cast<unsigned char>(bytes[at + 1]) << 8)
                   : 0;
    };
    QImageReader reader(argv[1], "ico");
    std::map<int, std::pair<int, QImage>> deepest;  // width -> (bits, image)
    for (int i = 0; i < reader.imageCount(); ++i) {
        reader.jumpToImage(i);
        const QImage image = reader.read();
        const int bits = word(6 + 16 * i + 6);
        if (image.isNull()) {
            std::fprintf(stderr, "icon_sizes: image %d: %s\n", i, qPrintable(reader.errorString()));
            return 1;
        }
        auto& slot = deepest[image.width()];
        if (slot.second.isNull() || bits > slot.first) slot = {bits, image};
    }
    for (const auto& [width, entry] : deepest) {
        const QImage& image = entry.second;
        const QString dir = QStringLiteral("%1/%2x%3/apps").arg(argv[2]).arg(width).arg(image.height());
        QDir().mkpath(dir);
        if (!image.save(dir + "/" + argv[3] + ".png", "PNG")) return 1;
    }
    return deepest.empty() ? 1 : 0;
}
