// The battle detail: start data, rendering and Confirm & Play.
#include "client/lobby/ui_battle_detail_page.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "client/backend/api_manager.h"
#include "client/backend/data_models/root_response.h"
#include "client/backend/data_models/start_game_request.h"
#include "client/backend/session_manager.h"
#include "client/lobby/ui_battle_item.h"
#include "client/lobby_socket/lobby_socket_manager.h"
#include "client/shell/app_scene_manager.h"
#include "client/shell/main_view_controller.h"
#include "client/shell/ui_loading_screen.h"
#include "client/shell/ui_toast.h"
#include "client/style/lobby_style.h"
#include "client/ui_toolkit/height_adjuster.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace Kelmir::UI {

using Engine::Log;
using Networking::Lobby::LobbySocketManager;
using Networking::Session::SessionManager;
namespace Models = Networking::DataModels;

namespace {

// Both callbacks of loadData call this first, before any early return, so the loading screen also
// goes away when the answer is unreadable or the page no longer exists.
void HideLoading() {
    if (UILoadingScreen::Instance) UILoadingScreen::Instance->Hide();
}

void SetText(const Engine::Ref<Engine::Text>& label, const std::string& text) {
    if (label) label->text = text;
}

// Reads the number at the start of the text and ignores what follows it: "12.50 x" gives 12.5,
// while "" and "abc" give 0. Leading spaces are skipped by hand because std::from_chars does not
// skip them.
float ParseAmount(const std::string& text) {
    float value = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    while (begin != end && *begin == ' ') ++begin;
    auto result = std::from_chars(begin, end, value);
    return result.ec == std::errc() ? value : 0;
}

}  // namespace

void UIBattleDetailPage::OnEnable() {
    LobbySocketManager::AddDataListener(this);
    // Back from a match with this page still open: its start data is spent.
    if (needRefresh) {
        // Cleared before loading, so enabling the page again without another match does not start
        // a second request.
        needRefresh = false;
        loadData();
    }
}

void UIBattleDetailPage::OnDisable() {
    UIPageBase::OnDisable();
    LobbySocketManager::RemoveListener(this);
}

void UIBattleDetailPage::Show(std::shared_ptr<const UIIntentBase> data) {
    // Cleared before the page switches on, so that showing it loads the start data once.
    needRefresh = false;
    UIPageBase::Show(data);
    // A null intent, or one that holds no BattleInfo, leaves a default battle here rather than the
    // one from the previous visit.
    const auto* battle = data ? data->As<Models::BattleInfo>() : nullptr;
    _battleInfo = battle ? *battle : Models::BattleInfo{};
    GameWiseAssets::Apply(gameElements, std::to_string(_battleInfo.game_id));
    // Said before paying: whether the opponent may be the service's computer rather than a person.
    if (computerPlayers) {
        computerPlayers->gameObject()->SetActive(_battleInfo.room_size > 1);
        computerPlayers->SetText(std::string(
            _battleInfo.computer_players ? "If nobody joins in time, a computer player takes the empty "
                                           "seat. It is marked \"Computer\" and plays by the same dice."
                                         : "Only real players: no computer takes a seat in this battle."));
    }
    loadData();
}

// The one way to fresh start data, used by Show, by OnEnable after a match and by OnPlayButton
// when the data does not fit the battle. A readable answer for the current battle ends in SetData;
// a failed request shows a toast and leaves the page's data as it was.
void UIBattleDetailPage::loadData() {
    auto* api = Networking::APIManager::Instance;
    if (!api) {
        Log::Error("GetStartGameData : no REST client");
        return;
    }
    Models::StartGameRequest request;
    request.battle_id = std::to_string(_battleInfo.id);
    if (UILoadingScreen::Instance) UILoadingScreen::Instance->Show();
    // The callback tests this reference before touching the page, which may be gone when the
    // answer arrives.
    Engine::Ref<UIBattleDetailPage> self(this);
    // Copied now because the page can be shown for another battle while the request is under way.
    // If 7 was requested and 9 is open when the answer comes, 7 != 9 and the answer is dropped.
    const int requested = _battleInfo.id;
    api->GetStartGameData(
        request,
        [self, requested](const std::string& body) {
            HideLoading();
            if (!self) return;
            auto answer = Models::RootResponse<Models::StartBattleGameData>::FromJson(body);
            if (!answer) {
                Log::Error("GetStartGameData : the answer could not be read");
                return;
            }
            // An answer for a battle the user has already left changes nothing here.
            if (requested != self->_battleInfo.id) return;
            if (answer->success) {
                // A success without data, or with data for a different battle, is not accepted as
                // start data.
                if (!answer->data || answer->data->battle_info.id != self->_battleInfo.id) return;
                self->startGameData = std::make_shared<Models::StartBattleGameData>(std::move(*answer->data));
            } else {
                // A refusal drops the start data as well, so the SetData call below disables
                // Confirm & Play.
                UIToast::ShowWarning(answer->msg);
                self->startGameData.reset();
            }
            self->SetData();
        },
        [](const std::string& message) {
            HideLoading();
            UIToast::ShowError(message);
        });
}

void UIBattleDetailPage::OnHowToPlayButton() {
    if (auto* c = MainViewController::Instance)
        c->ShowPage<std::string>(UIPageType::HOWTOPLAY, std::to_string(_battleInfo.game_id));
}

