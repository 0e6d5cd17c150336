// A decoded sound (WAV or OGG) and its length. Made by an AudioDevice; shared by the sources that play it.
#pragma once

#include <string>

struct Mix_Chunk;

namespace Kelmir::Engine::Audio {

class AudioClip {
public:
    AudioClip(std::string name, double lengthSeconds, Mix_Chunk* chunk = nullptr)
        : name_(std::move(name)), length_(lengthSeconds), chunk_(chunk) {}
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& Name() const { return name_; }
    double LengthSeconds() const { return length_; }
    // Null on the silent device.
    Mix_Chunk* Chunk() const { return chunk_; }

private:
    std::string name_;
    double length_;
    Mix_Chunk* chunk_;
};

}  // namespace Kelmir::Engine::Audio
