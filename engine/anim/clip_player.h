// ClipPlayer: plays named clips on its object's subtree, one at a time; Play restarts a clip
// from its start and replaces the one playing. Time advances in Update with the frame's game
// time. A clip that does not loop applies its last frame and stops. Played() keeps every name
// Play was called with, for tests and the automation driver.
//   anims->AddClip(showClip); anims->Play("UIShowToast"); anims->IsPlaying("UIShowToast");
// Thread safety: main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/component.h"

namespace Kelmir::Engine {

class ClipPlayer : public Component {
    ENGINE_REFS(ClipPlayer)

public:
    // Played when the component is first enabled, when set.
    std::string defaultClip;
    bool playAutomatically = false;

    void AddClip(AnimationClip clip);
    bool HasClip(std::string_view name) const;
    const AnimationClip* GetClip(std::string_view name) const;
    // False (logged) when no clip has that name.
    bool Play(std::string_view name);
    void Stop();
    bool IsPlaying(std::string_view name) const;
    bool IsPlaying() const { return !current.empty(); }
    const std::string& CurrentClip() const { return current; }
    float CurrentTime() const { return time; }
    // Applies a clip at normalised time without playing it.
    void Sample(std::string_view name, float normalizedTime);

    const std::vector<std::string>& Played() const { return played; }
    int PlayCount(std::string_view name) const;
    void ClearPlayed() { played.clear(); }

protected:
    void OnEnable() override;
    void Update() override;

private:
    std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> clips;
    std::string current;
    float time = 0;
    std::vector<std::string> played;
    bool autoPlayed = false;
};

}  // namespace Kelmir::Engine
