// TournamentResultScreen: the outcome of a tournament entry — the user's score and prize beside
// the tournament's best score so far — and the way back to the lobby.
// Ownership: a component of the screen object of the gameplay scene; it listens to the match
// state store from its first enabling until it is destroyed. Thread safety: main thread only.
#pragma once
#include "client/match/i_ludo_data.h"
#include "client/match_screens/result_player_ui.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace Kelmir::Ludo::Gameplay::UI {

class TournamentResultScreen : public Engine::Component, public Data::ILudoData {
    ENGINE_REFS(TournamentResultScreen, playerUI, topScoreUsername, topScoreUserPic, topScore)

public:
    Engine::Ref<ResultPlayerUI> playerUI;
    Engine::Ref<Engine::Text> topScoreUsername;
    Engine::Ref<Engine::Image> topScoreUserPic;
    Engine::Ref<Engine::Text> topScore;

    void OnRoomUpdated(const Data::GameRoom& room) override;
    void OnGameover(const Data::Gameover& gameover) override;
    void OnHomeButton();
    void OnReturnToBattleButton();

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    bool listening = false;
};

}  // namespace Kelmir::Ludo::Gameplay::UI
