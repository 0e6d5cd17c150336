// Match sounds and music.
#include "client/shell/ludo_audio_manager.h"

#include "client/backend/session_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace Kelmir::Ludo::Gameplay {

using Networking::Session::SessionManager;

// The table must keep the order of the enum, since the value is the index: TOKENMOVE is 9 and
// reads the tenth name. A value of 10 gives "UNKNOWN", and so does a negative one, which becomes a
// huge index in the cast.
std::string_view ToString(AudioClipType type) {
    static constexpr std::string_view names[] = {"DEFAULT",         "PAWNKILL",   "TURNCHANGE", "TIMERENDING",
                                                 "ROLLDICE",        "PAWNINGOAL", "EMOJISR",    "TOKENSAFE",
                                                 "GAMEOVER_WINNER", "TOKENMOVE"};
    auto index = static_cast<size_t>(type);
    return index < std::size(names) ? names[index] : "UNKNOWN";
}

void LudoAudioManager::Start() {
    Instnace = this;
    // Every clip gets a source of its own, so different sounds can overlap and be stopped
    // separately.
    for (auto& entry : clips) entry.Init(gameObject()->AddComponent<Engine::AudioSource>());
}

void LudoAudioManager::OnDestroy() {
    // A manager of a newer match may have registered already; its pointer must survive the end of
    // the old one.
    if (Instnace == this) Instnace = nullptr;
}

void LudoAudioManager::Play(AudioClipType type, bool forceplay) {
    if (!SessionManager::GetInstance().IsGameSound()) return;
    for (auto& entry : clips) {
        // The first entry with the key wins; later entries with the same key are never played.
        if (entry.key == type) {
            entry.Play(forceplay);
            return;
        }
    }
}

void LudoAudioManager::Stop(AudioClipType type) {
    if (!SessionManager::GetInstance().IsGameSound()) return;
    for (auto& entry : clips) {
        if (entry.key == type) {
            entry.Stop();
            return;
        }
    }
}

// Sources on inactive objects are stopped too. Afterwards the music starts over if its setting is
// on, so this call does not leave the scene silent.
void LudoAudioManager::StopAllSounds() {
    if (auto* scene = gameObject()->Scene())
        for (auto* root : scene->RootObjects())
            for (auto* source : root->GetComponentsInChildren<Engine::AudioSource>(true)) source->Stop();
    PlayBGMusic();
}

void LudoAudioManager::PlayBGMusic() {
    if (!bgMusic) return;
    if (SessionManager::GetInstance().IsGameMusic()) {
        // Stopping first makes the music begin again even if it is already playing.
        bgMusic->Stop();
        bgMusic->Play();
    } else {
        bgMusic->Stop();
    }
}

}  // namespace Kelmir::Ludo::Gameplay
