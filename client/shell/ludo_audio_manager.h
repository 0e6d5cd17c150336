// LudoAudioManager: the match's sound effects and background music, under the user's sound and
// music settings. It lives in the gameplay scene and ends with it; each match registers its own.
// It must start before the matchmaking screen asks for the music (build it first in the scene).
// Thread safety: main thread only.
#pragma once

#include <string_view>
#include <vector>

#include "client/shell/clip.h"
#include "engine/core/component.h"
#include "engine/ui/audio_source.h"

namespace Kelmir::Ludo::Gameplay {

enum class AudioClipType {
    DEFAULT = 0,
    PAWNKILL = 1,
    TURNCHANGE = 2,
    TIMERENDING = 3,
    ROLLDICE = 4,
    PAWNINGOAL = 5,
    EMOJISR = 6,
    TOKENSAFE = 7,
    GAMEOVER_WINNER = 8,
    TOKENMOVE = 9,
};

std::string_view ToString(AudioClipType type);

using Clip = ::Kelmir::UI::Audio::Clip<AudioClipType>;

class LudoAudioManager : public Engine::Component {
    ENGINE_REFS(LudoAudioManager, bgMusic)

public:
    // The manager of the running gameplay scene (spelled so), or null.
    inline static LudoAudioManager* Instnace = nullptr;

    Engine::Ref<Engine::AudioSource> bgMusic;
    std::vector<Clip> clips;

    // Nothing with sound off; otherwise the first clip of `type` (none: nothing).
    void Play(AudioClipType type, bool forceplay);
    void Stop(AudioClipType type);
    // Stops every audio source of the scene (music included), then PlayBGMusic().
    void StopAllSounds();
    // Music on: the background music from its beginning; off: stopped.
    void PlayBGMusic();

protected:
    void Start() override;
    void OnDestroy() override;
};

}  // namespace Kelmir::Ludo::Gameplay
