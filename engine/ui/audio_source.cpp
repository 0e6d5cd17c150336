// AudioSource component over the audio layer's sources.
#include "engine/ui/audio_source.h"

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/gfx/asset_paths.h"

namespace Kelmir::Engine {

namespace {
// Not owned: the host must keep the device alive while it is set here.
Audio::AudioDevice* hostDevice = nullptr;

Audio::AudioDevice& SilentDefault() {
    static auto device = Audio::AudioDevice::CreateSilent([] { return Time::UnscaledTime(); });
    return *device;
}
}  // namespace

// Copies the settings but not the voices, so a copy starts silent even if the original is playing.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip(other.clip),
      volume(other.volume),
      loop(other.loop),
      mute(other.mute),
      playOnAwake(other.playOnAwake) {}

AudioSource::~AudioSource() = default;

void AudioSource::SetDevice(Audio::AudioDevice* device) {
    hostDevice = device;
}
Audio::AudioDevice& AudioSource::Device() {
    return hostDevice ? *hostDevice : SilentDefault();
}

std::shared_ptr<Audio::AudioClip> AudioSource::LoadClip(const std::filesystem::path& file) {
    return Device().LoadClip(file);
}

std::shared_ptr<Audio::AudioClip> AudioSource::LoadGeneratedSound(std::string_view name) {
    return LoadClip(Gfx::AssetPaths::Generated("sounds/" + std::string(name) + ".wav"));
}

Audio::AudioSource& AudioSource::Voice() {
    // A new device (the host changed it) gets new voices.
    if (!voice || voiceDevice != &Device()) {
        // One-shots belong to the old device, so they are dropped together with the main voice.
        oneShots.clear();
        voice = std::make_unique<Audio::AudioSource>(Device());
        voiceDevice = &Device();
    }
    return *voice;
}

void AudioSource::Play() {
    auto& v = Voice();
    // Settings are handed over at each Play; changing `loop` during playback takes effect at the
    // next Play.
    v.loop = loop;
    v.volume = mute ? 0 : volume;
    if (clip) v.Play(clip);
}

void AudioSource::Stop() {
    if (voice) voice->Stop();
    for (auto& s : oneShots) s->Stop();
}

void AudioSource::PlayOneShot(const std::shared_ptr<Audio::AudioClip>& oneShot, float volumeScale) {
    if (!oneShot) return;
    // Called for its side effect: after a device change it clears the old one-shots before they
    // are examined below.
    Voice();
    // Finished voices are freed here, which keeps the list from growing with each sound.
    std::erase_if(oneShots, [](const auto& s) { return !s->IsPlaying(); });
    auto s = std::make_unique<Audio::AudioSource>(Device());
    // A volume of 0.5 with a scale of 0.4 plays at 0.2.
    s->volume = mute ? 0 : volume * volumeScale;
    s->Play(oneShot);
    oneShots.push_back(std::move(s));
}

bool AudioSource::isPlaying() const {
    if (voice && voice->IsPlaying()) return true;
    for (auto& s : oneShots)
        if (s->IsPlaying()) return true;
    return false;
}

void AudioSource::SetVolume(float value) {
    volume = value;
    // Reaches the main voice; one-shots already playing keep the volume they started with. While
    // muted, the value is stored and the voice stays at 0.
    if (voice) voice->SetVolume(mute ? 0 : value);
}

void AudioSource::Awake() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace Kelmir::Engine
