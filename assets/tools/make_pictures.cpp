// make_pictures OUTDIR: paints every picture the system embeds and writes
// them into OUTDIR. Seeded throughout: the same files on every run.

#include <QDir>
#include <QFile>
#include <QImage>
#include <cstdio>
#include <functional>

#include "backgrounds.h"
#include "icon.h"
#include "image_files.h"
#include "models.h"
#include "watch_case.h"

namespace {

// Photographs at a quality where grain survives without bloating the files.
constexpr int kJpegQuality = 88;

bool Report(bool ok, const QString& path) {
    std::fprintf(ok ? stdout : stderr, "%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.exists() && !QDir().mkpath(out.path())) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    bool ok = true;
    const std::pair<const char*, std::function<QImage()>> backs[] = {
        {"back1.jpg", pictures::PaintSunsetSea},   {"back2.jpg", pictures::PaintMistyMountains},
        {"back3.jpg", pictures::PaintCityAtDusk},  {"back4.jpg", pictures::PaintSummerMeadow},
        {"back5.jpg", pictures::PaintAuroraNight},
    };
    for (const auto& [name, paint] : backs) {
        const QString path = out.filePath(name);
        ok &= Report(pictures::WriteJpeg(paint(), path, kJpegQuality), path);
    }
    const std::pair<const char*, std::function<QImage()>> foregrounds[] = {
        {"model_a.bmp", pictures::PaintModelA}, {"model_b.bmp", pictures::PaintModelB},
        {"model_c.bmp", pictures::PaintModelC}, {"model_d.bmp", pictures::PaintModelD},
        {"watch_case.bmp", pictures::PaintWatchCase},
    };
    for (const auto& [name, paint] : foregrounds) {
        const QString path = out.filePath(name);
        ok &= Report(pictures::WriteBmp24(paint(), path), path);
    }
    const QString icon = out.filePath("demo.ico");
    ok &= Report(pictures::WriteIco(pictures::PaintIcon(), icon), icon);
    // The desktop's icon theme: icons/icon-<size>.png and icons/icon.svg.
    const QDir icons(out.filePath("icons"));
    QDir().mkpath(icons.path());
    for (const int size : pictures::kThemeIconSizes) {
        const QString path = icons.filePath(QStringLiteral("icon-%1.png").arg(size));
        ok &= Report(pictures::PaintIconImage(size).save(path, "PNG"), path);
    }
    const QString svg = icons.filePath("icon.svg");
    QFile svgFile(svg);
    ok &= Report(svgFile.open(QIODevice::WriteOnly) && svgFile.write(pictures::PaintIconSvg().toUtf8()) > 0, svg);
    return ok ? 0 : 1;
}
