// UINotifcationListPage: the messages the service keeps for the player, newest first. Those newer
// than the newest one shown on the previous visit are drawn unread; the newest id shown is kept
// on the device ("LatestNotificationId") across launches.
// Thread safety: main thread only; REST answers arrive on it.
#pragma once

#include "client/profile/ui_notification_item.h"
#include "client/shell/ui_page_base.h"

namespace Kelmir::UI {

class UINotifcationListPage : public UIPageBase {
    ENGINE_REFS_EXTENDS(UINotifcationListPage, UIPageBase, itemTemplate, noMoreData)

public:
    Engine::Ref<UINotificationItem> itemTemplate;
    Engine::Ref<Engine::GameObject> noMoreData;

    using UIPageBase::Show;
    void Show() override;
    void OnSupportButton();
    void OnBackButton() override;

private:
    void Load();
    void RemoveRows();
};

}  // namespace Kelmir::UI
