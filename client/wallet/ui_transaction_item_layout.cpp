// Layout of a transaction row: icon, name over description and date, the amount on the right.
#include "client/wallet/ui_transaction_item_layout.h"

#include "client/style/lobby_style.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_factory.h"

namespace Kelmir::UI {

using Engine::UiFactory;
using namespace LobbyStyle;
namespace Palette = Style::Palette;
namespace TextSize = Style::TextSize;

// Builds one history row as a single button, so the whole card takes the tap, and puts the
// UITransactionItem component on that same object. The icon sits at the left, three text lines
// beside it, and the amount with the state label below it in a fixed column at the right. Only the
// text column varies with the given width. Texts stay empty until SetData binds a transaction.
UITransactionItem* BuildUITransactionItem(Engine::GameObject* parent, float width) {
    auto* button = UiFactory::CreateButton(parent, "UITransactionItem", "", Card);
    // The button's own caption is hidden, since the row brings its own labels.
    if (auto* text = button->gameObject()->Find("Text")) text->SetActive(false);
    auto* background = button->gameObject()->GetComponent<Engine::Image>();
    background->type = Engine::ImageType::Rounded;
    background->cornerRadius = Style::Metrics::CardRadius;
    auto* rect = UiFactory::Rect(button->gameObject());
    rect->anchorMin = rect->anchorMax = rect->pivot = {0, 1};
    rect->sizeDelta = {width, 128};
    auto* item = button->gameObject()->AddComponent<UITransactionItem>();
    item->greenColor = Palette::Success;
    item->redColor = Palette::Alert;
    item->pendingColor = Palette::GoldDeep;

    auto* disc = UiFactory::CreateImage(button->gameObject(), "IconDisc", Palette::Field);
    disc->type = Engine::ImageType::Rounded;
    // Half of the 72 side, which makes a circle.
    disc->cornerRadius = 36;
    // The disc and the icon take no touches, leaving them to the button underneath.
    disc->raycastTarget = false;
    disc->rectTransform()->Place({0, 0.5f}, {20, 0}, {72, 72});
    auto* icon = UiFactory::CreateImage(disc->gameObject(), "Icon", Card);
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    icon->rectTransform()->Stretch(14, 14, 14, 14);
    item->icon = icon;

    // The texts on the left keep clear of the amount column on the right.
    constexpr float TextLeft = 108, AmountWidth = 180, Inset = 20, Gap = 12;
    // A row 672 wide leaves 672 - 108 - 20 - 180 - 12 = 352 for the texts. The width must exceed
    // 320 for them to have any room.
    const float textWidth = width - TextLeft - Inset - AmountWidth - Gap;
    auto line = [&](const char* name, float top, float height, float size, Engine::Gfx::Color color) {
        auto* label =
            Label(button->gameObject(), name, "", {0, 1}, {TextLeft, -top}, {textWidth, height}, size, color);
        // Kept to one line, as SetFitted compares the text's preferred width with the label's
        // width.
        label->wordWrap = false;
        label->richText = false;  // the service's own words, shown as they are
        return label;
    };
    // The lines run from 14 to 54, 54 to 84 and 86 to 114, inside the row's 128.
    item->title = line("Title", 14, 40, TextSize::Body, Ink);
    item->title->bold = true;
    item->subtitle = line("Subtitle", 54, 30, TextSize::Caption, Muted);
    item->date = line("Date", 86, 28, TextSize::Caption, Muted);
    item->amount = Label(button->gameObject(), "Amount", "", {1, 0.5f}, {-Inset, 10}, {AmountWidth, 44},
                         TextSize::Body, Ink);
    item->amount->alignment = Engine::TextAnchor::MiddleRight;
    item->amount->bold = true;
    // The centres of the amount and this label are 38 apart and their half heights add up to 22 +
    // 14 = 36, so 2 remains between them.
    auto* failed = Label(button->gameObject(), "FailureIndicator", "", {1, 0.5f}, {-Inset, -28},
                         {AmountWidth, 28}, TextSize::Caption, Palette::Alert);
    failed->alignment = Engine::TextAnchor::MiddleRight;
    item->failureIndicator = failed->gameObject();
    failed->gameObject()->SetActive(false);
    item->button = button;
    // A first binding under the plain name; when SetData binds a transaction it replaces this with
    // one that carries the id.
    Engine::BindClick(*button, item, &UITransactionItem::OnClicked, "UITransactionItem.OnClicked");
    return item;
}

}  // namespace Kelmir::UI
