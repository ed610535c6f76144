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

// Prints one line for each output file, to stdout on success and to stderr on failure, and hands
// `ok` back unchanged so that main can fold it into the exit status.
bool Report(bool ok, const QString& path) {
    std::fprintf(ok ? stdout : stderr, "%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        // Exit status 2 means wrong usage; 1 means that a directory or an output file failed.
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // mkpath also creates missing parent directories, and a failure here ends the run before any
    // painting.
    if (!out.exists() && !QDir().mkpath(out.path())) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    bool ok = true;
    const std::pair<const char*, std::function<QImage()>> backs[] = {
        {"back1.jpg", assets::tools::PaintSunsetSea},
        {"back2.jpg", assets::tools::PaintMistyMountains},
        {"back3.jpg", assets::tools::PaintCityAtDusk},
        {"back4.jpg", assets::tools::PaintSummerMeadow},
        {"back5.jpg", assets::tools::PaintAuroraNight},
    };
    for (const auto& [name, paint] : backs) {
        const QString path = out.filePath(name);
        // `&=` evaluates its right side even when `ok` is already false, so one failed file does
        // not keep the later ones from being written. An `ok && ...` form would skip them.
        ok &= Report(assets::tools::WriteJpeg(paint(), path, kJpegQuality), path);
    }
    const std::pair<const char*, std::function<QImage()>> foregrounds[] = {
        {"model_a.bmp", assets::tools::PaintModelA},
        {"model_b.bmp", assets::tools::PaintModelB},
        {"model_c.bmp", assets::tools::PaintModelC},
        {"model_d.bmp", assets::tools::PaintModelD},
        {"watch_case.bmp", assets::tools::PaintWatchCase},
    };
    for (const auto& [name, paint] : foregrounds) {
        const QString path = out.filePath(name);
        // BMP rather than JPEG, because lossy compression would shift the surround away from the
        // exact kMagenta.
        ok &= Report(assets::tools::WriteBmp24(paint(), path), path);
    }
    const QString icon = out.filePath("demo.ico");
    ok &= Report(assets::tools::WriteIco(assets::tools::PaintIcon(), icon), icon);
    // The desktop's icon theme: icons/icon-<size>.png and icons/icon.svg.
    const QDir icons(out.filePath("icons"));
    // Succeeds if the directory already exists. If it cannot be created, the saves below fail and
    // are reported one by one.
    QDir().mkpath(icons.path());
    for (const int size : assets::tools::kThemeIconSizes) {
        const QString path = icons.filePath(QStringLiteral("icon-%1.png").arg(size));
        ok &= Report(assets::tools::PaintIconImage(size).save(path, "PNG"), path);
    }
    const QString svg = icons.filePath("icon.svg");
    QFile svgFile(svg);
    // The write is tried only after a successful open, and zero bytes or -1 counts as failure.
    ok &= Report(svgFile.open(QIODevice::WriteOnly) &&
                     svgFile.write(assets::tools::PaintIconSvg().toUtf8()) > 0,
                 svg);
    return ok ? 0 : 1;
}
