// The refer-and-earn page's texts, referrals, copy and share.
#include "client/profile/ui_refer_and_earn_page.h"

#include <sstream>

#include "client/backend/api_manager.h"
#include "client/backend/data_models/my_referrals_response.h"
#include "client/backend/data_models/root_response.h"
#include "client/backend/session_manager.h"
#include "client/host/host_channel.h"
#include "client/shell/main_view_controller.h"
#include "client/shell/ui_loading_screen.h"
#include "client/shell/ui_toast.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"

namespace Kelmir::UI {

using Engine::Log;
using Networking::Session::SessionManager;
namespace Models = Networking::DataModels;

namespace {

// Fills the refer-and-earn page and handles its copy, share and support buttons. Show first writes
// what the session already holds, the code and the reward terms, then asks the service for the
// total and the referred users. Their rows go to a pooled list, which starts empty on each load.
// Copy and share take the code from the label on screen, so they follow whatever Show last wrote
// there.
void HideLoading() {
    if (UILoadingScreen::Instance) UILoadingScreen::Instance->Hide();
}

// 50 -> "50", 12.5 -> "12.5": the general decimal form.
std::string General(float value) {
    // Default stream formatting drops trailing zeros and keeps at most six significant digits, so
    // 100.0 gives "100".
    std::ostringstream out;
    out << value;
    return out.str();
}

}  // namespace

void UIReferAndEarnPage::Show() {
    UIPageBase::Show();
    const auto& session = SessionManager::GetInstance();
    const auto& user = session.VerifyOTPResponse();
    // Without a verified login answer the label is emptied, so no earlier player's code stays on
    // it.
    if (referCodeText) referCodeText->text = user ? user->referral_code : std::string();
    if (const auto& reward = session.ReferralRewardInfo()) {
        // The size and colour tags open after the amount and are not closed: the amount keeps the
        // label's own style, and only the word "reward" becomes half-size and white.
        if (referralRewardText)
            referralRewardText->text = reward->referral_reward + "<size=50%><color=#FFFFFF> reward";
        if (noteText)
            noteText->text = "Referral eligibility on Rs. " + reward->min_deposit + " deposit within " +
                             std::to_string(reward->within_days) + " days of registration";
    } else {
        // The home page has not brought the terms yet: say nothing wrong about them.
        if (referralRewardText) referralRewardText->text.clear();
        if (noteText) noteText->text = "Invite friends and earn a reward on their first deposit";
    }
    LoadReferrals();
}

void UIReferAndEarnPage::LoadReferrals() {
    if (UILoadingScreen::Instance) UILoadingScreen::Instance->Show();
    // Emptied before the request, so a refused or failed answer does not leave earlier referrals
    // on screen.
    if (pooledScrollView) pooledScrollView->ClearData();
    if (noMoreData) noMoreData->SetActive(false);
    auto* api = Networking::APIManager::Instance;
    if (!api) {
        Log::Error("GetMyReferrals : no REST client");
        HideLoading();
        return;
    }
    // The Ref lets the callback notice that the page has gone before the answer came.
    Engine::Ref<UIReferAndEarnPage> self(this);
    api->GetMyReferrals(
        [self](const std::string& body) {
            auto answer = Models::RootResponse<Models::MyReferralsResponse>::FromJson(body);
            // The log needs a parsed answer, hence the inner check. The total keeps its earlier
            // text here, since it is written only from accepted data.
            if (!answer || !answer->success || !answer->data) {
                if (answer)
                    Log::Info(std::string("Success: status = ") + (answer->success ? "True" : "False") +
                              " err =" + answer->err_code + "  message = " + answer->msg);
                HideLoading();
                return;
            }
            if (!self) return;
            const auto& data = *answer->data;
            if (self->totalRewardText)
                self->totalRewardText->text =
                    "<size=48><voffset=8><sprite=0/></voffset></size>  " + General(data.total_earning);
            // The parsed answer lives only as long as this callback, so each user is copied into a
            // shared object that the list can keep. The row casts it back to ReferralItemInfo when
            // it is filled.
            auto rows = std::make_shared<Utilities::PoolableList>();
            for (const auto& user : data.users)
                rows->push_back(std::make_shared<Models::ReferralItemInfo>(user));
            if (self->pooledScrollView) self->pooledScrollView->LoadData(rows);
            // Shown after any accepted answer, also one with no users.
            if (self->noMoreData) self->noMoreData->SetActive(true);
            Engine::Canvas::ForceUpdateCanvases();
            HideLoading();
        },
        [](const std::string& message) {
            Log::Error("GetMyReferrals failed : " + message);
            HideLoading();
            UIToast::ShowError(message);
        });
}

void UIReferAndEarnPage::OnCopyButton() {
    if (auto* host = Native::HostChannel::Current())
        host->Call("CopyToClipboard", {referCodeText ? referCodeText->text : std::string()});
    UIToast::ShowSuccess(CopiedText);
}

std::string UIReferAndEarnPage::ShareText(const std::string& code) {
    // The code goes in unchanged at the end of the second line: AB12 gives "Use this code while
    // signing up : AB12".
    return "I am inviting you to join Ludo Velmora.\nUse this code while signing up : " + code + "\n";
}

void UIReferAndEarnPage::OnShareButton() {
    const auto& user = SessionManager::GetInstance().VerifyOTPResponse();
    // The link comes from the session and not from a label; it is empty when there is no verified
    // user.
    const std::string link = user ? user->referral_url : std::string();
    auto* host = Native::HostChannel::Current();
    // Sharing needs the host application, so without a channel the tap is logged and ends here.
    if (!host) {
        Log::Error("OnShareButton : no share sheet");
        return;
    }
    // The host receives the values by position: subject, text, link. Changing their order means
    // changing the host's side as well.
    host->Call("ShareText",
               {std::string(ShareSubject), ShareText(referCodeText ? referCodeText->text : ""), link});
}

void UIReferAndEarnPage::OnSupportButton() {
    if (auto* controller = MainViewController::Instance) controller->OnSupportButton();
}

}  // namespace Kelmir::UI
