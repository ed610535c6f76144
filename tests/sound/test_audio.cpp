/*
 * Writes synthetic wave files, reads them back as samples or raw bytes, steers ALSA's default
 * device through environment variables, and wraps the MCI open, play and close commands. A typical
 * path writes a file, picks a route, opens the file and passes the returned device id to play and
 * then close. The route lives in the process environment, so it stays in force until another
 * routing call replaces it.
 */
#include "test_audio.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <stdlib.h>

#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "runtime/little_endian.h"
#include "sound/mci_cmd.h"

namespace sound_test {

// The index runs over interleaved samples, so the channels of one frame differ too. The 0.5 phase
// keeps the first sample away from silence: at amplitude 0.9 it is 0.9 * sin(0.5), about 0.43,
// which lets a search for the first non-silent sample find the true start.
void WriteSound(const std::filesystem::path& path, const TestWave& desc, double amplitude) {
    SF_INFO info{};
    info.samplerate = desc.sampleRate;
    info.channels = desc.channels;
    info.format = desc.format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) throw std::runtime_error(std::string("sf_open: ") + sf_strerror(nullptr));
    // Doubles, so that 32-bit and 64-bit encodings get samples that use
    // all their bits.
    std::vector<double> samples(static_cast<std::size_t>(desc.frames) * desc.channels);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = amplitude * std::sin(0.0123 * static_cast<double>(i) + 0.5);
    const sf_count_t written = sf_writef_double(file, samples.data(), desc.frames);
    // Closed before the count is checked, so the handle is released on a short write as well.
    sf_close(file);
    if (written != desc.frames) throw std::runtime_error("short write of a test sound");
}

namespace {

template <typename T, typename ReadFrames>
std::vector<T> Decode(const std::filesystem::path& path, ReadFrames read) {
    // libsndfile wants the format field zero when it opens a file for reading, and fills in the
    // rest from the header.
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) throw std::runtime_error("cannot decode " + path.string());
    std::vector<T> samples;
    std::array<T, 4096> block{};
    // Whole frames only: 3 channels give 1365 frames, using 4095 of the 4096 slots. The reader
    // counts in frames, hence the multiplication by channels when appending.
    const sf_count_t framesPerBlock = static_cast<sf_count_t>(block.size()) / info.channels;
    sf_count_t got = 0;
    while ((got = read(file, block.data(), framesPerBlock)) > 0)
        samples.insert(samples.end(), block.begin(), block.begin() + got * info.channels);
    sf_close(file);
    return samples;
}

}  // namespace

std::vector<float> DecodeToFloat(const std::filesystem::path& path) {
    return Decode<float>(path, sf_readf_float);
}

std::vector<short> DecodeToShort(const std::filesystem::path& path) {
    return Decode<short>(path, sf_readf_short);
}

std::vector<double> DecodeToDouble(const std::filesystem::path& path) {
    return Decode<double>(path, sf_readf_double);
}

std::vector<double> DecodeToDouble(const std::vector<short>& samples) {
    std::vector<double> scaled;
    // Dividing by 32768 maps -32768 to exactly -1.0 and 16384 to 0.5, while 32767 stays just under
    // 1.0.
    for (const short v : samples) scaled.push_back(v / 32768.0);
    return scaled;
}

std::vector<unsigned char> DataChunkOf(const std::filesystem::path& path) {
    const std::vector<unsigned char> bytes = ReadBytes(path);
    // Chunks start after the 12 bytes of RIFF tag, size and form type. With a 16-byte format chunk
    // first, the walk goes from 12 to 36, and the samples begin at 44.
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::size_t size = runtime::ReadLittleEndian(&bytes[at + 4], 4);
        if (std::memcmp(&bytes[at], "data", 4) == 0)
            return {
                // A declared size that runs past the end of the file is cut to the bytes present.
                bytes.begin() + static_cast<std::ptrdiff_t>(at + 8),
                bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), at + 8 + size))};
        // Chunks are padded to even length without counting the pad: size 5 advances 14 bytes.
        at += 8 + size + (size & 1);
    }
    throw std::runtime_error("no data chunk in " + path.string());
}

std::vector<unsigned char> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
    WriteText(path, std::string(bytes.begin(), bytes.end()));
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

namespace {

// ctest sets ALSA_CONFIG_PATH; a run by hand gets the same configuration.
void UseTestAlsaConfig() { ::setenv("ALSA_CONFIG_PATH", SOUND_TEST_ALSA_CONF, 0); }

}  // namespace

// Clearing the slave variable undoes an earlier RouteAlsaToNoDevice.
void RouteAlsaTo(const std::filesystem::path& rawFile) {
    UseTestAlsaConfig();
    ::setenv("TEST_ALSA_OUT", rawFile.c_str(), 1);
    ::unsetenv("TEST_ALSA_SLAVE");
}

void RouteAlsaToNoDevice() {
    UseTestAlsaConfig();
    ::setenv("TEST_ALSA_OUT", "/dev/null", 1);
    ::setenv("TEST_ALSA_SLAVE", "no_such_device", 1);
}

platform_sound::MCIDEVICEID OpenWave(const std::filesystem::path& path) {
    platform_sound::MCI_WAVE_OPEN_PARMSA open{};
    open.lpstrDeviceType = "waveaudio";
    open.lpstrElementName = path.c_str();
    // A failed expectation does not end the function, so the caller still gets an id, zero if the
    // command left the zeroed struct alone.
    EXPECT_EQ(platform_sound::mciSendCommandA(
                  0, platform_sound::MCI_OPEN,
                  platform_sound::MCI_OPEN_TYPE | platform_sound::MCI_OPEN_ELEMENT, &open),
              0u)
        << path;
    return open.wDeviceID;
}

// MCI_WAIT holds the call until playback has ended, so a caller may inspect the output afterwards.
platform_sound::MCIERROR PlayWave(platform_sound::MCIDEVICEID id) {
    platform_sound::MCI_PLAY_PARMS play{};
    return platform_sound::mciSendCommandA(id, platform_sound::MCI_PLAY, platform_sound::MCI_WAIT,
                                           &play);
}

platform_sound::MCIERROR CloseWave(platform_sound::MCIDEVICEID id) {
    platform_sound::MCI_GENERIC_PARMS close{};
    return platform_sound::mciSendCommandA(id, platform_sound::MCI_CLOSE, 0, &close);
}

std::string ErrorText(platform_sound::MCIERROR code) {
    std::array<char, 256> buffer{};
    if (platform_sound::mciGetErrorStringA(code, buffer.data(), buffer.size()) != 1) return {};
    return buffer.data();
}

std::string Padded(const std::string& text) {
    std::string padded = text;
    // Text longer than that length would be cut, not kept.
    padded.resize(sound::MCICmd::kErrorTextLength, '\0');
    return padded;
}

std::string TestName(std::string text) {
    for (char& ch : text)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return text;
}

}  // namespace sound_test
