// Plays one clip at a time, like a speaker on a scene object. Play restarts from the beginning.
// Main thread only; must not outlive its device.
#pragma once

#include <memory>

#include "engine/audio/audio_clip.h"

namespace Kelmir::Engine::Audio {

class AudioDevice;

class AudioSource {
public:
    explicit AudioSource(AudioDevice& device);
    ~AudioSource();
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    std::shared_ptr<AudioClip> clip;
    float volume = 1;  // 0..1, applied when playback starts and on SetVolume
    bool loop = false;

    void Play();  // the assigned clip; nothing without one
    void Play(std::shared_ptr<AudioClip> newClip);
    void Stop();
    void SetVolume(float value);
    // Playing from Play until the clip's length has passed on the device clock (forever when looping),
    // or until Stop.
    bool IsPlaying() const;
    bool IsPlaying(double nowSeconds) const;

private:
    friend class AudioDevice;  // detaches its sources when it closes first
    AudioDevice* device_;
    bool started_ = false;
    double startedAt_ = 0;
    bool startedLooping_ = false;
    int channel_ = -1;  // mixer channel while playing on the real device
};

}  // namespace Kelmir::Engine::Audio
