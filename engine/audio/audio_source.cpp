// One playing clip; its state follows the device clock so the silent device answers like a real one.
#include "engine/audio/audio_source.h"

#include <SDL_mixer.h>

#include <algorithm>

#include "engine/audio/audio_device.h"

namespace Kelmir::Engine::Audio {

// Plays one clip at a time on a mixer channel held for the source's whole life. Whether it is
// playing is worked out from the start time and clip length, not asked of the mixer, so both kinds
// of device give the same answer.
AudioSource::AudioSource(AudioDevice& device) : device_(&device) {
    device_->Register(this);
    channel_ = device_->AcquireChannel();
}

AudioSource::~AudioSource() {
    // Null once the device has been destroyed, when there is no channel left to return.
    if (!device_) return;
    Stop();
    device_->ReleaseChannel(channel_);
    device_->Unregister(this);
}

void AudioSource::Play(std::shared_ptr<AudioClip> newClip) {
    clip = std::move(newClip);
    Play();
}

void AudioSource::Play() {
    Stop();
    if (!clip || !device_) return;
    started_ = true;
    startedAt_ = device_->Now();
    // A later change to loop affects only the next Play, just as the mixer's repeat count is fixed
    // at the start.
    startedLooping_ = loop;
    if (channel_ >= 0 && clip->Chunk()) {
        Mix_Volume(channel_, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
        Mix_PlayChannel(channel_, clip->Chunk(), loop ? -1 : 0);
    }
}

void AudioSource::Stop() {
    started_ = false;
    if (channel_ >= 0 && device_ && !device_->IsSilent()) Mix_HaltChannel(channel_);
}

void AudioSource::SetVolume(float value) {
    volume = value;
    if (channel_ >= 0 && device_ && !device_->IsSilent())
        Mix_Volume(channel_, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

bool AudioSource::IsPlaying() const {
    return device_ && IsPlaying(device_->Now());
}

bool AudioSource::IsPlaying(double nowSeconds) const {
    if (!started_ || !clip || clip->LengthSeconds() <= 0) return false;
    // A 0.5 second clip started at 10.0 is playing at 10.4 and finished at 10.5.
    return startedLooping_ || nowSeconds < startedAt_ + clip->LengthSeconds();
}

}  // namespace Kelmir::Engine::Audio
