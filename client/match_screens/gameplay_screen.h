// GameplayScreen: the overlay of the board during a match — the player panels, the room code,
// the turn banner, the prize pool, the game clock, the dice-moves counter and upcoming dice, the
// tournament's score to beat, and the emoji and phrase chat. It adapts itself to the game mode
// of the stored room ("1" and "2" classic, "3" move, "4" tournament) and to its size: a two-seat
// room shows the own panel and the opponent's, a four-seat room one panel by each seat's yard.
// Ownership: a component of the overlay object of the gameplay scene; while enabled it listens to
// the match state store and to the sockets. Thread safety: main thread only.
#pragma once
#include <string>
#include <vector>

#include "client/match/i_ludo_data.h"
#include "client/match_screens/gameplay_player_ui.h"
#include "client/match_screens/gameplay_timer_ui.h"
#include "client/match_screens/upcoming_dice_ui.h"
#include "client/socket/i_websocket_listener.h"
#include "engine/anim/animator.h"
#include "engine/anim/clip_player.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace Kelmir::Ludo::Gameplay::UI {

class GameplayScreen : public Engine::Component,
                       public Data::ILudoData,
                       public Networking::IWebsocketListener {
    ENGINE_REFS(GameplayScreen, animator, _selfPlayer, _opponentPlayer, emojiPopup, chatPopup, emojiBtn,
                chatBtn, upcomingDiceUI, emojiChatItems, roomCodeText, turnMessage, turnMessageAnim,
                tournamentObject, scoreToBeatText, movesText, diceMovesObj, gameTimeObject, prizePoolObj,
                _prizePoolText, seatPanels)

public:
    Engine::Ref<Engine::Animator> animator;
    Engine::Ref<GameplayPlayerUI> _selfPlayer;
    Engine::Ref<GameplayPlayerUI> _opponentPlayer;
    Engine::Ref<Engine::GameObject> emojiPopup;
    Engine::Ref<Engine::GameObject> chatPopup;
    Engine::Ref<Engine::GameObject> emojiBtn;
    Engine::Ref<Engine::GameObject> chatBtn;
    Engine::Ref<UpcomingDiceUI> upcomingDiceUI;
    // Element i is what chat index i shows: a phrase (with a label) or an animated emoji.
    std::vector<Engine::Ref<Engine::GameObject>> emojiChatItems;
    Engine::Ref<Engine::Text> roomCodeText;
    Engine::Ref<Engine::Text> turnMessage;
    Engine::Ref<Engine::ClipPlayer> turnMessageAnim;
    Engine::Ref<Engine::GameObject> tournamentObject;
    Engine::Ref<Engine::Text> scoreToBeatText;
    Engine::Ref<Engine::Text> movesText;
    Engine::Ref<Engine::GameObject> diceMovesObj;
    Engine::Ref<GameplayTimerUI> gameTimeObject;
    Engine::Ref<Engine::GameObject> prizePoolObj;
    Engine::Ref<Engine::Text> _prizePoolText;
    // The panels of a room of more than two seats, element c beside the yard drawn in corner c
    // of the unturned board (LudoBoardManager::SeatShownAt); each has a roll button that only
    // the own seat's panel shows.
    std::vector<Engine::Ref<GameplayPlayerUI>> seatPanels;

    static constexpr double TurnMessageSeconds = 3;

    // Match state store.
    void OnRoomUpdated(const Data::GameRoom& room) override;
    void OnPlayerTurn(const Data::PlayerTurn& turn) override;
    void OnPlayerInput(const Data::PlayerInput& input) override;
    void OnPawnMove(const Data::PawnMove& move) override;
    void OnGameover(const Data::Gameover& gameover) override;
    void OnChat(const Data::Chat& chat) override;
    // Sockets: nothing to show.
    void OnConnected() override {}
    void OnDisconnected() override {}

    void OnEmojiButton(int index);
    void HideAnimEnded() {}
    void ShowTurnMessage(const std::string& message);
    // The panel that shows `seat`: in a two-seat room the own or the opponent's, in a bigger
    // room the one by the seat's yard; null for a seat no panel shows.
    GameplayPlayerUI* PanelOfSeat(int seat) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    // Whether the stored room is played on the seat panels.
    bool SeatLayout() const;
    void BindSeatPanels(const Data::GameRoom& room);
    // Every panel of the current layout.
    std::vector<GameplayPlayerUI*> Panels() const;
    void SetDiceMoves(const std::vector<int>& values);
    void SetModeLayout();
    void ShowRolledValue(int currentPlayerId, int dice);
    Engine::Routine hideTurnMessage();
    Engine::RoutineHandle hideTask;
};

}  // namespace Kelmir::Ludo::Gameplay::UI
