// Another match of the same battle.
#include "client/match_screens/ui_play_again_popup.h"

#include <charconv>
#include <string>

#include "client/backend/api_manager.h"
#include "client/backend/data_models/root_response.h"
#include "client/backend/data_models/start_game_request.h"
#include "client/backend/session_manager.h"
#include "client/match/ludo_data_manager.h"
#include "client/match_screens/number_text.h"
#include "client/shell/app_scene_manager.h"
#include "client/shell/main_view_controller.h"
#include "client/shell/ui_loading_screen.h"
#include "client/shell/ui_toast.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"

namespace Kelmir::Ludo::Gameplay::UI {

using Engine::Log;
using Networking::Session::SessionManager;
namespace Models = Networking::DataModels;

namespace {

void ShowLoading(bool show) {
    if (auto* loading = Kelmir::UI::UILoadingScreen::Instance) {
        if (show)
            loading->Show();
        else
            loading->Hide();
    }
}

void SetText(const Engine::Ref<Engine::Text>& label, const std::string& text) {
    if (label) label->SetText(text);
}

}  // namespace

// The session's start data is asked first and the room's battle id second. The start data may be
// missing or of another kind; the cast then gives null and the stored text decides.
int UIPlayAgainPopup::PlayedBattleId() {
    const auto& start = SessionManager::GetInstance().StartGameData();
    if (const auto* battle = dynamic_cast<const Models::StartBattleGameData*>(start.get());
        battle && battle->battle_info.id > 0)
        return battle->battle_info.id;
    const std::string& stored = Data::LudoDataManager::BattleId();
    int id = 0;
    // The whole text must be one positive number: "42" gives 42, while "42a", an empty text, a
    // negative number or one too large for an int gives 0.
    auto result = std::from_chars(stored.data(), stored.data() + stored.size(), id);
    return result.ec == std::errc() && result.ptr == stored.data() + stored.size() && id > 0 ? id : 0;
}

void UIPlayAgainPopup::Open(int battleId) {
    // One request at a time: a second tap while the first is out asks for nothing more.
    if (requestedBattle != 0) return;
    auto* api = Networking::APIManager::Instance;
    // An id of 0 or less is also refused because 0 in `requestedBattle` means that no request is
    // out.
    if (!api || battleId <= 0) {
        Log::Error("UIPlayAgainPopup : no REST client or no battle to play again");
        return;
    }
    // The old offer goes before the new request, so OnConfirmAndPlayButton has nothing to start
    // until a fitting answer is in.
    startGameData.reset();
    // Set before the request is sent, because both callbacks compare it with the battle they were
    // made for.
    requestedBattle = battleId;
    // The last match moved money: the next matchmaking screen shows the balance as it is now.
    if (auto* lobby = Kelmir::UI::MainViewController::Instance) lobby->FetchWalletData();
    Models::StartGameRequest request;
    request.battle_id = std::to_string(battleId);
    ShowLoading(true);
    // The callbacks hold a Ref and test it, as the popup may be gone with its scene by the time
    // the answer comes.
    Engine::Ref<UIPlayAgainPopup> self(this);
    api->GetStartGameData(
        request,
        [self, battleId](const std::string& body) {
            // The loading screen is shared with other screens, so it is hidden before the checks:
            // it must go even when the popup no longer exists.
            ShowLoading(false);
            if (!self || self->requestedBattle != battleId) return;
            // Cleared before the answer is read, so that each of the failure exits below leaves
            // Open() usable again.
            self->requestedBattle = 0;
            auto answer = Models::RootResponse<Models::StartBattleGameData>::FromJson(body);
            if (!answer) {
                Log::Error("GetStartGameData : the answer could not be read");
                Kelmir::UI::UIToast::ShowError("The battle could not be started. Please try again.");
                return;
            }
            // The answer must be for the battle that was asked for, or the user would confirm the
            // fee of another one. A refusal shows the service's own message.
            if (!answer->success || !answer->data || answer->data->battle_info.id != battleId) {
                Kelmir::UI::UIToast::ShowWarning(answer->success ? "This battle is not available"
                                                                 : answer->msg);
                return;
            }
            self->startGameData = std::make_shared<Models::StartBattleGameData>(std::move(*answer->data));
            // The labels are filled before the popup is switched on, so it does not appear with
            // the amounts of an earlier offer.
            self->SetData();
            self->gameObject()->SetActive(true);
        },
        [self, battleId](const std::string& message) {
            ShowLoading(false);
            if (self && self->requestedBattle == battleId) self->requestedBattle = 0;
            Kelmir::UI::UIToast::ShowError(message);
        });
}

// The entry fee goes into three labels: the top row, the total and the button. The four parts are
// shown as the service sent them and are not added up here.
void UIPlayAgainPopup::SetData() {
    if (!startGameData) return;
    const auto& data = *startGameData;
    const std::string fee = " " + FormatNumber(data.battle_info.entry_fee);
    SetText(entryFee, fee);
    SetText(fromMainBal, " " + FormatNumber(data.from_main));
    SetText(fromWinBal, " " + FormatNumber(data.from_win));
    SetText(fromBonusBal, " " + FormatNumber(data.from_bonus));
    SetText(fromCashbackBal, " " + FormatNumber(data.from_cashback));
    SetText(totalFee, fee);
    SetText(entryFeeBtn, fee);
    // A confirm switches the button off, so each new offer has to switch it on again.
    if (confirmAndPlayButton) confirmAndPlayButton->interactable = true;
}

void UIPlayAgainPopup::OnConfirmAndPlayButton() {
    if (!startGameData) return;
    // Once: the scene that holds this popup goes at the end of the frame.
    if (confirmAndPlayButton) confirmAndPlayButton->interactable = false;
    // The session gets the data before the scenes are exchanged, so it is in place when the new
    // gameplay scene loads. Dropping the popup's own pointer afterwards makes a repeated call end
    // at the first check.
    SessionManager::GetInstance().SetStartBattleData(startGameData);
    startGameData.reset();
    // The new match gets a gameplay scene of its own, loaded in place of this one; the lobby
    // stays off in between, as it would from the detail page straight into a match.
    Engine::SceneManager::UnloadScene(SceneManagement::AppSceneManager::LudoGameScene);
    SceneManagement::AppSceneManager::LoadLudoGamePlayScene();
}

void UIPlayAgainPopup::OnCancelButton() {
    // Without the data the popup cannot be confirmed; offering the battle again takes a new
    // Open(), which fetches the fee afresh.
    startGameData.reset();
    gameObject()->SetActive(false);
}

}  // namespace Kelmir::Ludo::Gameplay::UI
