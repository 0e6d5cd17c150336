// A banner's picture and tap.
#include "client/lobby/ui_banner_item.h"

#include "client/shell/main_view_controller.h"
#include "client/ui_toolkit/image_downloader.h"
#include "engine/core/game_object.h"

namespace Kelmir::UI {

// Ties one banner to its view: the tap gets the banner's action, and the picture request switches
// the item on when it is answered.
void UIBannerItem::SetData(const Networking::DataModels::BannerInfo& banner) {
    _bannerInfo = banner;
    if (!button) button = GetComponent<Engine::Button>();
    if (button) {
        // Without this, an item given data again would also run the earlier banner's action on a
        // tap.
        button->onClick.RemoveAllListeners();
        // Copied because the tap may come long after the caller's banner is gone.
        std::string action = banner.action, data = banner.action_data;
        button->onClick.AddListener(
            [action, data] {
                if (MainViewController::Instance)
                    MainViewController::Instance->LaunchPageByActionAndData(action, data);
            },
            "UIBannerItem.OnClick");
    }
    Engine::Ref<UIBannerItem> self(this);
    Networking::Utilities::ImageDownloader::GetInstance()->LoadImageFromURL(
        banner.image,
        [self](bool, Engine::Sprite sprite) {
            // The banner may have been destroyed while its picture was loading.
            if (!self) return;
            if (self->image) self->image->sprite = std::move(sprite);
            self->gameObject()->SetActive(true);
        },
        true);
}

}  // namespace Kelmir::UI
