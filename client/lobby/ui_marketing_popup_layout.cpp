// Layout of the marketing popup: the promotion's picture over a scrim; tapping the picture runs
// its action. Starts hidden; `Show` brings it up with the service's promotion.
#include "client/lobby/ui_marketing_popup_layout.h"

#include "client/style/lobby_style.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_factory.h"

namespace Kelmir::UI {

using Engine::UiFactory;
namespace Palette = Style::Palette;
namespace Metrics = Style::Metrics;

UIMarketingPopup* BuildUIMarketingPopup(Engine::GameObject* parent) {
    auto* scrim = UiFactory::CreateImage(parent, "MarketingPopup", Palette::Scrim);
    scrim->rectTransform()->Stretch();
    auto* root = scrim->gameObject();
    auto* popup = root->AddComponent<UIMarketingPopup>();
    auto* image = UiFactory::CreateImage(root, "MarketingImage", Palette::PicturePlaceholder);
    image->type = Engine::ImageType::Rounded;
    image->cornerRadius = Metrics::CardRadius;
    image->preserveAspect = true;
    image->rectTransform()->Place({0.5f, 0.5f}, {0, 0}, {672, 960});
    popup->marketingImage = image;
    auto* action = image->gameObject()->AddComponent<Engine::Button>();
    Engine::BindClick(*action, popup, &UIMarketingPopup::OnActionClick, "UIMarketingPopup.OnActionClick");
    root->SetActive(false);
    return popup;
}

}  // namespace Kelmir::UI
