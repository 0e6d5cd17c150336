// ResultScreen: the outcome of a battle (modes "1", "2", "3") with every player's place, score and
// prize — two cards side by side for a two-seat room, one row a player in finishing order for a
// bigger one — and the way back to the lobby. TournamentResultScreen is the tournament's form.
// It hides itself whenever a match starts and shows itself only from a game-over record.
// Ownership: a component of the screen object of the gameplay scene. It joins the match state
// store the first time it is enabled and leaves it when destroyed, so it hears the game over
// while hidden. Thread safety: main thread only.
#pragma once
#include <string>
#include <vector>

#include "client/match/i_ludo_data.h"
#include "client/match_screens/result_player_ui.h"
#include "client/match_screens/ui_play_again_popup.h"
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace Kelmir::Ludo::Gameplay::UI {

class ResultScreen : public Engine::Component, public Data::ILudoData {
    ENGINE_REFS(ResultScreen, animator, playerUIs, winElements, loseElements, scoreElements, playerRows,
                playAgainPopup, tieElements, tieText)

public:
    Engine::Ref<Engine::Animator> animator;
    // Element 0 the user, element 1 the opponent.
    std::vector<Engine::Ref<ResultPlayerUI>> playerUIs;
    std::vector<Engine::Ref<Engine::GameObject>> winElements;
    std::vector<Engine::Ref<Engine::GameObject>> loseElements;
    std::vector<Engine::Ref<Engine::GameObject>> scoreElements;
    // The rows of a room of more than two seats, filled from the top in finishing order.
    std::vector<Engine::Ref<ResultPlayerUI>> playerRows;
    // Another match of the same battle, its fee confirmed first ("Play Again").
    Engine::Ref<UIPlayAgainPopup> playAgainPopup;
    // Shown instead of the win when the user shares first place with another player: the title
    // and the line that says who tied and what each gets back.
    std::vector<Engine::Ref<Engine::GameObject>> tieElements;
    Engine::Ref<Engine::Text> tieText;

    void OnRoomUpdated(const Data::GameRoom& room) override;
    void OnGameover(const Data::Gameover& gameover) override;
    void OnHomeButton();
    // "Play Again": offers another match of the battle just played, with its fee; without a
    // battle to offer, back to the page the match started from.
    void OnReturnToBattleButton();

    // The stored user with `userId`, or null.
    static const Data::User* FindUser(const std::string& userId);
    // The first entry of the own seat / of another seat, or null.
    static const Data::Player* OwnEntry(const std::vector<Data::Player>& winner);
    static const Data::Player* OpponentEntry(const std::vector<Data::Player>& winner);
    // The entries in finishing order: placed ones by place, then those without a place; ties and
    // the unplaced keep the server's order.
    static std::vector<Data::Player> InFinishingOrder(std::vector<Data::Player> winner);
    // Whether `entry` shares its place with another entry (a tie), and whether it is first alone.
    static bool SharesPlace(const Data::Player& entry, const std::vector<Data::Player>& winner);
    static bool WonAlone(const Data::Player& entry, const std::vector<Data::Player>& winner);
    // The line of a tie: who tied (on what score, `scores`) and what each gets back.
    static std::string TieLine(const Data::Player& own, const std::vector<Data::Player>& winner, bool scores);

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    void ShowTwoPanels(const Data::Player* own, const Data::Player* opponent,
                       const std::vector<Data::Player>& winner);
    void ShowRows(const std::vector<Data::Player>& winner);
    bool listening = false;
};

}  // namespace Kelmir::Ludo::Gameplay::UI
