// Decodes one picture in a fresh process whose address space may grow by a
// given number of bytes at most, and tells by its exit code how it went:
//   decode_probe PATH [HEADROOM]
// A fresh process, so that no heap freed by earlier work can hold the
// pixels and slip past the limit.
#include <malloc.h>
#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
#include <new>
#include <string>

#include <QBuffer>
#include <QImage>

#include "runtime/run_time_error.h"
#include "tests/picture/decode_outcome.h"
#include "picture/picture.h"

namespace {

rlim_t AddressSpaceInUse() {
    std::ifstream status("/proc/self/status");
    for (std::string key; status >> key;) {
        if (key == "VmSize:") {
            rlim_t kib = 0;
            status >> kib;
            return kib * 1024;
        }
        status.ignore(1 << 16, '\n');
    }
    return 0;
}

// The image plugins load on first use: load them before the limit, with
// pictures too small to leave memory behind.
void LoadDecoders() {
    for (const char* format : {"JPG", "BMP"}) {
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        QImage(8, 8, QImage::Format_RGB32).save(&buffer, format);
        QImage::fromData(data);
    }
}

}  // namespace

int main(int argc, char** argv) {
    using picture_test::Outcome;
    if (argc < 2) return Outcome::kOtherError;
    LoadDecoders();
    if (argc > 2) {
        // Large blocks from fresh mappings, which the limit governs.
        mallopt(M_MMAP_THRESHOLD, 64 << 10);
        const rlim_t limit = AddressSpaceInUse() + std::strtoull(argv[2], nullptr, 10);
        const rlimit r{limit, limit};
        if (setrlimit(RLIMIT_AS, &r) != 0) return Outcome::kOtherError;
    }
    try {
        picture::LoadPicture(QString::fromLocal8Bit(argv[1]));
        return Outcome::kDecoded;
    } catch (const runtime::RunTimeError& e) {
        return e.number() == runtime::kInvalidPicture ? Outcome::kInvalid
               : e.number() == runtime::kOutOfMemory  ? Outcome::kOutOfMemory
                                                      : Outcome::kOtherError;
    } catch (const std::bad_alloc&) {
        return Outcome::kOutOfMemory;  // the program reports it as error 7 too
    } catch (...) {
    }
    return Outcome::kOtherError;
}
