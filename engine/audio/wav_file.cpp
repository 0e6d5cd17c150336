// 16-bit PCM RIFF/WAVE writing.
#include "engine/audio/wav_file.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace Kelmir::Engine::Audio {

namespace {

// Low byte first whatever the host's byte order, as RIFF requires: 0x1234 becomes 34 12. Put32
// keeps the same order by writing its low half first.
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<std::uint16_t>(v >> 16));
}
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

}  // namespace

WavFile WavFile::FromFloat(const std::vector<float>& mono, int sampleRate) {
    WavFile wav;
    wav.sampleRate = sampleRate;
    wav.channels = 1;
    wav.samples.reserve(mono.size());
    // Clamping before scaling keeps the result inside int16: -1 gives -32767 and 0.5 gives 16384,
    // as lround rounds halves away from zero.
    for (float s : mono)
        wav.samples.push_back(static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f)));
    return wav;
}

double WavFile::LengthSeconds() const {
    if (sampleRate <= 0 || channels <= 0) return 0;
    // The guard above prevents a division by zero. The inner division is between integers, so an
    // incomplete last frame is not counted: 5 samples in 2 channels are 2 frames.
    return static_cast<double>(samples.size() / channels) / sampleRate;
}

std::vector<std::uint8_t> WavFile::Encode() const {
    std::vector<std::uint8_t> out;
    auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    PutTag(out, "RIFF");
    // This size counts what follows it: 4 bytes of "WAVE", 24 of the fmt chunk, 8 of the data
    // header, then the samples.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, static_cast<std::uint16_t>(channels));
    Put32(out, static_cast<std::uint32_t>(sampleRate));
    // Bytes per second, then bytes per frame: 44100 Hz mono gives 88200 and 2.
    Put32(out, static_cast<std::uint32_t>(sampleRate * channels * 2));
    Put16(out, static_cast<std::uint16_t>(channels * 2));
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (std::int16_t s : samples) Put16(out, static_cast<std::uint16_t>(s));
    return out;
}

bool WavFile::Save(const std::filesystem::path& path) const {
    auto bytes = Encode();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace Kelmir::Engine::Audio
