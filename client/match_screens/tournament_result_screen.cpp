// The tournament result screen.
#include "client/match_screens/tournament_result_screen.h"

#include <string>

#include "client/backend/data_models/game_ids.h"
#include "client/backend/session_manager.h"
#include "client/match/ludo_data_manager.h"
#include "client/match_screens/match_feedback.h"
#include "client/match_screens/result_screen.h"
#include "client/shell/app_scene_manager.h"
#include "engine/core/game_object.h"

namespace Kelmir::Ludo::Gameplay::UI {

using Data::LudoDataManager;
using Networking::DataModels::GameIds;

// Shows the user's own tournament result next to the best score, both filled from a single
// game-over record. OnGameover takes the own entry and user through ResultScreen's static helpers,
// then picks the source of the best score. Registration with the store happens once and lasts
// through hiding, so a hidden screen can still bring itself up.
void TournamentResultScreen::OnEnable() {
    if (listening) return;
    listening = true;
    LudoDataManager::AddDataListener(this);
}

void TournamentResultScreen::OnDestroy() {
    if (listening) LudoDataManager::RemoveListener(this);
    listening = false;
}

void TournamentResultScreen::OnRoomUpdated(const Data::GameRoom& room) {
    if (room.roomState == Data::RoomState::STARTING || room.roomState == Data::RoomState::STARTED)
        gameObject()->SetActive(false);
}

void TournamentResultScreen::OnGameover(const Data::Gameover& gameover) {
    // The reverse of the test in ResultScreen::OnGameover; hiding here also clears a tournament
    // result left from before.
    if (LudoDataManager::GameId() != GameIds::ludo_tournament) {
        gameObject()->SetActive(false);
        return;
    }
    gameObject()->SetActive(true);
    const Data::Player* own = ResultScreen::OwnEntry(gameover.winner);
    // Without an own entry the user's panel is left alone, but the best-score part below is still
    // filled.
    if (own && playerUI) {
        if (const auto* user = ResultScreen::FindUser(own->userId.str())) playerUI->SetData(*user);
        playerUI->SetResult(own->winAmount, own->score, own->winIndex == 1);
    }
    // Played whatever the place, unlike the battle screen, which plays it for a win only.
    PlaySound(AudioClipType::GAMEOVER_WINNER, true);
    // With no top scorer named, the signed-in user stands in: an own score of 120 is shown as the
    // best, and 0 if there is no own entry. The record's `topScore` is not read in this case.
    if (gameover.topScoreUsername.empty()) {
        const auto& user = Networking::Session::SessionManager::GetInstance().UserData();
        if (topScoreUsername) topScoreUsername->SetText(user ? user->username : std::string());
        if (topScore) topScore->SetText(std::to_string(own ? own->score : 0));
        PlayerUI::LoadPicture(user ? user->profile_pic : std::string(), topScoreUserPic);
    } else {
        if (topScoreUsername) topScoreUsername->SetText(gameover.topScoreUsername.str());
        if (topScore) topScore->SetText(std::to_string(gameover.topScore));
        PlayerUI::LoadPicture(gameover.topScoreUserPic.str(), topScoreUserPic);
    }
}

void TournamentResultScreen::OnHomeButton() {
    SceneManagement::AppSceneManager::UnloadLudoGamePlayScene(true);
}

void TournamentResultScreen::OnReturnToBattleButton() {
    SceneManagement::AppSceneManager::UnloadLudoGamePlayScene(false);
}

}  // namespace Kelmir::Ludo::Gameplay::UI
