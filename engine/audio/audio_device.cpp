// SDL_mixer output, or the silent stand-in that only keeps time.
#include "engine/audio/audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"

namespace Kelmir::Engine::Audio {

namespace {

// Opens the sound output, loads clips and hands out mixer channels. With a real mixer, clips keep
// their decoded samples; a silent device keeps only their length, from which sources work out
// whether they are playing. Sources register themselves so the device can stop them and detach
// them when it is destroyed.
double ChunkLength(const Mix_Chunk* chunk) {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (!chunk || !Mix_QuerySpec(&frequency, &format, &channels) || frequency <= 0 || channels <= 0) return 0;
    // The mixer converts samples to its output format on loading, so the size is divided by that
    // format and not the file's. At 44100 Hz, 16-bit stereo, a frame is 4 bytes and 176400 bytes
    // last 1 second.
    double bytesPerFrame = (SDL_AUDIO_BITSIZE(format) / 8.0) * channels;
    return chunk->alen / bytesPerFrame / frequency;
}

// The silent device still needs a decoder for compressed clips: SDL_mixer on SDL's dummy output.
bool EnsureDecodingMixer() {
    // A static initialiser runs once per process, so the outcome, failure included, is shared by
    // all silent devices.
    static bool open = [] {
        if (!SDL_WasInit(SDL_INIT_AUDIO)) {
            // SDL reads the driver hint when the audio subsystem starts, so it must be set before
            // that call.
            SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        }
        Mix_Init(MIX_INIT_OGG);
        return Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
    }();
    return open;
}

bool IsWav(std::span<const std::uint8_t> bytes) {
    // The size test comes first because the comparisons read up to byte 11. Bytes 4 to 7 hold a
    // size and are skipped.
    return bytes.size() >= 12 && std::equal(bytes.begin(), bytes.begin() + 4, "RIFF") &&
           std::equal(bytes.begin() + 8, bytes.begin() + 12, "WAVE");
}

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::CreateReal(Clock clock) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("No audio output, sounds are silent: ") + SDL_GetError());
        return CreateSilent(std::move(clock));
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Warning(std::string("Audio device could not open, sounds are silent: ") + Mix_GetError());
        // Balances the SDL_InitSubSystem above; the silent device's destructor will not do it,
        // since its mixerOpen_ is false.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return CreateSilent(std::move(clock));
    }
    Mix_AllocateChannels(16);
    return std::unique_ptr<AudioDevice>(new AudioDevice(std::move(clock), true));
}

std::unique_ptr<AudioDevice> AudioDevice::CreateSilent(Clock clock) {
    return std::unique_ptr<AudioDevice>(new AudioDevice(std::move(clock), false));
}

AudioDevice::~AudioDevice() {
    // Channels are halted while the mixer is still open. Clearing device_ next keeps a source
    // destroyed later from calling back into this object.
    StopAll();
    for (AudioSource* source : sources_) source->device_ = nullptr;
    if (mixerOpen_) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

std::shared_ptr<AudioClip> AudioDevice::LoadClip(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A file that cannot be opened also yields no bytes, so missing and empty files end here
    // alike.
    if (bytes.empty()) {
        Log::Warning("Sound not found: " + file.string());
        return nullptr;
    }
    return LoadClip(bytes, file.stem().string());
}

std::shared_ptr<AudioClip> AudioDevice::LoadClip(std::span<const std::uint8_t> bytes, std::string name) {
    if (bytes.empty()) return nullptr;
    if (!mixerOpen_ && IsWav(bytes)) {
        // Only the length is needed: SDL reads WAV headers without any audio output.
        SDL_AudioSpec wavFormat{};
        Uint8* buffer = nullptr;
        Uint32 length = 0;
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        // The argument 1 makes SDL close rw itself, on failure too.
        if (!SDL_LoadWAV_RW(rw, 1, &wavFormat, &buffer, &length)) {
            Log::Warning("Sound " + name + " is not a readable WAV: " + SDL_GetError());
            return nullptr;
        }
        SDL_FreeWAV(buffer);
        // Uses the file's own format, as nothing was converted: 22050 Hz, 16-bit mono is 44100
        // bytes per second, so 22050 bytes last 0.5 seconds.
        double bytesPerSecond =
            (SDL_AUDIO_BITSIZE(wavFormat.format) / 8.0) * wavFormat.channels * wavFormat.freq;
        return std::make_shared<AudioClip>(std::move(name), bytesPerSecond > 0 ? length / bytesPerSecond : 0);
    }
    if (!mixerOpen_ && !EnsureDecodingMixer()) {
        Log::Warning("Sound " + name + " cannot be decoded without an audio mixer");
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
    if (!chunk) {
        Log::Warning("Sound " + name + " could not be decoded: " + Mix_GetError());
        return nullptr;
    }
    double length = ChunkLength(chunk);
    if (!mixerOpen_) {
        // The samples were decoded only to measure them, and the null chunk keeps sources from
        // playing the clip.
        Mix_FreeChunk(chunk);
        chunk = nullptr;
    }
    return std::make_shared<AudioClip>(std::move(name), length, chunk);
}

void AudioDevice::StopAll() {
    for (AudioSource* source : sources_) source->Stop();
}

int AudioDevice::AcquireChannel() {
    // -1 stands for no channel, and the callers test for it before touching the mixer.
    if (!mixerOpen_) return -1;
    if (!freeChannels_.empty()) {
        int channel = freeChannels_.back();
        freeChannels_.pop_back();
        return channel;
    }
    int channel = channelCount_++;
    // Passing -1 only asks for the current count. With 16 channels allocated, the 17th source
    // raises the total to 25.
    if (Mix_AllocateChannels(-1) < channelCount_) Mix_AllocateChannels(channelCount_ + 8);
    return channel;
}

void AudioDevice::ReleaseChannel(int channel) {
    // The test matters because SDL_mixer takes channel -1 to mean all channels.
    if (channel < 0 || !mixerOpen_) return;
    // Halted before it is listed as free, so the next owner does not inherit a playing sound.
    Mix_HaltChannel(channel);
    freeChannels_.push_back(channel);
}

void AudioDevice::Unregister(AudioSource* source) {
    sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

}  // namespace Kelmir::Engine::Audio
