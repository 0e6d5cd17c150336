// ResultPlayerUI: a player's panel on the result screens — score, prize and the marks of a winner;
// as a row of a bigger room's result also the finishing place and the mark of the own row.
// Ownership: a component of the panel object. Thread safety: main thread only.
#pragma once
#include <vector>

#include "client/match_screens/player_ui.h"

namespace Kelmir::Ludo::Gameplay::UI {

class ResultPlayerUI : public PlayerUI {
    ENGINE_REFS_EXTENDS(ResultPlayerUI, PlayerUI, scoreText, winAmountText, winElemetns, placeText, ownMark)

public:
    Engine::Ref<Engine::Text> scoreText;
    Engine::Ref<Engine::Text> winAmountText;
    std::vector<Engine::Ref<Engine::GameObject>> winElemetns;
    // Optional: the finishing place ("1st") and what marks the user's own row.
    Engine::Ref<Engine::Text> placeText;
    Engine::Ref<Engine::GameObject> ownMark;

    void SetResult(float winAmount, int score, bool isWinner);
    // The place as an ordinal (empty for a player the server gave no place), and the own mark.
    void SetPlace(int winIndex, bool own);
};

}  // namespace Kelmir::Ludo::Gameplay::UI
