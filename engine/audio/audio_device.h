// The sound output: SDL_mixer on a real device in the program, or a silent device (headless, tests)
// that plays nothing but keeps every source's playing state from clip lengths and the clock it is
// given (the engine's clock, in seconds). Main thread only; the device outlives its sources.
//
//   auto device = AudioDevice::CreateSilent([&] { return clock.Now(); });
//   auto click = device->LoadClip(AssetPaths::Generated("sounds/click.wav"));
//   AudioSource source(*device);
//   source.Play(click);        // source.IsPlaying() until click->LengthSeconds() have passed
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace Kelmir::Engine::Audio {

class AudioSource;

class AudioDevice {
public:
    using Clock = std::function<double()>;

    // Falls back to the silent device (with a warning) when no audio output can be opened.
    static std::unique_ptr<AudioDevice> CreateReal(Clock clock);
    static std::unique_ptr<AudioDevice> CreateSilent(Clock clock);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool IsSilent() const { return !mixerOpen_; }
    double Now() const { return clock_ ? clock_() : 0; }

    // nullptr (logged) when the file is missing or not a sound.
    std::shared_ptr<AudioClip> LoadClip(const std::filesystem::path& file);
    std::shared_ptr<AudioClip> LoadClip(std::span<const std::uint8_t> bytes, std::string name);

    // Stops every source of this device.
    void StopAll();

private:
    friend class AudioSource;
    AudioDevice(Clock clock, bool mixerOpen) : clock_(std::move(clock)), mixerOpen_(mixerOpen) {}
    void Register(AudioSource* source) { sources_.push_back(source); }
    void Unregister(AudioSource* source);
    // Each source owns one mixer channel, so stopping a source never silences another.
    int AcquireChannel();
    void ReleaseChannel(int channel);

    Clock clock_;
    bool mixerOpen_;
    std::vector<AudioSource*> sources_;
    std::vector<int> freeChannels_;
    int channelCount_ = 0;
};

}  // namespace Kelmir::Engine::Audio
