// The home page's loading, balance and buttons.
#include "client/lobby/home_page.h"

#include "client/backend/api_manager.h"
#include "client/backend/data_models/game_ids.h"
#include "client/backend/data_models/home_response.h"
#include "client/backend/data_models/root_response.h"
#include "client/backend/session_manager.h"
#include "client/shell/main_view_controller.h"
#include "client/shell/ui_loading_screen.h"
#include "client/shell/ui_toast.h"
#include "client/style/lobby_style.h"
#include "client/ui_toolkit/image_downloader.h"
#include "client/ui_toolkit/sprite_provider.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/layout_group.h"

namespace Kelmir::UI {

using Engine::Log;
using Networking::Session::SessionManager;
namespace Models = Networking::DataModels;

// Subscribes the page to the controller's wallet and profile events for as long as it is enabled.
// The returned ids are kept so that OnDisable can remove exactly these two listeners; without a
// controller both stay 0, which OnDisable takes as nothing to remove. The callbacks capture a Ref
// and test it before each call instead of relying on a raw pointer to the page.
void HomePage::OnEnable() {
    if (auto* controller = MainViewController::Instance) {
        Engine::Ref<HomePage> self(this);
        walletListener = controller->OnWalletDataUpdated.AddListener([self] {
            if (self) self->WalletDataUpdated();
        });
        profileListener = controller->OnProfileDataUpdated.AddListener([self] {
            if (self) self->ProfileDataUpdated();
        });
    }
}

// Undoes OnEnable. The controller is looked up afresh, because it may be null by now, and a
// listener id of 0 is skipped.
void HomePage::OnDisable() {
    UIPageBase::OnDisable();
    if (auto* controller = MainViewController::Instance; controller && walletListener)
        controller->OnWalletDataUpdated.RemoveListener(walletListener);
    if (auto* controller = MainViewController::Instance; controller && profileListener)
        controller->OnProfileDataUpdated.RemoveListener(profileListener);
    // Zeroed so that a second OnDisable with no OnEnable in between removes nothing.
    walletListener = 0;
    profileListener = 0;
}

void HomePage::Show() {
    UIPageBase::Show();
    LoadData();
}

void HomePage::RefreshData() {
    UIPageBase::RefreshData();
    LoadData();
    if (addMoneyBtn) {
        const auto& session = SessionManager::GetInstance();
        const auto& config = session.AppConfig();
        // The button shows by default, and only a config whose IsPlayApp() is true can hide it. In
        // that case init data must be present with enable_rmg set, so missing init data hides the
        // button while a missing config leaves it shown.
        bool visible = true;
        if (config && config->IsPlayApp()) visible = session.InitData() && session.InitData()->enable_rmg;
        addMoneyBtn->gameObject()->SetActive(visible);
    }
}

// Runs on each Show and RefreshData. No result is checked before the loading screen is hidden at
// the end, so banners, tiles and balance may still fill in after the page is visible.
void HomePage::LoadData() {
    LoadHomeData();
    // The picture known so far at once; the profile fetch below brings any newer one.
    ProfileDataUpdated();
    if (auto* controller = MainViewController::Instance) {
        controller->FetchProfileDetails();
        controller->FetchWalletData();
    }
    if (UILoadingScreen::Instance) UILoadingScreen::Instance->Hide();
}

void HomePage::LoadHomeData() {
    auto* api = Networking::APIManager::Instance;
    if (!api) {
        Log::Error("GetHomeData : no REST client");
        return;
    }
    Engine::Ref<HomePage> self(this);
    api->GetHomeData(
        [self](const std::string& body) {
            // An unreadable answer and an unsuccessful one are both only logged; the views keep
            // what they showed before.
            auto answer = Models::RootResponse<Models::HomeResponse>::FromJson(body);
            if (!answer) {
                Log::Error("GetHomeData : the answer could not be read");
                return;
            }
            if (!answer->success || !answer->data) {
                Log::Info(std::string("Success: status = ") + (answer->success ? "True" : "False") +
                          " err =" + answer->err_code + "  message = " + answer->msg);
                return;
            }
            auto& data = *answer->data;
            // The views are filled only while the page still exists. The session update below
            // stands outside this check, so the referral info is stored even if the page went away
            // during the request.
            if (self) {
                if (self->bannerView) self->bannerView->SetBannerData(data.banners);
                if (self->gameTilesView) self->gameTilesView->SetTilesData(data.games);
                if (self->notificationBadge)
                    self->notificationBadge->SetBadgeCount(data.unread_notifications);
                if (self->supportBadge) self->supportBadge->SetBadgeCount(data.unread_tickets);
                if (self->promotedTournament) self->promotedTournament->SetData(data.promoted_tournament);
            }
            // The session gets its own copy, since `data` belongs to the local answer and ends
            // with this callback.
            SessionManager::GetInstance().SetReferralRewardInfo(
                std::make_shared<Models::ReferralRewardInfo>(data.referral_reward_info));
        },
        [](const std::string& message) {
            // The failure path uses no page member, so this lambda captures no Ref.
            if (UILoadingScreen::Instance) UILoadingScreen::Instance->Hide();
            UIToast::ShowError(message);
        });
}

void HomePage::WalletDataUpdated() {
    const auto& wallet = SessionManager::GetInstance().WalletDetails();
    if (!amountLbl || !wallet) return;
    amountLbl->text = "<size=44></size>   " + LobbyStyle::Amount(wallet->total_balance);
    // The label's width changes with the amount, so its parent is laid out again at once to fit
    // the new text.
    if (auto* parent = amountLbl->gameObject()->Parent())
        Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(parent);
}

void HomePage::ProfileDataUpdated() {
    const auto& profile = SessionManager::GetInstance().VerifyOTPResponse();
    if (!profileImage || !profile) return;
    // Only the newest request may set the picture: an older, slower one must not win.
    const int request = ++pictureRequest;
    // The counter has already moved on at this point, so a download still under way from an
    // earlier call cannot replace the placeholder.
    if (profile->profile_pic.empty()) {
        profileImage->sprite = SpriteProvider::EnsureInstance()->DefaultPlaceHolder;
        return;
    }
    Engine::Ref<HomePage> self(this);
    if (auto* downloader = Networking::Utilities::ImageDownloader::GetInstance())
        downloader->LoadImageFromURL(
            profile->profile_pic,
            [self, request](bool, Engine::Sprite sprite) {
                // If requests 1 and 2 are both under way, pictureRequest is 2 and the answer to 1
                // is dropped, whichever arrives first. An empty sprite leaves the current picture
                // in place.
                if (self && self->profileImage && self->pictureRequest == request && !sprite.Empty())
                    self->profileImage->sprite = std::move(sprite);
            },
            true);
}

void HomePage::LoadBattles(const std::string& gameId) {
    if (auto* controller = MainViewController::Instance)
        controller->ShowPage<std::string>(UIPageType::BATTLELIST, gameId);
}

void HomePage::LoadTournaments() {
    if (auto* controller = MainViewController::Instance) controller->ShowPage(UIPageType::TOURNAMENTLIST);
}

void HomePage::OnWalletButton() {
    if (auto* controller = MainViewController::Instance) controller->ShowPage(UIPageType::WALLET);
}

void HomePage::OnAddMoneyButton() {
    if (auto* controller = MainViewController::Instance) controller->ShowPage(UIPageType::ADDMONEY);
}

void HomePage::OnNotificationButton() {
    if (auto* controller = MainViewController::Instance) controller->ShowPage(UIPageType::NOTIFICATIONS);
}

void HomePage::OnHowToPlayButton() {
    if (auto* c = MainViewController::Instance)
        c->ShowPage<std::string>(UIPageType::HOWTOPLAY,
                                 std::string(Networking::DataModels::GameIds::ludo_classic));
}

void HomePage::OnSupportButton() {
    if (auto* controller = MainViewController::Instance) controller->OnSupportButton();
}

}  // namespace Kelmir::UI
