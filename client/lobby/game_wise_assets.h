// GameWiseAssets: decorations that belong to one game mode on the battle pages; they are shown
// only while that mode is on screen.
#pragma once

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace Kelmir::UI {

struct GameWiseAssets {
    // The mode as decimal text ("1".."4").
    std::string gameId;
    std::vector<Engine::Ref<Engine::GameObject>> objects;

    // Shows every entry's objects exactly when its mode is `gameId` (ordinal comparison).
    static void Apply(const std::vector<GameWiseAssets>& elements, const std::string& gameId) {
        for (const auto& entry : elements)
            for (const auto& object : entry.objects)
                if (object) object->SetActive(entry.gameId == gameId);
    }
};

}  // namespace Kelmir::UI
