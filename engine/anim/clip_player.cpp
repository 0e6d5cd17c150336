// ClipPlayer: one clip at a time, advanced on game time.
#include "engine/anim/clip_player.h"

#include "engine/core/clock.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace Kelmir::Engine {

// Stores clips by name and plays one at a time on the object. Play selects a clip and poses its
// start, then Update advances the time and samples it. An empty current name means nothing is
// playing.
void ClipPlayer::AddClip(AnimationClip clip) {
    std::string name = clip.name;
    clips[name] = std::make_shared<const AnimationClip>(std::move(clip));
}

bool ClipPlayer::HasClip(std::string_view name) const {
    return clips.find(name) != clips.end();
}

const AnimationClip* ClipPlayer::GetClip(std::string_view name) const {
    auto it = clips.find(name);
    return it == clips.end() ? nullptr : it->second.get();
}

bool ClipPlayer::Play(std::string_view name) {
    // Recorded before the lookup, so PlayCount also counts requests for clips that do not exist.
    played.emplace_back(name);
    const AnimationClip* clip = GetClip(name);
    if (!clip) {
        Log::Warning("ClipPlayer: no clip \"" + std::string(name) + "\" on " +
                     (gameObject() ? gameObject()->Path() : ""));
        return false;
    }
    current = std::string(name);
    time = 0;
    if (gameObject()) clip->SampleNormalized(*gameObject(), 0);
    return true;
}

// The object keeps the pose last applied, and CurrentTime keeps its value.
void ClipPlayer::Stop() {
    current.clear();
}

bool ClipPlayer::IsPlaying(std::string_view name) const {
    return !current.empty() && current == name;
}

int ClipPlayer::PlayCount(std::string_view name) const {
    int n = 0;
    for (const auto& p : played)
        if (p == name) ++n;
    return n;
}

void ClipPlayer::Sample(std::string_view name, float normalizedTime) {
    if (const AnimationClip* clip = GetClip(name); clip && gameObject())
        clip->SampleNormalized(*gameObject(), normalizedTime);
}

void ClipPlayer::OnEnable() {
    if (playAutomatically && !autoPlayed && !defaultClip.empty()) {
        // The flag makes this happen once; disabling and enabling the component again does not
        // replay the clip.
        autoPlayed = true;
        Play(defaultClip);
    }
}

void ClipPlayer::Update() {
    if (current.empty() || !gameObject()) return;
    auto it = clips.find(current);
    if (it == clips.end()) {
        current.clear();
        return;
    }
    auto clip = it->second;  // a hook below may replace the clip
    time += Time::DeltaTime();
    clip->SampleAt(*gameObject(), time);
    // Sampling comes first, so the step that passes the end is still applied: 0.24 + 0.02 seconds
    // ends a 0.25 second clip. The name and time are tested afterwards so that a Play made during
    // sampling is not cancelled. Clips in other wrap modes stay current until stopped or replaced.
    if (clip->wrapMode == WrapMode::Once && time >= clip->duration && current == clip->name) current.clear();
}

}  // namespace Kelmir::Engine
