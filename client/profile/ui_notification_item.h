// UINotificationItem: one notification — title, text and date, in the unread colours until the
// visit after it first showed; a tap opens what its action names.
// Thread safety: main thread only.
#pragma once

#include "client/backend/data_models/notification_info.h"
#include "engine/core/component.h"
#include "engine/gfx/color.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace Kelmir::UI {

class UINotificationItem : public Engine::Component {
    ENGINE_REFS(UINotificationItem, title, desc, date, dateIcon, background, button)

public:
    Networking::DataModels::NotificationInfo _info;
    Engine::Ref<Engine::Text> title;
    Engine::Ref<Engine::Text> desc;
    Engine::Ref<Engine::Text> date;
    Engine::Ref<Engine::Image> dateIcon;
    Engine::Ref<Engine::Image> background;
    // The row's own button; each copy binds it to itself, under the row's id for automation.
    Engine::Ref<Engine::Button> button;
    Engine::Gfx::Color activeBgColor;
    Engine::Gfx::Color activeTitleColor;
    Engine::Gfx::Color activeDescColor;
    Engine::Gfx::Color inactiveBgColor;
    Engine::Gfx::Color inactiveTitleColor;
    Engine::Gfx::Color inactiveDescColor;

    void SetData(const Networking::DataModels::NotificationInfo& info);
    void OnItemClicked();
};

}  // namespace Kelmir::UI
