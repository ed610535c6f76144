// Fuzzes the wave device, in two modes chosen by the first byte.
//
// Even (every real wave file: "RIFF", "RIFX" and "RF64" start with an even
// byte): arbitrary file bytes. The whole input is written to a file,
// opened as a waveaudio element, played to its end with MCI_WAIT on a
// capturing output (no sound card is touched) and closed. A crash, a
// result code outside the documented ones or a device left open aborts.
//
// Odd: a plain PCM or float wave file built from the rest of the input
// (see Plan), so the harness knows the answer: a file cut anywhere before
// the end of its data, or whose data chunk claims more bytes than the file
// holds, must be refused at open; any other must open and play, and the
// output must be opened in the file's own format and receive exactly the
// whole frames of its data chunk, byte for byte.
//
// Builds with clang and libFuzzer, and with g++ for replaying the seeds.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform_sound/mci.h"
#include "platform_sound/wave_output.h"
#include "runtime/little_endian.h"

namespace {

using platform_sound::SampleFormat;

// However its header lies, a file can decode to at most this many samples
// (a sample per channel per frame) for each of its bytes, plus a fixed
// allowance; the most compact encodings a wave file may hold stay far
// below it. A play that goes beyond is refused by the output, so one run
// stays short, and reported: it shows a reader that can be made to spin.
constexpr std::uint64_t kSamplesPerByte = 64;
constexpr std::uint64_t kSampleAllowance = std::uint64_t{1} << 20;

// What the output saw during one input.
struct Capture {
    std::uint64_t sampleCap = 0;
    bool capHit = false;
    bool keepBytes = false;  // only the generated mode compares them
    int opens = 0;
    platform_sound::WaveFormat format;
    std::vector<unsigned char> bytes;
    std::uint64_t samples = 0;
};

Capture capture;

// Takes every frame at once, plays nothing and keeps what it was given.
class CapturingOutput final : public platform_sound::WaveOutput {
public:
    explicit CapturingOutput(const platform_sound::WaveFormat& format) : format_(format) {}

