#pragma once
// Helpers shared by the sound tests: a scratch folder, generated wave
// files, ALSA routing and the text of a result code.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/mci.h"

namespace sound_test {

// A fresh folder under the system's temporary folder, removed with
// everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The path of `name` inside the folder.
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

struct WaveSpec {
    int format;  // libsndfile container | encoding, e.g. SF_FORMAT_WAV | SF_FORMAT_PCM_16
    int sampleRate;
    int channels;
    int frames;
};

// Writes a sound of desc.frames frames whose samples all differ (so a
// repeated or dropped stretch shows), encoded as desc.format.
void WriteSound(const std::filesystem::path& path, const WaveSpec& desc);

// The file's samples as libsndfile decodes them to float, interleaved.
std::vector<float> DecodeToFloat(const std::filesystem::path& path);

std::vector<unsigned char> ReadBytes(const std::filesystem::path& path);
std::vector<unsigned char> BytesOf(const std::vector<float>& samples);
void WriteText(const std::filesystem::path& path, const std::string& text);

// Routes ALSA's default PCM (through alsa-test.conf) into `rawFile`, which
// then holds exactly the samples played, as native floats.
void RouteAlsaTo(const std::filesystem::path& rawFile);
// Routes ALSA's default PCM to a device that does not exist.
void RouteAlsaToNoDevice();

// The text mciGetErrorStringA gives for `code` (empty when it has none).
std::string ErrorText(mci::MCIERROR code);

}  // namespace sound_test
