// Layout of the notifications page.
#include "client/profile/ui_notifcation_list_page_layout.h"

#include "client/profile/ui_notification_item_layout.h"
#include "client/style/lobby_style.h"
#include "engine/ui/button.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_factory.h"

namespace Kelmir::UI {

using Engine::BindClick;
using Engine::UiFactory;
using namespace LobbyStyle;
namespace Palette = Style::Palette;
namespace Metrics = Style::Metrics;

// Builds the notifications page under the given parent and returns its component, with the header
// buttons already bound to it. The list's content holds both the row template and the end label,
// and both start hidden. The page's loading code later adds its rows beside that template, so the
// two must stay in the same container.
UINotifcationListPage* BuildUINotifcationListPage(Engine::GameObject* parent) {
    using Page = UINotifcationListPage;
    auto* root = PageRoot(parent, "NotificationsPage");
    auto* page = root->AddComponent<Page>();
    auto* header = Header(root, "Notifications", Metrics::HeaderHeight);
    auto* back = ButtonAt(header, "BackButton", "<", {0, 1}, {Metrics::Margin, -24}, {72, 72},
                          Palette::PrimaryDeep, Card);
    BindClick(*back, page, &Page::OnBackButton, "UINotifcationListPage.OnBackButton");
    auto* help = ButtonAt(header, "SupportButton", "Help", {1, 1}, {-Metrics::Margin, -24}, {120, 72},
                          Palette::PrimaryDeep, Card);
    BindClick(*help, page, &Page::OnSupportButton, "UINotifcationListPage.OnSupportButton");

    auto* list = UiFactory::CreateScrollView(root, "NotificationList");
    // The top inset is the header's height plus one gap, which keeps the list from starting under
    // the header.
    UiFactory::Rect(list->gameObject())
        ->Stretch(Metrics::Margin, Metrics::Margin, Metrics::Margin, Metrics::HeaderHeight + Metrics::Gap);
    if (auto* layout = list->content->GetComponent<Engine::VerticalLayoutGroup>())
        layout->spacing = Metrics::Gap;
    // Built inside the scroll content because Load uses the template's parent as the parent of
    // every row.
    auto* row = BuildUINotificationItem(list->content->gameObject());
    row->gameObject()->SetActive(false);
    page->itemTemplate = row;
    auto* end = Label(list->content->gameObject(), "NoMoreData", "You're all caught up", {0.5f, 1}, {0, 0},
                      {672, 80}, Style::TextSize::Small, Palette::InkMuted);
    end->alignment = Engine::TextAnchor::MiddleCenter;
    // Stays off until an accepted answer has been drawn; Load hides it again at the start of each
    // request.
    end->gameObject()->SetActive(false);
    page->noMoreData = end->gameObject();
    page->scrollRect = list;
    return page;
}

}  // namespace Kelmir::UI
