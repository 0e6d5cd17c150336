// Clip: one row of an audio manager's sound table — which sound plays for a key, at what
// volume — and, once the manager has started, the audio source of its own that plays it.
// A forced Play restarts the sound from its beginning; an unforced one is skipped while the
// sound still plays. Nothing plays while the game-sound setting is off.
// Thread safety: main thread only.
#pragma once

#include <memory>

#include "client/backend/session_manager.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/ref.h"
#include "engine/ui/audio_source.h"

namespace Kelmir::UI::Audio {

template <class Key>
struct Clip {
    Key key{};
    std::shared_ptr<Engine::Audio::AudioClip> clip;
    float volume = 1;
    Engine::Ref<Engine::AudioSource> source;

    // Takes the source, gives it the sound and the volume, and stops it.
    void Init(Engine::AudioSource* audioSource) {
        source = audioSource;
        if (!audioSource) return;
        audioSource->clip = clip;
        audioSource->volume = volume;
        audioSource->Stop();
    }
    // False when nothing was started.
    bool Play(bool forcePlay) {
        if (!Networking::Session::SessionManager::GetInstance().IsGameSound() || !source) return false;
        if (source->isPlaying() && !forcePlay) return false;
        source->Stop();
        source->Play();
        return true;
    }
    void Stop() {
        if (source) source->Stop();
    }
};

}  // namespace Kelmir::UI::Audio
