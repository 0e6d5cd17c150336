// Layout of the add-money page.
#include "client/wallet/ui_add_money_page_layout.h"

#include <string>

#include "client/shell/page_text_entry.h"
#include "client/style/lobby_style.h"
#include "client/ui_toolkit/kelmir_input_field.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input.h"

namespace Kelmir::UI {

using Engine::GameObject;
using Engine::UiFactory;
using namespace LobbyStyle;
namespace Palette = Style::Palette;
namespace Metrics = Style::Metrics;
namespace TextSize = Style::TextSize;

namespace {

// Builds the add-money page from the top down and wires it as it goes. The page component is
// created before its controls, because each click binding needs it as the target. The builder also
// fills the page's references to the balance, the field, the proceed button and its caption,
// through which the page later reads and writes; the remaining controls are reached only by their
// bindings.
constexpr const char* Rupee = "\xE2\x82\xB9";
constexpr float QuickAmounts[] = {100, 500, 1000, 2000};

}  // namespace

UIAddMoneyPage* BuildUIAddMoneyPage(GameObject* parent) {
    auto* root = PageRoot(parent, "AddMoneyPage");
    auto* page = root->AddComponent<UIAddMoneyPage>();
    auto* header = Header(root, "Add Money", Metrics::HeaderHeight);
    auto* back = UiFactory::CreateButton(header, "BackButton", "<", Palette::PrimaryDeep);
    UiFactory::Rect(back->gameObject())->Place({0, 1}, {24, -24}, {72, 72});
    Engine::BindClick(*back, page, &UIAddMoneyPage::OnBackButton, "UIAddMoneyPage.OnBackButton");

    // The blocks stack with 24 between them: this card ends at 144 + 112 = 256 and the next starts
    // at 280, which ends at 640, with the proceed button at 664 and the support line at 788. A
    // change of one height moves all those below it.
    auto* balance = CardPanel(root, "BalanceCard", 144, 112);
    Label(balance, "Caption", "Current balance", {0, 0.5f}, {32, 0}, {360, 48}, TextSize::Body, Muted);
    page->walletAmount =
        Label(balance, "WalletAmount", "", {1, 0.5f}, {-32, 0}, {170, 56}, TextSize::Amount, Purple);
    page->walletAmount->alignment = Engine::TextAnchor::MiddleRight;
    page->walletAmount->bold = true;
    // The offset is the amount's margin of 32 plus its width of 170 and 2 more, which keeps the
    // sign just left of the amount's box.
    auto* rupee = Label(balance, "Rupee", Rupee, {1, 0.5f}, {-204, 0}, {40, 56}, TextSize::Amount, Purple);
    rupee->alignment = Engine::TextAnchor::MiddleRight;
    rupee->bold = true;

    auto* amount = CardPanel(root, "AmountCard", 280, 360);
    Label(amount, "Caption", "Enter amount", {0, 1}, {32, -24}, {400, 40}, TextSize::Body, Ink)->bold = true;
    auto* field = UiFactory::CreateImage(amount, "AmountField", Palette::Field);
    field->type = Engine::ImageType::Rounded;
    field->cornerRadius = 20;
    field->rectTransform()->Place({0.5f, 1}, {0, -80}, {608, 104});
    Label(field->gameObject(), "Rupee", Rupee, {0, 0.5f}, {24, 0}, {40, 72}, TextSize::Heading, Ink)->bold =
        true;
    auto* input = UiFactory::CreateInputField<Utilities::KelmirInputField>(field->gameObject(), "AmountInput",
                                                                           "Amount");
    // Starts past the rupee sign, which ends at 24 + 40 = 64, and ends at 72 + 520 = 592, inside
    // the 608 of the surrounding box.
    UiFactory::Rect(input->gameObject())->Place({0, 0.5f}, {72, 0}, {520, 96});
    // The input's own background takes the colour of the box around it, so the two look like one
    // field.
    if (auto* box = input->GetComponent<Engine::Image>()) box->color = Palette::Field;
    if (auto* text = input->textComponent.get()) {
        text->color = Ink;
        text->fontSize = TextSize::Heading;
    }
    input->keyboardType = Engine::KeyboardType::DecimalPad;
    input->characterLimit = 12;
    input->caretColor = Purple;
    page->amountInput = input;

    // Quick amounts: each writes its amount into the field.
    const float width = (608 - 3 * Metrics::Gap) / 4;
    float x = 32;
    for (float quick : QuickAmounts) {
        // The same text names the chip, labels it and ends its binding's name, so each amount in
        // the list must be different to keep these apart.
        const std::string text = Amount(quick);
        auto* chip = ButtonAt(amount, "Quick" + text, std::string(Rupee) + text, {0, 1}, {x, -208},
                              {width, 72}, Palette::Field, Purple);
        Engine::BindClick(*chip, page, &UIAddMoneyPage::OnQuickButton, "UIAddMoneyPage.OnQuickButton." + text,
                          quick);
        x += width + Metrics::Gap;
    }
    // Written from the constant that CanProceed tests, so the text and the rule change together.
    Label(amount, "Minimum", std::string("Minimum ") + Rupee + Amount(UIAddMoneyPage::MinimumAmount), {0, 1},
          {32, -296}, {400, 40}, TextSize::Small, Muted);

    auto* proceed =
        ButtonAt(root, "ProceedButton", UIAddMoneyPage::ProceedCaption, {0.5f, 1}, {0, -664}, {672, 100});
    // Starts dead, as the field is empty; the page's Update makes it live once the amount passes.
    proceed->interactable = false;
    page->proceedButton = proceed;
    // The caption is the button's child named "Text". If it is not found, `proceedLabel` stays
    // unset and Update leaves the caption alone.
    if (auto* caption = proceed->gameObject()->Find("Text"))
        page->proceedLabel = caption->GetComponent<Engine::Text>();
    // The bound false arrives as `isUPI`, which the handler ignores.
    Engine::BindClick(*proceed, page, &UIAddMoneyPage::OnProceedButton, "UIAddMoneyPage.OnProceedButton",
                      false);

    // The button has no text of its own and the colour of the page, so only the label placed on it
    // shows while the whole strip takes the tap.
    auto* help = UiFactory::CreateButton(root, "SupportButton", "", Palette::PageBackground);
    UiFactory::Rect(help->gameObject())->Place({0.5f, 1}, {0, -788}, {672, Metrics::TouchTarget});
    auto* helpText = Label(help->gameObject(), "Caption", "Payment issue? Contact support", {0.5f, 0.5f},
                           {0, 0}, {600, 48}, TextSize::Small, Purple);
    helpText->alignment = Engine::TextAnchor::MiddleCenter;
    Engine::BindClick(*help, page, &UIAddMoneyPage::OnSupportButton, "UIAddMoneyPage.OnSupportButton");
    EquipTextEntry(page);
    return page;
}

}  // namespace Kelmir::UI
