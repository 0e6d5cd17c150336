// MatchGuidance: what the match tells a player as it goes, without ever holding a turn up: the
// prompt on the player's own turn ("Your turn — roll the dice", "Tap a pawn to move"), a short
// explanation of lives, the turn timer and (in move mode) the automatic roll in the player's
// first match, and why a life was lost. Everything here only shows text; the setting
// `SessionManager::IsMatchTipsOn` switches it all off.
// Ownership: a component of its canvas in the gameplay scene. Thread safety: main thread only.
#pragma once

#include <deque>
#include <string>

#include "client/match/i_ludo_data.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/text.h"

namespace Kelmir::Ludo::Gameplay::UI {

class MatchGuidance : public Engine::Component, public Data::ILudoData {
    ENGINE_REFS(MatchGuidance, prompt, promptText, tip, tipText)

public:
    // The pill with the own turn's prompt, and the card with a tip or a lost life's reason.
    Engine::Ref<Engine::GameObject> prompt;
    Engine::Ref<Engine::Text> promptText;
    Engine::Ref<Engine::GameObject> tip;
    Engine::Ref<Engine::Text> tipText;

    static constexpr const char* RollPrompt = "Your turn \u2014 roll the dice";
    static constexpr const char* MovePrompt = "Tap a pawn to move";
    static constexpr double TipSeconds = 4;

    // The first match's explanations for `mode`, in the order they are shown.
    static std::deque<std::string> FirstMatchTips(const std::string& mode);
    // Why a life went, with what is left.
    static std::string LifeLostText(int livesLeft);

    void OnRoomUpdated(const Data::GameRoom& room) override;
    void OnPlayerTurn(const Data::PlayerTurn& turn) override;
    void OnPlayerInput(const Data::PlayerInput& input) override;
    void OnPawnMove(const Data::PawnMove& move) override;
    void OnGameover(const Data::Gameover& gameover) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool On() const;
    void SetPrompt(const char* text);
    void Say(const std::string& text);
    void NextTip();
    Engine::Routine HideTipLater();
    Engine::RoutineHandle tipTask;
    std::deque<std::string> tips;
    bool tipsQueued = false;
    int ownLives = -1;
};

}  // namespace Kelmir::Ludo::Gameplay::UI
