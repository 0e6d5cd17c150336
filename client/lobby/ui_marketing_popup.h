// UIMarketingPopup: a full-screen promotion with one action button. Its action opens what the
// service named, then the popup closes.
// Thread safety: main thread only.
#pragma once

#include "client/backend/data_models/marketing_info.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"

namespace Kelmir::UI {

class UIMarketingPopup : public Engine::Component {
    ENGINE_REFS(UIMarketingPopup, marketingImage)

public:
    Engine::Ref<Engine::Image> marketingImage;
    Networking::DataModels::MarketingInfo _info;

    void Show(const Networking::DataModels::MarketingInfo& info);
    void OnActionClick();
};

}  // namespace Kelmir::UI
