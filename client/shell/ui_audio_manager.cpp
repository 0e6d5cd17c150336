// Interface sounds and lobby music.
#include "client/shell/ui_audio_manager.h"

#include <string>

#include "client/backend/session_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace Kelmir::UI::Audio {

using Engine::Log;
using Networking::Session::SessionManager;

// Plays short sounds looked up by type in `clips` and runs the background music beside them. Start
// publishes the manager and readies the clips, so it comes before any Play. The session's sound
// switch gates Play and Stop, while the music follows the music switch alone.
std::string_view ToString(AudioClipType type) {
    switch (type) {
        case AudioClipType::DEFAULT:
            return "DEFAULT";
        case AudioClipType::BUTTONCLICK:
            return "BUTTONCLICK";
    }
    return "UNKNOWN";
}

void UIAudioManager::Start() {
    Instnace = this;
    // A source per clip lets different sounds overlap instead of cutting each other off.
    for (auto& entry : clips) entry.Init(gameObject()->AddComponent<Engine::AudioSource>());
}

void UIAudioManager::OnDestroy() {
    // A manager destroyed after a newer one has registered must not clear the newer one's pointer.
    if (Instnace == this) Instnace = nullptr;
}

// The result points into `clips`, so it holds only until the vector changes; of duplicate keys the
// first wins.
Clip<AudioClipType>* UIAudioManager::Find(AudioClipType type) {
    for (auto& entry : clips)
        if (entry.key == type) return &entry;
    return nullptr;
}

void UIAudioManager::Play(AudioClipType type, bool forceplay) {
    if (!SessionManager::GetInstance().IsGameSound()) return;
    auto* entry = Find(type);
    if (!entry) {
        Log::Error("UIAudioManager : no sound for " + std::string(ToString(type)));
        return;
    }
    if (entry->Play(forceplay)) Log::Info("Audio Play : " + std::string(ToString(type)));
}

void UIAudioManager::Stop(AudioClipType type) {
    if (!SessionManager::GetInstance().IsGameSound()) return;
    if (auto* entry = Find(type)) entry->Stop();
}

void UIAudioManager::PlayBGMusic() {
    if (!bgMusic) return;
    // Music that already plays goes on: only a change of its switch starts it from the top.
    if (SessionManager::GetInstance().IsGameMusic()) {
        if (!bgMusic->isPlaying()) bgMusic->Play();
    } else {
        bgMusic->Stop();
    }
}

// Works with the sound switch off too, unlike Stop.
void UIAudioManager::StopAllSounds() {
    if (auto* scene = gameObject()->Scene())
        for (auto* root : scene->RootObjects())
            for (auto* source : root->GetComponentsInChildren<Engine::AudioSource>(true))
                if (source != bgMusic.get()) source->Stop();
    // The music follows its own switch rather than being cut and restarted with the sounds.
    PlayBGMusic();
}

}  // namespace Kelmir::UI::Audio
