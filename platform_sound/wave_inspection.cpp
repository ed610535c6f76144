#include "platform_sound/wave_inspection.h"

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "platform_sound/wave_layout.h"

namespace platform_sound {
namespace {

// The wave format tags libsndfile decodes: PCM, MS ADPCM, IEEE float,
// A-law, mu-law, IMA ADPCM, GSM 6.10, NMS ADPCM, G.721, MPEG, MPEG layer
// III, extensible. Not G.723 (0x0014), which it reads only in AU files.
bool DecodableTag(int tag) {
    constexpr int kTags[] = {0x0001, 0x0002, 0x0003, 0x0006, 0x0007, 0x0011,
                             0x0031, 0x0038, 0x0040, 0x0050, 0x0055, 0xFFFE};
    for (const int known : kTags)
        if (tag == known) return true;
    return false;
}

bool IsWaveContainer(int format) {
    const int type = format & SF_FORMAT_TYPEMASK;
    return type == SF_FORMAT_WAV || type == SF_FORMAT_WAVEX || type == SF_FORMAT_RF64;
}

std::string EncodingName(int format) {
    SF_FORMAT_INFO info{};
    info.format = format & SF_FORMAT_SUBMASK;
    if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) == 0 && info.name)
        return info.name;
    char fallback[32];
    std::snprintf(fallback, sizeof fallback, "encoding 0x%04x", static_cast<unsigned>(info.format));
    return fallback;
}

WaveInspection Verdict(WaveVerdict verdict, int errorNumber = 0) {
    WaveInspection inspection;
    inspection.verdict = verdict;
    inspection.errorNumber = errorNumber;
    return inspection;
}

}  // namespace

void SndfileCloser::operator()(sf_private_tag* file) const { sf_close(file); }

MCIERROR WaveInspection::OpenResult() const {
    switch (verdict) {
        case WaveVerdict::kPlayable: return MMSYSERR_NOERROR;
        case WaveVerdict::kNotFound: return MCIERR_FILE_NOT_FOUND;
        default: return MCIERR_INVALID_FILE;
    }
}

WaveInspection InspectWave(const char* path, OpenedWave* opened) {
    // The path first, so that nothing but a regular file is ever opened.
    struct stat st {};
    if (::stat(path, &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return Verdict(WaveVerdict::kNotFound);
        return Verdict(WaveVerdict::kUnreachable, errno);
    }
    if (S_ISDIR(st.st_mode)) return Verdict(WaveVerdict::kFolder);
    if (!S_ISREG(st.st_mode)) return Verdict(WaveVerdict::kNotRegularFile);
    // Non-blocking, so that a FIFO put there since the look cannot hang the
    // open; a regular file ignores the flag.
    UniqueFd fd(::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return Verdict(WaveVerdict::kNotFound);
        if (errno == EACCES || errno == EPERM) return Verdict(WaveVerdict::kNoReadPermission);
        return Verdict(WaveVerdict::kCannotOpen, errno);
    }
    if (::fstat(fd.get(), &st) != 0) return Verdict(WaveVerdict::kCannotOpen, errno);
    if (!S_ISREG(st.st_mode)) return Verdict(WaveVerdict::kNotRegularFile);

    WaveInspection inspection;
    inspection.fileSize = static_cast<std::uint64_t>(st.st_size);
    const WaveLayout layout = ReadWaveLayout(fd.get(), inspection.fileSize);
    inspection.formatTag = layout.formatTag;
    inspection.dataEnd = layout.dataEnd;
    // libsndfile opens a wave file whose data chunk claims more bytes than
    // the file holds and quietly plays what is there; a file cut short in a
    // copy is damaged, so it is refused.
    if (!layout.wave || layout.cutShort) {
        inspection.verdict = layout.wave ? WaveVerdict::kCutShort : WaveVerdict::kNotWave;
        return inspection;
    }

    SF_INFO info{};
    std::unique_ptr<sf_private_tag, SndfileCloser> sndfile(
        sf_open_fd(fd.get(), SFM_READ, &info, SF_FALSE));
    if (!sndfile) {
        if (layout.formatTag >= 0 && !DecodableTag(layout.formatTag)) {
            inspection.verdict = WaveVerdict::kUndecodableEncoding;
        } else {
            inspection.verdict = WaveVerdict::kDamaged;
            inspection.decoderMessage = sf_strerror(nullptr);
        }
        return inspection;
    }
    if (!IsWaveContainer(info.format) || info.samplerate <= 0 || info.channels <= 0) {
        inspection.verdict = WaveVerdict::kNotPlayable;
        return inspection;
    }
    inspection.verdict = WaveVerdict::kPlayable;
    inspection.sampleRate = info.samplerate;
    inspection.channels = info.channels;
    inspection.frames = info.frames;
    inspection.sndfileFormat = info.format;
    inspection.encoding = EncodingName(info.format);
    if (opened) {
        opened->sndfile = std::move(sndfile);  // closed before the descriptor it reads
        opened->fd = std::move(fd);
    }
    return inspection;
}

}  // namespace platform_sound
