// A battle row of the game history.
#include "client/profile/ui_battle_history_item.h"

#include "client/backend/session_manager.h"
#include "client/shell/main_view_controller.h"
#include "client/style/lobby_style.h"
#include "client/ui_toolkit/device_time.h"
#include "client/ui_toolkit/image_downloader.h"
#include "client/ui_toolkit/sprite_provider.h"
#include "engine/core/game_object.h"

namespace Kelmir::UI {

namespace Models = Networking::DataModels;
using Networking::Session::SessionManager;

// Fills one recycled row of the battle list and opens that battle's detail on a tap. SetData is
// the entry point: it keeps the record in _info, takes the two players from it through Own and
// Opponent, and writes whichever widgets the layout has set. The player's own rank decides the
// border colour and whether winnings or the entry fee show. Pictures arrive later through
// LoadPicture, which checks that the row still shows the same battle, and OnClicked passes on
// whatever record _info holds at that moment.
std::string UIBattleHistoryItem::ScoreText(int score) {
    return "<font=\"Outfit/Outfit-Regular SDF\"><color=#999EA3>Score</color></font> " + std::to_string(score);
}

// The whole id must match: 3 passes, 13 and 30 do not. For other modes SetData still writes the
// score texts and hides the labels.
bool UIBattleHistoryItem::ShowsScores(const Models::BattleHistoryInfo& info) {
    return std::to_string(info.battle_info.game_id) == "3";
}

// The pointer leads into info.users_info, so it is valid only while the record lives and that list
// is unchanged.
const Models::UserInfo* UIBattleHistoryItem::Own(const Models::BattleHistoryInfo& info) {
    const auto& profile = SessionManager::GetInstance().VerifyOTPResponse();
    const int self = profile ? profile->id : 0;
    for (const auto& user : info.users_info)
        if (user.user_id == self) return &user;
    return nullptr;
}

// Takes the first user in list order whose id differs: with ids 7, 9, 12 and the player being 9,
// it returns 7.
const Models::UserInfo* UIBattleHistoryItem::Opponent(const Models::BattleHistoryInfo& info) {
    const auto& profile = SessionManager::GetInstance().VerifyOTPResponse();
    const int self = profile ? profile->id : 0;
    for (const auto& user : info.users_info)
        if (user.user_id != self) return &user;
    return nullptr;
}

void UIBattleHistoryItem::LoadPicture(Engine::Image* image, const std::string& url,
                                      std::function<bool()> stillWanted) {
    if (!image) return;
    // Set before the URL check, so a reused row loses its former picture even when the new user
    // has none.
    image->sprite = SpriteProvider::EnsureInstance()->DefaultPlaceHolder;
    if (url.empty()) return;
    Engine::Ref<Engine::Image> target(image);
    if (auto* downloader = Networking::Utilities::ImageDownloader::GetInstance())
        downloader->LoadImageFromURL(
            url,
            [target, stillWanted = std::move(stillWanted)](bool ok, Engine::Sprite sprite) {
                // An empty `stillWanted` counts as yes. A failed load leaves the placeholder in
                // place.
                if (!ok || !target || (stillWanted && !stillWanted())) return;
                target->sprite = std::move(sprite);
            },
            true);
}

void UIBattleHistoryItem::SetData(const std::shared_ptr<Utilities::PoolableBase>& data) {
    auto info = std::dynamic_pointer_cast<Models::BattleHistoryInfo>(data);
    if (!info) return;
    _info = info;
    // The list recycles rows: a picture is for this row only while it still shows this battle.
    Engine::Ref<UIBattleHistoryItem> self(this);
    // Compares the record pointers, not battle ids, so a newly loaded record of the same battle
    // counts as a different one.
    auto stillThisBattle = [self, info] { return self && self->_info == info; };
    const bool scores = ShowsScores(*info);
    if (const auto* own = Own(*info)) {
        const bool won = own->rank == 1;
        if (scoreSelf) {
            scoreSelf->text = ScoreText(own->score);
            scoreSelf->gameObject()->SetActive(scores);
        }
        // Both outcomes are set each time, because the reused row may still show the opposite
        // result.
        if (wonObjectSelf) wonObjectSelf->SetActive(won);
        if (winningAmountObject) winningAmountObject->SetActive(won);
        if (lostObject) lostObject->SetActive(!won);
        if (entryAmountObject) entryAmountObject->SetActive(!won);
        if (winningAmount) winningAmount->text = " " + LobbyStyle::Amount(own->win_amount);
        LoadPicture(profileImageSelf.get(), own->profile_pic, stillThisBattle);
        if (bgBorder) bgBorder->color = won ? greenColor : redColor;
    }
    if (const auto* opponent = Opponent(*info)) {
        if (usernameOpponent) usernameOpponent->text = opponent->username;
        if (computerBadgeOpponent) computerBadgeOpponent->SetActive(opponent->is_bot);
        // Uses the opponent's own rank rather than the reverse of `won`: with ranks 2 and 3
        // neither player is marked.
        if (wonObjectOpponent) wonObjectOpponent->SetActive(opponent->rank == 1);
        if (scoreOpponent) {
            scoreOpponent->text = ScoreText(opponent->score);
            scoreOpponent->gameObject()->SetActive(scores);
        }
        LoadPicture(profileImageOpponent.get(), opponent->profile_pic, stillThisBattle);
    }
    // The service's UTC time in the device's zone, as every page shows times.
    if (date) date->text = Extensions::DeviceTime::FromUtcText(info->started_at);
    if (entryAmount) entryAmount->text = " " + LobbyStyle::Amount(info->battle_info.entry_fee);
    if (gameName) gameName->text = info->battle_info.game_name;
    if (roomCode) roomCode->text = "#" + info->room_code;
    if (button) {
        // Without this, a row filled three times would open the detail three times on one tap.
        button->onClick.RemoveAllListeners();
        Engine::BindClick(*button, this, &UIBattleHistoryItem::OnClicked,
                          "UIBattleHistoryItem.OnClicked." + std::to_string(info->battle_id));
    }
    gameObject()->SetActive(true);
}

void UIBattleHistoryItem::OnClicked() {
    if (!_info) return;
    if (auto* controller = MainViewController::Instance)
        controller->ShowPage(UIPageType::GAMEHISTORYDETAIL, *_info);
}

}  // namespace Kelmir::UI
