// ResultPlayerUI: a player's panel on the result screens — score, prize and the marks of a winner.
// Ownership: a component of the panel object. Thread safety: main thread only.
#pragma once
#include <vector>

#include "client/match_screens/player_ui.h"

namespace Kelmir::Ludo::Gameplay::UI {

class ResultPlayerUI : public PlayerUI {
    ENGINE_REFS_EXTENDS(ResultPlayerUI, PlayerUI, scoreText, winAmountText, winElemetns)

public:
    Engine::Ref<Engine::Text> scoreText;
    Engine::Ref<Engine::Text> winAmountText;
    std::vector<Engine::Ref<Engine::GameObject>> winElemetns;

    void SetResult(float winAmount, int score, bool isWinner);
};

}  // namespace Kelmir::Ludo::Gameplay::UI
