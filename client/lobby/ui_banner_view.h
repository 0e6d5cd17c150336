// UIBannerView: the home page's banner strip. Banners are built once per life of the page: later
// home loads leave the first set on screen, and an empty first list hides the strip for good.
// Thread safety: main thread only.
#pragma once

#include <vector>

#include "client/backend/data_models/banner_info.h"
#include "client/lobby/ui_banner_item.h"
#include "client/ui_toolkit/paginated_auto_scroll.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace Kelmir::UI {

class UIBannerView : public Engine::Component {
    ENGINE_REFS(UIBannerView, itemTemplate, autoScroller)

public:
    bool bannerLoaded = false;
    // Kept inactive; banners are copies under the same parent.
    Engine::Ref<UIBannerItem> itemTemplate;
    Engine::Ref<Utilities::PaginatedAutoScroll> autoScroller;

    void SetBannerData(const std::vector<Networking::DataModels::BannerInfo>& banners);
};

}  // namespace Kelmir::UI
