#include "test_audio.h"

#include <sndfile.h>
#include <stdlib.h>

#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace sound_test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "sound-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void WriteSound(const std::filesystem::path& path, const WaveSpec& desc) {
    SF_INFO info{};
    info.samplerate = desc.sampleRate;
    info.channels = desc.channels;
    info.format = desc.format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) throw std::runtime_error(std::string("sf_open: ") + sf_strerror(nullptr));
    std::vector<float> samples(static_cast<std::size_t>(desc.frames) * desc.channels);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.9f * static_cast<float>(std::sin(0.0123 * static_cast<double>(i) + 0.5));
    const sf_count_t written = sf_writef_float(file, samples.data(), desc.frames);
    sf_close(file);
    if (written != desc.frames) throw std::runtime_error("short write of a test sound");
}

std::vector<float> DecodeToFloat(const std::filesystem::path& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) throw std::runtime_error("cannot decode " + path.string());
    std::vector<float> samples;
    std::array<float, 4096> block{};
    const sf_count_t framesPerBlock = static_cast<sf_count_t>(block.size()) / info.channels;
    sf_count_t got = 0;
    while ((got = sf_readf_float(file, block.data(), framesPerBlock)) > 0)
        samples.insert(samples.end(), block.begin(), block.begin() + got * info.channels);
    sf_close(file);
    return samples;
}

std::vector<unsigned char> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<unsigned char> BytesOf(const std::vector<float>& samples) {
    std::vector<unsigned char> bytes(samples.size() * sizeof(float));
    if (!samples.empty()) std::memcpy(bytes.data(), samples.data(), bytes.size());
    return bytes;
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

namespace {

// ctest sets ALSA_CONFIG_PATH; a run by hand gets the same configuration.
void UseTestAlsaConfig() { ::setenv("ALSA_CONFIG_PATH", SOUND_TEST_ALSA_CONF, 0); }

}  // namespace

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

std::string ErrorText(mci::MCIERROR code) {
    std::array<char, 256> buffer{};
    if (mci::mciGetErrorStringA(code, buffer.data(), buffer.size()) != 1) return {};
    return buffer.data();
}

}  // namespace sound_test
