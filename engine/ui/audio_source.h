// AudioSource: a component that plays sounds through the engine's audio device (a real device in
// the program, a silent one headless and in tests, which still tracks playing state on the
// engine's unscaled clock). The host sets the device; without one a silent device is made.
// Thread safety: main thread only.
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"

namespace Kelmir::Engine {

class AudioSource : public Component {
    ENGINE_REFS(AudioSource)

public:
    AudioSource() = default;
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    std::shared_ptr<Audio::AudioClip> clip;
    float volume = 1;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;

    void Play();
    void Stop();
    // Plays a clip without changing `clip` (on its own voice, so the main clip is not cut).
    void PlayOneShot(const std::shared_ptr<Audio::AudioClip>& oneShot, float volumeScale = 1);
    bool isPlaying() const;
    void SetVolume(float value);

    // The device every source plays on. The host owns it; nullptr goes back to the silent default.
    static void SetDevice(Audio::AudioDevice* device);
    static Audio::AudioDevice& Device();
    // A clip from the generated sounds ("click") or a file path; nullptr (logged) when missing.
    static std::shared_ptr<Audio::AudioClip> LoadClip(const std::filesystem::path& file);
    static std::shared_ptr<Audio::AudioClip> LoadGeneratedSound(std::string_view name);

protected:
    void Awake() override;
    void OnDisable() override;

private:
    Audio::AudioSource& Voice();
    std::unique_ptr<Audio::AudioSource> voice;
    std::vector<std::unique_ptr<Audio::AudioSource>> oneShots;
    Audio::AudioDevice* voiceDevice = nullptr;
};

}  // namespace Kelmir::Engine
