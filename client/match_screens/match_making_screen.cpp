// The matchmaking screen.
#include "client/match_screens/match_making_screen.h"

#include <string>

#include "client/backend/data_models/game_ids.h"
#include "client/backend/session_manager.h"
#include "client/match/ludo_data_manager.h"
#include "client/match_controller/base_game_controller.h"
#include "client/match_screens/match_feedback.h"
#include "client/match_screens/number_text.h"
#include "client/socket/websocket_manager.h"
#include "engine/core/game_object.h"

namespace Kelmir::Ludo::Gameplay::UI {

using Data::LudoDataManager;
using Networking::DataModels::GameIds;
using Networking::Session::SessionManager;

namespace {

// Runs the wait for a match, from joining the room to uncovering the board. Start covers the
// board, gives the match controller the join record and picks one of three panels from the
// session's start data. Room updates from the data store then fill the player cards until the room
// is complete, which sets MatchFound on the animator. When the screen is hidden through
// HideAnimEnded, OnDisable stops the listening and uncovers the board.
std::string StartGameId() {
    const auto& start = SessionManager::GetInstance().StartGameData();
    return start ? start->game_id : std::string();
}

}  // namespace

// A signed-out session or one without start data is no error here: the fields that depend on it
// keep the defaults of Data::Init, and the caller gets no sign of it.
Data::Init MatchMakingScreen::BuildInitData() {
    auto& session = SessionManager::GetInstance();
    Data::Init init;
    if (const auto& user = session.UserData()) init.user_id = std::to_string(user->id);
    if (const auto& start = session.StartGameData()) {
        init.room_size = start->room_size;
        init.socket_url = start->socket_url;
        init.token = start->token;
        init.room_id = start->room_id;
    }
    return init;
}

// Both registrations must be matched in OnDisable, since the screen is deactivated, not destroyed,
// when its animation ends.
void MatchMakingScreen::OnEnable() {
    LudoDataManager::AddDataListener(this);
    Networking::WebsocketManager::AddNetworkListener(this);
}

void MatchMakingScreen::OnDisable() {
    LudoDataManager::RemoveListener(this);
    Networking::WebsocketManager::RemoveListener(this);
    // Gone (its hide animation ended, or the scene goes): the board shows.
    if (auto* controller = Controller::BaseGameController::Instance) controller->SetBoardCovered(false);
}

void MatchMakingScreen::Start() {
    if (auto* controller = Controller::BaseGameController::Instance) {
        controller->SetBoardCovered(true);
        controller->ReadyForTheGame(BuildInitData());
    }
    if (_infoText) _infoText->SetText("Establishing Connection...");
    const auto& wallet = SessionManager::GetInstance().WalletDetails();
    // The sprite tag draws the currency sign, enlarged and raised, before the amount. Without
    // wallet details the balance reads as zero.
    if (_walletAmountText)
        _walletAmountText->SetText("<size=48><voffset=10><sprite=0/></voffset></size> " +
                                   FormatNumber(wallet ? wallet->total_balance : 0.0f));
    if (auto* audio = LudoAudioManager::Instnace) audio->PlayBGMusic();
    const bool tournament = StartGameId() == GameIds::ludo_tournament;
    const bool seats = SeatsLayout();
    if (tournamentPanel) tournamentPanel->SetActive(tournament);
    // The three conditions exclude each other, because SeatsLayout is false for a tournament. A
    // battle for four shows only the seats panel, a battle for two only the battle panel.
    if (battlePanel) battlePanel->SetActive(!tournament && !seats);
    if (seatsPanel) seatsPanel->SetActive(seats);
}

// The panel and its cards are part of the test, so a scene built without them falls back to the
// two-player panel even for a bigger room.
bool MatchMakingScreen::SeatsLayout() const {
    const auto& start = SessionManager::GetInstance().StartGameData();
    return start && start->game_id != GameIds::ludo_tournament && start->room_size > 2 && seatsPanel &&
           !_seatPlayers.empty();
}

void MatchMakingScreen::OnRoomUpdated(const Data::GameRoom& room) {
    if (StartGameId() == GameIds::ludo_tournament) {
        if (_tournamentPlayer) _tournamentPlayer->SetBetAmount(room.entryFee.str());
        if (room.users.size() == 1) {
            if (_tournamentPlayer) _tournamentPlayer->SetData(room.users[0]);
            Vibrate(100);
            if (animator) animator->SetBool("MatchFound", true);
        }
        // A tournament entry waits for no opponent here: the user alone in the room counts as
        // found, so the battle steps below must not run.
        return;
    }
    if (SeatsLayout()) {
        for (size_t i = 0; i < _seatPlayers.size(); ++i) {
            PlayerUI* panel = _seatPlayers[i].get();
            if (!panel) continue;
            panel->SetBetAmount(room.entryFee.str());
            // Cards follow the order of the room's list. With two users in a room of four, cards 0
            // and 1 are filled and the other two keep what they show. There is no return after
            // this block, because the info text and the found check below serve this layout too.
            if (i < room.users.size()) panel->SetData(room.users[i]);
        }
    }
    if (_selfPlayer) _selfPlayer->SetBetAmount(room.entryFee.str());
    if (_opponentPlayer) _opponentPlayer->SetBetAmount(room.entryFee.str());
    if (room.users.size() == 1) {
        if (_selfPlayer) _selfPlayer->SetData(room.users[0]);
        if (_infoText) _infoText->SetText("Searching for your opponent...");
    }
    // The room must be full, not merely shared: with a room size of 4, three users change nothing
    // here and the fourth starts the animation. The lower bound also protects the read of
    // users[1].
    if (room.users.size() >= 2 && static_cast<int>(room.users.size()) == LudoDataManager::RoomSize()) {
        if (_selfPlayer) _selfPlayer->SetData(room.users[0]);
        if (_opponentPlayer) _opponentPlayer->SetData(room.users[1]);
        if (animator) animator->SetBool("MatchFound", true);
        if (_infoText) _infoText->SetText("Opponent Found, Match Starting Shortly...");
        Vibrate(100);
    }
}

void MatchMakingScreen::HideAnimEnded() {
    gameObject()->SetActive(false);
}

}  // namespace Kelmir::Ludo::Gameplay::UI
