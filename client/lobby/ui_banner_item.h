// UIBannerItem: one promotional banner. It becomes visible once its picture request has been
// answered (a failed download shows the downloader's placeholder); a tap opens what the banner's
// action names.
// Thread safety: main thread only.
#pragma once

#include "client/backend/data_models/banner_info.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

namespace Kelmir::UI {

class UIBannerItem : public Engine::Component {
    ENGINE_REFS(UIBannerItem, image, button)

public:
    Networking::DataModels::BannerInfo _bannerInfo;
    Engine::Ref<Engine::Image> image;
    Engine::Ref<Engine::Button> button;

    void SetData(const Networking::DataModels::BannerInfo& banner);
};

}  // namespace Kelmir::UI
