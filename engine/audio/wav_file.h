// Writes 16-bit PCM WAV data: the sound generator's output format and small test fixtures.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace Kelmir::Engine::Audio {

struct WavFile {
    int sampleRate = 44100;
    int channels = 1;
    std::vector<std::int16_t> samples;  // interleaved when channels > 1

    // Samples in -1..1 are clipped and converted.
    static WavFile FromFloat(const std::vector<float>& mono, int sampleRate = 44100);
    double LengthSeconds() const;
    std::vector<std::uint8_t> Encode() const;
    bool Save(const std::filesystem::path& path) const;
};

}  // namespace Kelmir::Engine::Audio
