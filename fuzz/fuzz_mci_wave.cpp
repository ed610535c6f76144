// Fuzzes the wave device on arbitrary file bytes: the input is written to
// a file, opened as a waveaudio element, played to its end with MCI_WAIT
// on a null output (no sound card is touched) and closed. A crash, a
// result code outside the documented ones or a device left open aborts.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/mci.h"
#include "platform/wave_output.h"

namespace {

// However its header lies, a file can decode to at most this many samples
// (a sample per channel per frame) for each of its bytes, plus a fixed
// allowance; the most compact encodings a wave file may hold stay far
// below it. A play that goes beyond is refused by the output, so one run
// stays short, and reported: it shows a reader that can be made to spin.
constexpr std::uint64_t kSamplesPerByte = 64;
constexpr std::uint64_t kSampleAllowance = std::uint64_t{1} << 20;

std::uint64_t sampleCap = 0;
bool capHit = false;

// Takes every frame at once and plays nothing.
class NullOutput final : public mci::WaveOutput {
public:
    explicit NullOutput(int channels) : channels_(static_cast<std::uint64_t>(channels)) {}

    bool Write(const float*, std::size_t frameCount) override {
        samples_ += frameCount * channels_;
        if (samples_ > sampleCap) {
            capHit = true;
            return false;
        }
        return true;
    }
    bool Drain() override { return true; }

private:
    std::uint64_t channels_;
    std::uint64_t samples_ = 0;
};

std::unique_ptr<mci::WaveOutput> OpenNullOutput(const mci::WaveFormat& format) {
    if (format.sampleRate <= 0 || format.channels <= 0) {
        std::fprintf(stderr, "fuzz_mci_wave: output opened for %d Hz, %d channels\n",
                     format.sampleRate, format.channels);
        std::abort();
    }
    return std::make_unique<NullOutput>(format.channels);
}

// One file per process, rewritten for every input.
struct InputFile {
    std::string path;
    int fd = -1;
};

InputFile& Input() {
    static InputFile file;
    return file;
}

void RemoveInputFile() { ::unlink(Input().path.c_str()); }

void WriteInput(const std::uint8_t* data, std::size_t size) {
    InputFile& f = Input();
    if (::ftruncate(f.fd, 0) != 0) std::abort();
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(f.fd, data + done, size - done, static_cast<off_t>(done));
        if (n <= 0) std::abort();
        done += static_cast<std::size_t>(n);
    }
}

[[noreturn]] void Fail(const char* what, mci::MCIERROR code) {
    std::fprintf(stderr, "fuzz_mci_wave: %s (code %" PRIu32 ")\n", what, code);
    std::abort();
}

// A play that ran into the cap: saved in the working folder for the report.
void ReportCapHit(const std::uint8_t* data, std::size_t size) {
    static int reported = 0;
    if (reported >= 10) return;
    const std::string name = "decode-cap-" + std::to_string(++reported) + "-" +
                             std::to_string(::getpid()) + ".wav";
    std::fprintf(stderr, "fuzz_mci_wave: a %zu-byte file decoded to over %" PRIu64
                         " samples; saved as %s\n", size, sampleCap, name.c_str());
    if (FILE* out = std::fopen(name.c_str(), "wb")) {
        std::fwrite(data, 1, size, out);
        std::fclose(out);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz-mci-wave-XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        std::perror("fuzz_mci_wave: mkstemp");
        std::abort();
    }
    Input() = {pattern, fd};
    std::atexit(RemoveInputFile);
    mci::SetWaveOutputOpener(OpenNullOutput);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace mci;
    WriteInput(data, size);
    sampleCap = kSampleAllowance + kSamplesPerByte * size;
    capHit = false;

    MCI_WAVE_OPEN_PARMSA open{};
    open.lpstrDeviceType = "waveaudio";
    open.lpstrElementName = Input().path.c_str();
    open.lpstrAlias = "0";
    const MCIERROR opened = mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, &open);
    if (opened == MCIERR_INVALID_FILE) {
        if (open.wDeviceID != 0) Fail("a refused open wrote a device identifier", opened);
    } else if (opened != MMSYSERR_NOERROR) {
        Fail("open gave a code outside the known set", opened);
    } else {
        if (open.wDeviceID != 1) Fail("the only open device is not number 1", open.wDeviceID);
        MCI_PLAY_PARMS play{};
        const MCIERROR played = mciSendCommandA(open.wDeviceID, MCI_PLAY, MCI_WAIT, &play);
        if (played == MCIERR_HARDWARE) {
            if (!capHit) Fail("the null output cannot fail, yet play reported the hardware", played);
            ReportCapHit(data, size);
        } else if (played != MMSYSERR_NOERROR && played != MCIERR_FILE_READ) {
            Fail("play gave a code outside the known set", played);
        }
        MCI_GENERIC_PARMS close{};
        const MCIERROR closed = mciSendCommandA(open.wDeviceID, MCI_CLOSE, 0, &close);
        if (closed != MMSYSERR_NOERROR) Fail("close of an open device failed", closed);
    }
    if (OpenDeviceCount() != 0) Fail("a device is still open", static_cast<MCIERROR>(OpenDeviceCount()));
    return 0;
}
