// UIAlertBadge: a count bubble on an icon, visible only for a count above 0.
// Thread safety: main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/text.h"

namespace Kelmir::UI {

class UIAlertBadge : public Engine::Component {
    ENGINE_REFS(UIAlertBadge, badgeCountText)

public:
    Engine::Ref<Engine::Text> badgeCountText;

    void SetBadgeCount(int count);
};

}  // namespace Kelmir::UI
