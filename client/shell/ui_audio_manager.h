// UIAudioManager: the interface sounds (button clicks) and the lobby's background music, under
// the user's sound and music settings.
// Thread safety: main thread only.
#pragma once

#include <string_view>
#include <vector>

#include "client/shell/clip.h"
#include "engine/core/component.h"
#include "engine/ui/audio_source.h"

namespace Kelmir::UI::Audio {

enum class AudioClipType { DEFAULT = 0, BUTTONCLICK = 1 };

std::string_view ToString(AudioClipType type);

class UIAudioManager : public Engine::Component {
    ENGINE_REFS(UIAudioManager, bgMusic)

public:
    // The registered manager (spelled so), or null.
    inline static UIAudioManager* Instnace = nullptr;

    Engine::Ref<Engine::AudioSource> bgMusic;
    std::vector<Clip<AudioClipType>> clips;

    // With sound on: plays the first entry of `type` unless it still plays and `forceplay` is off.
    void Play(AudioClipType type, bool forceplay);
    void Stop(AudioClipType type);
    // Plays the background music when music is on (music already playing goes on), otherwise
    // stops it.
    void PlayBGMusic();
    // Stops every other audio source of this scene, then PlayBGMusic().
    void StopAllSounds();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    Clip<AudioClipType>* Find(AudioClipType type);
};

}  // namespace Kelmir::UI::Audio
