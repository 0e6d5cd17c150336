// The gameplay overlay.
#include "client/match_screens/gameplay_screen.h"

#include <string>

#include "client/backend/data_models/game_ids.h"
#include "client/board/ludo_board_manager.h"
#include "client/match/ludo_data_manager.h"
#include "client/match_controller/base_game_controller.h"
#include "client/match_screens/match_feedback.h"
#include "client/match_screens/number_text.h"
#include "client/socket/websocket_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace Kelmir::Ludo::Gameplay::UI {

using Data::LudoDataManager;
using Networking::DataModels::GameIds;

namespace {

// Turns match events into changes on the player panels and the widgets around them. While enabled
// it listens to the data manager and the socket; room updates bind users to panels, and turns,
// rolls, moves and chats then reach a panel by seat number. Two arrangements exist: an own and an
// opponent panel, or four corner panels for bigger rooms, and SeatLayout decides at each event
// which one is used. The game mode also chooses which of the move count, prize pool and game clock
// is visible.
void SetActive(const Engine::Ref<Engine::GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

// The own seat's entry of a two-entry player list, and the other one.
const Data::Player* OwnPlayer(const std::vector<Data::Player>& players) {
    // The two entries are in seat order, with the players on seats 0 and 2: seat 0 reads entry 0
    // and seat 2 reads entry 1. A short list gives null, and callers then leave the lives and
    // score as they are.
    size_t index = LudoDataManager::SelfPlayerId() == 2 ? 1 : 0;
    return index < players.size() ? &players[index] : nullptr;
}

const Data::Player* OtherPlayer(const std::vector<Data::Player>& players) {
    // The mirror of OwnPlayer: from seat 0 the other player is entry 1, from seat 2 it is entry 0.
    size_t index = LudoDataManager::SelfPlayerId() == 0 ? 1 : 0;
    return index < players.size() ? &players[index] : nullptr;
}

// The entry of `seat` in a player list of any length.
const Data::Player* SeatEntry(const std::vector<Data::Player>& players, int seat) {
    // Searches by seat number because the position in the list need not match it: with seats 0, 2
    // and 3 taken, seat 3 is entry 2. The pointer leads into the caller's list and must not
    // outlive it.
    for (const auto& player : players)
        if (player.playerId == seat) return &player;
    return nullptr;
}

const Data::User* UserWithId(const std::vector<Data::User>& users, const std::string& userId) {
    for (const auto& user : users)
        if (user.userId.str() == userId) return &user;
    return nullptr;
}

// Where `seat` comes in the order of play: seats take their turns in seat order.
int MoverPlace(const std::vector<Data::Player>& players, int seat) {
    // Counts the taken seats before this one, so gaps do not matter: with seats 0, 2 and 3 taken,
    // seat 3 has two before it and comes third. The order of the list has no effect.
    int place = 1;
    for (const auto& player : players)
        if (player.playerId < seat) ++place;
    return place;
}

// Serves both as the number of corner panels and as the limit for seat numbers.
constexpr int Corners = 4;

}  // namespace

void GameplayScreen::OnEnable() {
    LudoDataManager::AddDataListener(this);
    Networking::WebsocketManager::AddNetworkListener(this);
}

void GameplayScreen::OnDisable() {
    // Undoes both registrations of OnEnable, so a disabled screen gets no more events; a listener
    // added there needs its removal here.
    LudoDataManager::RemoveListener(this);
    Networking::WebsocketManager::RemoveListener(this);
}

void GameplayScreen::Start() {
    if (turnMessageAnim) turnMessageAnim->Play("UIHideTurnMessage");
}

void GameplayScreen::OnRoomUpdated(const Data::GameRoom& room) {
    // Nothing is bound while the room still waits for players.
    if (room.roomState == Data::RoomState::WAITING) return;
    const std::string& mode = LudoDataManager::GameId();
    if (room.roomState == Data::RoomState::STARTED) {
        // Only ludo_move runs a clock for the whole game; SetDiceMoves hides it in the other
        // modes.
        if (mode == GameIds::ludo_move && gameTimeObject) {
            gameTimeObject->Show(true);
            gameTimeObject->UpdateTimer(room.gameTimer);
        }
        if (animator) animator->SetBool("GameStarted", true);
    }
    Engine::Log::Info("LudoDataManager.SelfPlayerId = " + std::to_string(LudoDataManager::SelfPlayerId()) +
                      " room.players.Length = " + std::to_string(room.players.size()) +
                      " room.users.Length = " + std::to_string(room.users.size()));

    const bool ownSeatFirst = LudoDataManager::SelfPlayerId() == 0;
    // Panels are bound once there is an entry for each seat of the room, so a half-filled room
    // does not show a wrong order of play.
    const bool everySeatTaken =
        !room.users.empty() && static_cast<int>(room.players.size()) == LudoDataManager::RoomSize();
    // The order of the cases matters: SeatLayout is false for a tournament, so a tournament with a
    // single user reaches the second case and fills just the own panel, without waiting for all
    // seats.
    if (SeatLayout()) {
        if (everySeatTaken) BindSeatPanels(room);
    } else if (mode == GameIds::ludo_tournament && room.users.size() == 1) {
        if (_selfPlayer) {
            _selfPlayer->SetData(room.users[0]);
            _selfPlayer->SetAs1stMover(ownSeatFirst);
            if (!room.players.empty()) _selfPlayer->SetLives(room.players[0].lives);
            _selfPlayer->SetDiceState(DiceState::NoAction);
        }
    } else if (everySeatTaken) {
        if (_selfPlayer) {
            _selfPlayer->SetData(room.users[0]);
            _selfPlayer->SetAs1stMover(ownSeatFirst);
            if (auto* own = OwnPlayer(room.players)) _selfPlayer->SetLives(own->lives);
            _selfPlayer->SetDiceState(DiceState::NoAction);
        }
        if (room.users.size() >= 2 && _opponentPlayer) {
            _opponentPlayer->SetData(room.users[1]);
            _opponentPlayer->SetAs1stMover(!ownSeatFirst);
            if (auto* other = OtherPlayer(room.players)) _opponentPlayer->SetLives(other->lives);
            _opponentPlayer->SetDiceState(DiceState::NoAction);
        }
    }
    if (_prizePoolText) _prizePoolText->SetText(FormatNumber(room.prizePool()));
    SetDiceMoves(room.diceStack);
    // Safe to run after the binding, because in the seat layout it leaves the corner panels as
    // BindSeatPanels has just set them.
    SetModeLayout();
    if (!room.roomId.empty() && roomCodeText) roomCodeText->SetText("#" + room.roomId.str());
}

bool GameplayScreen::SeatLayout() const {
    // All three conditions are needed: a room of three or four seats still falls back to the two
    // panels when the scene does not supply exactly four corner panels.
    return LudoDataManager::GameId() != GameIds::ludo_tournament && LudoDataManager::RoomSize() > 2 &&
           seatPanels.size() == Corners;
}

void GameplayScreen::BindSeatPanels(const Data::GameRoom& room) {
    const int self = LudoDataManager::SelfPlayerId();
    for (int corner = 0; corner < Corners; ++corner) {
        GameplayPlayerUI* panel = seatPanels[static_cast<size_t>(corner)].get();
        if (!panel) continue;
        // The board decides which seat appears at which corner, so each panel stands beside its
        // own seat's part of the board.
        const int seat = Gameplay::LudoBoardManager::SeatShownAt(corner);
        const Data::Player* player = SeatEntry(room.players, seat);
        // Goes from seat to player entry to user through the user id. A non-null `user` therefore
        // implies a non-null `player`, which the lives below rely on.
        const Data::User* user = player ? UserWithId(room.users, player->userId.str()) : nullptr;
        // A seat nobody sits in keeps its corner empty.
        panel->gameObject()->SetActive(user != nullptr);
        if (!user) continue;
        panel->SetData(*user);
        panel->SetSeat(seat);
        // With three players on seats 0, 2 and 3, the panel of seat 2 reads "2nd Mover", as empty
        // seats are not counted.
        panel->SetMoverPlace(MoverPlace(room.players, seat));
        panel->SetLives(player->lives);
        panel->SetDiceState(DiceState::NoAction);
        // Only the own panel rolls.
        if (panel->diceButton) panel->diceButton->gameObject()->SetActive(seat == self);
    }
}

// Can return null, for a seat outside 0 to 3 or a panel that is not linked, so callers check it.
// The corner is used as an index unchecked and must lie in 0 to 3. With two panels, each seat
// other than the own one leads to the opponent.
GameplayPlayerUI* GameplayScreen::PanelOfSeat(int seat) const {
    if (SeatLayout()) {
        if (seat < 0 || seat >= Corners) return nullptr;
        return seatPanels[static_cast<size_t>(Gameplay::LudoBoardManager::CornerOfSeat(seat))].get();
    }
    return seat == LudoDataManager::SelfPlayerId() ? _selfPlayer.get() : _opponentPlayer.get();
}

// Gives the linked panels of the arrangement in use, so callers can loop over them without null
// checks.
std::vector<GameplayPlayerUI*> GameplayScreen::Panels() const {
    std::vector<GameplayPlayerUI*> panels;
    if (SeatLayout()) {
        for (const auto& panel : seatPanels)
            if (panel) panels.push_back(panel.get());
    } else {
        for (auto* panel : {_selfPlayer.get(), _opponentPlayer.get()})
            if (panel) panels.push_back(panel);
    }
    return panels;
}

void GameplayScreen::SetModeLayout() {
    const bool tournament = LudoDataManager::GameId() == GameIds::ludo_tournament;
    const bool seats = SeatLayout();
    if (seats) {
        if (_selfPlayer) _selfPlayer->gameObject()->SetActive(false);
        if (_opponentPlayer) _opponentPlayer->gameObject()->SetActive(false);
    } else {
        // A tournament has no opponent on screen.
        if (_opponentPlayer) _opponentPlayer->gameObject()->SetActive(!tournament);
        // The seat panels come on as BindSeatPanels fills them.
        for (auto& panel : seatPanels)
            if (panel) panel->gameObject()->SetActive(false);
    }
    SetActive(tournamentObject, tournament);
    SetActive(emojiBtn, !tournament);
    SetActive(chatBtn, !tournament);
}

// Shows what the mode needs in the shared area: a tournament the number of dice values left, so
// five values read "5", and the ordinary modes the prize pool. ludo_move does not touch the clock
// here, since OnRoomUpdated has shown it.
void GameplayScreen::SetDiceMoves(const std::vector<int>& values) {
    const std::string& mode = LudoDataManager::GameId();
    Engine::GameObject* list = upcomingDiceUI ? upcomingDiceUI->gameObject() : nullptr;
    if (mode == GameIds::ludo_tournament) {
        if (list) list->SetActive(false);
        SetActive(diceMovesObj, true);
        if (movesText) movesText->SetText(std::to_string(values.size()));
        SetActive(prizePoolObj, false);
        if (gameTimeObject) gameTimeObject->Show(false);
    } else if (mode == GameIds::ludo_move) {
        if (upcomingDiceUI) upcomingDiceUI->SetData(values);
        SetActive(diceMovesObj, false);
        if (list) list->SetActive(false);
        SetActive(prizePoolObj, false);
    } else {
        SetActive(diceMovesObj, false);
        if (list) list->SetActive(false);
        SetActive(prizePoolObj, true);
        if (gameTimeObject) gameTimeObject->Show(false);
    }
}

void GameplayScreen::OnPlayerTurn(const Data::PlayerTurn& turn) {
    PlaySound(AudioClipType::TURNCHANGE, true);
    if (gameTimeObject) gameTimeObject->UpdateTimer(turn.gameTimer);
    const bool ownTurn = turn.currentPlayerId == LudoDataManager::SelfPlayerId();
    const auto turnTime = static_cast<float>(turn.turnTime());
    if (SeatLayout()) {
        // Goes through all seats and not just the current one, because the panel that had the turn
        // before must lose its countdown, rim and waiting dice.
        for (int seat = 0; seat < Corners; ++seat) {
            GameplayPlayerUI* panel = PanelOfSeat(seat);
            if (!panel) continue;
            const bool current = seat == turn.currentPlayerId;
            panel->SetDiceState(current ? DiceState::Idle : DiceState::NoAction);
            panel->SetTurnTimer(current, turnTime);
            panel->SetTurnHighlight(current);
            // A seat missing from the message keeps the lives and score it showed.
            if (auto* entry = SeatEntry(turn.players, seat)) {
                panel->SetLives(entry->lives);
                panel->SetScore(entry->score);
            }
        }
    } else {
        if (_selfPlayer) {
            // Idle is what enables the roll button, so the own dice accepts a click only from here
            // until the roll.
            _selfPlayer->SetDiceState(ownTurn ? DiceState::Idle : DiceState::NoAction);
            _selfPlayer->SetTurnTimer(ownTurn, turnTime);
            if (auto* own = OwnPlayer(turn.players)) {
                _selfPlayer->SetLives(own->lives);
                _selfPlayer->SetScore(own->score);
            }
        }
        if (_opponentPlayer) {
            // With two panels, a turn that is not the own one always belongs to the opponent.
            _opponentPlayer->SetDiceState(ownTurn ? DiceState::NoAction : DiceState::Idle);
            _opponentPlayer->SetTurnTimer(!ownTurn, turnTime);
            if (auto* other = OtherPlayer(turn.players)) {
                _opponentPlayer->SetLives(other->lives);
                _opponentPlayer->SetScore(other->score);
            }
        }
    }
    Vibrate(100);
    ShowTurnMessage(turn.message.str());
    if (LudoDataManager::GameId() == GameIds::ludo_tournament && scoreToBeatText) {
        // Without a leader's name the server's own message is shown in place of score and name.
        if (turn.topScoreUsername.empty())
            scoreToBeatText->SetText(turn.topScoreMessage.str());
        else
            scoreToBeatText->SetText(
                std::to_string(turn.topScore) +
                "<size=80%><font=\"Outfit\\Outfit-Regular SDF\"><color=#000000> <voffset=0.1em> " +
                turn.topScoreUsername.str());
    }
}

// Shows the face on the roller's panel and sends NoAction to the others. SetDiceValue keeps the
// dice state, so the roller's panel still counts as Idle or Roll afterwards, which decides whether
// a later NoAction dims it.
void GameplayScreen::ShowRolledValue(int currentPlayerId, int dice) {
    if (SeatLayout()) {
        for (int seat = 0; seat < Corners; ++seat) {
            GameplayPlayerUI* panel = PanelOfSeat(seat);
            if (!panel) continue;
            if (seat == currentPlayerId)
                panel->SetDiceValue(dice);
            else
                panel->SetDiceState(DiceState::NoAction);
        }
        return;
    }
    if (currentPlayerId == LudoDataManager::SelfPlayerId()) {
        if (_selfPlayer) _selfPlayer->SetDiceValue(dice);
        if (_opponentPlayer) _opponentPlayer->SetDiceState(DiceState::NoAction);
    } else {
        if (_selfPlayer) _selfPlayer->SetDiceState(DiceState::NoAction);
        if (_opponentPlayer) _opponentPlayer->SetDiceValue(dice);
    }
}

void GameplayScreen::OnPlayerInput(const Data::PlayerInput& input) {
    ShowRolledValue(input.currentPlayerId, input.dice);
    SetDiceMoves(input.diceStack);
}

void GameplayScreen::OnPawnMove(const Data::PawnMove& move) {
    ShowRolledValue(move.currentPlayerId, move.dice);
    SetDiceMoves(move.diceStack);
    // The turn's countdown is over once a pawn moves, whoever moved it.
    for (auto* panel : Panels()) panel->SetTurnTimer(false, 0);
}

void GameplayScreen::OnGameover(const Data::Gameover& gameover) {
    (void)gameover;
    for (auto* panel : Panels()) {
        // Dims a dice still waiting for a roll; one that has rolled keeps its face, as
        // SetDiceState ignores NoAction there.
        panel->SetDiceState(DiceState::NoAction);
        panel->SetTurnTimer(false, 0);
        panel->SetTurnHighlight(false);
    }
    Vibrate(500);
}

void GameplayScreen::OnChat(const Data::Chat& chat) {
    // The index comes from the other player's client: one outside the list shows nothing.
    if (chat.index < 0 || chat.index >= static_cast<int>(emojiChatItems.size()) ||
        !emojiChatItems[chat.index]) {
        Engine::Log::Warning("OnChat : no item " + std::to_string(chat.index));
        return;
    }
    // `playerId` names the sender's seat, and with no panel for it the bubble is skipped.
    if (auto* panel = PanelOfSeat(chat.playerId)) panel->ShowEmojiChat(*emojiChatItems[chat.index]);
    Vibrate(100);
}

// Only sends the choice; the bubble itself is shown by OnChat. The popups close even when there is
// no controller to send through.
void GameplayScreen::OnEmojiButton(int index) {
    const int self = LudoDataManager::SelfPlayerId();
    if (auto* controller = Controller::BaseGameController::Instance)
        controller->OnChatButton(index, self, self);
    SetActive(emojiPopup, false);
    SetActive(chatPopup, false);
}

void GameplayScreen::ShowTurnMessage(const std::string& message) {
    // An empty message leaves the previous one up, with its hiding still scheduled.
    if (message.empty()) return;
    // Without this the previous message's routine would still run and hide the new message too
    // early, so each message gets its full time.
    if (hideTask) StopRoutine(hideTask);
    if (turnMessage) turnMessage->SetText(message);
    if (turnMessageAnim) turnMessageAnim->Play("UIShowTurnMessage");
    hideTask = StartRoutine(hideTurnMessage());
}

Engine::Routine GameplayScreen::hideTurnMessage() {
    // Waits without blocking the screen; StopRoutine in ShowTurnMessage can end the routine at
    // this point, and then the hide clip is not played.
    co_await Engine::WaitForSeconds(TurnMessageSeconds);
    if (turnMessageAnim) turnMessageAnim->Play("UIHideTurnMessage");
}

}  // namespace Kelmir::Ludo::Gameplay::UI