    bool Write(const void* frames, std::size_t frameCount) override {
        capture.samples += frameCount * static_cast<std::uint64_t>(format_.channels);
        if (capture.samples > capture.sampleCap) {
            capture.capHit = true;
            return false;
        }
        if (capture.keepBytes) {
            const auto* p = static_cast<const unsigned char*>(frames);
            capture.bytes.insert(capture.bytes.end(), p, p + frameCount * format_.BytesPerFrame());
        }
        return true;
    }
    bool Drain() override { return true; }

private:
    platform_sound::WaveFormat format_;
};

[[noreturn]] void Fail(const char* what, std::uint64_t value) {
    std::fprintf(stderr, "fuzz_mci_wave: %s (%" PRIu64 ")\n", what, value);
    std::abort();
}

std::unique_ptr<platform_sound::WaveOutput> OpenCapturingOutput(
    const platform_sound::WaveFormat& format) {
    if (format.sampleRate <= 0 || format.channels <= 0)
        Fail("output opened for a rate or channels <= 0", 0);
    ++capture.opens;
    capture.format = format;
    return std::make_unique<CapturingOutput>(format);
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

// A play that ran into the cap: saved in the working folder for the report.
void ReportCapHit(const std::uint8_t* data, std::size_t size) {
    static int reported = 0;
    if (reported >= 10) return;
    const std::string name =
        "decode-cap-" + std::to_string(++reported) + "-" + std::to_string(::getpid()) + ".wav";
    std::fprintf(
        stderr, "fuzz_mci_wave: a %zu-byte file decoded to over %" PRIu64 " samples; saved as %s\n",
        size, capture.sampleCap, name.c_str());
    if (FILE* out = std::fopen(name.c_str(), "wb")) {
        std::fwrite(data, 1, size, out);
        std::fclose(out);
    }
}

struct Outcome {
    platform_sound::MCIERROR opened = 0;
    platform_sound::MCIERROR played = 0;
    bool wasPlayed = false;
};

// Open, play and close the input file, checking what holds for any file.
Outcome OpenPlayClose(std::size_t size) {
    using namespace platform_sound;
    capture.sampleCap = kSampleAllowance + kSamplesPerByte * size;
    capture.capHit = false;
    capture.opens = 0;
    capture.bytes.clear();
    capture.samples = 0;

    Outcome outcome;
    MCI_WAVE_OPEN_PARMSA open{};
    open.lpstrDeviceType = "waveaudio";
    open.lpstrElementName = Input().path.c_str();
    open.lpstrAlias = "0";
    outcome.opened = mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, &open);
    if (outcome.opened == MCIERR_INVALID_FILE) {
        if (open.wDeviceID != 0) Fail("a refused open wrote a device identifier", open.wDeviceID);
    } else if (outcome.opened != MMSYSERR_NOERROR) {
        Fail("open gave a code outside the known set", outcome.opened);
    } else {
        if (open.wDeviceID != 1) Fail("the only open device is not number 1", open.wDeviceID);
        MCI_PLAY_PARMS play{};
        outcome.played = mciSendCommandA(open.wDeviceID, MCI_PLAY, MCI_WAIT, &play);
        outcome.wasPlayed = true;
        if (outcome.played == MCIERR_HARDWARE) {
            if (!capture.capHit)
                Fail("the capturing output cannot fail, yet play reported the hardware", 0);
        } else if (outcome.played != MMSYSERR_NOERROR && outcome.played != MCIERR_FILE_READ) {
            Fail("play gave a code outside the known set", outcome.played);
        }
        MCI_GENERIC_PARMS close{};
        const MCIERROR closed = mciSendCommandA(open.wDeviceID, MCI_CLOSE, 0, &close);
        if (closed != MMSYSERR_NOERROR) Fail("close of an open device failed", closed);
    }
    if (OpenDeviceCount() != 0) Fail("a device is still open", OpenDeviceCount());
    return outcome;
}

// --- the generated mode ----------------------------------------------------

// Reads the input's bytes in turn; zeros once they run out.
class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint16_t U16() {
        const std::uint8_t bytes[2] = {Byte(), Byte()};  // read in this order
        return static_cast<std::uint16_t>(runtime::ReadLittleEndian(bytes, 2));
    }
    std::vector<unsigned char> Rest() {
        std::vector<unsigned char> rest(data_ + std::min(at_, size_), data_ + size_);
        at_ = size_;
        return rest;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

struct Encoding {
    SampleFormat format;
    std::uint16_t tag;  // WAVE_FORMAT_PCM or WAVE_FORMAT_IEEE_FLOAT
    std::uint16_t bits;
};

constexpr Encoding kEncodings[] = {
    {SampleFormat::kU8, 1, 8},   {SampleFormat::kS16, 1, 16},   {SampleFormat::kS24, 1, 24},
    {SampleFormat::kS32, 1, 32}, {SampleFormat::kFloat, 3, 32}, {SampleFormat::kDouble, 3, 64},
};

// How the generated file is laid out, and which faults it carries.
struct Plan {
    Encoding encoding;
    int channels;
    std::uint32_t rate;
    bool extensible;      // WAVE_FORMAT_EXTENSIBLE fmt chunk
    bool chunkBefore;     // an odd-sized chunk (so padded) before the data
    bool chunkAfter;      // a chunk after the data
    bool dataSizeLies;    // the data chunk claims more bytes than follow
    bool cut;             // the file ends before the end of its data
    std::uint16_t cutAt;  // where, counted from the end of the data
    std::vector<unsigned char> samples;
};

Plan MakePlan(ByteReader& in) {
    Plan plan;
    plan.encoding = kEncodings[in.Byte() % std::size(kEncodings)];
    plan.channels = 1 + in.Byte() % 4;
    plan.rate = 1 + in.U16() * 3u;  // 1 to 196606 Hz
    const std::uint8_t flags = in.Byte();
    plan.extensible = flags & 1;
    plan.chunkBefore = flags & 2;
    plan.chunkAfter = flags & 4;
    plan.dataSizeLies = (flags & 0x18) == 0x18;  // a quarter of the files
    plan.cut = (flags & 0x60) == 0x60;
    plan.cutAt = in.U16();
    plan.samples = in.Rest();
    const std::size_t frameBytes = plan.encoding.bits / 8 * static_cast<std::size_t>(plan.channels);
    plan.samples.resize(plan.samples.size() / frameBytes * frameBytes);
    return plan;
}

void Put(std::vector<unsigned char>& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

void PutId(std::vector<unsigned char>& out, const char* id) { out.insert(out.end(), id, id + 4); }

// The file; `dataStart` and `declaredEnd` are where its data chunk's bytes
// start and where its size field says they end.
std::vector<unsigned char> Build(const Plan& plan, std::size_t& dataStart,
                                 std::size_t& declaredEnd) {
    const std::uint16_t bytesPerSample = plan.encoding.bits / 8;
    const auto blockAlign = static_cast<std::uint16_t>(bytesPerSample * plan.channels);
    std::vector<unsigned char> out;
    PutId(out, "RIFF");
    Put(out, 0, 4);  // filled in below
    PutId(out, "WAVE");
    PutId(out, "fmt ");
    Put(out, plan.extensible ? 40 : 16, 4);
    Put(out, plan.extensible ? 0xFFFE : plan.encoding.tag, 2);
    Put(out, static_cast<std::uint64_t>(plan.channels), 2);
    Put(out, plan.rate, 4);
    Put(out, static_cast<std::uint64_t>(plan.rate) * blockAlign, 4);
    Put(out, blockAlign, 2);
    Put(out, plan.encoding.bits, 2);
    if (plan.extensible) {
        Put(out, 22, 2);                  // cbSize
        Put(out, plan.encoding.bits, 2);  // valid bits
        Put(out, 0, 4);                   // no speaker positions
        // The format's GUID: its tag, then the fixed tail of the base GUID.
        Put(out, plan.encoding.tag, 2);
        constexpr unsigned char kTail[] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                           0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        out.insert(out.end(), std::begin(kTail), std::end(kTail));
    }
    if (plan.chunkBefore) {
        PutId(out, "note");
        Put(out, 3, 4);
        out.insert(out.end(), {'a', 'b', 'c', 0});  // odd size: one pad byte
    }
    PutId(out, "data");
    const std::size_t declared = plan.samples.size() + (plan.dataSizeLies ? 1 + plan.cutAt : 0);
    Put(out, declared, 4);
    dataStart = out.size();
    declaredEnd = dataStart + declared;
    out.insert(out.end(), plan.samples.begin(), plan.samples.end());
    const std::size_t dataEnd = out.size();
    if (plan.samples.size() & 1) out.push_back(0);
    if (plan.chunkAfter) {
        PutId(out, "LIST");
        Put(out, 4, 4);
        PutId(out, "INFO");
    }
    const std::uint64_t riffSize = out.size() - 8;
    for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<unsigned char>(riffSize >> (8 * i));
    if (plan.cut) {
        out.resize(dataEnd - 1 - std::min<std::size_t>(plan.cutAt, dataEnd - 1));
        declaredEnd = std::max(declaredEnd, dataEnd);  // beyond the file now
    }
    return out;
}

void CheckGenerated(const std::uint8_t* data, std::size_t size) {
    ByteReader in(data, size);
    const Plan plan = MakePlan(in);
    std::size_t dataStart = 0;
    std::size_t declaredEnd = 0;
    const std::vector<unsigned char> file = Build(plan, dataStart, declaredEnd);
    WriteInput(file.data(), file.size());
    capture.keepBytes = true;
    const Outcome outcome = OpenPlayClose(file.size());

    if (declaredEnd > file.size()) {
        if (outcome.opened != platform_sound::MCIERR_INVALID_FILE)
            Fail("a file cut short was not refused", outcome.opened);
        return;
    }
    // A size that lies but stays inside the file takes in the bytes after
    // the data (a pad byte, the next chunk) as samples: whole frames of them.
    const std::size_t frameBytes = plan.encoding.bits / 8 * static_cast<std::size_t>(plan.channels);
    const std::size_t declared = declaredEnd - dataStart;
    const std::vector<unsigned char> expected(
        file.begin() + static_cast<std::ptrdiff_t>(dataStart),
        file.begin() + static_cast<std::ptrdiff_t>(dataStart + declared / frameBytes * frameBytes));
    if (outcome.opened != platform_sound::MMSYSERR_NOERROR)
        Fail("an honest PCM file was refused", outcome.opened);
    if (outcome.played != platform_sound::MMSYSERR_NOERROR)
        Fail("an honest PCM file did not play", outcome.played);
    if (capture.opens != 1)
        Fail("the output was not opened once", static_cast<std::uint64_t>(capture.opens));
    if (capture.format.sample != plan.encoding.format)
        Fail("the output was not opened in the file's own format",
             static_cast<std::uint64_t>(capture.format.sample));
    if (capture.format.channels != plan.channels ||
        capture.format.sampleRate != static_cast<int>(plan.rate))
        Fail("the output was opened for other channels or rate",
             static_cast<std::uint64_t>(capture.format.sampleRate));
    if (capture.bytes != expected) {
        const auto diff = std::mismatch(capture.bytes.begin(), capture.bytes.end(),
                                        expected.begin(), expected.end());
        std::fprintf(stderr, "fuzz_mci_wave: played %zu bytes, the data chunk holds %zu\n",
                     capture.bytes.size(), expected.size());
        Fail("the bytes played differ from the data chunk from byte",
             static_cast<std::uint64_t>(diff.first - capture.bytes.begin()));
    }
}

void CheckArbitrary(const std::uint8_t* data, std::size_t size) {
    WriteInput(data, size);
    capture.keepBytes = false;
    OpenPlayClose(size);
    if (capture.capHit) ReportCapHit(data, size);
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
    platform_sound::SetWaveOutputOpener(OpenCapturingOutput);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    if (data[0] & 1)
        CheckGenerated(data + 1, size - 1);
    else
        CheckArbitrary(data, size);
    return 0;
}