// Adds up what ParseAmount can read, so the amounts "17" and "abc" give 17, where FeeSplitText
// gives an empty text for the same list.
float UIBattleDetailPage::PrizePool(const Models::BattleInfo& battle) {
    float sum = 0;
    for (const auto& win : battle.win_amounts) sum += ParseAmount(win.amount);
    return sum;
}

// Worked example: a fee of 10 for 2 seats and one prize of "17" give fee 1000, pool 2000 and
// prizes 1700 paise, which leaves 300 for the platform. Rounding matters in the conversion: 0.29 *
// 100 is slightly below 29 in binary and would be cut to 28.
std::string UIBattleDetailPage::FeeSplitText(const Models::BattleInfo& battle) {
    // In paise, so the three amounts add up exactly as the service's ledger does.
    auto paise = [](double rupees) { return static_cast<long long>(std::llround(rupees * 100)); };
    const long long fee = paise(battle.entry_fee);
    if (fee <= 0 || battle.room_size <= 0) return "";
    long long prizes = 0;
    for (const auto& win : battle.win_amounts) {
        char* end = nullptr;
        const double value = std::strtod(win.amount.c_str(), &end);
        // The whole text must be a number, so "17 x" is refused here although ParseAmount reads it
        // as 17. The empty text needs its own test: strtod stops at its terminator, which looks
        // like a complete read.
        if (win.amount.empty() || !end || *end != '\0' || value < 0) return "";
        prizes += paise(value);
    }
    const long long pool = fee * battle.room_size;
    // Prizes above the collected fees would make the platform fee negative.
    if (prizes > pool) return "";
    auto rupees = [](long long p) {
        return "\xE2\x82\xB9" + LobbyStyle::Amount(static_cast<float>(p) / 100.0f);
    };
    return std::to_string(battle.room_size) + " players \xC3\x97 " + rupees(fee) + " = " + rupees(pool) +
           " \xC2\xB7 prizes " + rupees(prizes) + " \xC2\xB7 platform fee " + rupees(pool - prizes);
}

void UIBattleDetailPage::SetData() {
    const auto& battle = _battleInfo;
    SetText(feeSplit, FeeSplitText(battle));
    SetText(entryFee, " " + LobbyStyle::Amount(battle.entry_fee));
    SetText(entryFeeBtn, " " + LobbyStyle::Amount(battle.entry_fee));
    // The service's amount text is shown as sent; a rank without a prize shows 0.00.
    SetText(WinAmountRank1, battle.win_amounts.size() > 0 ? " " + battle.win_amounts[0].amount : " 0.00");
    SetText(WinAmountRank2, battle.win_amounts.size() > 1 ? " " + battle.win_amounts[1].amount : " 0.00");
    SetText(prizePool,
            "<size=28><voffset=12><sprite=0/></voffset></size>" + LobbyStyle::Amount(PrizePool(battle)));
    if (startGameData) {
        if (deductionDetails) deductionDetails->SetActive(true);
        if (confirmAndPlayButton) confirmAndPlayButton->interactable = true;
        SetText(fromMainBal, " " + LobbyStyle::Amount(startGameData->from_main));
        SetText(fromWinBal, " " + LobbyStyle::Amount(startGameData->from_win));
        SetText(fromBonusBal, " " + LobbyStyle::Amount(startGameData->from_bonus));
        SetText(fromCashbackBal, " " + LobbyStyle::Amount(startGameData->from_cashback));
        SetText(totalFee, " " + LobbyStyle::Amount(startGameData->battle_info.entry_fee));
    } else if (confirmAndPlayButton) {
        confirmAndPlayButton->interactable = false;
    }
    // Applies the last known lobby data at once, so the count need not wait for the next socket
    // message.
    if (const auto& snapshot = SessionManager::GetInstance().LobbyData()) OnLobbyData(*snapshot);
    // Comes last, when the texts and the deduction card's visibility are settled.
    Utilities::HeightAdjuster::UpdateAllHeights();
}

void UIBattleDetailPage::OnLobbyData(const Models::LobbyData& data) {
    int count = UIBattleItem::WaitingCount(data, _battleInfo.id);
    SetText(onlinePlayers, "<font=\"Outfit/Outfit-SemiBold SDF\"><color=#000>" + std::to_string(count) +
                               "</color></font> Online");
}

void UIBattleDetailPage::OnPlayButton() {
    // Show does not clear startGameData, so until the new answer arrives it can still belong to
    // the battle opened before. Comparing the ids keeps a tap from starting that one; the tap
    // loads again instead.
    if (!startGameData || startGameData->battle_info.id != _battleInfo.id) {
        loadData();
        return;
    }
    // Makes the next OnEnable, on the way back from the match, load new start data.
    needRefresh = true;
    // Handed over before the reset below, which gives up the page's own pointer and would
    // otherwise leave nothing to pass on.
    SessionManager::GetInstance().SetStartBattleData(startGameData);
    // The game token inside is spent by this match: the page waits for fresh start data, so a
    // failed reload after the match cannot offer the old token again.
    startGameData.reset();
    if (confirmAndPlayButton) confirmAndPlayButton->interactable = false;
    SceneManagement::AppSceneManager::LoadLudoGamePlayScene();
}

void UIBattleDetailPage::OnBackButton() {
    if (auto* c = MainViewController::Instance) c->HideTopPage();
    UIPageBase::OnBackButton();
}

}  // namespace Kelmir::UI
