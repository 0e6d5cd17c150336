// Releases the mixer's sample data with the clip.
#include "engine/audio/audio_clip.h"

#include <SDL_mixer.h>

namespace Kelmir::Engine::Audio {

AudioClip::~AudioClip() {
    if (chunk_) Mix_FreeChunk(chunk_);
}

}  // namespace Kelmir::Engine::Audio
