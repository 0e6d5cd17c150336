// The notifications page: loading, read state and rows.
#include "client/profile/ui_notifcation_list_page.h"

#include "client/backend/api_manager.h"
#include "client/backend/data_models/notification_list_response.h"
#include "client/backend/data_models/root_response.h"
#include "client/backend/session_manager.h"
#include "client/shell/main_view_controller.h"
#include "client/shell/ui_loading_screen.h"
#include "client/shell/ui_toast.h"
#include "client/ui_toolkit/height_adjuster.h"
#include "engine/core/game_object.h"
#include "engine/core/instantiate.h"
#include "engine/core/log.h"
#include "engine/core/player_prefs.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout_group.h"

namespace Kelmir::UI {

using Engine::Log;
using Networking::Session::SessionManager;
namespace Models = Networking::DataModels;

namespace {
// Fills the notifications page from the service whenever the page is shown. Show leads to Load,
// which covers the screen, clears the old rows and sends one request; the success answer then
// copies the hidden template row once per notification. An id kept in PlayerPrefs decides which
// copies are drawn as read, and it is replaced only once the rows exist. The loading screen is
// shared through a static instance, and hiding it does nothing when there is none.
void HideLoading() {
    if (UILoadingScreen::Instance) UILoadingScreen::Instance->Hide();
}
}  // namespace

void UINotifcationListPage::Show() {
    UIPageBase::Show();
    Load();
}

void UINotifcationListPage::OnBackButton() {
    if (auto* controller = MainViewController::Instance)
        controller->HideTopPage();
    else
        Hide();
}

void UINotifcationListPage::OnSupportButton() {
    if (auto* controller = MainViewController::Instance) controller->OnSupportButton();
}

void UINotifcationListPage::RemoveRows() {
    if (!itemTemplate) return;
    auto* parent = itemTemplate->gameObject()->Parent();
    if (!parent) return;
    // The template sits under the same parent as its copies, so it has to be skipped: destroying
    // it would leave Load with nothing to copy.
    for (auto* item : parent->GetComponentsInChildren<UINotificationItem>(true))
        if (item != itemTemplate.get()) Engine::Destroy(item->gameObject());
    // SetData switches each copy on, so the template itself can stay hidden throughout.
    itemTemplate->gameObject()->SetActive(false);
}

void UINotifcationListPage::Load() {
    if (UILoadingScreen::Instance) UILoadingScreen::Instance->Show();
    // The old rows go before the request is sent, so a refused or failed answer leaves an empty
    // list and not rows from an earlier visit.
    RemoveRows();
    if (noMoreData) noMoreData->SetActive(false);
    auto* api = Networking::APIManager::Instance;
    if (!api) {
        Log::Error("GetNotifications : no REST client");
        HideLoading();
        return;
    }
    // The answer arrives later, when the page may be gone, so the callback holds a Ref it can test
    // and not a bare this.
    Engine::Ref<UINotifcationListPage> self(this);
    api->GetNotifications(
        [self](const std::string& body) {
            auto answer = Models::RootResponse<Models::NotificationListResponse>::FromJson(body);
            // An unreadable body, a refusal and an accepted answer without data all end here. Only
            // a parsed answer has a code and message to log, and the stored id is left alone, so
            // nothing becomes read.
            if (!answer || !answer->success || !answer->data) {
                if (answer)
                    Log::Info(std::string("Success: status = ") + (answer->success ? "True" : "False") +
                              " err =" + answer->err_code + "  message = " + answer->msg);
                HideLoading();
                return;
            }
            if (!self || !self->itemTemplate) return;
            const auto& list = answer->data->notifications;
            // With nothing stored the default is 0, so positive ids are all unread. With 40
            // stored, ids 42 and 41 are drawn unread, 40 and 39 read.
            const int seen = Engine::PlayerPrefs::GetInt(SessionManager::LatestNotificationIdKey, 0);
            auto* parent = self->itemTemplate->gameObject()->Parent();
            // Each entry is taken by value because the list is const and the read flag is set on
            // the copy.
            for (auto info : list) {
                // Read when the newest id of the last visit is at least this one's.
                info.read = seen >= info.id;
                auto* row = Engine::Instantiate(*self->itemTemplate, parent);
                if (row) row->SetData(info);
            }
            // The new rows were added after the end label, so it is moved behind them again. It is
            // shown for an empty list too.
            if (self->noMoreData) {
                self->noMoreData->SetActive(true);
                self->noMoreData->SetAsLastSibling();
            }
            // The cards take their height from their text first; the parent is rebuilt afterwards
            // so that it stacks them by the new heights.
            Utilities::HeightAdjuster::UpdateAllHeights();
            if (parent) Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(parent);
            Engine::Canvas::ForceUpdateCanvases();
            HideLoading();
            // Stored after the rows were drawn: this visit's new ones stay unread until the next.
            if (!list.empty()) {
                // Relies on the service sending the newest first: the front id stands for the
                // whole list. An empty list has no front and keeps the earlier id.
                Engine::PlayerPrefs::SetInt(SessionManager::LatestNotificationIdKey, list.front().id);
                Engine::PlayerPrefs::Save();
            }
        },
        [](const std::string& message) {
            Log::Error("GetNotifications failed : " + message);
            HideLoading();
            UIToast::ShowError(message);
        });
}

}  // namespace Kelmir::UI
