#pragma once
// Helpers shared by the sound tests: a scratch folder, generated wave
// files, ALSA routing, the multimedia commands on one file, and texts.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "platform_sound/mci.h"
#include "tests/support/temp_dir.h"

namespace sound_test {

using test_support::TempDir;

// A wave file a test writes: its encoding, rate, channels and length.
struct TestWave {
    int format;  // libsndfile container | encoding, e.g. SF_FORMAT_WAV | SF_FORMAT_PCM_16
    int sampleRate;
    int channels;
    int frames;
};

// Writes a sound of desc.frames frames whose samples all differ (so a
// repeated or dropped stretch shows), encoded as desc.format. `amplitude`
// is the peak, as a fraction of full scale.
void WriteSound(const std::filesystem::path& path, const TestWave& desc, double amplitude = 0.9);

// The file's samples as libsndfile decodes them, interleaved.
std::vector<float> DecodeToFloat(const std::filesystem::path& path);
std::vector<short> DecodeToShort(const std::filesystem::path& path);
std::vector<double> DecodeToDouble(const std::filesystem::path& path);
// 16-bit samples scaled as libsndfile scales them to double.
std::vector<double> DecodeToDouble(const std::vector<short>& samples);

// The bytes of the file's data chunk (RIFF, little-endian wave files).
std::vector<unsigned char> DataChunkOf(const std::filesystem::path& path);

std::vector<unsigned char> ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes);
void WriteText(const std::filesystem::path& path, const std::string& text);

// The bytes of `samples` in memory order.
template <typename T>
std::vector<unsigned char> BytesOf(const std::vector<T>& samples) {
    const auto* p = reinterpret_cast<const unsigned char*>(samples.data());
    return {p, p + samples.size() * sizeof(T)};
}

// Routes ALSA's default PCM (through alsa-test.conf) into `rawFile`, which
// then holds exactly the bytes of the samples played, in the format the
// output was opened in. The file device takes every format.
void RouteAlsaTo(const std::filesystem::path& rawFile);
// Routes ALSA's default PCM to a device that does not exist.
void RouteAlsaToNoDevice();

// The multimedia commands on one file, expecting the open to succeed.
platform_sound::MCIDEVICEID OpenWave(const std::filesystem::path& path);
platform_sound::MCIERROR PlayWave(platform_sound::MCIDEVICEID id);
platform_sound::MCIERROR CloseWave(platform_sound::MCIDEVICEID id);

// The text mciGetErrorStringA gives for `code` (empty when it has none).
std::string ErrorText(platform_sound::MCIERROR code);

// `text`, then NULs up to the 128 characters of MCICmd's error text.
std::string Padded(const std::string& text);

// `text` as a test name: every character other than a letter or digit
// becomes '_'.
std::string TestName(std::string text);

}  // namespace sound_test
