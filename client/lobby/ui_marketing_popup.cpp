// The marketing popup.
#include "client/lobby/ui_marketing_popup.h"

#include "client/shell/main_view_controller.h"
#include "client/ui_toolkit/image_downloader.h"
#include "engine/core/game_object.h"

namespace Kelmir::UI {

// Displays a promotion and runs its action when tapped. Show keeps a copy of the info because
// OnActionClick needs the action and its data later. The download callback checks that the popup
// still exists before setting the picture.
void UIMarketingPopup::Show(const Networking::DataModels::MarketingInfo& info) {
    _info = info;
    gameObject()->SetActive(true);
    Engine::Ref<UIMarketingPopup> self(this);
    Networking::Utilities::ImageDownloader::GetInstance()->LoadImageFromURL(
        info.image,
        [self](bool, Engine::Sprite sprite) {
            if (self && self->marketingImage) self->marketingImage->sprite = std::move(sprite);
        },
        true);
    gameObject()->SetAsLastSibling();
}

void UIMarketingPopup::OnActionClick() {
    if (MainViewController::Instance)
        MainViewController::Instance->LaunchPageByActionAndData(_info.action, _info.action_data);
    // The popup closes even when there is no controller to open the action.
    gameObject()->SetActive(false);
}

}  // namespace Kelmir::UI
